import QtQuick
import Quorvex.Behaviour as B

// The splash picture, over everything until its minimum time is up.
Rectangle {
    id: splash

    property B.TabbedApplication application

    objectName: "splashScreen"
    color: application.backgroundColor
    visible: opacity > 0
    opacity: application.splashScreenVisible ? 1 : 0
    Behavior on opacity {
        NumberAnimation {
            duration: 250
        }
    }

    // Takes the taps and the hovering from everything below.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    Image {
        anchors.fill: parent
        source: splash.application.splashScreenImage
        fillMode: ({
                "zoom": Image.PreserveAspectCrop,
                "letterbox": Image.PreserveAspectFit,
                "stretch": Image.Stretch
            })[splash.application.splashScreenScaleMode] ?? Image.Pad
        horizontalAlignment: Image.AlignHCenter
        verticalAlignment: Image.AlignVCenter
    }
}
