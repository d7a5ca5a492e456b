import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One session: its tiny stream icon, then the title over the speakers' names.
ItemDelegate {
    id: row

    required property B.Session item
    required property int index
    property B.SearchDisplay holder
    readonly property string speakerNames: holder ? B.ShownText.screenful(holder.secondLine(item)) : ""
    readonly property string title: B.ShownText.screenful(item.title)

    objectName: "session" + index
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    onClicked: holder.pick(item)
    // Read as one: the title, the speakers, and the stream that the badge shows.
    Accessible.name: title + (speakerNames ? "\n" + speakerNames : "")
                     + (item.stream ? "\n" + qsTr("%1 stream").arg(item.stream) : "")

    B.StreamIcon {
        id: streamIcon
        stream: row.item.stream
    }

    contentItem: RowLayout {
        spacing: 12

        Item {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24

            B.PackagedIcon {
                objectName: "sessionIcon"
                anchors.fill: parent
                source: streamIcon.listSource
                visible: ready
                sourceSize: Qt.size(64, 64)
                smooth: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Label {
                objectName: "sessionTitle"
                textFormat: Text.PlainText
                text: row.title
                font.pixelSize: Theme.bodySize
                color: Theme.text
                wrapMode: Label.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "sessionSpeakers"
                textFormat: Text.PlainText
                text: row.speakerNames
                visible: text !== ""
                font.pixelSize: Theme.smallSize
                color: Theme.accent
                wrapMode: Label.Wrap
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
        color: Theme.divider
    }
}
