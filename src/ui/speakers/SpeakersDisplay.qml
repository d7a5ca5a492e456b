pragma ComponentBehavior: Bound

import QtQuick
import Quorvex.Behaviour as B

B.SpeakersDisplay {
    id: speakersDisplay

    SearchableList {
        anchors.fill: parent
        display: speakersDisplay
        rows: speakersDisplay.speakers
        prompt: qsTr("Search speakers")
        listName: "speakerList"
        delegate: SpeakerItemRenderer {
            holder: speakersDisplay
            width: ListView.view.width
        }
    }
}
