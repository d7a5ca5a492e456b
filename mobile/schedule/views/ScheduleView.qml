import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.ScheduleView {
    id: view

    actionContent: Component {
        ToolButton {
            objectName: "infoButton"
            icon.source: view.info.source
            icon.color: "transparent"
            onClicked: view.gotoAbout()
        }
    }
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
