import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.SpeakerView {
    id: view

    navigationContent: Component {
        ToolButton {
            objectName: "backButton"
            icon.source: "qrc:/assets/icons/back-white24x24.png"
            icon.color: "transparent"
            Accessible.name: qsTr("Back")
            onClicked: view.navigator.popView()
        }
    }
    actionContent: Component {
        RowLayout {
            spacing: 0

            ToolButton {
                objectName: "emailButton"
                text: qsTr("E-mail")
                display: AbstractButton.IconOnly
                icon.source: view.email.source
                icon.color: "white"
                ToolTip.text: text
                ToolTip.visible: hovered || pressed
                ToolTip.delay: 400
                onClicked: view.sendEmail(view.speaker.email)
            }
            ToolButton {
                objectName: "twitterButton"
                text: qsTr("Tweets")
                display: AbstractButton.IconOnly
                icon.source: view.twitter.source
                icon.color: "white"
                ToolTip.text: text
                ToolTip.visible: hovered || pressed
                ToolTip.delay: 400
                onClicked: view.showTwitter(view.speaker.twitter)
            }
        }
    }
    viewMenuItems: [
        Action {
            objectName: "emailAction"
            text: qsTr("Send an e-mail")
            icon.source: view.email.source
            icon.color: "transparent"
            onTriggered: view.sendEmail(view.speaker.email)
        },
        Action {
            objectName: "twitterAction"
            text: qsTr("Read tweets")
            icon.source: view.twitter.source
            icon.color: "transparent"
            onTriggered: view.showTwitter(view.speaker.twitter)
        }
    ]

    SpeakerDisplay {
        anchors.fill: parent
        speaker: view.speaker
        schedule: view.speaker ? view.speaker.schedule : null
    }
}
