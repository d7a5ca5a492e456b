import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// The app's one window: action bar, the tabs' screens, tab bar, splash and alerts.
ApplicationWindow {
    id: window

    required property B.TabbedApplication application
    readonly property B.View activeView: application.activeNavigator ? application.activeNavigator.activeView : null
    // On a wide window the tab's first screen stands on the left, with a bar of its own,
    // beside the screen it opened; narrower than 600 dp there is one screen at a time.
    readonly property B.View sideView: application.activeNavigator ? application.activeNavigator.sideView : null
    readonly property int sideWidth: width >= 600 ? Math.round(Math.min(Math.max(width * 0.4, 280), 420)) : 0

    width: 360
    height: 640
    visible: true
    title: "Quorvex"
    color: Theme.brand

    // Every control's text, unless it sets its own, follows the phone's text size.
    font.pixelSize: Theme.controlSize

    Binding {
        target: Theme
        property: "fontScale"
        value: window.application.fontScale
    }

    // The theme itself is left to the style's default: the phone's own setting on Android,
    // QT_QUICK_CONTROLS_MATERIAL_THEME on a desktop. Our colours follow it.
    Binding {
        target: Theme
        property: "dark"
        value: window.Material.theme === Material.Dark
    }
    Material.primary: Theme.bar
    Material.accent: Theme.accent
    Material.foreground: Theme.text
    Material.background: Theme.surface

    // A phone on its side: little height for the lists, so the bars give up what they can.
    readonly property bool phoneOnItsSide: width > height && height < 480
    onWidthChanged: application.landscape = width > height
    onHeightChanged: application.landscape = width > height
    Component.onCompleted: {
        // A screen reader reads the window's items in their order: the bar, the screen,
        // then the tabs, as the eye does.
        // Made again children of the same item, the screens and then the tab bar come last.
        for (const item of [screens, tabBar]) {
            const holder = item.parent
            item.parent = null
            item.parent = holder
        }
        application.start()
        application.prepareTabsWhenIdle(window)
    }

    header: Item {
        id: windowHeader
        implicitHeight: mainBar.implicitHeight

        ActionBar {
            id: sideBar
            objectName: "sideBar"
            application: window.application
            view: window.sideView
            visible: view !== null
            width: visible ? window.sideWidth : 0
            height: parent.height
            menuByDefault: false
        }
        Rectangle {
            anchors.left: sideBar.right
            width: 1
            height: parent.height
            color: Theme.divider
            visible: sideBar.visible
        }
        ActionBar {
            id: mainBar
            objectName: "mainBar"
            application: window.application
            view: window.activeView
            x: sideBar.visible ? sideBar.width + 1 : 0
            width: parent.width - x
            height: parent.height
            menuByDefault: !sideBar.menuAsked
        }
    }

    // One tab's screens at a time. Plain anchors rather than a stack layout: nothing on the
    // first screens needs Qt's layouts, so they are not read at start-up. A tab's host is
    // made when the tab is first shown, or after the first frame while the app is idle, and
    // kept from then on, so the first frame waits only on the shown tab's.
    Item {
        id: screens
        anchors.fill: parent

        Repeater {
            model: window.application.navigators
            delegate: Loader {
                id: hostLoader
                required property B.ViewNavigator modelData
                required property int index
                readonly property bool shown: index === window.application.selectedIndex // qmllint disable unqualified
                // Shown, or asked for while the app is idle so that its first screen is ready.
                readonly property bool wanted: shown || modelData.hostWanted
                anchors.fill: parent
                visible: shown
                // Hidden, a tab's screens are one object that a screen reader passes over,
                // so that making or changing them changes nothing of what is read; shown,
                // they are read as the window's own.
                Accessible.ignored: shown
                Accessible.role: Accessible.Pane
                Accessible.name: modelData.label
                active: false
                onWantedChanged: if (wanted) active = true
                Component.onCompleted: if (wanted) active = true
                sourceComponent: NavigatorHost {
                    modelData: hostLoader.modelData // qmllint disable unqualified
                    sideWidth: window.sideWidth // qmllint disable unqualified
                }
            }
        }
    }

    footer: T.TabBar {
        id: tabBar
        objectName: "tabBar"
        Accessible.name: qsTr("Tabs")
        implicitWidth: Math.max(implicitBackgroundWidth, contentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight, contentHeight + topPadding + bottomPadding)
        currentIndex: window.application.selectedIndex
        // The one type size of the tabs' labels: the largest at which every label fits.
        readonly property real labelScale: {
            let scale = 1
            for (let i = 0; i < count; ++i) {
                const tab = itemAt(i) as TabBarButton
                if (tab)
                    scale = Math.min(scale, tab.labelRoom)
            }
            return scale
        }

        // Four tabs always fit: a row, not the style's scrolling list. The bar gives each
        // tab an equal share of its width.
        contentItem: Row {
            Repeater {
                model: tabBar.contentModel
            }
        }
        background: Rectangle {
            color: Theme.surface
        }

        Repeater {
            model: window.application.navigators
            delegate: TabBarButton {
                required property B.ViewNavigator modelData
                required property int index
                objectName: "tab" + index
                text: modelData.label
                // Set here too, so a screen reader turned on while the app runs hears it.
                Accessible.name: text
                icon.source: modelData.icon ? modelData.icon.source : ""
                font.pixelSize: Theme.captionSize
                // Room for the label at large text sizes, with a clear gap between two
                // labels that fill their tabs (or are elided to fit).
                font.capitalization: Font.MixedCase
                leftPadding: 6
                rightPadding: 6
                compact: window.phoneOnItsSide // qmllint disable unqualified
                labelScale: tabBar.labelScale // qmllint disable unqualified
                onClicked: window.application.selectedIndex = index // qmllint disable unqualified
            }
        }
    }

    // The splash and the alerts exist only while they are shown: the splash's full-screen
    // picture is let go of with it, and a start without alerts builds none. They are read
    // from their files when first shown, so a start without them does not read their types
    // either.
    Loader {
        objectName: "splashLoader"
        active: window.application.splashScreenVisible
        parent: Overlay.overlay
        anchors.fill: parent
        Component.onCompleted: setSource(Qt.resolvedUrl("SplashScreen.qml"), {
            application: window.application,
            screenSize: Qt.binding(() => Qt.size(window.width, window.height))
        })
    }

    Loader {
        active: window.application.alerts.length > 0
        parent: Overlay.overlay
        anchors.fill: parent
        Component.onCompleted: setSource(Qt.resolvedUrl("AlertLayer.qml"), {
            application: window.application
        })
    }
}
