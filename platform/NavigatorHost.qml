import QtQuick
import Quorvex.Behaviour as B

// Shows one tab's screens; a new top screen slides in, from the right when pushed and
// from the left when uncovered.
Item {
    id: host

    required property B.ViewNavigator modelData
    readonly property B.ViewNavigator navigator: modelData

    // The first screen of a tab simply appears.
    property bool hadView: false

    clip: true
    Component.onCompleted: navigator.host = host

    NumberAnimation {
        id: slide
        property: "x"
        to: 0
        duration: 220
        easing.type: Easing.OutCubic
    }

    Connections {
        target: host.navigator
        function onViewShown(view, forward) {
            if (!host.hadView) {
                host.hadView = true
                return
            }
            slide.stop()
            slide.target = view
            slide.from = forward ? host.width : -host.width / 3
            slide.start()
        }
    }
}
