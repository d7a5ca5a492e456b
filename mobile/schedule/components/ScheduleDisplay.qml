pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.ScheduleDisplay {
    id: scheduleDisplay

    Rectangle {
        anchors.fill: parent
        color: "#FAFCFD"
    }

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
                    Accessible.name: qsTr("Previous day")
                    enabled: scheduleDisplay.hasPreviousDay
                    opacity: enabled ? 1 : 0.3
                    icon.source: scheduleDisplay.previousIcon.source
                    icon.color: "transparent"
                    onClicked: scheduleDisplay.prevDay()
                }
                Label {
                    objectName: "dayTitle"
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    text: scheduleDisplay.dayTitle
                    font.pixelSize: Theme.titleSize
                    font.weight: Font.Medium
                    color: "#1F4E6B"
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "nextDay"
                    Accessible.name: qsTr("Next day")
                    enabled: scheduleDisplay.hasNextDay
                    opacity: enabled ? 1 : 0.3
                    icon.source: scheduleDisplay.nextIcon.source
                    icon.color: "transparent"
                    onClicked: scheduleDisplay.nextDay()
                }
            }
        }

        ListView {
            id: scheduleList
            objectName: "scheduleList"
            model: scheduleDisplay.schedule
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollIndicator.vertical: ScrollIndicator {}

            delegate: ScheduleItemRenderer {
                holder: scheduleDisplay
                width: ListView.view.width
            }
        }
    }
}
