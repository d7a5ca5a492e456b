pragma ComponentBehavior: Bound

import QtQuick
import Quorvex.Behaviour as B

B.SearchDisplay {
    id: sessionsDisplay
    records: B.SearchDisplay.Sessions

    SearchableList {
        anchors.fill: parent
        display: sessionsDisplay
        rows: sessionsDisplay.rows
        prompt: qsTr("Search sessions")
        listName: "sessionList"
        delegate: SessionItemRenderer {
            holder: sessionsDisplay
            width: ListView.view.width
        }
    }
}
