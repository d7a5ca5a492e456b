import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.SessionView {
    id: view

    // The action bar makes these in its own context, where qmllint cannot follow the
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
    // A button for each speaker who fits beside the title; the menu has the others.
    actionContent: Component {
        Row {
            objectName: "speakerButtons"

            Repeater {
                model: view.barSpeakers
                delegate: SessionSpeakerButtonRenderer {
                    holder: view
                }
            }
        }
    }
    firstSpeakerEntry: Action {
        objectName: "firstSpeakerAction"
        text: view.firstSpeaker ? B.ShownText.screenful(view.firstSpeaker.name) : ""
        icon.source: view.speaker.source
        icon.color: "transparent"
        onTriggered: view.showFirstSpeaker()
    }
    shareEntry: Action {
        objectName: "shareAction"
        text: qsTr("Share")
        icon.source: "qrc:/assets/icons/share48x48.png"
        onTriggered: view.share()
    }
    speakerEntry: Component {
        Action {
            id: entry
            required property B.Speaker speaker
            objectName: "speakerAction"
            text: B.ShownText.screenful(entry.speaker.name)
            icon.source: view.speaker.source
            icon.color: "transparent"
            onTriggered: view.showSpeaker(entry.speaker)
        }
    }
    // qmllint enable unqualified

    SessionDisplay {
        anchors.fill: parent
        session: view.session
    }

    // A short word at the foot of the screen once the talk is on the clipboard; a screen
    // reader announces it.
    Rectangle {
        objectName: "shareConfirmation"
        visible: view.confirmation !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        width: Math.min(parent.width - 32, confirmationText.implicitWidth + 32)
        height: confirmationText.implicitHeight + 16
        radius: height / 2
        color: Theme.bar
        Accessible.role: Accessible.AlertMessage
        Accessible.name: view.confirmation

        Label {
            id: confirmationText
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
            text: view.confirmation
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySize
            color: Theme.barText
        }
    }
}
