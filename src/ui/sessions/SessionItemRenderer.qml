import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// One session: its tiny stream icon, then the title over the speakers' names. Built on the
// bare delegate with anchors, as a schedule row is: the style's delegate makes a ripple and
// layouts for every row, and those were most of what the list took to make.
T.ItemDelegate {
    id: row

    required property B.Session item
    required property int index
    property B.SearchDisplay holder
    readonly property string speakerNames: holder ? B.ShownText.screenful(holder.secondLine(item)) : ""
    readonly property string title: B.ShownText.screenful(item.title)
    // The texts' column, beside the icon.
    readonly property real textHeight: titleText.height + (speakersText.visible ? 2 + speakersText.height : 0)

    objectName: "session" + index
    implicitWidth: leftPadding + 24 + 12 + rightPadding
                   + Math.max(titleText.implicitWidth, speakersText.visible ? speakersText.implicitWidth : 0)
    // At least the style's row height; the texts' heights are known once they have their width.
    implicitHeight: Math.max(implicitBackgroundHeight, topPadding + Math.max(24, textHeight) + bottomPadding)
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    onClicked: holder.pick(item)
    // Read as one: the title, the speakers, and the stream that the badge shows.
    Accessible.name: title + (speakerNames ? "\n" + speakerNames : "")
                     + (item.stream ? "\n" + qsTr("%1 stream").arg(item.stream) : "")

    // A plain highlight while pressed or focused, in place of the style's ripple.
    background: Rectangle {
        implicitHeight: row.Material.delegateHeight
        color: row.down || row.visualFocus ? Theme.pressShade : "transparent"

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 48
            height: 1
            color: Theme.divider
        }
    }

    B.StreamIcon {
        id: streamIcon
        stream: row.item.stream
    }

    // Children of the row itself rather than its content item: ids inside the delegate's
    // deferred content would make it immediate.
    B.PackagedIcon {
        objectName: "sessionIcon"
        x: row.leftPadding
        y: row.topPadding
        width: 24
        height: 24
        source: streamIcon.listSource
        visible: ready
        sourceSize.width: 64
        sourceSize.height: 64
        smooth: true
    }
    Text {
        id: titleText
        objectName: "sessionTitle"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: row.leftPadding + 24 + 12
        anchors.rightMargin: row.rightPadding
        // Centred in the row when the row is taller than its texts.
        y: row.topPadding + Math.max(0, (row.availableHeight - row.textHeight) / 2)
        textFormat: Text.PlainText
        text: row.title
        font.family: row.font.family
        font.pixelSize: Theme.bodySize
        color: Theme.text
        wrapMode: Text.Wrap
    }
    Text {
        id: speakersText
        objectName: "sessionSpeakers"
        anchors.left: titleText.left
        anchors.right: titleText.right
        y: titleText.y + titleText.height + 2
        textFormat: Text.PlainText
        text: row.speakerNames
        visible: text !== ""
        font.family: row.font.family
        font.pixelSize: Theme.smallSize
        color: Theme.accent
        wrapMode: Text.Wrap
    }
}
