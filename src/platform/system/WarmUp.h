#pragma once

// Qt sets up some things on first use that the window needs only once its types have
// loaded: the font database (the system's font configuration read and matched, the
// default face opened), the image readers and the collation rules the lists sort by.
// start() sets them up on a pooled thread, while the engine loads the window on the
// others. Call it once the QGuiApplication exists; the application waits for the pool
// when it ends.
class WarmUp
{
public:
    WarmUp() = delete;
    static void start();
};
