import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

// One speaker in the session screen's action bar: a button named after the speaker. The
// item around it draws nothing and only the button reacts.
Item {
    id: renderer

    required property B.Speaker item
    required property int index
    property B.SessionView holder

    objectName: "speakerButtonItem" + index
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight
    height: ListView.view ? ListView.view.height : implicitHeight

    IconButton {
        id: button
        objectName: "speakerButton" + renderer.index
        anchors.centerIn: parent
        text: renderer.item.name
        Accessible.name: renderer.item.name
        icon.source: renderer.holder ? renderer.holder.speaker.source : ""
        icon.color: "white"
        ToolTip.text: text
        ToolTip.visible: hovered || pressed
        ToolTip.delay: 400
        onClicked: renderer.holder.showSpeaker(renderer.item)
    }
}
