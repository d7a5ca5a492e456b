pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.ScheduleDisplay {
    id: scheduleDisplay

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    // The day bar over the list; anchors rather than layouts, so that Qt's layouts are not
    // read for the first screen. The bar is a plain rectangle with a rule below, as the
    // style's raised pane draws its shadow through an effect layer.
    // On a phone on its side the day bar is as low as its buttons allow, leaving the list
    // room for three rows.
    readonly property bool compact: height > 0 && height < 400

    Rectangle {
        id: dayBar
        objectName: "dayBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: scheduleDisplay.compact
            ? Math.max(40, dayTitle.implicitHeight + 4)
            : Math.max(previousDay.implicitHeight, dayTitle.implicitHeight) + 16
        color: Theme.headerBackground

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.divider
        }

        IconButton {
            id: previousDay
            objectName: "previousDay"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            height: Math.min(implicitHeight, dayBar.height)
            Accessible.name: qsTr("Previous day")
            enabled: scheduleDisplay.hasPreviousDay
            opacity: enabled ? 1 : 0.3
            icon.source: scheduleDisplay.previousIcon.source
            icon.color: Theme.primary
            onClicked: scheduleDisplay.prevDay()
        }
        Label {
            id: dayTitle
            objectName: "dayTitle"
            anchors.left: previousDay.right
            anchors.right: nextDay.left
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
            textFormat: Text.PlainText
            text: scheduleDisplay.dayTitle
            font.pixelSize: Theme.titleSize
            font.weight: Font.Medium
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
        }
        IconButton {
            id: nextDay
            objectName: "nextDay"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            height: Math.min(implicitHeight, dayBar.height)
            Accessible.name: qsTr("Next day")
            enabled: scheduleDisplay.hasNextDay
            opacity: enabled ? 1 : 0.3
            icon.source: scheduleDisplay.nextIcon.source
            icon.color: Theme.primary
            onClicked: scheduleDisplay.nextDay()
        }
    }

    RowList {
        id: scheduleList
        objectName: "scheduleList"
        anchors.top: dayBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: scheduleDisplay.rows

        // The list reckons its length from the rows it has made, so placing the opening row
        // makes rows that move that reckoning: the list keeps the row in place until the
        // user moves the list or its rows are replaced, over a bounded number of placings
        // (two, as a row's height is known as soon as it is made). Near the end of a day the
        // row cannot come to the top, and the list rests at its end, with the row on screen.
        // The list tells of a new length or size while it is still laying itself out, and
        // moving it from there leaves it over rows it never makes: each placing waits until
        // the list is done.
        property bool holdingOpening: false
        property int placings: 0
        function showOpeningRow() {
            holdingOpening = scheduleDisplay.openingRow >= 0
            placings = 0
            placeLater()
        }
        function placeLater() {
            if (holdingOpening && !placement.running)
                placement.start()
        }
        Timer {
            id: placement
            interval: 0
            onTriggered: scheduleList.placeOpeningRow()
        }
        function placeOpeningRow() {
            if (!holdingOpening || width <= 0 || height <= 0)
                return
            const row = itemAtIndex(scheduleDisplay.openingRow)
            if (row && row.y === contentY)
                return
            if (++placings > 12) {
                holdingOpening = false
                return
            }
            positionViewAtIndex(scheduleDisplay.openingRow, ListView.Beginning)
        }
        // While the opening is held the rows a screen below are made too: near the end of a
        // day the list then knows where it ends, rather than estimating it from rows it has
        // not made.
        displayMarginEnd: holdingOpening ? height : 0
        onWidthChanged: placeLater()
        onHeightChanged: placeLater()
        onContentHeightChanged: placeLater()
        onMovementStarted: holdingOpening = false
        Component.onCompleted: showOpeningRow()
        Connections {
            target: scheduleDisplay
            function onOpeningRowChanged() { scheduleList.showOpeningRow() }
        }

        // A refresh shows the list from its first row, as a reset of the model would; the
        // opening row was a place among the rows that went.
        Connections {
            target: scheduleDisplay.rows
            function onRefreshed() {
                scheduleList.holdingOpening = false
                scheduleList.positionViewAtBeginning()
            }
        }

        delegate: ScheduleItemRenderer {
            holder: scheduleDisplay
            width: ListView.view.width
        }
    }
}
