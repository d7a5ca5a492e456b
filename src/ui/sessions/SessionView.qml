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
}
