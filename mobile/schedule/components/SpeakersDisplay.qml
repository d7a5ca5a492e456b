pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.SpeakersDisplay {
    id: speakersDisplay

    Rectangle {
        anchors.fill: parent
        color: "#FAFCFD"
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SearchField {
            display: speakersDisplay
            prompt: qsTr("Search speakers")
            Layout.fillWidth: true
        }
        SearchNote {
            display: speakersDisplay
            Layout.fillWidth: true
        }
        ListView {
            objectName: "speakerList"
            model: speakersDisplay.speakers
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollIndicator.vertical: ScrollIndicator {}

            delegate: SpeakerItemRenderer {
                holder: speakersDisplay
                width: ListView.view.width
            }
        }
    }
}
