import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Quorvex.Behaviour as B

// The search input above a list: a prompt, a clear button, and every keystroke handed to
// the list at once (no predictive text holding a word back).
Pane {
    id: bar

    required property B.SearchDisplay display
    property alias prompt: search.placeholderText

    topPadding: 4
    bottomPadding: 4
    leftPadding: 12
    rightPadding: 4
    Material.background: Theme.headerBackground
    Material.elevation: 1

    RowLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            id: search
            objectName: "search"
            Layout.fillWidth: true
            Layout.minimumHeight: Theme.touchTarget
            maximumLength: bar.display.maximumSearchLength
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            selectByMouse: true
            cursorDelegate: TextCursor {}
            placeholderTextColor: Theme.secondaryText
            font.pixelSize: Theme.bodyLargeSize
            Accessible.name: placeholderText
            onTextEdited: bar.display.filterSessions(text)
        }
        ToolButton {
            objectName: "clearSearch"
            // Always there, so the input does not change width as the user types.
            enabled: search.length > 0
            opacity: enabled ? 1 : 0
            text: "\u00D7"
            font.pixelSize: Theme.sp(24)
            Accessible.name: qsTr("Clear search")
            onClicked: {
                search.clear()
                bar.display.filterSessions(search.text)
                search.forceActiveFocus()
            }
        }
    }
}
