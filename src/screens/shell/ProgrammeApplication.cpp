#include "ProgrammeApplication.h"

#include "Alert.h"
#include "Conference.h"
#include "FeedReader.h"
#include "HttpRequest.h"
#include "Mobile.h"
#include "ProgrammeFeed.h"
#include "ProgrammeDiff.h"
#include "QuorvexConfig.h"
#include "SharedStore.h"
#include "SwipeRecognizer.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>

#include <cmath>
#include <optional>

// The embedded feed as it is read ahead: the records are written once, by the reader
// thread, and taken by setup() after done is released.
struct ProgrammeApplication::ReadAhead
{
    ProgrammeFeed::Days days;
    std::shared_ptr<const FeedSource> source;
    std::optional<ProgrammeFeed::Programme> programme; // none when the feed is not well-formed
    QSemaphore done;
};

ProgrammeApplication::ProgrammeApplication(QObject *parent) : TabbedApplication(parent)
{
    setSplashScreenMinimumDisplayTime(2000);
    setPercentWidth(100);
    setPercentHeight(100);
    connect(this, &TabbedApplication::initialize, this, &ProgrammeApplication::setup);
    m_reader.setMaxThreadCount(1);
    setTweetSearch({QUrl(QStringLiteral(QUORVEX_TWITTER_URL))});
    // A screen that lists slots of its own (a stream's, a room's) is handed the programme's,
    // now and after each refresh.
    const auto handSchedule = [this] {
        setScreenProperty(QStringLiteral("schedule"), QVariant::fromValue(schedule()));
    };
    handSchedule();
    connect(this, &ProgrammeApplication::scheduleChanged, this, handSchedule);
    // The looks' module, as the build packages it.
    setScreenFolder(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/")));
}

void ProgrammeApplication::setTweetSearch(TweetSearch search)
{
    m_tweetSearch = std::move(search);
    setScreenProperty(QStringLiteral("tweetSearch"), QVariant::fromValue(m_tweetSearch));
}

ProgrammeApplication::~ProgrammeApplication()
{
    // A feed still being read finishes first; what it would hand over is then dropped.
    m_reader.waitForDone();
}

void ProgrammeApplication::setAboutView(const QString &viewClass)
{
    if (m_aboutView == viewClass)
        return;
    m_aboutView = viewClass;
    setScreenProperty(QStringLiteral("aboutView"), viewClass);
    Q_EMIT aboutViewChanged();
}

void ProgrammeApplication::setAboutTwitterView(const QString &viewClass)
{
    if (m_aboutTwitterView == viewClass)
        return;
    m_aboutTwitterView = viewClass;
    setScreenProperty(QStringLiteral("aboutTwitterView"), viewClass);
    Q_EMIT aboutTwitterViewChanged();
}

void ProgrammeApplication::setConference(Conference *conference)
{
    if (conference)
        conference->setParent(this);
    m_conference = conference;
    setScreenProperty(QStringLiteral("conference"), QVariant::fromValue(conference));
    Q_EMIT conferenceChanged();
    readInitialDataAhead();
}

void ProgrammeApplication::setInitialData(const QByteArray &feed)
{
    setInitialSource(feed.isEmpty() ? FeedSource() : FeedSource([feed] { return feed; }));
}

void ProgrammeApplication::setInitialDataFile(const QString &path)
{
    setInitialSource([path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
}

void ProgrammeApplication::setInitialSource(FeedSource source)
{
    m_initialData = source ? std::make_shared<const FeedSource>(std::move(source)) : nullptr;
    readInitialDataAhead();
}

QByteArray ProgrammeApplication::bytesOf(const std::shared_ptr<const FeedSource> &source)
{
    return source ? (*source)() : QByteArray();
}

void ProgrammeApplication::readInitialDataAhead()
{
    // Once, as soon as there is something to read: the window's types load meanwhile.
    if (m_readAhead || !m_conference || !m_initialData)
        return;
    m_readAhead = std::make_unique<ReadAhead>();
    m_readAhead->days = ProgrammeFeed::Days::of(*m_conference);
    m_readAhead->source = m_initialData;
    // The destructor waits for the reader, so the records never outlive this object.
    m_reader.start([read = m_readAhead.get(), home = thread()] {
        const QByteArray feed = bytesOf(read->source);
        FeedReader reader(feed);
        ProgrammeFeed::Programme programme;
        if (ProgrammeFeed::readFeed(read->days, reader, programme)) {
            if (programme.store)
                programme.store->moveToThread(home);
            read->programme = std::move(programme);
        }
        read->done.release();
    });
}

void ProgrammeApplication::installInitialData()
{
    if (!m_conference)
        return;
    if (m_readAhead) {
        m_readAhead->done.acquire();
        const std::unique_ptr<ReadAhead> read = std::move(m_readAhead);
        // What was read counts only while the feed and the dates are still the ones read.
        if (read->source == m_initialData && read->days == ProgrammeFeed::Days::of(*m_conference)) {
            if (read->programme)
                ProgrammeFeed::install(std::move(*read->programme), *m_sessions, *m_schedule, *m_speakers);
            return;
        }
    }
    ProgrammeFeed::convertData(*m_conference, bytesOf(m_initialData), *m_sessions, *m_schedule,
                               *m_speakers);
}

void ProgrammeApplication::setNewData(HttpRequest *request)
{
    if (request) {
        request->setParent(this);
        request->setMaxBodySize(updateSizeLimit);
        request->setDeadline(updateDeadline);
    }
    m_newData = request;
}

double ProgrammeApplication::feedVersion(const QByteArray &feed)
{
    return versionNumber(ProgrammeFeed::versionText(feed));
}

void ProgrammeApplication::setup()
{
    installInitialData();
    enableSwipes();
    connect(swipes(), &SwipeRecognizer::swipe, this, &ProgrammeApplication::swipeLeftOrRight);
    if (!m_newData)
        return;
    connect(m_newData, &HttpRequest::result, this, &ProgrammeApplication::convertNewData);
    connect(m_newData, &HttpRequest::fault, this, &ProgrammeApplication::dataError);
    if (Mobile::hasConnection())
        m_newData->send();
}

// What reading a fetched feed came to.
struct ProgrammeApplication::Update
{
    enum { Dropped, Fault, Newer } outcome = Dropped;
    ProgrammeFeed::Programme programme;
};

namespace {

// Marks the newer programme's items that moved or are new since the embedded programme,
// which is what the app holds (only one newer feed is taken per run). It runs where the
// newer records were made, before anything else sees them, and reads the embedded feed again
// for its records rather than reach from here into the ones the window shows. An embedded
// feed without a single slot gives nothing to compare with: everything would read as new.
void markChanges(const ProgrammeFeed::Days &days, const QByteArray &embedded,
                 const QVariantList &newerSchedule)
{
    FeedReader reader(embedded);
    ProgrammeFeed::Programme older;
    if (!ProgrammeFeed::readFeed(days, reader, older))
        return;
    ProgrammeDiff::compare(older.schedule, newerSchedule).markSessions();
}

} // namespace

void ProgrammeApplication::convertNewData(const HttpResult &result)
{
    // Not a byte of the reply is read here, its version included: however large or odd it
    // is, the window goes on drawing while it is read, and only the outcome is handed over.
    const ProgrammeFeed::Days days = ProgrammeFeed::Days::of(*m_conference);
    QThread *const home = thread();
    m_reader.start([this, body = result.body, source = m_initialData, days, home] {
        auto update = std::make_shared<Update>();
        const QByteArray initial = bytesOf(source);
        bool readable = false;
        const bool newer
            = feedVersion(initial) < versionNumber(ProgrammeFeed::versionText(body, &readable));
        FeedReader reader(body);
        if (!readable) {
            update->outcome = Update::Fault;
        } else if (!newer) {
            // Not converted; only checked to be a document at all, as before.
            while (!reader.atEnd())
                reader.readNext();
            update->outcome = reader.hasError() ? Update::Fault : Update::Dropped;
        } else if (!ProgrammeFeed::readFeed(days, reader, update->programme)) {
            update->outcome = Update::Fault;
        } else if (update->programme.schedule.isEmpty()) {
            // A newer feed without a single slot is a broken export, not an empty programme.
            update->outcome = Update::Fault;
        } else {
            update->outcome = Update::Newer;
            markChanges(days, initial, update->programme.schedule);
            update->programme.store->moveToThread(home);
        }
        if (update->outcome != Update::Newer)
            update->programme = {};
        QMetaObject::invokeMethod(this, [this, update] { takeUpdate(update); }, Qt::QueuedConnection);
    });
}

void ProgrammeApplication::takeUpdate(const std::shared_ptr<Update> &update)
{
    if (update->outcome == Update::Fault) {
        dataError({});
        return;
    }
    if (update->outcome != Update::Newer)
        return;
    // Filled before they are shown: whoever binds to them sees the whole programme at once.
    auto sessions = ListCollection::create();
    auto schedule = ListCollection::create();
    auto speakers = ListCollection::create();
    ProgrammeFeed::install(std::move(update->programme), *sessions, *schedule, *speakers);
    replace(m_sessions, std::move(sessions), &ProgrammeApplication::sessionsChanged);
    replace(m_schedule, std::move(schedule), &ProgrammeApplication::scheduleChanged);
    replace(m_speakers, std::move(speakers), &ProgrammeApplication::speakersChanged);
}

void ProgrammeApplication::replace(std::shared_ptr<ListCollection> &collection,
                                std::shared_ptr<ListCollection> replacement,
                                void (ProgrammeApplication::*notify)())
{
    // Whoever still shows the old collection keeps it, and its records, alive.
    const std::shared_ptr<ListCollection> old = std::exchange(collection, std::move(replacement));
    Q_EMIT(this->*notify)();
}

void ProgrammeApplication::dataError(const HttpFault &)
{
    Alert::show(tr("Unable to check if new schedule information is available. Schedule may be "
                   "out of date."),
                tr("Schedule may be out of date"));
}

void ProgrammeApplication::swipeLeftOrRight(int offsetX)
{
    if (offsetX == 1 && selectedIndex() > 0)
        setSelectedIndex(selectedIndex() - 1);
    else if (offsetX == -1 && selectedIndex() < navigators().size() - 1)
        setSelectedIndex(selectedIndex() + 1);
}
