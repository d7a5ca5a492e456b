import QtQuick
import QtQuick.Controls

// A scrolling list of rows, as every list of the app is.
ListView {
    clip: true
    ScrollIndicator.vertical: ScrollPosition {}
    // Rows are made as they come into view, not ahead: Qt 6.4 makes rows ahead in the
    // background, and when the list shrinks under one it later cancels that row by a place
    // the list no longer has (and warns as the list goes).
    cacheBuffer: 0
}
