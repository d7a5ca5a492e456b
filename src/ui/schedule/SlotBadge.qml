import QtQuick

// A short word on a schedule row: "Now" filled in the accent colour, "Next" outlined in it,
// what changed outlined.
Rectangle {
    id: badge

    property alias text: label.text
    property bool filled: false
    property color tint: Theme.primary

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 2
    radius: 3
    color: filled ? Theme.accent : "transparent"
    border.width: filled ? 0 : 1
    border.color: tint

    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        font.pixelSize: Theme.captionSize
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        color: badge.filled ? Theme.accentText : badge.tint
    }
}
