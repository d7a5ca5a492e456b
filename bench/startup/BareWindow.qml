import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

ApplicationWindow {
    width: 360
    height: 640
    visible: true
    title: "Baseline"

    ListView {
        objectName: "list"
        anchors.fill: parent
        model: 50
        delegate: Label {
            required property int index
            width: ListView.view.width
            padding: 12
            text: "Row " + index
        }
    }
}
