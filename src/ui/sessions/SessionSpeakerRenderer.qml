import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// One speaker of a session: a rule, then the name. The whole row opens the speaker.
MouseArea {
    id: row

    required property B.Speaker item
    required property int index
    property B.SessionDisplay holder

    objectName: "speakerRow" + index
    implicitHeight: Math.max(Theme.touchTarget, content.implicitHeight)
    onClicked: holder.gotoSpeaker(item)
    Accessible.role: Accessible.Button
    Accessible.name: speakerName.text
    Accessible.onPressAction: holder.gotoSpeaker(item)

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Rectangle {
            objectName: "speakerRule"
            color: Theme.divider
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }
        Label {
            id: speakerName
            objectName: "speakerName"
            textFormat: Text.PlainText
            text: B.ShownText.screenful(row.item.name)
            font.pixelSize: Theme.subheadingSize
            color: row.pressed ? Theme.primary : Theme.accent
            wrapMode: Label.Wrap
            topPadding: 12
            bottomPadding: 12
            leftPadding: 6
            rightPadding: 6
            Layout.fillWidth: true
        }
    }
}
