import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One tweet: the author's picture, then the author over the tweet, all at the top of the row.
ItemDelegate {
    id: row

    required property var item
    required property int index
    property B.TwitterView holder

    objectName: "tweet" + index
    topPadding: 12
    bottomPadding: 12
    leftPadding: 12
    rightPadding: 16
    onClicked: holder.changeTwitter(item.from_user)

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            objectName: "tweetPicturePlaceholder"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: 6
            color: "#E3EEF5"
            clip: true

            Image {
                anchors.centerIn: parent
                source: "qrc:/assets/icons/twitter24x24.png"
                opacity: 0.45
                visible: picture.status !== Image.Ready
            }
            Image {
                id: picture
                objectName: "tweetPicture"
                anchors.fill: parent
                source: row.item.profile_image_url
                // Decoded no larger than a sharp 48 px needs, whatever the server sends.
                sourceSize: Qt.size(96, 96)
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                smooth: true
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 3

            Label {
                objectName: "tweetLabel"
                text: row.item.from_user
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "#1F4E6B"
                elide: Label.ElideRight
                Layout.fillWidth: true
            }
            Label {
                objectName: "tweetMessage"
                text: row.holder ? row.holder.stripHTML(row.item) : ""
                textFormat: Text.PlainText
                font.pixelSize: 15
                lineHeight: 1.1
                color: "#212121"
                wrapMode: Label.Wrap
                Layout.fillWidth: true
            }
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 72
        height: 1
        color: "#1F000000"
    }
}
