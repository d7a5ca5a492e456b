import QtQuick
import Quorvex.Behaviour as B

// Shows one tab's screens; a new top screen slides in, from the right when pushed and
// from the left when uncovered. On a wide window the tab's first screen stands on the left
// while the screen it opened fills the rest.
Item {
    id: host

    required property B.ViewNavigator modelData
    readonly property B.ViewNavigator navigator: modelData
    // How wide the first screen stands beside an open one.
    property int sideWidth: 0

    // The first screen of a tab simply appears.
    property bool hadView: false

    Binding {
        target: host.navigator
        property: "wide"
        value: host.sideWidth > 0
    }

    Item {
        id: sidePane
        objectName: "sidePane"
        width: host.navigator.sideView ? host.sideWidth : 0
        height: host.height
        visible: host.navigator.sideView !== null
        clip: true
    }
    Rectangle {
        anchors.left: sidePane.right
        width: 1
        height: host.height
        color: Theme.divider
        visible: sidePane.visible
    }
    Item {
        id: mainPane
        objectName: "mainPane"
        x: sidePane.visible ? sidePane.width + 1 : 0
        width: host.width - x
        height: host.height
        clip: true
    }

    Component.onCompleted: {
        navigator.sideHost = sidePane
        navigator.host = mainPane
    }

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
            slide.from = forward ? mainPane.width : -mainPane.width / 3
            slide.start()
        }
    }
}
