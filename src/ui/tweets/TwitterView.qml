import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

B.TwitterView {
    id: view

    navigationContent: view.canGoBack ? backButton : null
    actionContent: view.hasAboutTwitter ? infoButton : null
    viewMenuItems: view.hasAboutTwitter ? [aboutAction] : []

    // The action bar makes these in its own context, where qmllint cannot follow the
    // screen's id; at run time the id resolves.
    // qmllint disable unqualified
    Component {
        id: backButton
        IconButton {
            objectName: "backButton"
            Accessible.name: qsTr("Back")
            icon.source: "qrc:/assets/icons/back-white24x24.png"
            onClicked: view.goBack()
        }
    }
    Component {
        id: infoButton
        IconButton {
            objectName: "infoButton"
            Accessible.name: qsTr("About Twitter")
            icon.source: view.info.source
            onClicked: view.showAboutTwitter()
        }
    }
    // qmllint enable unqualified
    Action {
        id: aboutAction
        objectName: "aboutTwitterAction"
        text: qsTr("About Twitter")
        icon.source: "qrc:/assets/icons/info24x24.png"
        onTriggered: view.showAboutTwitter()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    RowList {
        id: tweetList
        objectName: "tweetList"
        anchors.fill: parent
        model: view.tweets

        // qmllint disable unqualified
        delegate: TweetItemRenderer {
            holder: view
            width: ListView.view.width
        }
        // qmllint enable unqualified
    }

    Label {
        objectName: "emptyList"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        padding: Theme.margin
        topPadding: 32
        textFormat: Text.PlainText
        text: view.emptyText
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Label.Wrap
        font.pixelSize: Theme.bodySize
        color: Theme.secondaryText
    }
}
