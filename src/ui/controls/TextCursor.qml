import QtQuick
import QtQuick.Controls.Material

// A text input's cursor that blinks while the user types or moves it, then holds still: a
// field left with the focus does not redraw the screen twice a second for ever.
Rectangle {
    id: cursor

    // How long the cursor blinks after the last edit, cursor move or focus.
    property int blinkTime: 5000
    // The input that shows this cursor (text fields are text inputs).
    readonly property TextInput input: parent as TextInput

    width: 2
    color: parent.Material.accentColor
    visible: input && input.activeFocus && !input.readOnly && input.selectionStart === input.selectionEnd

    function wake() {
        opacity = 1
        const blinks = cursor.input && cursor.input.activeFocus && !cursor.input.readOnly && blink.interval > 0
        blink.running = blinks
        if (blinks)
            calm.restart()
        else
            calm.stop()
    }

    Connections {
        target: cursor.parent
        function onCursorPositionChanged() {
            cursor.wake()
        }
        function onActiveFocusChanged() {
            cursor.wake()
        }
        function onTextChanged() {
            cursor.wake()
        }
    }
    Timer {
        id: blink
        // The style hints reach the lint tools only as a plain object.
        interval: Qt.styleHints.cursorFlashTime / 2 // qmllint disable
        repeat: true
        onTriggered: cursor.opacity = cursor.opacity > 0 ? 0 : 1
    }
    Timer {
        id: calm
        interval: cursor.blinkTime
        onTriggered: {
            blink.stop()
            cursor.opacity = 1
        }
    }
}
