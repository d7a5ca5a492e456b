pragma ComponentBehavior: Bound

import QtQuick
import Quorvex.Behaviour as B

B.SearchDisplay {
    id: speakersDisplay
    records: B.SearchDisplay.Speakers

    SearchableList {
        anchors.fill: parent
        display: speakersDisplay
        rows: speakersDisplay.rows
        prompt: qsTr("Search speakers")
        listName: "speakerList"
        delegate: SpeakerItemRenderer {
            holder: speakersDisplay
            width: ListView.view.width
        }
    }
}
