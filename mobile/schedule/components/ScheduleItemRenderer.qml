import QtQuick
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// One slot: its stream icon, then time and room over the title and speakers. Built on the
// bare delegate with positioners: a list makes many of these while the user waits.
T.ItemDelegate {
    id: row

    required property B.Scheduled item
    required property int index
    property B.ScheduleDisplay holder

    objectName: "slot" + index
    implicitWidth: leftPadding + implicitContentWidth + rightPadding
    implicitHeight: topPadding + implicitContentHeight + bottomPadding
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    onClicked: holder.changeSession(item)

    // A plain highlight while pressed: the style's ripple keeps a picture of every row.
    background: Rectangle {
        color: row.down ? "#1A000000" : "transparent"

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 56
            height: 1
            color: "#1F000000"
        }
    }

    contentItem: Item {
        implicitWidth: 200
        implicitHeight: Math.max(icon.height, texts.implicitHeight)

        Image {
            id: icon
            objectName: "slotIcon"
            width: 32
            height: 32
            source: row.item.listIcon
            visible: source.toString() !== ""
            sourceSize: Qt.size(64, 64)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        Column {
            id: texts
            x: icon.width + 12
            width: parent.width - x
            spacing: 2

            Text {
                objectName: "slotLabel"
                width: parent.width
                text: row.item.timeAndLocation
                font.pixelSize: 13
                font.weight: Font.Medium
                color: "#2F7FAE"
                elide: Text.ElideRight
            }
            // A row stays a few lines tall whatever the feed holds: a wrapped text taller
            // than the list kept the window drawing frame after frame. The session screen
            // shows everything.
            Text {
                objectName: "slotMessage"
                width: parent.width
                text: row.item.details
                font.pixelSize: 15
                color: row.item.linked ? "#212121" : "#616161"
                wrapMode: Text.Wrap
                maximumLineCount: 6
                elide: Text.ElideRight
            }
        }
    }
}
