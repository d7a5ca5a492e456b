import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One slot: its stream icon, then time and room over the title and speakers.
ItemDelegate {
    id: row

    required property B.Scheduled item
    required property int index
    property B.ScheduleDisplay holder

    // A talk's badge shows its stream by letters and colour; a screen reader says it.
    readonly property string streamName: item.linked && item.session && item.session.stream
                                         ? qsTr("%1 stream").arg(item.session.stream) : ""

    objectName: "slot" + index
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    onClicked: holder.changeSession(item)

    // Read as one: time and room, title and speakers, then the stream.
    Accessible.name: item.timeAndLocation + "\n" + item.details + (streamName ? "\n" + streamName : "")

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32

            Image {
                objectName: "slotIcon"
                Accessible.role: Accessible.Graphic
                Accessible.name: row.streamName
                anchors.fill: parent
                source: row.item.listIcon
                visible: status !== Image.Null
                sourceSize.width: 64
                sourceSize.height: 64
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "slotLabel"
                text: row.item.timeAndLocation
                font.pixelSize: Theme.smallSize
                font.weight: Font.Medium
                color: "#2F7FAE"
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
            // A row stays a few lines tall whatever the feed holds: a wrapped text taller
            // than the list kept the window drawing frame after frame. The session screen
            // shows everything.
            Label {
                objectName: "slotMessage"
                text: row.item.details
                font.pixelSize: Theme.bodySize
                color: row.item.linked ? "#212121" : "#616161"
                wrapMode: Label.Wrap
                maximumLineCount: 6
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 56
        height: 1
        color: "#1F000000"
    }
}
