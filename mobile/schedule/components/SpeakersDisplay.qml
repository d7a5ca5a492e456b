pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.SpeakersDisplay {
    id: speakersDisplay

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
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
            id: list
            objectName: "speakerList"
            model: speakersDisplay.speakers
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollIndicator.vertical: ScrollIndicator {}
            // Rows are made as they come into view, not ahead: Qt 6.4 makes rows ahead in the
            // background, and when the list shrinks under one it later cancels that row by a place
            // the list no longer has (and warns as the list goes).
            cacheBuffer: 0

            // A refresh shows the list from its first row, as a reset of the model would.
            Connections {
                target: speakersDisplay.speakers
                function onRefreshed() { list.positionViewAtBeginning() }
            }

            delegate: SpeakerItemRenderer {
                holder: speakersDisplay
                width: ListView.view.width
            }
        }
    }

    // In the list's place when it has no rows, on the list's own background.
    Label {
        objectName: "emptyList"
        x: list.x
        y: list.y
        width: list.width
        padding: Theme.margin
        topPadding: 32
        text: speakersDisplay.emptyText
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Label.Wrap
        font.pixelSize: Theme.bodySize
        color: Theme.secondaryText
    }
}
