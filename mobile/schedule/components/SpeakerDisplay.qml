pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// Name, the talks, then the photo and bio, all scrolling as one: however many talks a
// speaker gives, the photo and bio are a flick away.
B.SpeakerDisplay {
    id: display

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    Flickable {
        id: body
        objectName: "speakerBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 10
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        ColumnLayout {
            id: column
            x: 5
            y: 5
            width: body.width - 10
            spacing: 4

            Label {
                objectName: "speakerName"
                text: display.speaker ? display.speaker.name : ""
                font.pixelSize: Theme.displaySize
                font.weight: Font.Medium
                color: Theme.primary
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.bottomMargin: 2
            }
            Rectangle {
                objectName: "firstRule"
                color: Theme.accent
                Layout.fillWidth: true
                Layout.preferredHeight: 2
            }
            Label {
                objectName: "talksHeading"
                text: display.talksHeading
                font.pixelSize: Theme.smallSize
                font.weight: Font.Medium
                font.capitalization: Font.AllUppercase
                color: Theme.inactive
                Layout.leftMargin: 6
                Layout.topMargin: 6
            }
            ColumnLayout {
                objectName: "talkList"
                spacing: 0
                Layout.fillWidth: true

                Repeater {
                    id: talks
                    model: display.schedule
                    delegate: SpeakerSessionRenderer {
                        holder: display
                        Layout.fillWidth: true
                    }
                }
            }
            Rectangle {
                objectName: "secondRule"
                color: Theme.accent
                Layout.fillWidth: true
                Layout.preferredHeight: 2
            }
            Label {
                objectName: "bioHeading"
                text: qsTr("About the speaker")
                font.pixelSize: Theme.smallSize
                font.weight: Font.Medium
                font.capitalization: Font.AllUppercase
                color: Theme.inactive
                Layout.leftMargin: 6
                Layout.topMargin: 6
            }
            SpeakerPhoto {
                objectName: "speakerPhoto"
                source: display.photo
                Layout.leftMargin: 6
                Layout.topMargin: 4
            }
            Label {
                objectName: "speakerBio"
                text: display.speaker ? display.speaker.bio : ""
                font.pixelSize: Theme.bodySize
                lineHeight: 1.15
                color: Theme.text
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.leftMargin: 6
                Layout.rightMargin: 6
                Layout.bottomMargin: 8
            }
        }
    }
}
