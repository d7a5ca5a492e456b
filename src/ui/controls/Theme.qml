pragma Singleton

import QtQuick

// Colours, spacings and text sizes every look shares. Text sizes are in scale-independent
// pixels: the system's font scale, which the window passes in, multiplies them.
QtObject {
    property real fontScale: 1

    // Dark while the window's Material theme is dark: on a phone that is the system's own
    // setting, on a desktop QT_QUICK_CONTROLS_MATERIAL_THEME.
    property bool dark: false

    // One set of colours per theme, each with every role. The brand blue behind the app and
    // the About screen, and the text on it, are the conference's and the same in both.
    component Colors: QtObject {
        property color brand: "#76ABCA"
        property color brandText: "#0B2E45"
        // Under a finger on the brand blue.
        property color brandPress: "#3DFFFFFF"
        // The action bar, and what is drawn on it.
        property color bar
        property color barText: "#FFFFFF"
        // Headings, names and other text that stands out.
        property color primary
        // Links, times, the slot under way and the Now badge.
        property color accent
        // Text and marks on the accent colour.
        property color accentText
        property color text
        property color secondaryText
        property color inactive
        property color listBackground
        property color headerBackground
        // The tab bar, alerts and menus.
        property color surface
        property color outline
        property color divider
        property color pressShade
        // Dims the screens behind an alert.
        property color scrim: "#80000000"
        // A picture that has not arrived: a figure on a plate.
        property color placeholder
        property color placeholderFigure
    }

    readonly property Colors lightColors: Colors {
        bar: "#1F4E6B"
        primary: "#1F4E6B"
        accent: "#276C97"
        accentText: "#FAFCFD"
        text: "#212121"
        secondaryText: "#616161"
        inactive: "#60727B"
        listBackground: "#FAFCFD"
        headerBackground: "#E3EEF5"
        surface: "#FFFFFF"
        outline: "#33000000"
        divider: "#1F000000"
        pressShade: "#1A000000"
        placeholder: "#DDE6EC"
        placeholderFigure: "#6A8391"
    }

    readonly property Colors darkColors: Colors {
        bar: "#183B51"
        primary: "#9CC9E6"
        accent: "#6FB6E3"
        accentText: "#121619"
        text: "#E4E8EB"
        secondaryText: "#A7B0B6"
        inactive: "#8E9DA5"
        listBackground: "#121619"
        headerBackground: "#1E2A32"
        surface: "#1E2326"
        outline: "#33FFFFFF"
        divider: "#29FFFFFF"
        pressShade: "#1FFFFFFF"
        placeholder: "#2A363E"
        placeholderFigure: "#8A9FAC"
    }

    readonly property Colors colors: dark ? darkColors : lightColors

    readonly property color brand: colors.brand
    readonly property color brandText: colors.brandText
    readonly property color brandPress: colors.brandPress
    readonly property color bar: colors.bar
    readonly property color barText: colors.barText
    readonly property color primary: colors.primary
    readonly property color accent: colors.accent
    readonly property color accentText: colors.accentText
    readonly property color text: colors.text
    readonly property color secondaryText: colors.secondaryText
    readonly property color inactive: colors.inactive
    readonly property color listBackground: colors.listBackground
    readonly property color headerBackground: colors.headerBackground
    readonly property color surface: colors.surface
    readonly property color outline: colors.outline
    readonly property color divider: colors.divider
    readonly property color pressShade: colors.pressShade
    readonly property color scrim: colors.scrim
    readonly property color placeholder: colors.placeholder
    readonly property color placeholderFigure: colors.placeholderFigure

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
