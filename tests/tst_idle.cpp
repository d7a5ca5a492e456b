// Once a screen is up and nothing happens, the app draws nothing and wakes up for nothing:
// no frames, no turns of the event loop, and no timer armed that would end the rest later.
// Each screen that the app has is shown on the real window, left to settle, then watched
// for a while (QUORVEX_IDLE_MS, default 1500 ms); its timers are listed whatever their
// length. Offline, and after the start-up update check has been answered. Runs offscreen
// with the software renderer and, as tst_idle_xvfb, on an X server.

#include "Clock.h"
#include "FixedNetwork.h"
#include "HostileServer.h"
#include "ListCollection.h"
#include "AtRest.h"
#include "QuickItems.h"
#include "QuietTeardown.h"
#include "ScheduleDisplay.h"
#include "Speaker.h"
#include "TestApplication.h"
#include "TimerCensus.h"
#include "TweetFeed.h"
#include "TwitterView.h"
#include "ViewNavigator.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

int idleMilliseconds()
{
    const int set = qEnvironmentVariableIntValue("QUORVEX_IDLE_MS");
    return set > 0 ? set : 1500;
}

QQuickItem *find(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

// Whether a QML timer runs at or below item: a text cursor's blinking, say.
bool timerRuns(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (child->inherits("QQmlTimer") && child->property("running").toBool())
            return true;
    }
    for (QQuickItem *child : item->childItems()) {
        if (timerRuns(child))
            return true;
    }
    return false;
}

// Screens the tweet feed's 60-second tick may wake up for.
constexpr int tweetTick = 60000;

// Made before the application, so that it learns of every object.
TimerCensus census;

QByteArray feedWithVersion(QByteArray feed, const QByteArray &version)
{
    const QByteArray embedded = "<programme version=\"1\">";
    Q_ASSERT(feed.startsWith(embedded));
    return feed.replace(0, embedded.size(), "<programme version=\"" + version + "\">");
}

} // namespace

class TestIdle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void screenAtRestDrawsNothing_data();
    void screenAtRestDrawsNothing();

private:
    struct Counts
    {
        int frames = 0;
        int wakeups = 0;
    };
    Counts watch(int milliseconds);
    bool open(const QString &screen);
    void load(const QUrl &update);

    QByteArray m_feed;
    std::unique_ptr<HostileServer> m_server;

    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestIdle::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void TestIdle::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The whole programme, opened scrolled to its talks under way, waits only for the
    // next slot's start (its boundary timer, "nowBoundaryTimer"), minutes away.
    const bool inProgress = QByteArray(QTest::currentDataTag()).contains("in progress");
    // The conference's Friday, or a Friday of another year.
    Clock::setNow(inProgress ? QDateTime(QDate(2012, 11, 2), QTime(15, 50))
                             : QDateTime(QDate(2026, 12, 25), QTime(10, 0)));
    // A small programme without photos: a photo that cannot be fetched is a warning.
    QFile feed(inProgress ? QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml")
                          : QStringLiteral(QUORVEX_TEST_DATA "/two-days.xml"));
    QVERIFY(feed.open(QIODevice::ReadOnly));
    m_feed = feed.readAll();
}

void TestIdle::load(const QUrl &update)
{
    // Offline unless there is an update check to answer: nothing else comes in from outside.
    if (update.isEmpty())
        FixedNetwork::install({});
    else
        FixedNetwork::online();
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(m_feed), update);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestIdle::cleanup()
{
    QuietTeardown teardown;
    m_engine.reset();
    m_app.reset();
    m_server.reset();
    m_window = nullptr;
    Clock::setNow({});
    NetworkInfo::setCurrent(nullptr);
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

TestIdle::Counts TestIdle::watch(int milliseconds)
{
    std::atomic<int> frames = 0; // swapped on the render thread with the threaded loop
    int wakeups = 0;
    const QMetaObject::Connection swapped = connect(
        m_window, &QQuickWindow::frameSwapped, this, [&frames] { ++frames; }, Qt::DirectConnection);
    const QMetaObject::Connection awake
        = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
                  [&wakeups] { ++wakeups; });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    disconnect(swapped);
    disconnect(awake);
    // The one wake-up of the timer that ends the watch is the test's own.
    return {frames, std::max(0, wakeups - 1)};
}

// Brings up one screen; false when the app has no such screen (yet).
bool TestIdle::open(const QString &screen)
{
    ViewNavigator *schedule = m_app->scheduleTab();
    if (screen == u"schedule")
        return schedule->activeView() != nullptr;
    if (screen == u"schedule, talks in progress") {
        return QTest::qWaitFor([this] { return find(m_window->contentItem(), u"nowBadge"_qs); });
    }
    if (screen == u"about")
        return schedule->pushView(m_app->aboutView());
    if (screen == u"sessions after a search") {
        m_app->setSelectedIndex(1);
        QQuickItem *field = find(m_window->contentItem(), u"search"_qs);
        if (!field)
            return false;
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
        QTest::keyClick(m_window, 'a');
        // The cursor blinks a while after the last key, then holds still.
        return QTest::qWaitFor([field] { return !timerRuns(field); }, settleDeadline)
            && field->hasActiveFocus();
    }
    if (screen == u"sessions" || screen == u"speakers" || screen == u"tweets") {
        m_app->setSelectedIndex(screen == u"sessions" ? 1 : screen == u"speakers" ? 2 : 3);
        return m_app->activeNavigator()->activeView() != nullptr;
    }
    const QVariant session = m_app->sessions()->at(0);
    const QVariant speaker = m_app->speakers()->at(0);
    if (screen == u"session")
        return schedule->pushView(QStringLiteral("SessionView"), session);
    if (screen == u"speaker")
        return schedule->pushView(QStringLiteral("SpeakerView"), speaker);
    if (screen == u"speaker's tweets")
        return schedule->pushView(QStringLiteral("TwitterView"),
                                  qobject_cast<Speaker *>(speaker.value<QObject *>())->twitter());
    return false;
}

void TestIdle::screenAtRestDrawsNothing_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QByteArray>("update"); // the version the update check is answered with
    for (const char *screen :
         {"schedule", "schedule, talks in progress", "about", "sessions", "sessions after a search",
          "speakers", "tweets", "session", "speaker", "speaker's tweets"})
        QTest::newRow(screen) << QString::fromLatin1(screen) << QByteArray();
    // The update request's connection, its reply and their timers are over once it is.
    QTest::newRow("schedule, update check answered") << u"schedule"_qs << QByteArray("0");
    QTest::newRow("schedule, newer programme taken") << u"schedule"_qs << QByteArray("99");
    QTest::newRow("sessions, newer programme taken") << u"sessions"_qs << QByteArray("99");
    QTest::newRow("schedule, update check failed, alert closed")
        << u"schedule"_qs << QByteArray("refused");
}

void TestIdle::screenAtRestDrawsNothing()
{
    QFETCH(QString, screen);
    QFETCH(QByteArray, update);
    if (update == "refused") {
        // Nothing listens on port 1: the check fails at once and says so.
        load(QUrl(u"http://127.0.0.1:1/feed.xml"_qs));
        QTRY_COMPARE(m_app->alerts().size(), 1);
        QVERIFY(waitUntilAtRest(*m_app, m_window));
        m_app->closeAlert(0);
    } else if (!update.isNull()) {
        m_server = std::make_unique<HostileServer>(HostileServer::Reply::Body,
                                                   feedWithVersion(m_feed, update));
        load(m_server->url());
        QSignalSpy answered(m_app->updateRequest(), &HttpRequest::result);
        QTRY_COMPARE(answered.count(), 1);
        QTRY_COMPARE(m_app->updates, update == "99" ? 1 : 0);
    } else {
        load({});
    }
    QTRY_VERIFY(m_app->scheduleTab()->activeView());
    if (!open(screen)) {
        QVERIFY2(!screen.contains(u"in progress"), "no talk is marked in progress");
        QSKIP("The app has no such screen");
    }
    // Slides, fades, the style's own animations and first loads over, and what they leave
    // drawn.
    QVERIFY(QTest::qWaitFor([this] { return isSettled(m_window) && !census.animating(); },
                            settleDeadline));
    QVERIFY(waitUntilAtRest(*m_app, m_window));
    // The threaded renderer draws on a thread of its own, and a frame it still owes does not
    // show from here before it comes: a pause lets it come, as nothing else tells of it.
    if (m_window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software)
        QTest::qWait(800);

    const int milliseconds = idleMilliseconds();
    const Counts counts = watch(milliseconds);
    const bool ticks = screen.contains(u"tweets");
    qInfo("%s: %d frames, %d wake-ups in %d ms", qPrintable(screen), counts.frames, counts.wakeups,
          milliseconds);
    QCOMPARE(counts.frames, 0);
    QVERIFY2(counts.wakeups <= (ticks ? milliseconds / tweetTick : 0),
             qPrintable(u"%1 wake-ups"_qs.arg(counts.wakeups)));

    // A watch of a few seconds misses a timer of half a minute; the list of armed timers
    // does not. The tweet feed's minute is one timer a screen may keep at rest; the other is
    // the schedule's single shot for the next start or end of a slot, hours or minutes
    // away, never a tick.
    QStringList armed;
    for (const TimerCensus::Timer &timer : census.timers()) {
        const auto *feed = qobject_cast<const TweetFeed *>(timer.object->parent());
        if (ticks && feed && feed->timer() == timer.object && timer.interval == tweetTick)
            continue;
        const auto *schedule = qobject_cast<const ScheduleDisplay *>(timer.object->parent());
        if (schedule && schedule->boundaryTimer() == timer.object && timer.interval > 60 * 1000)
            continue;
        armed.append(timer.description);
    }
    QVERIFY2(armed.isEmpty(), qPrintable(u"timers armed at rest: "_qs + armed.join(u"; ")));
}

QTEST_MAIN(TestIdle)
#include "tst_idle.moc"
