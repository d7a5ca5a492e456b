pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// The bar above the screens: the screen's navigation content, its title, its action
// content and the overflow button that opens its menu.
T.ToolBar {
    id: bar

    property B.TabbedApplication application
    property B.View view
    // With two bars side by side, the menu that opens is the one of the bar whose button was
    // tapped; the Menu key opens the one of the bar that has it by default.
    property bool menuByDefault: true
    property bool menuAsked: false

    implicitWidth: implicitBackgroundWidth
    implicitHeight: implicitBackgroundHeight
    // A screen reader names the bar after its screen.
    Accessible.name: view ? view.title : ""
    Material.foreground: Theme.barText
    background: Rectangle {
        // The bar keeps its height on a screen with no buttons at all.
        implicitHeight: 48
        color: Theme.bar
    }

    // In a row: the screen's navigation content, its title, its action content and the
    // overflow button. Anchors rather than a row layout, so that Qt's layouts are not read
    // at start-up.
    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4

        // A loader keeps the size of content it no longer has: only one with content
        // takes room.
        Loader {
            id: navigation
            objectName: "navigationContent"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: bar.view ? bar.view.navigationContent : null
            visible: item !== null
        }
        Label {
            id: title
            objectName: "viewTitle"
            anchors.left: navigation.visible ? navigation.right : parent.left
            anchors.right: actions.visible ? actions.left : menuButton.visible ? menuButton.left : parent.right
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: bar.view ? bar.view.title : ""
            font.pixelSize: Theme.headingSize
            font.weight: Font.Medium
            elide: Label.ElideRight
        }
        Loader {
            id: actions
            objectName: "actionContent"
            anchors.right: menuButton.visible ? menuButton.left : parent.right
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: bar.view ? bar.view.actionContent : null
            visible: item !== null
        }
        // However many actions a screen has, the title keeps some room. The content is
        // narrowed, not the loader: a loader given a width no longer follows its content's.
        Binding {
            target: actions.item
            property: "width"
            value: actions.item ? Math.min((actions.item as Item).implicitWidth, bar.width * 0.5) : 0
            when: actions.item !== null
        }
        // What the action content may take with the title shown whole: a screen with more
        // actions than that puts the rest in its menu.
        Binding {
            target: bar.view
            property: "actionRoom"
            value: Math.max(0, Math.min(bar.width * 0.5,
                                        content.width - (navigation.visible ? navigation.width : 0)
                                        - title.anchors.leftMargin - title.implicitWidth
                                        - (menuButton.visible ? menuButton.width : 0)))
            when: bar.view !== null
        }
        IconButton {
            id: menuButton
            objectName: "menuButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: qsTr("More options")
            visible: bar.view !== null && bar.view.viewMenuItems.length > 0
            icon.source: "qrc:/assets/icons/menu-white24x24.png"
            onClicked: {
                bar.menuAsked = true
                bar.application.openMenu()
            }
        }
    }

    // The menu is made when it opens and let go of once it has closed. It is read from its
    // file then too, so a start without it does not read the menu's types.
    property bool menuShown: false
    Loader {
        id: menuMaker
        active: (bar.application.menuOpen && (bar.menuAsked || bar.menuByDefault)) || bar.menuShown
        onLoaded: bar.menuShown = true
        Component.onCompleted: setSource(Qt.resolvedUrl("ViewMenu.qml"), { bar: bar })
    }
    Connections {
        target: menuMaker.item
        function onFinished() {
            bar.menuShown = false
        }
    }

    Connections {
        target: bar.application
        function onMenuOpenChanged() {
            if (bar.application.menuOpen)
                return
            bar.menuAsked = false
            if (menuMaker.item)
                (menuMaker.item as T.Popup).close()
        }
    }
}
