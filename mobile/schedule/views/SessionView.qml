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
            onClicked: view.navigator.popView()
        }
    }
    // One button per speaker; when the bar is short of room the row scrolls sideways.
    actionContent: Component {
        ListView {
            objectName: "speakerButtons"
            orientation: ListView.Horizontal
            implicitWidth: contentWidth
            implicitHeight: 48
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            currentIndex: -1
            model: view.session ? view.session.speakers : null
            delegate: SessionSpeakerButtonRenderer {
                holder: view
            }
        }
    }
    // qmllint enable unqualified
    viewMenuItems: [
        Action {
            objectName: "firstSpeakerAction"
            text: qsTr("Speaker")
            icon.source: view.speaker.source
            icon.color: "transparent"
            onTriggered: view.showFirstSpeaker()
        }
    ]

    SessionDisplay {
        anchors.fill: parent
        session: view.session
    }
}
