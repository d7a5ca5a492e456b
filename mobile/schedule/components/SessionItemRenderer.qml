import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One session: its tiny stream icon, then the title over the speakers' names.
ItemDelegate {
    id: row

    required property B.Session item
    required property int index
    property B.SessionsDisplay holder

    objectName: "session" + index
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    onClicked: holder.changeSession(item)

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24

            Image {
                objectName: "sessionIcon"
                anchors.fill: parent
                source: row.item.listIcon
                visible: source.toString() !== ""
                sourceSize: Qt.size(64, 64)
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "sessionTitle"
                text: row.item.title
                font.pixelSize: 15
                color: "#212121"
                wrapMode: Label.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "sessionSpeakers"
                text: row.holder ? row.holder.speakerNames(row.item) : ""
                visible: text !== ""
                font.pixelSize: 13
                color: "#2F7FAE"
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 48
        height: 1
        color: "#1F000000"
    }
}
