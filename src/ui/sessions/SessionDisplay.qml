import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

// Title and stream badge on top; under the rule when and where, the description and the
// speakers. All of it scrolls as one, so that a long title takes no room from the rest.
B.SessionDisplay {
    id: display

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    // Header, rule, when and where, then the description piece by piece and the speakers,
    // all scrolling as one. Only the pieces in view are laid out.
    // The list makes its header and footer in its own context, where a bound component may
    // not be made and qmllint cannot follow this file's ids; at run time the ids resolve.
    // qmllint disable unqualified
    ListView {
        id: body
        objectName: "sessionBody"
        anchors.fill: parent
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Pieces are made as they come into view, not ahead in the background.
        cacheBuffer: 0
        ScrollIndicator.vertical: ScrollPosition {}
        model: display.descriptionPieces

        // A header that grows as it is laid out (a long title wrapping) would push the start
        // of the screen up out of sight: the screen keeps to its start until the user moves it.
        property bool atStart: true
        onMovementStarted: atStart = false
        onOriginYChanged: if (atStart) contentY = originY

        header: Column {
            x: 5
            width: body.width - 10
            topPadding: 5
            spacing: 4

            Item {
                objectName: "sessionHeader"
                width: parent.width
                height: headerColumn.implicitHeight + 12

                Column {
                    id: headerColumn
                    x: 6
                    y: 6
                    width: parent.width - 12
                    spacing: 6

                    Row {
                        width: parent.width
                        spacing: 12

                        PackagedImage {
                            id: sessionIcon
                            objectName: "sessionIcon"
                            Accessible.role: Accessible.Graphic
                            Accessible.name: display.session ? qsTr("%1 stream").arg(display.session.stream) : ""
                            source: display.session ? streamIcon.large : ""

                            B.StreamIcon {
                                id: streamIcon
                                stream: display.session ? display.session.stream : ""
                            }
                            sourceSize.width: 96
                            sourceSize.height: 96
                            fillMode: Image.PreserveAspectFit
                            width: 48
                            height: 48
                        }
                        Label {
                            objectName: "sessionTitle"
                            textFormat: Text.PlainText
                            text: display.title
                            font.pixelSize: Theme.headingSize
                            font.weight: Font.Medium
                            color: Theme.primary
                            wrapMode: Label.Wrap
                            width: parent.width - sessionIcon.width - parent.spacing
                            // Beside the icon's middle while it is one or two lines.
                            topPadding: Math.max(0, (sessionIcon.height - contentHeight) / 2)
                        }
                    }
                    Label {
                        objectName: "sessionStream"
                        textFormat: Text.PlainText
                        text: display.session ? B.ShownText.screenful(display.session.stream) : ""
                        visible: text !== ""
                        font.pixelSize: Theme.smallSize
                        font.weight: Font.Medium
                        color: Theme.accent
                        wrapMode: Label.Wrap
                        width: parent.width
                    }
                }
            }

            Rectangle {
                objectName: "sessionRule"
                color: Theme.accent
                width: parent.width
                height: 2
            }

            // When and where the talk is, and where it was before a newer programme moved it.
            Column {
                width: parent.width
                topPadding: 6
                bottomPadding: 8
                spacing: 4

                Label {
                    objectName: "sessionPlace"
                    textFormat: Text.PlainText
                    text: display.slot ? B.ShownText.screenful(display.slot.place) : ""
                    visible: text !== ""
                    font.pixelSize: Theme.bodySize
                    font.weight: Font.Medium
                    color: Theme.primary
                    wrapMode: Label.Wrap
                    x: 6
                    width: parent.width - 12
                }
                Label {
                    objectName: "sessionWas"
                    textFormat: Text.PlainText
                    text: display.session ? B.ShownText.screenful(display.session.wasNote) : ""
                    visible: text !== ""
                    font.pixelSize: Theme.smallSize
                    font.weight: Font.Medium
                    color: Theme.primary
                    wrapMode: Label.Wrap
                    x: 6
                    width: parent.width - 12
                }

                // What else runs in the talk's stream, and in its room.
                Flow {
                    id: links
                    // A button has a property of its own named display.
                    readonly property B.SessionDisplay owner: display
                    x: 6
                    width: parent.width - 12
                    spacing: 8
                    topPadding: 4
                    visible: streamLink.visible || roomLink.visible

                    LinkButton {
                        id: streamLink
                        objectName: "streamLink"
                        text: links.owner.session ? qsTr("%1 stream").arg(B.ShownText.screenful(links.owner.session.stream)) : ""
                        visible: links.owner.session !== null && links.owner.session.stream !== ""
                        width: Math.min(implicitWidth, parent.width)
                        Accessible.name: links.owner.session ? qsTr("Talks of the %1 stream").arg(links.owner.session.stream) : ""
                        onClicked: links.owner.gotoStream()
                    }
                    LinkButton {
                        id: roomLink
                        objectName: "roomLink"
                        text: links.owner.slot ? B.ShownText.screenful(links.owner.slot.room) : ""
                        visible: links.owner.slot !== null && links.owner.slot.room !== ""
                        width: Math.min(implicitWidth, parent.width)
                        Accessible.name: links.owner.slot ? qsTr("What runs in %1").arg(links.owner.slot.room) : ""
                        onClicked: links.owner.gotoRoom()
                    }
                }
            }
        }

        delegate: Label {
            required property string modelData
            required property int index

            objectName: index === 0 ? "sessionDescription" : "sessionDescription" + index
            x: 11
            width: body.width - 22
            text: modelData
            textFormat: Text.PlainText
            font.pixelSize: Theme.bodySize
            lineHeight: 1.15
            color: Theme.text
            wrapMode: Label.Wrap
            // Read between the header and the footer, in the order of the text.
            Component.onCompleted: display.readInPlace(this, index, body.footerItem)
        }

        footer: Column {
            x: 5
            width: body.width - 10
            topPadding: body.count > 0 ? 14 : 0
            bottomPadding: 5

            Label {
                textFormat: Text.PlainText
                text: qsTr("Speakers")
                visible: speakerRows.count > 0
                font.pixelSize: Theme.smallSize
                font.weight: Font.Medium
                font.capitalization: Font.AllUppercase
                color: Theme.inactive
                leftPadding: 6
                bottomPadding: 4
            }
            Repeater {
                id: speakerRows
                objectName: "speakerRows"
                model: display.session ? display.session.speakers : null
                delegate: SessionSpeakerRenderer {
                    holder: display
                    width: parent.width
                }
            }
        }
    }
    // qmllint enable unqualified
}
