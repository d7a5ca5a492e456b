import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// A button that shows only its icon: a round shade while pressed, in place of the style's
// ripple. The bars on the first screen hold several; the style's own button, with its
// ripple and its icon-and-label item, cost the most of anything there to make.
T.ToolButton {
    id: control

    // The shade under the finger: of the bar's text colour, so light on the dark action bar.
    property color pressColor: Qt.rgba(Material.foreground.r, Material.foreground.g,
                                       Material.foreground.b, 0.16)

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    padding: 12
    display: T.AbstractButton.IconOnly
    icon.width: 24
    icon.height: 24

    // Shown as drawn unless the icon is given a colour.
    contentItem: B.PackagedIcon {
        source: control.icon.source
        sourceSize.width: control.icon.width
        sourceSize.height: control.icon.height
        color: control.icon.color
    }

    background: Rectangle {
        implicitWidth: 48
        implicitHeight: 48
        radius: width / 2
        color: control.down || control.visualFocus ? control.pressColor : "transparent"
    }
}
