import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One speaker: the name over the Twitter handle.
ItemDelegate {
    id: row

    required property B.Speaker item
    required property int index
    property B.SpeakersDisplay holder
    readonly property string handle: holder ? B.ShownText.screenful(holder.handle(item)) : ""
    readonly property string name: B.ShownText.screenful(item.name)

    objectName: "speaker" + index
    topPadding: 10
    bottomPadding: 10
    leftPadding: 16
    rightPadding: 16
    onClicked: holder.changeSpeaker(item)
    Accessible.name: name + (handle ? "\n" + handle : "")

    contentItem: ColumnLayout {
        spacing: 2

        Label {
            objectName: "speakerName"
            textFormat: Text.PlainText
            text: row.name
            font.pixelSize: Theme.bodySize
            color: Theme.text
            wrapMode: Label.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "speakerHandle"
            textFormat: Text.PlainText
            text: row.handle
            visible: text !== ""
            font.pixelSize: Theme.smallSize
            color: Theme.accent
            // A handle has no spaces; at large text sizes it breaks rather than lose its end.
            wrapMode: Label.WrapAtWordBoundaryOrAnywhere
            Layout.fillWidth: true
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        height: 1
        color: Theme.divider
    }
}
