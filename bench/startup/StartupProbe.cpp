/*
 * Two window signals drive the probe. After each scene synchronisation it looks for the list's
 * rows and arms itself once they show; the next frame swap prints the time and passes control to
 * the GUI thread, where a timer later prints memory. Both slots run directly on the emitting
 * thread, so they communicate through atomic flags.
 */
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Searches depth first, in child order. An invisible item ends the search of its whole branch, so
// a match below it is not found.
QQuickItem *findVisible(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisible(child, name))
            return found;
    }
    return nullptr;
}

// VmHWM and VmRSS from /proc/self/status, in kB.
std::pair<long, long> residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long peak = -1, now = -1;
    if (!status.open(QIODevice::ReadOnly))
        return {peak, now};
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmRSS:   51200 kB" simplifies to three fields, of which the second is
        // the number. A value that is not found stays -1.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmHWM:")
            peak = fields[1].toLong();
        else if (fields[0] == "VmRSS:")
            now = fields[1].toLong();
    }
    return {peak, now};
}

} // namespace

StartupProbe::StartupProbe(QQuickWindow *window, const QString &listName, const QString &coverName,
                           std::chrono::milliseconds settle, bool anyCover)
    : QObject(window), m_window(window), m_listName(listName), m_coverName(coverName),
      m_settle(settle), m_anyCover(anyCover)
{
    // Synchronising runs after the items are polished (lists have made their rows), with
    // the GUI thread held, so the items can be read from either thread.
    connect(
        window, &QQuickWindow::afterSynchronizing, this,
        [this] {
            if (!m_done && rowsShown())
                m_armed = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            // The order matters: testing m_armed first keeps earlier frames from setting m_done,
            // which would suppress the report for good. The exchange lets one frame through and
            // turns away later ones.
            if (!m_armed || m_done.exchange(true))
                return;
            std::printf("frame %lld\n", static_cast<long long>(monotonicNs()));
            std::fflush(stdout);
            // This slot may be running on the render thread, so the queued call moves to the
            // probe's own thread, where the event loop can serve the timer.
            QMetaObject::invokeMethod(
                this, [this] { QTimer::singleShot(m_settle, this, &StartupProbe::report); },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

qint64 StartupProbe::monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool StartupProbe::rowsShown() const
{
    if (!m_window)
        return false;
    QQuickItem *root = m_window->contentItem();
    // Popups and overlays live beside the content item, under the window's root.
    QQuickItem *top = root->parentItem() ? root->parentItem() : root;
    // A cover at opacity 0.4 hides the rows only with m_anyCover; otherwise it takes full opacity.
    // With an empty cover name nothing is searched for.
    if (QQuickItem *cover = m_coverName.isEmpty() ? nullptr : findVisible(top, m_coverName);
        cover && (m_anyCover ? cover->opacity() > 0 : cover->opacity() >= 1))
        return false;
    QQuickItem *list = findVisible(root, m_listName);
    if (!list)
        return false;
    // The rows are children of the list's content item, read here by property name. An object
    // without that property gives null and counts as showing no rows.
    const auto *content = list->property("contentItem").value<QQuickItem *>();
    if (!content)
        return false;
    const QList<QQuickItem *> rows = content->childItems();
    return std::any_of(rows.begin(), rows.end(),
                       [](const QQuickItem *row) { return row->isVisible() && row->height() > 0; });
}

void StartupProbe::report()
{
    const auto [peak, now] = residentMemory();
    std::printf("peakKb %ld\nsettledKb %ld\n", peak, now);
    std::fflush(stdout);
    // The idle benchmark watches the program at rest after this.
    if (!qEnvironmentVariableIsSet("QUORVEX_BENCH_STAY"))
        QCoreApplication::quit();
}
