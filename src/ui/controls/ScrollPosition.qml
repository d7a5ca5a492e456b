import QtQuick
import QtQuick.Controls

// The scroll indicator of a list or a screen that scrolls. Qt Quick takes a control's role
// from its class, and an indicator's has no word on the accessibility bus: a screen reader
// would meet an object without a role. It shows, and cannot be worked, so it is left out.
ScrollIndicator {
    Accessible.ignored: true
}
