pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.SessionsDisplay {
    id: sessionsDisplay

    Rectangle {
        anchors.fill: parent
        color: "#FAFCFD"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SearchField {
            display: sessionsDisplay
            prompt: qsTr("Search sessions")
            Layout.fillWidth: true
        }
        SearchNote {
            display: sessionsDisplay
            Layout.fillWidth: true
        }
        ListView {
            objectName: "sessionList"
            model: sessionsDisplay.sessions
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollIndicator.vertical: ScrollIndicator {}

            delegate: SessionItemRenderer {
                holder: sessionsDisplay
                width: ListView.view.width
            }
        }
    }
}
