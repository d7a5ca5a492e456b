pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quorvex.Behaviour as B

// Title and stream badge on top; under the rule the description and the speakers. All of
// it scrolls as one, so that a long title takes no room from the rest.
B.SessionDisplay {
    id: display

    Rectangle {
        anchors.fill: parent
        color: Theme.listBackground
    }

    Flickable {
        id: body
        objectName: "sessionBody"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 10
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    // What the scroller moves: the header, the rule and the body, as one column.
    ColumnLayout {
        id: column
        parent: body.contentItem
        x: 5
        y: 5
        width: body.width - 10
        spacing: 4

        // Positioned by hand rather than by a layout: a wrapped title's height is known only
        // once its width is, and a nested layout kept the height of the first guess.
        Item {
            objectName: "sessionHeader"
            Layout.fillWidth: true
            Layout.margins: 6
            implicitHeight: headerColumn.implicitHeight

            Column {
                id: headerColumn
                width: parent.width
                spacing: 6

                Row {
                    width: parent.width
                    spacing: 12

                    PackagedImage {
                        id: sessionIcon
                        objectName: "sessionIcon"
                        Accessible.role: Accessible.Graphic
                        Accessible.name: display.session ? qsTr("%1 stream").arg(display.session.stream) : ""
                        source: display.session ? display.session.viewIcon : ""
                        sourceSize.width: 96
                        sourceSize.height: 96
                        fillMode: Image.PreserveAspectFit
                        width: 48
                        height: 48
                    }
                    Label {
                        objectName: "sessionTitle"
                        text: display.session ? display.session.title : ""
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
                    text: display.session ? display.session.stream : ""
                    visible: text !== ""
                    font.pixelSize: Theme.smallSize
                    font.weight: Font.Medium
                    color: Theme.accent
                    width: parent.width
                }
            }
        }

        Rectangle {
            objectName: "sessionRule"
            color: Theme.accent
            Layout.fillWidth: true
            Layout.preferredHeight: 2
        }

        ColumnLayout {
            objectName: "sessionText"
            Layout.fillWidth: true
            spacing: 0

            // Where a talk was before the newer programme moved it.
            Label {
                objectName: "sessionWas"
                text: display.session ? display.session.wasNote : ""
                visible: text !== ""
                font.pixelSize: Theme.smallSize
                font.weight: Font.Medium
                color: Theme.primary
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.bottomMargin: 12
            }
            Label {
                objectName: "sessionDescription"
                text: display.session ? display.session.description : ""
                visible: text !== ""
                font.pixelSize: Theme.bodySize
                lineHeight: 1.15
                color: Theme.text
                wrapMode: Label.Wrap
                Layout.fillWidth: true
                Layout.margins: 6
                Layout.bottomMargin: 14
            }
            Label {
                text: qsTr("Speakers")
                visible: speakerRows.count > 0
                font.pixelSize: Theme.smallSize
                font.weight: Font.Medium
                font.capitalization: Font.AllUppercase
                color: Theme.inactive
                Layout.leftMargin: 6
                Layout.bottomMargin: 4
            }
            Repeater {
                id: speakerRows
                objectName: "speakerRows"
                model: display.session ? display.session.speakers : null
                delegate: SessionSpeakerRenderer {
                    holder: display
                    Layout.fillWidth: true
                }
            }
        }
    }
}
