import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// One speaker: the name over the Twitter handle. Built on the bare delegate with anchors,
// as a schedule row is: the style's delegate makes a ripple and layouts for every row.
T.ItemDelegate {
    id: row

    required property B.Speaker item
    required property int index
    property B.SearchDisplay holder
    readonly property string handle: holder ? B.ShownText.screenful(holder.secondLine(item)) : ""
    readonly property string name: B.ShownText.screenful(item.name)
    readonly property real textHeight: nameText.height + (handleText.visible ? 2 + handleText.height : 0)

    objectName: "speaker" + index
    implicitWidth: leftPadding + rightPadding
                   + Math.max(nameText.implicitWidth, handleText.visible ? handleText.implicitWidth : 0)
    // At least the style's row height; the texts' heights are known once they have their width.
    implicitHeight: Math.max(implicitBackgroundHeight, topPadding + textHeight + bottomPadding)
    topPadding: 10
    bottomPadding: 10
    leftPadding: 16
    rightPadding: 16
    onClicked: holder.pick(item)
    Accessible.name: name + (handle ? "\n" + handle : "")

    // A plain highlight while pressed or focused, in place of the style's ripple.
    background: Rectangle {
        implicitHeight: row.Material.delegateHeight
        color: row.down || row.visualFocus ? Theme.pressShade : "transparent"

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            height: 1
            color: Theme.divider
        }
    }

    // Children of the row itself rather than its content item: ids inside the delegate's
    // deferred content would make it immediate.
    Text {
        id: nameText
        objectName: "speakerName"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: row.leftPadding
        anchors.rightMargin: row.rightPadding
        // Centred in the row when the row is taller than its texts.
        y: row.topPadding + Math.max(0, (row.availableHeight - row.textHeight) / 2)
        textFormat: Text.PlainText
        text: row.name
        font.family: row.font.family
        font.pixelSize: Theme.bodySize
        color: Theme.text
        wrapMode: Text.Wrap
    }
    Text {
        id: handleText
        objectName: "speakerHandle"
        anchors.left: nameText.left
        anchors.right: nameText.right
        y: nameText.y + nameText.height + 2
        textFormat: Text.PlainText
        text: row.handle
        visible: text !== ""
        font.family: row.font.family
        font.pixelSize: Theme.smallSize
        color: Theme.accent
        // A handle has no spaces; at large text sizes it breaks rather than lose its end.
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    }
}
