pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls

// The screen's menu, at the top right of the action bar. It opens as soon as it is made
// and says when it has closed, so that its maker can let go of it.
Menu {
    id: menu

    // The bar that made it: its screen's actions are the menu's items.
    property ActionBar bar

    signal finished

    objectName: "viewMenu"
    parent: bar
    x: bar ? bar.width - width - 4 : 0
    y: 4
    onClosed: {
        bar.application.closeMenu()
        finished() // last: this lets go of the menu
    }
    Component.onCompleted: {
        // The style's list of items has a scroll indicator, which has no role a screen
        // reader knows (see ScrollPosition).
        if (contentItem.ScrollIndicator.vertical)
            contentItem.ScrollIndicator.vertical.Accessible.ignored = true
        open()
    }
    background: Rectangle {
        implicitWidth: Theme.sp(200)
        color: Theme.surface
        radius: 2
        border.color: Theme.outline
    }

    Instantiator {
        model: menu.bar && menu.bar.view ? menu.bar.view.viewMenuItems : []
        delegate: MenuItem {
            required property Action modelData
            required property int index
            objectName: "menuItem" + index
            action: modelData
            // The icons are drawn dark; tinted, they read on either theme's menu.
            icon.color: Theme.text
            Accessible.name: text
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
