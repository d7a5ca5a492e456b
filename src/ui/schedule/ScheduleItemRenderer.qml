import QtQuick
import QtQuick.Templates as T
import Quorvex.Behaviour as B

// One slot: its stream icon, then time and room over the title and speakers. Built on the
// bare delegate with anchors and plain bindings, not positioners: a positioner sizes itself
// only when it is polished, after the list has placed the row, and a list of rows that grow
// after they are placed keeps moving under the user. Here a row's height follows from its
// texts as soon as it is made.
T.ItemDelegate {
    id: row

    required property B.Scheduled item
    required property int index
    // The day's list, or the list of one stream or room, whose changeSession a tap calls.
    property B.ScheduleDisplay holder
    property B.SlotsView screen
    // Over more than one day a row says its day too.
    property bool showDay: false
    // Under way, or next: the schedule marks its day's slots, a stream's or a room's list
    // keeps its own marks.
    readonly property bool now: screen ? screen.marks >= 0 && screen.underWay(item) : item.inProgress
    readonly property bool next: screen ? screen.marks >= 0 && screen.comingNext(item) : item.upNext

    // A talk's badge shows its stream by letters and colour; a screen reader says it.
    readonly property string streamName: item.linked && item.session && item.session.stream
                                         ? qsTr("%1 stream").arg(item.session.stream) : ""
    // "Moved" or "New" once a newer programme has been taken; empty otherwise.
    readonly property string changeLabel: item.session ? item.session.changeLabel : ""
    // A screenful of each text at most, however long the feed's texts are.
    readonly property string when: B.ShownText.screenful(showDay ? item.place : item.timeAndLocation)
    readonly property string what: B.ShownText.screenful(item.details)

    objectName: "slot" + index
    implicitWidth: leftPadding + implicitContentWidth + rightPadding
    // The icon's place or the texts, whichever is taller; the texts' heights are known as
    // soon as they have their width.
    implicitHeight: topPadding + Math.max(32, message.y + message.height - topPadding) + bottomPadding
    topPadding: 10
    bottomPadding: 10
    leftPadding: 12
    rightPadding: 12
    onClicked: holder ? holder.changeSession(item) : screen.changeSession(item)

    // Read as one: time and room, title and speakers, then the stream.
    Accessible.name: (now ? qsTr("Now") + "\n" : "") + (next ? qsTr("Next") + "\n" : "")
                     + (changeLabel ? changeLabel + "\n" : "")
                     + when + "\n" + what + (streamName ? "\n" + streamName : "")

    // A plain highlight while pressed: the style's ripple keeps a picture of every row.
    background: Rectangle {
        color: row.down ? Theme.pressShade : "transparent"

        // The slot under way.
        Rectangle {
            objectName: "nowBar"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            width: 4
            color: Theme.accent
            visible: row.now
        }

        Rectangle {
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 56
            height: 1
            color: Theme.divider
        }
    }

    // Children of the row itself rather than its content item: ids inside the delegate's
    // deferred content would make it immediate.
    readonly property bool badged: now || next || changeLabel !== ""

    // The texts keep the icon's place also where a slot has none.
    // Every row of a stream draws the one decoded copy of its icon.
    B.PackagedIcon {
        objectName: "slotIcon"
        anchors.left: parent.left
        anchors.leftMargin: row.leftPadding
        y: row.topPadding
        width: 32
        height: 32
        source: streamIcon.listSource
        visible: ready
        sourceSize.width: 64
        sourceSize.height: 64
        smooth: true
        Accessible.role: Accessible.Graphic
        Accessible.name: row.streamName

        // A talk's stream; a slot that opens nothing has no icon.
        B.StreamIcon {
            id: streamIcon
            stream: row.item.session ? row.item.session.stream : ""
            shown: row.item.linked && row.item.session !== null
        }
    }

    // Made only when there is something to say, as the row is made or as the slot comes
    // under way: most rows have no badge, and a row without badges keeps its height.
    Loader {
        id: badges
        anchors.left: label.left
        y: row.topPadding
        active: row.badged
        // The badges are made in the loader's context, where qmllint cannot follow the row's
        // id; at run time it resolves.
        // qmllint disable unqualified
        sourceComponent: Item {
            width: changeBadge.x + changeBadge.width
            height: Math.max(nowBadge.height, nextBadge.height, changeBadge.height)

            SlotBadge {
                id: nowBadge
                objectName: "nowBadge"
                text: qsTr("Now")
                filled: true
                visible: row.now
            }
            // Never on a row that is on now.
            SlotBadge {
                id: nextBadge
                objectName: "nextBadge"
                text: qsTr("Next")
                tint: Theme.accent
                visible: row.next
            }
            SlotBadge {
                id: changeBadge
                objectName: "changeBadge"
                x: row.now ? nowBadge.width + 6 : row.next ? nextBadge.width + 6 : 0
                text: row.changeLabel
                visible: text !== ""
            }
        }
        // qmllint enable unqualified
    }
    Text {
        id: label
        objectName: "slotLabel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: row.leftPadding + 32 + 12
        anchors.rightMargin: row.rightPadding
        y: badges.item ? badges.y + badges.height + 2 : row.topPadding
        textFormat: Text.PlainText
        text: row.when
        font.pixelSize: Theme.smallSize
        font.weight: Font.Medium
        color: Theme.accent
        // With its day the line may not fit a phone held upright at a large text size.
        wrapMode: row.showDay ? Text.Wrap : Text.NoWrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    // A row stays a few lines tall whatever the feed holds: a wrapped text taller than the
    // list kept the window drawing frame after frame. The session screen shows everything.
    Text {
        id: message
        objectName: "slotMessage"
        anchors.left: label.left
        anchors.right: label.right
        y: label.y + label.height + 2
        textFormat: Text.PlainText
        text: row.what
        font.pixelSize: Theme.bodySize
        color: row.item.linked ? Theme.text : Theme.secondaryText
        wrapMode: Text.Wrap
        maximumLineCount: 6
        elide: Text.ElideRight
    }
}
