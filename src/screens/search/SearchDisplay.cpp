/*
 * Searches sessions or speakers on a pooled thread and shows the matches, which a chosen stream
 * narrows further. search() prepares the table and filter on its own thread, hands them to the
 * worker, and the verdicts come back through the application's event loop to finish(). m_job names
 * the current search, and a result from any other job is dropped. The stream is a field filter on
 * the same rows, kept apart from the verdicts, so choosing one starts no new search.
 */
#include "SearchDisplay.h"

#include "FilteredCollection.h"
#include "Session.h"
#include "SessionEvent.h"
#include "Speaker.h"
#include "SpeakerEvent.h"

#include <QCollator>
#include <QQuickWindow>
#include <QSet>
#include <QThreadPool>

#include <algorithm>

namespace {

// The searches' own threads: one runs at a time, and one that has been stopped ends
// within a millisecond, so the next never waits for long.
QThreadPool &searchThreads()
{
    // Never deleted, because the destructor of a thread pool waits for its threads and would hold
    // up the exit.
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return *pool;
}

} // namespace

SearchDisplay::SearchDisplay(QQuickItem *parent) : SearchDisplay(Sessions, parent) {}

SearchDisplay::SearchDisplay(Records records, QQuickItem *parent)
    : UIComponent(parent),
      m_records(records == Speakers ? SearchFilter::Records::Speakers
                                    : SearchFilter::Records::Sessions),
      m_rows(new FilteredCollection(this))
{
    connect(m_rows, &ListCollection::lengthChanged, this, &SearchDisplay::emptyTextChanged);
    connect(m_rows, &FilteredCollection::sourceRowsChanged, this, &SearchDisplay::collectStreams);
    // Two frames: a quicker search never shows the line at all.
    m_slowSearch.setInterval(33);
    m_slowSearch.setSingleShot(true);
    // Once the timer has run out it is no longer active, and note() begins to answer with the
    // searching line.
    connect(&m_slowSearch, &QTimer::timeout, this, &SearchDisplay::noteChanged);
}

bool SearchDisplay::waitForSearchThread(int msecs)
{
    return searchThreads().waitForDone(msecs);
}

SearchDisplay::~SearchDisplay()
{
    // Does not wait for the worker: it shares ownership of the job, filter and table, and so can
    // finish without this object.
    stopSearch();
}

void SearchDisplay::setup()
{
    // Before this, a new collection or kind of record is only stored; the first search runs here.
    m_setUp = true;
    filterSessions(m_searchFor);
}

SearchDisplay::Records SearchDisplay::records() const
{
    return m_records == SearchFilter::Records::Speakers ? Speakers : Sessions;
}

void SearchDisplay::setRecords(Records records)
{
    if (this->records() == records)
        return;
    m_records = records == Speakers ? SearchFilter::Records::Speakers
                                    : SearchFilter::Records::Sessions;
    Q_EMIT recordsChanged();
    Q_EMIT emptyTextChanged();
    // For speakers this gives an empty list, which also lifts a stream filter left from the
    // sessions.
    collectStreams();
    if (m_setUp)
        filterSessions(m_searchFor);
}

void SearchDisplay::setCollection(ListCollection *collection)
{
    if (m_collection == collection)
        return;
    // Set before the rows get their source, since their signal runs collectStreams, which reads
    // this member.
    m_collection = collection;
    m_rows->setSourceCollection(collection);
    Q_EMIT emptyTextChanged();
    // A collection handed over by a refresh is searched again: the list must still agree
    // with what the search input shows.
    Q_EMIT collectionChanged();
    if (m_setUp)
        filterSessions(m_searchFor);
}

void SearchDisplay::pick(QObject *record)
{
    if (auto *session = qobject_cast<Session *>(record))
        dispatchEvent(SessionEvent(SessionEvent::CHANGE, session));
    else if (auto *speaker = qobject_cast<Speaker *>(record))
        dispatchEvent(SpeakerEvent(SpeakerEvent::CHANGE, speaker));
}

QString SearchDisplay::secondLine(QObject *record) const
{
    if (const auto *speaker = qobject_cast<const Speaker *>(record))
        return speaker->twitter();
    const auto *session = qobject_cast<const Session *>(record);
    if (!session || !session->speakers())
        return {};
    QStringList names;
    for (const QVariant &item : *session->speakers()) {
        if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
            names.append(speaker->name());
    }
    return names.join(QStringLiteral(", "));
}

// Gathers each non-empty stream once, sorted without regard to case: "web", "Data", "web" becomes
// "Data", "web".
void SearchDisplay::collectStreams()
{
    QStringList streams;
    if (m_records == SearchFilter::Records::Sessions && m_collection) {
        QSet<QString> seen;
        for (const QVariant &item : *m_collection) {
            const auto *session = qobject_cast<const Session *>(item.value<QObject *>());
            if (!session || session->stream().isEmpty() || seen.contains(session->stream()))
                continue;
            seen.insert(session->stream());
            streams.append(session->stream());
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(streams.begin(), streams.end(), collator);
    }
    // A chosen stream that a newer programme lacks is dropped. With none chosen the empty name is
    // not in the list either, and setStream returns at once.
    if (!streams.contains(m_stream))
        setStream({});
    if (streams != m_streams) {
        m_streams = std::move(streams);
        Q_EMIT streamsChanged();
    }
}

void SearchDisplay::chooseStream(const QString &stream)
{
    // Choosing the current stream again lifts the filter, as does a name not in the list.
    if (stream == m_stream || !m_streams.contains(stream))
        setStream({});
    else
        setStream(stream);
}

void SearchDisplay::setStream(const QString &stream)
{
    if (m_stream == stream)
        return;
    m_stream = stream;
    m_rows->setFieldFilter(stream.isEmpty() ? QByteArray() : QByteArrayLiteral("stream"), stream);
    Q_EMIT streamChanged();
    Q_EMIT emptyTextChanged();
}

void SearchDisplay::setSearchFor(const QString &text)
{
    if (m_searchFor == text)
        return;
    m_searchFor = text;
    Q_EMIT searchForChanged();
    Q_EMIT emptyTextChanged();
}

void SearchDisplay::filterSessions(const QString &text)
{
    setSearchFor(text);
    search();
}

// Sets the worker's stop flag and forgets the job, so that even a result already queued is
// dropped. Emits nothing; search() compares the state before and after.
void SearchDisplay::stopSearch()
{
    if (const std::shared_ptr<Job> job = std::exchange(m_job, {}))
        job->stop = true;
    m_slowSearch.stop();
}

void SearchDisplay::search()
{
    // Read before stopSearch changes them: a search that replaces a running one must not announce
    // searching again.
    const bool wasSearching = searching();
    const QString noteBefore = note();
    stopSearch();
    auto filter = std::make_shared<const SearchFilter>(m_records, m_searchFor, m_stepBudget);
    if (!m_collection || filter->method() == SearchFilter::Method::Everything) {
        // Nothing to search for: the whole list, at once.
        m_rows->clearVerdicts();
        // A null job means there is no search to close; the call only clears the slow-pattern
        // flag.
        finish(nullptr, nullptr);
        readyTable();
        if (wasSearching)
            Q_EMIT searchingChanged();
        if (note() != noteBefore)
            Q_EMIT noteChanged();
        return;
    }
    // Made, or found up to date, here: only this thread reads the records themselves.
    auto table = SearchTable::of(*m_collection, m_records);
    auto job = std::make_shared<Job>();
    m_job = job;
    m_slowSearch.start();
    if (!wasSearching)
        Q_EMIT searchingChanged();
    if (note() != noteBefore)
        Q_EMIT noteChanged();
    // The worker only carries these; they are tested back on the application's thread, as the
    // display may be gone by then.
    QPointer<SearchDisplay> self = this;
    QPointer<ListCollection> collection = m_collection.data();
    searchThreads().start([job, filter, table, self, collection]() mutable {
        auto verdicts = SearchFilter::run(filter, *table, &job->stop);
        if (!verdicts)
            return;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // Posted to the application object because the display may no longer exist to receive it.
        QMetaObject::invokeMethod(
            app,
            [job, self = std::move(self), collection = std::move(collection),
             verdicts = std::move(verdicts)]() mutable {
                // After "q" and then "qt" are typed, m_job is the second job, so verdicts for "q"
                // are dropped even if they were finished before the stop.
                if (self && self->m_job == job && collection == self->m_collection)
                    self->finish(job, std::move(verdicts));
            },
            Qt::QueuedConnection);
    });
}

void SearchDisplay::itemChange(ItemChange change, const ItemChangeData &value)
{
    UIComponent::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        readyTable();
}

// Has the table made after the next frame, so that the work does not delay the first picture and a
// later search can find it ready.
void SearchDisplay::readyTable()
{
    QQuickWindow *shownIn = window();
    if (!m_setUp || !m_collection || !shownIn || !isVisible())
        return;
    // The window may emit frameSwapped on its render thread; the queued connection brings the work
    // to this object's thread, and single-shot limits it to one frame.
    connect(
        shownIn, &QQuickWindow::frameSwapped, this,
        [this] {
            // Checked again, as the collection may have gone or the display been hidden since the
            // connection was made.
            if (m_collection && isVisible())
                SearchTable::of(*m_collection, m_records);
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

ListCollection *SearchDisplay::placedRows() const
{
    return m_rows;
}

void SearchDisplay::finish(const std::shared_ptr<Job> &job,
                           std::shared_ptr<const SearchFilter::Verdicts> verdicts)
{
    // The caller must pass its own copy of the pointer: a reference to m_job itself would turn
    // null at the reset, and the signals below would be skipped.
    if (job) {
        m_job.reset();
        m_slowSearch.stop();
        if (verdicts)
            m_rows->setVerdicts(verdicts->items(), verdicts->accepted());
    }
    // One field counted by fieldsAsText() is enough to set the flag, even when ranAway() is false.
    setPatternTooSlow(verdicts && (verdicts->ranAway() || verdicts->fieldsAsText() > 0));
    if (job) {
        Q_EMIT searchingChanged();
        Q_EMIT noteChanged();
    }
}

void SearchDisplay::setPatternTooSlow(bool tooSlow)
{
    if (m_patternTooSlow == tooSlow)
        return;
    m_patternTooSlow = tooSlow;
    Q_EMIT patternTooSlowChanged();
    Q_EMIT noteChanged();
}

QString SearchDisplay::note() const
{
    // In a job's first 33 ms the timer is still active, so the line from the previous pattern, if
    // any, stays up.
    if (m_job && !m_slowSearch.isActive())
        return tr("Searching…");
    if (m_patternTooSlow)
        return tr("Pattern too slow; showing plain-text matches");
    return {};
}

QString SearchDisplay::emptyText() const
{
    if (!m_collection || m_rows->length() > 0)
        return {};
    const bool sessions = m_records == SearchFilter::Records::Sessions;
    // A chosen stream counts as narrowing too: with no search text but a stream set, an empty list
    // says that nothing matches.
    if (m_searchFor.isEmpty() && m_stream.isEmpty())
        return sessions ? tr("No sessions") : tr("No speakers");
    return sessions ? tr("No sessions match") : tr("No speakers match");
}
