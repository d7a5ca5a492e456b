import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

// What runs in one stream or one room, a row for each slot as the schedule draws it, with
// its day.
B.SlotsView {
    id: view

    // The action bar makes this in its own context, where qmllint cannot follow the
    // screen's id; at run time the id resolves.
    // qmllint disable unqualified
    navigationContent: Component {
        IconButton {
            objectName: "backButton"
            icon.source: "qrc:/assets/icons/back-white24x24.png"
            Accessible.name: qsTr("Back")
            onClicked: view.goBack()
        }
    }
    // qmllint enable unqualified

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    RowList {
        id: slotList
        objectName: "slotList"
        anchors.fill: parent
        model: view.rows

        // A refresh shows the list from its first row, as a reset of the model would.
        Connections {
            target: view.rows
            function onRefreshed() { slotList.positionViewAtBeginning() }
        }

        // The screen's components are not bound to it (the action bar makes the back button
        // elsewhere), so qmllint cannot follow its id into the rows; at run time it resolves.
        // qmllint disable unqualified
        delegate: ScheduleItemRenderer {
            screen: view
            showDay: true
            width: ListView.view.width
        }
        // qmllint enable unqualified
    }

    Label {
        objectName: "emptyList"
        anchors.left: parent.left
        anchors.right: parent.right
        padding: Theme.margin
        topPadding: 32
        textFormat: Text.PlainText
        text: view.emptyText
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Label.Wrap
        font.pixelSize: Theme.bodySize
        color: Theme.secondaryText
    }
}
