import QtQuick
import QtQuick.Window
import Quorvex.Behaviour as B

// A speaker's picture from its web address, fitted into a 96 dp square with its aspect
// kept. Until it has arrived, and when it cannot be had, a drawn figure stands in.
Item {
    id: photo

    property url source

    readonly property bool loaded: picture.status === Image.Ready
    // Fetched, or given up on: a picture that cannot be had is the figure, silently.
    readonly property bool failed: web.status === B.WebPicture.Error

    implicitWidth: 96
    // A wide picture takes no more height than it needs.
    implicitHeight: loaded ? Math.ceil(picture.paintedHeight) : 96

    Rectangle {
        objectName: "photoPlaceholder"
        anchors.fill: parent
        visible: !photo.loaded
        radius: 6
        color: Theme.placeholder
        clip: true

        // Head and shoulders.
        Rectangle {
            objectName: "placeholderFigure"
            width: parent.width * 0.38
            height: width
            radius: width / 2
            color: Theme.placeholderFigure
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.18
        }
        Rectangle {
            objectName: "placeholderFigure"
            width: parent.width * 0.72
            height: parent.height * 0.6
            radius: width / 2
            color: Theme.placeholderFigure
            anchors.horizontalCenter: parent.horizontalCenter
            y: parent.height * 0.64
        }
    }

    B.WebPicture {
        id: web
        source: photo.source
    }

    Image {
        id: picture
        objectName: "photoImage"
        width: 96
        height: 96
        source: web.picture
        // Decoded off the screen's thread and drawn no larger than shown; kept in memory
        // only, so walking back to a speaker does not fetch the picture again.
        asynchronous: true
        sourceSize.width: width * Screen.devicePixelRatio
        sourceSize.height: height * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignLeft
        verticalAlignment: Image.AlignTop
        smooth: true
        mipmap: true
    }
}
