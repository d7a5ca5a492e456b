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
    // An author's picture that cannot be had leaves the bird, silently.
    readonly property B.WebPicture picture: B.WebPicture {
        source: row.item.profile_image_url
    }
    property B.TwitterView holder
    readonly property string message: holder ? holder.stripHTML(item) : ""

    objectName: "tweet" + index
    topPadding: 12
    bottomPadding: 12
    leftPadding: 12
    rightPadding: 16
    onClicked: holder.changeTwitter(item.from_user)
    // A tweet without an author has no feed to open.
    enabled: item.from_user !== ""
    Accessible.name: item.from_user + "\n" + message

    contentItem: RowLayout {
        spacing: 12

        Rectangle {
            objectName: "tweetPicturePlaceholder"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            radius: 6
            color: Theme.headerBackground
            clip: true

            Image {
                objectName: "tweetPicture"
                anchors.fill: parent
                source: row.picture.picture
                // Decoded no larger than a sharp 48 px needs, whatever the server sends.
                sourceSize.width: 96
                sourceSize.height: 96
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                smooth: true

                // Until the picture is there, or when there is none.
                // Every row's the same one decoded picture.
                B.PackagedIcon {
                    objectName: "tweetPictureFigure"
                    anchors.centerIn: parent
                    width: implicitWidth
                    height: implicitHeight
                    source: "qrc:/assets/icons/twitter24x24.png"
                    color: Theme.placeholderFigure
                    visible: parent.status !== Image.Ready
                }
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
                font.pixelSize: Theme.controlSize
                font.weight: Font.DemiBold
                color: Theme.primary
                // A handle has no spaces; at large text sizes it breaks rather than lose its end.
                wrapMode: Label.WrapAtWordBoundaryOrAnywhere
                Layout.fillWidth: true
            }
            Label {
                objectName: "tweetMessage"
                text: row.message
                textFormat: Text.PlainText
                font.pixelSize: Theme.bodySize
                lineHeight: 1.1
                color: Theme.text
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
        color: Theme.divider
    }
}
