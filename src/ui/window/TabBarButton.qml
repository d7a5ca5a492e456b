import QtQuick
import QtQuick.Templates as T
import Quorvex.Behaviour as B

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
    // How much of its label's full size the tab has room for; the bar hands every tab the
    // least of these, so that all labels share one type size.
    readonly property real labelRoom: labelMetrics.advanceWidth > 0
        ? availableWidth / labelMetrics.advanceWidth : 1
    property real labelScale: 1

    TextMetrics {
        id: labelMetrics
        font: control.font
        text: control.text
    }

    padding: compact ? 4 : 12
    spacing: compact ? 2 : 6
    icon.width: compact ? 20 : 24
    icon.height: compact ? 20 : 24
    icon.color: checked ? Theme.primary : Theme.inactive

    // A column rather than ids: ids inside the button's deferred content would make it
    // immediate.
    contentItem: Column {
        spacing: control.spacing

        B.PackagedIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: control.icon.width
            height: control.icon.height
            source: control.icon.source
            sourceSize.width: control.icon.width
            sourceSize.height: control.icon.height
            color: control.icon.color
        }
        Text {
            objectName: "tabLabel"
            width: parent.width
            textFormat: Text.PlainText
            text: control.text
            font.family: control.font.family
            font.weight: control.font.weight
            font.pixelSize: Math.max(Math.min(control.font.pixelSize, 10),
                                     Math.floor(control.font.pixelSize * Math.min(1, control.labelScale)))
            color: control.checked ? Theme.accent : Theme.text
            horizontalAlignment: Text.AlignHCenter
            // A phone keeps its tabs' labels whole: at a large text size in smaller type,
            // and only past the smallest readable size cut short.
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
