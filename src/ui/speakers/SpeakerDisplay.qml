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

    // The bio comes piece by piece after the rest; only the pieces in view are laid out.
    // The list makes its header and footer in its own context, where a bound component may
    // not be made and qmllint cannot follow this file's ids; at run time the ids resolve.
    // qmllint disable unqualified
    ListView {
        id: body
        objectName: "speakerBody"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Pieces are made as they come into view, not ahead in the background.
        cacheBuffer: 0
        ScrollIndicator.vertical: ScrollPosition {}
        model: display.bioPieces

        // A header that grows as it is laid out (a long name wrapping) would push the start
        // of the screen up out of sight: the screen keeps to its start until the user moves
        // it, unless it was made anew where the user had left it.
        property bool atStart: !display.placeKept
        onMovementStarted: atStart = false
        onOriginYChanged: if (atStart) contentY = originY

        header: ColumnLayout {
            x: 5
            width: body.width - 10
            spacing: 4

            Label {
                objectName: "speakerName"
                textFormat: Text.PlainText
                text: display.name
                font.pixelSize: Theme.displaySize
                font.weight: Font.Medium
                color: Theme.primary
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.topMargin: 11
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
                textFormat: Text.PlainText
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
                        last: index === talks.count - 1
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
                textFormat: Text.PlainText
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
                Layout.bottomMargin: 6
            }
        }

        delegate: Label {
            required property string modelData
            required property int index

            objectName: index === 0 ? "speakerBio" : "speakerBio" + index
            x: 11
            width: body.width - 22
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            lineHeight: 1.15
            color: Theme.text
            wrapMode: Label.Wrap
            // Read between the header and the footer, in the order of the text.
            Component.onCompleted: display.readInPlace(this, index, body.footerItem)
        }

        footer: Item {
            width: body.width
            height: 13
        }
    }
    // qmllint enable unqualified
}
