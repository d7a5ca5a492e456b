#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QUrl>

// The packaged pictures decoded so far, each at the size it is drawn from: every item that
// shows one shares the one copy, so that a list of rows decodes each stream's icon once.
// A fixed few are kept for the life of the app (there are a handful of streams), and none
// is let go on a timer, so that keeping them wakes nothing at rest. Used on the GUI thread.
class DecodedImages
{
public:
    static constexpr int Kept = 32;

    // The picture at url (qrc: or file:), made no larger than largest where that is valid,
    // its proportions kept, and filled with colour where it is drawn unless colour is
    // transparent or none; a null image when it cannot be read.
    static QImage of(const QUrl &url, const QSize &largest = {}, const QColor &colour = {});
    // How many are kept now, at most Kept.
    static int keptCount();
};
