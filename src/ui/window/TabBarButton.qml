import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T

// One tab of the bar along the bottom: its icon over its label, the chosen one in the
// brand's colours under a line. Drawn here rather than by the style, whose tab buttons
// come with a ripple and an icon-and-label item each, and whose bar scrolls its tabs as
// a list.
T.TabButton {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    // On a phone on its side the tab is lower: a smaller icon, closer to its label.
    property bool compact: false

    padding: compact ? 4 : 12
    spacing: compact ? 2 : 6
    icon.width: compact ? 20 : 24
    icon.height: compact ? 20 : 24
    icon.color: checked ? Theme.primary : Theme.inactive

    // A column rather than ids: ids inside the button's deferred content would make it
    // immediate.
    contentItem: Column {
        spacing: control.spacing

        IconImage {
            anchors.horizontalCenter: parent.horizontalCenter
            width: control.icon.width
            height: control.icon.height
            source: control.icon.source
            sourceSize.width: control.icon.width
            sourceSize.height: control.icon.height
            color: control.icon.color
            fillMode: Image.PreserveAspectFit
            // Not cached, for the reason PackagedImage gives.
            cache: false
        }
        Text {
            objectName: "tabLabel"
            width: parent.width
            textFormat: Text.PlainText
            text: control.text
            font: control.font
            color: control.checked ? Theme.accent : Theme.text
            horizontalAlignment: Text.AlignHCenter
            // A phone keeps its tabs' labels whole: at a large text size in smaller type,
            // and only past the smallest readable size cut short.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.min(control.font.pixelSize, 10)
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        implicitHeight: control.compact ? 40 : 48
        color: control.down || control.visualFocus ? Theme.pressShade : "transparent"

        Rectangle {
            width: parent.width
            height: 2
            color: Theme.accent
            visible: control.checked
        }
    }
}
