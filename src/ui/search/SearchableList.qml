pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// The look of a searchable list component: the search input, the note on slow patterns,
// the rows, and in their place, when there are none, a quiet line saying why.
Item {
    id: searchList

    required property B.SearchDisplay display
    required property B.ListCollection rows
    required property string prompt
    required property Component delegate
    property alias listName: list.objectName

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SearchField {
            display: searchList.display
            prompt: searchList.prompt
            Layout.fillWidth: true
        }
        StreamChips {
            display: searchList.display
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }
        SearchNote {
            display: searchList.display
            Layout.fillWidth: true
        }
        RowList {
            id: list
            model: searchList.rows
            Layout.fillWidth: true
            Layout.fillHeight: true

            // A refresh shows the list from its first row, as a reset of the model would.
            Connections {
                target: searchList.rows
                function onRefreshed() { list.positionViewAtBeginning() }
            }

            delegate: searchList.delegate
        }
    }

    // In the list's place when it has no rows, on the list's own background.
    Label {
        objectName: "emptyList"
        x: list.x
        y: list.y
        width: list.width
        padding: Theme.margin
        topPadding: 32
        textFormat: Text.PlainText
        text: searchList.display.emptyText
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Label.Wrap
        font.pixelSize: Theme.bodySize
        color: Theme.secondaryText
    }
}
