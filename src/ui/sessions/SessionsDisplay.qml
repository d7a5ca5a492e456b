pragma ComponentBehavior: Bound

import QtQuick
import Quorvex.Behaviour as B

B.SessionsDisplay {
    id: sessionsDisplay

    SearchableList {
        anchors.fill: parent
        display: sessionsDisplay
        rows: sessionsDisplay.sessions
        prompt: qsTr("Search sessions")
        listName: "sessionList"
        delegate: SessionItemRenderer {
            holder: sessionsDisplay
            width: ListView.view.width
        }
    }
}
