import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.TwitterView {
    id: view

    Label {
        anchors.centerIn: parent
        text: view.title
        font.pixelSize: Theme.titleSize
        color: "#1F4E6B"
    }
}
