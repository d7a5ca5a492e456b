pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

// The bar above the screens: the screen's navigation content, its title, its action
// content and the overflow button that opens its menu.
ToolBar {
    id: bar

    property B.TabbedApplication application
    property B.View view

    Material.foreground: "white"
    background: Rectangle {
        // The bar keeps its height on a screen with no buttons at all.
        implicitHeight: 48
        color: "#1F4E6B"
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 0

        // A loader keeps the size of content it no longer has: only one with content
        // takes part in the layout.
        Loader {
            objectName: "navigationContent"
            sourceComponent: bar.view ? bar.view.navigationContent : null
            visible: item !== null
            Layout.alignment: Qt.AlignVCenter
        }
        Label {
            objectName: "viewTitle"
            text: bar.view ? bar.view.title : ""
            font.pixelSize: Theme.headingSize
            font.weight: Font.Medium
            elide: Label.ElideRight
            verticalAlignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.leftMargin: 12
        }
        // However many actions a screen has, the title keeps some room.
        Loader {
            objectName: "actionContent"
            sourceComponent: bar.view ? bar.view.actionContent : null
            visible: item !== null
            Layout.alignment: Qt.AlignVCenter
            Layout.maximumWidth: bar.width * 0.5
        }
        ToolButton {
            objectName: "menuButton"
            Accessible.name: qsTr("More options")
            visible: bar.view !== null && bar.view.viewMenuItems.length > 0
            icon.source: "qrc:/assets/icons/menu-white24x24.png"
            icon.color: "transparent"
            onClicked: bar.application.openMenu()
        }
    }

    // The menu is made when it opens and let go of once it has closed.
    property bool menuShown: false
    Instantiator {
        id: menuMaker
        active: bar.application.menuOpen || bar.menuShown
        delegate: Menu {
            id: menu
            objectName: "viewMenu"
            parent: bar
            x: bar.width - width - 4
            y: 4
            onAboutToShow: bar.menuShown = true
            onClosed: {
                bar.application.closeMenu()
                bar.menuShown = false // last: this lets go of the menu
            }
            Component.onCompleted: open()
            background: Rectangle {
                implicitWidth: Theme.sp(200)
                color: "white"
                radius: 2
                border.color: "#22000000"
            }

            Instantiator {
                model: bar.view ? bar.view.viewMenuItems : []
                delegate: MenuItem {
                    required property Action modelData
                    required property int index
                    objectName: "menuItem" + index
                    action: modelData
                    Accessible.name: text
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    Connections {
        target: bar.application
        function onMenuOpenChanged() {
            if (!bar.application.menuOpen && menuMaker.object)
                (menuMaker.object as Menu).close()
        }
    }
}
