import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.SpeakerView {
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
    actionContent: Component {
        RowLayout {
            spacing: 0

            IconButton {
                objectName: "emailButton"
                visible: view.emailShown
                Accessible.name: text
                text: qsTr("E-mail")
                icon.source: view.email.source
                icon.color: Theme.barText
                ToolTip.text: qsTr("E-mail")
                ToolTip.visible: hovered || pressed
                ToolTip.delay: 400
                onClicked: view.sendEmail(view.speaker.email)
            }
            IconButton {
                objectName: "twitterButton"
                visible: view.twitterShown
                Accessible.name: text
                text: qsTr("Tweets")
                icon.source: view.twitter.source
                icon.color: Theme.barText
                ToolTip.text: qsTr("Tweets")
                ToolTip.visible: hovered || pressed
                ToolTip.delay: 400
                onClicked: view.showTwitter(view.speaker.twitter)
            }
        }
    }
    // qmllint enable unqualified
    viewMenuItems: (view.hasEmail ? [emailAction] : []).concat(view.hasTwitter ? [twitterAction] : [])
    // The bar's buttons only as far as they leave the title whole (at a large text size the
    // title takes most of a phone's bar); the menu always offers both.
    readonly property bool emailShown: hasEmail && actionRoom >= Theme.touchTarget
    readonly property bool twitterShown: hasTwitter
        && actionRoom >= Theme.touchTarget * (emailShown ? 2 : 1)

    Action {
        id: emailAction
        objectName: "emailAction"
        text: qsTr("Send an e-mail")
        icon.source: view.email.source
        icon.color: "transparent"
        onTriggered: view.sendEmail(view.speaker.email)
    }
    Action {
        id: twitterAction
        objectName: "twitterAction"
        text: qsTr("Read tweets")
        icon.source: view.twitter.source
        icon.color: "transparent"
        onTriggered: view.showTwitter(view.speaker.twitter)
    }

    SpeakerDisplay {
        anchors.fill: parent
        speaker: view.speaker
        schedule: view.speaker ? view.speaker.schedule : null
    }
}
