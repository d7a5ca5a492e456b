import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.ScheduleDisplay {
    id: display

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            Layout.fillWidth: true
            padding: 4
            Material.background: "#E3EEF5"
            Material.elevation: 1

            RowLayout {
                anchors.fill: parent

                ToolButton {
                    objectName: "previousDay"
                    enabled: display.hasPreviousDay
                    opacity: enabled ? 1 : 0.3
                    icon.source: display.previousIcon.source
                    icon.color: "transparent"
                    onClicked: display.prevDay()
                }
                Label {
                    objectName: "dayTitle"
                    text: display.dayTitle
                    font.pixelSize: 18
                    font.weight: Font.Medium
                    color: "#1F4E6B"
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "nextDay"
                    enabled: display.hasNextDay
                    opacity: enabled ? 1 : 0.3
                    icon.source: display.nextIcon.source
                    icon.color: "transparent"
                    onClicked: display.nextDay()
                }
            }
        }

        ListView {
            id: scheduleList
            objectName: "scheduleList"
            model: display.schedule
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollIndicator.vertical: ScrollIndicator {}

            delegate: ScheduleItemRenderer {
                holder: display
                width: ListView.view.width
            }
        }
    }
}
