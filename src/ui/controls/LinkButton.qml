import QtQuick
import QtQuick.Templates as T

// A link to another screen: its text and an arrow in an outlined pill, as tall as a finger
// needs. The pill drawn is lower than the control when the text is small.
T.Button {
    id: control

    implicitWidth: Math.max(Theme.touchTarget, implicitContentWidth + 28)
    implicitHeight: Math.max(Theme.touchTarget, implicitContentHeight + 16)

    background: Rectangle {
        anchors.centerIn: parent
        width: parent.width
        height: Math.min(parent.height, control.implicitContentHeight + 12)
        radius: height / 2
        color: control.down || control.visualFocus ? Theme.pressShade : Theme.surface
        border.width: 1
        border.color: Theme.outline
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: control.text + " \u203A"
        font.pixelSize: Theme.controlSize
        font.weight: Font.Medium
        color: Theme.primary
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
