pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material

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
            id: entry
            required property Action modelData
            required property int index
            objectName: "menuItem" + index
            action: modelData
            // The icons are drawn dark; tinted, they read on either theme's menu.
            icon.color: Theme.text
            Accessible.name: text

            // The icon and the text as the style lays them out, the text drawn as plain text:
            // the style's own label reads a speaker's name that looks like markup as markup.
            contentItem: Row {
                spacing: entry.spacing

                IconImage {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: status !== Image.Null
                    source: entry.icon.source
                    sourceSize.width: entry.icon.width
                    sourceSize.height: entry.icon.height
                    color: entry.icon.color
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.text
                    textFormat: Text.PlainText
                    font: entry.font
                    color: entry.enabled ? entry.Material.foreground : entry.Material.hintTextColor
                }
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
