import QtQuick
import Quorvex.Behaviour as B

// The splash picture, over everything until its minimum time is up; it fades out within
// that time.
Rectangle {
    id: splash

    property B.TabbedApplication application
    // The window's size: the picture is decoded at the size it is shown at, not its own.
    property size screenSize

    objectName: "splashScreen"
    color: application.backgroundColor
    opacity: application.splashScreenFading ? 0 : 1
    Behavior on opacity {
        NumberAnimation {
            duration: splash.application.splashScreenFadeTime
        }
    }

    // Takes the taps and the hovering from everything below.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    PackagedImage {
        objectName: "splashPicture"
        anchors.fill: parent
        source: splash.application.splashScreenImage
        sourceSize.width: splash.screenSize.width
        sourceSize.height: splash.screenSize.height
        fillMode: ({
                "zoom": Image.PreserveAspectCrop,
                "letterbox": Image.PreserveAspectFit,
                "stretch": Image.Stretch
            })[splash.application.splashScreenScaleMode] ?? Image.Pad
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
    }
}
