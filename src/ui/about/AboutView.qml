import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

B.AboutView {
    id: view

    // A credit that opens a web page: a tap target at least a finger wide and high, as wide
    // as its text and no wider, so a tap beside a short line opens nothing.
    component CreditLink: AbstractButton {
        id: link

        padding: 8
        implicitWidth: Math.max(Theme.touchTarget, implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(Theme.touchTarget, implicitContentHeight + topPadding + bottomPadding)
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: parent ? parent.width : implicitWidth
        Accessible.role: Accessible.Link
        Accessible.name: text

        contentItem: Label {
            textFormat: Text.PlainText
            text: link.text
            font.pixelSize: Theme.bodySize
            font.weight: Font.Medium
            font.underline: true
            color: Theme.brandText
            wrapMode: Label.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: link.down ? Theme.brandPress : "transparent"
            radius: 4
        }
    }

    component CreditText: Label {
        textFormat: Text.PlainText
        font.pixelSize: Theme.bodySize
        color: Theme.brandText
        wrapMode: Label.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }

    // The action bar makes these buttons in its own context, where qmllint cannot follow
    // the screen's id; at run time the id resolves.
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
        IconButton {
            objectName: "mailButton"
            icon.source: view.email.source
            icon.color: Theme.barText
            Accessible.name: qsTr("Write to the organisers")
            onClicked: view.sendEmail(view.contactAddress)
        }
    }
    // qmllint enable unqualified

    Rectangle {
        anchors.fill: parent
        color: Theme.brand
    }

    // Scrolls when the column is taller than the screen: in landscape, or with large text.
    Flickable {
        id: page

        objectName: "aboutPage"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * Theme.margin)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollPosition {}

        ColumnLayout {
            id: column

            width: Math.min(page.width - 2 * Theme.margin, 440)
            x: (page.width - width) / 2
            y: Math.max(Theme.margin, (page.height - implicitHeight) / 2)
            spacing: 4

            AbstractButton {
                objectName: "conferenceLogo"
                padding: 0
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.min(column.width, 240)
                Layout.preferredHeight: Layout.preferredWidth / 3
                Layout.bottomMargin: Theme.spacing
                Accessible.role: Accessible.Link
                Accessible.name: qsTr("Quorvex conference web site")
                onClicked: view.gotoURL(view.conferenceSite)

                contentItem: PackagedImage {
                    source: "qrc:/branding/logos/quorvexlogofullsmall.png"
                    sourceSize.width: 480
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                }
            }
            CreditText {
                objectName: "aboutIntro"
                text: qsTr("The pocket programme of Quorvex, 1–2 November 2012.")
                Layout.bottomMargin: 8
            }
            CreditText {
                objectName: "aboutContact"
                text: qsTr("Questions? The envelope above writes to %1.").arg(view.contactAddress)
                Layout.bottomMargin: Theme.spacing
            }
            CreditLink {
                objectName: "makerLink"
                text: qsTr("App made by Pocket Apps")
                onClicked: view.gotoURL(view.makerSite)
            }
            CreditLink {
                objectName: "sourceLink"
                text: qsTr("Source code of this app")
                onClicked: view.gotoURL(view.sourceSite)
            }
            CreditLink {
                objectName: "controlsLink"
                text: qsTr("Built with Qt Quick Controls")
                onClicked: view.gotoURL(view.controlsSite)
            }
            CreditLink {
                objectName: "iconsLink"
                text: qsTr("Icons from Bootstrap Icons, MIT licence")
                onClicked: view.gotoURL(view.iconsSite)
            }
            CreditText {
                objectName: "aboutArtwork"
                text: qsTr("The logo, the stream badges and the splash screen were drawn for Quorvex.")
                font.pixelSize: Theme.smallSize
                Layout.topMargin: Theme.spacing
            }
        }
    }
}
