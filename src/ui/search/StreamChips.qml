pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// One row of chips under the search input, a chip for each stream: a tap narrows the list
// to that stream, a tap on the chosen one lets it go. The row scrolls sideways when the
// chips are wider than the screen.
Rectangle {
    id: chips

    required property B.SearchDisplay display

    // As tall as a chip, which follows the font scale; nothing without streams.
    readonly property real chipHeight: Math.max(Theme.touchTarget, Math.ceil(metrics.height) + 16)
    implicitHeight: display.streams.length > 0 ? chipHeight + 8 : 0
    visible: display.streams.length > 0
    color: Theme.headerBackground
    Accessible.role: Accessible.ToolBar
    Accessible.name: qsTr("Streams")

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.divider
    }

    FontMetrics {
        id: metrics
        font.pixelSize: Theme.controlSize
        font.weight: Font.Medium
    }

    // Not a list view: the component's list, whose place is kept, is the one of its rows.
    Flickable {
        id: row
        objectName: "streamChips"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        contentWidth: chipRow.width
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: chipRow
            leftPadding: 12
            rightPadding: 12
            spacing: 8

            Repeater {
                model: chips.display.streams

                delegate: T.Button {
                    id: chip

                    required property string modelData
                    required property int index
                    readonly property bool chosen: chips.display.stream === modelData
                    text: modelData

                    objectName: "streamChip" + index
                    implicitWidth: Math.max(Theme.touchTarget, implicitContentWidth + 28)
                    height: chips.chipHeight
                    Accessible.name: qsTr("%1 stream").arg(modelData)
                    Accessible.checkable: true
                    Accessible.checked: chosen
                    onClicked: chips.display.chooseStream(modelData)

                    // The finger's target is the whole height; the chip drawn is a little lower.
                    background: Rectangle {
                        anchors.centerIn: parent
                        width: parent.width
                        height: Math.min(parent.height, chip.implicitContentHeight + 12)
                        radius: height / 2
                        color: chip.chosen ? Theme.accent : chip.down ? Theme.pressShade : Theme.surface
                        border.width: chip.chosen ? 0 : 1
                        border.color: Theme.outline
                    }
                    contentItem: Text {
                        textFormat: Text.PlainText
                        text: B.ShownText.screenful(chip.text)
                        font.pixelSize: Theme.controlSize
                        font.weight: Font.Medium
                        color: chip.chosen ? Theme.accentText : Theme.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
