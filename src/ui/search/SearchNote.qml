import QtQuick
import QtQuick.Controls
import Quorvex.Behaviour as B

// A quiet line under the search input: a search that takes a while, or a list of
// plain-text matches because the pattern was too slow to finish.
Label {
    required property B.SearchDisplay display

    objectName: "searchNote"
    visible: text !== ""
    textFormat: Text.PlainText
    text: display.note
    wrapMode: Text.Wrap
    color: Theme.secondaryText
    font.pixelSize: Theme.smallSize
    topPadding: 6
    bottomPadding: 6
    leftPadding: Theme.margin
    rightPadding: Theme.margin
    background: Rectangle {
        color: Theme.listBackground
    }
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
