#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>

class QQuickItem;
class QQuickWindow;

// Watches a window from its first frame on and writes to stdout, one "key value" a line:
//   frame NS      the monotonic clock when the first frame that shows the list's rows
//                 (and nothing covering them) was on screen
//   peakKb KB     the process's peak resident memory, `settle` after that frame
//   settledKb KB  its resident memory at that moment
// then quits the application (unless QUORVEX_BENCH_STAY is set: then it stays, at rest). A launcher
// compares "frame" with its own clock reading taken before it started the process.
class StartupProbe : public QObject
{
public:
    // listName and coverName are object names; a visible, opaque cover hides the list, and
    // with anyCover so does one that is only partly faded.
    StartupProbe(QQuickWindow *window, const QString &listName, const QString &coverName,
                 std::chrono::milliseconds settle, bool anyCover = false);

    static qint64 monotonicNs();

private:
    bool rowsShown() const;
    void report();

    QPointer<QQuickWindow> m_window;
    QString m_listName;
    QString m_coverName;
    std::chrono::milliseconds m_settle;
    bool m_anyCover;
    // The frame being prepared shows the rows: set while it is synchronised, read when it
    // is swapped (on the render thread with the threaded loop).
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_done = false;
};
