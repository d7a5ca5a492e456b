import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// Name, the talks, then the photo and bio, which scroll when they need more room.
B.SpeakerDisplay {
    id: display

    Rectangle {
        anchors.fill: parent
        color: "#FAFCFD"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 5
        spacing: 4

        Label {
            objectName: "speakerName"
            text: display.speaker ? display.speaker.name : ""
            font.pixelSize: 22
            font.weight: Font.Medium
            color: "#1F4E6B"
            wrapMode: Label.Wrap
            Layout.fillWidth: true
            Layout.margins: 6
            Layout.bottomMargin: 2
        }
        Rectangle {
            objectName: "firstRule"
            color: "#2F7FAE"
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }
        Label {
            objectName: "talksHeading"
            text: display.talksHeading
            font.pixelSize: 13
            font.weight: Font.Medium
            font.capitalization: Font.AllUppercase
            color: "#60727B"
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
            color: "#2F7FAE"
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }
        Label {
            objectName: "bioHeading"
            text: qsTr("About the speaker")
            font.pixelSize: 13
            font.weight: Font.Medium
            font.capitalization: Font.AllUppercase
            color: "#60727B"
            Layout.leftMargin: 6
            Layout.topMargin: 6
        }
        ScrollView {
            id: body
            objectName: "speakerBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: body.availableWidth
                spacing: 10

                SpeakerPhoto {
                    objectName: "speakerPhoto"
                    source: display.photo
                    Layout.leftMargin: 6
                    Layout.topMargin: 4
                }
                Label {
                    objectName: "speakerBio"
                    text: display.speaker ? display.speaker.bio : ""
                    font.pixelSize: 15
                    lineHeight: 1.15
                    color: "#212121"
                    wrapMode: Label.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 6
                    Layout.rightMargin: 6
                    Layout.bottomMargin: 8
                }
            }
        }
    }
}
