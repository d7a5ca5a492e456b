pragma Singleton

import QtQuick

// Colours, spacings and text sizes every look shares. Text sizes are in scale-independent
// pixels: the system's font scale, which the window passes in, multiplies them.
QtObject {
    property real fontScale: 1

    readonly property color brand: "#76ABCA"
    readonly property color primary: "#1F4E6B"
    readonly property color accent: "#2F7FAE"
    readonly property color brandText: "#0B2E45"
    readonly property color text: "#212121"
    readonly property color secondaryText: "#616161"
    readonly property color inactive: "#60727B"
    readonly property color listBackground: "#FAFCFD"
    readonly property color headerBackground: "#E3EEF5"
    readonly property color divider: "#1F000000"

    readonly property int captionSize: sp(12)
    readonly property int smallSize: sp(13)
    readonly property int controlSize: sp(14)
    readonly property int bodySize: sp(15)
    readonly property int bodyLargeSize: sp(16)
    readonly property int subheadingSize: sp(17)
    readonly property int titleSize: sp(18)
    readonly property int headingSize: sp(20)
    readonly property int displaySize: sp(22)

    function sp(size: real): int {
        return Math.round(size * fontScale)
    }

    // The smallest a tap target may be, either way, in device-independent pixels.
    readonly property int touchTarget: 48
    readonly property int margin: 16
    readonly property int spacing: 12
}
