import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.TwitterView {
    id: view

    navigationContent: view.canGoBack ? backButton : null
    actionContent: view.hasAboutTwitter ? infoButton : null
    viewMenuItems: view.hasAboutTwitter ? [aboutAction] : []

    Component {
        id: backButton
        ToolButton {
            objectName: "backButton"
            icon.source: "qrc:/assets/icons/back-white24x24.png"
            icon.color: "transparent"
            onClicked: view.goBack()
        }
    }
    Component {
        id: infoButton
        ToolButton {
            objectName: "infoButton"
            icon.source: view.info.source
            icon.color: "transparent"
            onClicked: view.showAboutTwitter()
        }
    }
    Action {
        id: aboutAction
        objectName: "aboutTwitterAction"
        text: qsTr("About Twitter")
        icon.source: "qrc:/assets/icons/info24x24.png"
        onTriggered: view.showAboutTwitter()
    }

    Rectangle {
        anchors.fill: parent
        color: "#FAFCFD"
    }

    ListView {
        id: tweetList
        objectName: "tweetList"
        anchors.fill: parent
        model: view.tweets
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}

        delegate: TweetItemRenderer {
            holder: view
            width: ListView.view.width
        }
    }
}
