import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

// One speaker in the session screen's action bar: a round badge with the speaker's
// initials, spoken as the speaker's name. The item around it draws nothing and only the
// button reacts.
Item {
    id: renderer

    required property B.Speaker modelData
    required property int index
    property B.SessionView holder

    objectName: "speakerButtonItem" + index
    implicitWidth: button.width
    implicitHeight: button.implicitHeight

    IconButton {
        id: button
        objectName: "speakerButton" + renderer.index
        anchors.centerIn: parent
        width: renderer.holder ? renderer.holder.speakerButtonWidth : implicitWidth
        padding: 6
        text: B.ShownText.screenful(renderer.modelData.name)
        Accessible.name: text
        onClicked: renderer.holder.showSpeaker(renderer.modelData)

        // A tool tip of its own: the style's shared one would read a name that looks like
        // markup as markup.
        ToolTip {
            objectName: "speakerToolTip"
            text: button.text
            visible: button.pressed
            delay: 400
            contentItem: Label {
                text: button.text
                textFormat: Text.PlainText
                wrapMode: Label.Wrap
            }
        }

        contentItem: Item {
            Rectangle {
                anchors.centerIn: parent
                width: 34
                height: 34
                radius: width / 2
                color: Theme.accent
                border.color: Theme.barText
                border.width: 1.5

                Label {
                    objectName: "speakerInitials"
                    anchors.centerIn: parent
                    // At a large text size the initials shrink to stay inside their circle,
                    // clear of its ring: within the square the circle holds, less a margin.
                    width: parent.width * 0.62
                    height: width
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 8
                    textFormat: Text.PlainText
                    text: renderer.holder ? renderer.holder.initials(renderer.modelData.name) : ""
                    font.pixelSize: Theme.captionSize
                    font.weight: Font.DemiBold
                    color: Theme.accentText
                }
            }
        }
    }
}
