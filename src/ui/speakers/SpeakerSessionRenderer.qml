import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One talk of a speaker: its title, its day, time and room, then a rule unless it is the last. The whole row
// opens the talk's session, whatever kind of slot it is.
MouseArea {
    id: row

    required property B.Scheduled item
    required property int index
    property B.SpeakerDisplay holder
    // The last talk has no rule of its own: the one under the list of talks closes it.
    property bool last: false

    objectName: "talkRow" + index
    implicitHeight: Math.max(Theme.touchTarget, content.implicitHeight)
    onClicked: holder.gotoSession(item.session)
    Accessible.role: Accessible.Button
    Accessible.name: talkTitle.text + "\n" + talkWhen.text
    Accessible.onPressAction: holder.gotoSession(item.session)

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 2

        Label {
            id: talkTitle
            objectName: "talkTitle"
            textFormat: Text.PlainText
            text: row.item.session ? B.ShownText.screenful(row.item.session.title) : ""
            font.pixelSize: Theme.bodyLargeSize
            color: row.pressed ? Theme.primary : Theme.accent
            wrapMode: Label.Wrap
            topPadding: 8
            leftPadding: 6
            rightPadding: 6
            Layout.fillWidth: true
        }
        Label {
            id: talkWhen
            objectName: "talkWhen"
            textFormat: Text.PlainText
            text: B.ShownText.screenful(row.item.place)
            font.pixelSize: Theme.smallSize
            color: Theme.inactive
            // Day, time and room whole at any text size, over as many lines as they take.
            wrapMode: Label.Wrap
            bottomPadding: 8
            leftPadding: 6
            rightPadding: 6
            Layout.fillWidth: true
        }
        Rectangle {
            objectName: "talkRule"
            visible: !row.last
            color: Theme.divider
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }
    }
}
