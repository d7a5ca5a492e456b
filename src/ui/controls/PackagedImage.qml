import QtQuick

// An image packaged with the app (an icon, a stream badge, the logo).
Image {
    // Not left in Qt's image cache when let go: what lies there arms a 30 s timer that
    // wakes the app at rest. Decoding a packaged image again costs next to nothing.
    cache: false
}
