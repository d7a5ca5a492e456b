# Prints every place in the QML files given where a text could be drawn as markup, one
# "file:line: what" each:
# - a Text, Label, TextEdit or TextArea that does not say its textFormat. Qt's default reads a text that looks
#   like markup as markup, and markup can load pictures from files and the web;
# - a style's control (Button, MenuItem, ItemDelegate, ...) that draws a text given by a
#   binding (text: or action:) through the style's own label, which also reads markup, and
#   has no contentItem of its own;
# - an attached ToolTip.text that is anything but a written string: the style's tool tip
#   reads markup too.
# A text the app writes itself may still use markup: it says textFormat: Text.StyledText.

function basename(type) { sub(/.*\./, "", type); return type }

function isStyledControl(type) {
    return type ~ /^(Button|ToolButton|RoundButton|DelayButton|ItemDelegate|CheckDelegate|RadioDelegate|SwitchDelegate|SwipeDelegate|MenuItem|MenuBarItem|TabButton|CheckBox|RadioButton|Switch|ToolTip)$/
}

function isWritten(value) {
    return value ~ /^[ \t]*("[^"]*"|qsTr\("[^"]*"\))[ \t]*;?[ \t]*$/
}

function report(line, what) {
    print FILENAME ":" line ": " what
    found = 1
}

FNR == 1 { depth = 0; inString = "" }

{
    text = $0
    n = length(text)
    code = ""
    # Walk the line: strings and comments aside, braces open and close objects.
    for (i = 1; i <= n; ++i) {
        c = substr(text, i, 1)
        if (inString != "") {
            if (c == "\\") { ++i; continue }
            if (c == inString) inString = ""
            code = code " "
            continue
        }
        if (c == "\"" || c == "'" || c == "`") { inString = c; code = code " "; continue }
        if (c == "/" && substr(text, i + 1, 1) == "/") break
        if (c == "{") {
            before = code
            sub(/[ \t]+$/, "", before)
            type = ""
            if (match(before, /[A-Za-z_][A-Za-z0-9_.]*$/))
                type = substr(before, RSTART, RLENGTH)
            # "property: {" and "function f() {" open no object.
            if (type != "" && substr(type, 1, 1) !~ /[A-Z]/ && type !~ /\.[A-Z][A-Za-z0-9_]*$/)
                type = ""
            ++depth
            types[depth] = basename(type)
            qualified[depth] = type
            opened[depth] = FNR
            hasFormat[depth] = 0
            hasContent[depth] = 0
            boundText[depth] = 0
            code = ""
            continue
        }
        if (c == "}") {
            if (depth > 0) {
                t = types[depth]
                if (t ~ /^(Text|Label|TextEdit|TextArea)$/ && !hasFormat[depth])
                    report(opened[depth], t " without textFormat")
                if (isStyledControl(t) && qualified[depth] !~ /^T\./ && boundText[depth] && !hasContent[depth])
                    report(opened[depth], t " draws a bound text through the style's label")
                --depth
            }
            code = ""
            continue
        }
        code = code c
        # A property written at this object's own level.
        if (c == ":" && depth > 0) {
            name = code
            sub(/:$/, "", name)
            sub(/^.*[;{ \t]/, "", name)
            value = substr(text, i + 1)
            if (name == "textFormat") hasFormat[depth] = 1
            if (name == "contentItem") hasContent[depth] = 1
            if ((name == "text" || name == "action") && !isWritten(value)) boundText[depth] = 1
            if (name == "ToolTip.text" && !isWritten(value))
                report(FNR, "ToolTip.text bound to a text the app did not write")
        }
    }
}

END { exit found }
