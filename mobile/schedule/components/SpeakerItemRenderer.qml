import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One speaker: the name over the Twitter handle.
ItemDelegate {
    id: row

    required property B.Speaker item
    required property int index
    property B.SpeakersDisplay holder

    objectName: "speaker" + index
    topPadding: 10
    bottomPadding: 10
    leftPadding: 16
    rightPadding: 16
    onClicked: holder.changeSpeaker(item)

    contentItem: ColumnLayout {
        spacing: 2

        Label {
            objectName: "speakerName"
            text: row.item.name
            font.pixelSize: 15
            color: "#212121"
            elide: Label.ElideRight
            Layout.fillWidth: true
        }
        Label {
            objectName: "speakerHandle"
            text: row.holder ? row.holder.handle(row.item) : ""
            visible: text !== ""
            font.pixelSize: 13
            color: "#2F7FAE"
            elide: Label.ElideRight
            Layout.fillWidth: true
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        height: 1
        color: "#1F000000"
    }
}
