import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.AboutView {
    id: view

    navigationContent: Component {
        ToolButton {
            objectName: "backButton"
            icon.source: "qrc:/assets/icons/back-white24x24.png"
            icon.color: "transparent"
            onClicked: view.navigator.popView()
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16

        Image {
            source: "qrc:/branding/logos/quorvexlogofullsmall.png"
            fillMode: Image.PreserveAspectFit
            Layout.preferredWidth: 240
            Layout.preferredHeight: 80
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: qsTr("The pocket programme of Quorvex, 1–2 November 2012.")
            wrapMode: Label.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }
}
