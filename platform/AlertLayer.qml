import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

// The alerts on show, newest on top, each centred over the whole app and modal.
Item {
    id: alertLayer

    property B.TabbedApplication application

    visible: application.alerts.length > 0

    Rectangle {
        anchors.fill: parent
        color: "#80000000"
    }
    // Takes the taps and the hovering from everything below.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Repeater {
        model: alertLayer.application.alerts
        delegate: Pane {
            required property var modelData
            required property int index

            objectName: "alert" + index
            anchors.centerIn: parent
            width: Math.min(alertLayer.width - 48, 320)
            padding: 20
            background: Rectangle {
                color: "white"
                radius: 4
                border.color: "#33000000"
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 12

                Label {
                    objectName: "alertTitle"
                    text: modelData.title
                    font.pixelSize: 20
                    font.weight: Font.Medium
                    wrapMode: Label.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "alertMessage"
                    text: modelData.message
                    wrapMode: Label.Wrap
                    color: Material.secondaryTextColor
                    Layout.fillWidth: true
                }
                Button {
                    objectName: "alertOk"
                    text: "OK"
                    flat: true
                    Material.foreground: Material.accent
                    Layout.alignment: Qt.AlignRight
                    onClicked: alertLayer.application.closeAlert(index)
                }
            }
        }
    }
}
