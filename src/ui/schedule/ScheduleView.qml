import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.ScheduleView {
    id: view

    // The action bar makes these buttons in its own context, where qmllint cannot follow
    // the screen's id; at run time the id resolves.
    // qmllint disable unqualified
    actionContent: Component {
        IconButton {
            objectName: "infoButton"
            Accessible.name: qsTr("About Quorvex")
            icon.source: view.info.source
            onClicked: view.gotoAbout()
        }
    }
    // qmllint enable unqualified
    viewMenuItems: [
        Action {
            objectName: "aboutAction"
            text: qsTr("About Quorvex")
            icon.source: "qrc:/assets/icons/info24x24.png"
            onTriggered: view.gotoAbout()
        }
    ]

    ScheduleDisplay {
        anchors.fill: parent
        schedule: view.viewData
    }
}
