pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Quorvex.Behaviour as B

// The alerts on show, newest on top, each centred over the whole app and modal.
Item {
    id: alertLayer

    property B.TabbedApplication application

    visible: application.alerts.length > 0

    Rectangle {
        anchors.fill: parent
        color: Theme.scrim
    }
    // Takes the taps and the hovering from everything below.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Repeater {
        model: alertLayer.application.alerts
        // A screen reader announces an alert as it comes into view: an item that carries the
        // role (a pane would read as a plain panel), shown once it is made.
        delegate: Item {
            id: alert

            required property var modelData
            required property int index

            objectName: "alert" + index
            Accessible.role: Accessible.AlertMessage
            Accessible.name: alert.modelData.title
            Accessible.description: alert.modelData.message
            anchors.centerIn: parent
            width: Math.min(alertLayer.width - 48, 320)
            height: pane.height
            visible: false
            Component.onCompleted: visible = true

            Pane {
                id: pane
                Accessible.ignored: true
                width: parent.width
                padding: 20
                background: Rectangle {
                    color: Theme.surface
                    radius: 4
                    border.color: Theme.outline
                }

                // A column rather than a column layout: the window builds this layer's type at
                // start-up, and nothing else there needs Qt's layouts.
                Column {
                    width: parent.width
                    spacing: 12

                    Label {
                        objectName: "alertTitle"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: alert.modelData.title
                        font.pixelSize: Theme.headingSize
                        font.weight: Font.Medium
                        wrapMode: Label.Wrap
                    }
                    Label {
                        objectName: "alertMessage"
                        width: parent.width
                        textFormat: Text.PlainText
                        text: alert.modelData.message
                        wrapMode: Label.Wrap
                        color: Theme.secondaryText
                    }
                    Button {
                        objectName: "alertOk"
                        anchors.right: parent.right
                        Accessible.name: text
                        text: "OK"
                        flat: true
                        Material.foreground: Material.accent
                        onClicked: alertLayer.application.closeAlert(alert.index)
                    }
                }
            }
        }
    }
}
