/*
 * Runs the application object against local servers and a made-up list of network interfaces,
 * without loading its window, and checks what it shows after start-up and after an update. The
 * usual path is an embedded feed and a server address given to TestApplication, then start(), then
 * a wait until either the update count or the list of alerts changes. Servers are set up before
 * the application, since it needs their address. init() gives each data row a fresh server and a
 * working connection, and cleanup() takes both away. Other tests check rules for tabs, swipes,
 * icons and tablets directly, and the last one runs the built program as a process of its own.
 */
#include "AboutView.h"
#include "Conference.h"
#include "FixedNetwork.h"
#include "HoldMeter.h"
#include "HostileFeeds.h"
#include "HostileServer.h"
#include "ProcessMemory.h"
#include "HttpRequest.h"
#include "ListCollection.h"
#include "Mobile.h"
#include "MultiDensityImage.h"
#include "QuorvexApplication.h"
#include "QuorvexConfig.h"
#include "ScheduleDisplay.h"
#include "ScheduleView.h"
#include "Scheduled.h"
#include "Session.h"
#include "SessionView.h"
#include "SpeakerView.h"
#include "SwipeRecognizer.h"
#include "TestApplication.h"
#include "TwitterView.h"
#include "ViewNavigator.h"

#include <QElapsedTimer>
#include <QHttpServer>
#include <QSignalSpy>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

// Compared word for word with the alert, so a change of wording in the app has to be made here as
// well.
const QString faultTitle = QStringLiteral("Schedule may be out of date");
const QString faultMessage = QStringLiteral(
    "Unable to check if new schedule information is available. Schedule may be out of date.");

// A null version leaves the attribute out, while an empty one writes version="", and the version
// rows tell the two apart. Nothing is escaped, so a title with a quotation mark, an ampersand or a
// less-than sign would break the XML.
QString feed(const QString &version, const QString &title)
{
    const QString attribute = version.isNull() ? QString() : u" version=\"%1\""_qs.arg(version);
    return uR"(<programme%1><scheduled date="01/11/2012" time="09:00 AM" sessionType="session">
        <speaker name="Ada"/><session title="%2" stream="Flex"/></scheduled></programme>)"_qs
        .arg(attribute, title);
}

// One talk at a time of the first day.
QString talkAt(const QString &version, const QString &time, const QString &title)
{
    return uR"(<programme version="%1"><scheduled date="01/11/2012" time="%2" sessionType="session">
        <speaker name="Ada"/><session title="%3" stream="Flex"/></scheduled></programme>)"_qs
        .arg(version, time, title);
}

// Both the first slot and its session are used without a test, so the collection must hold at
// least one talk.
QString firstTitle(const ListCollection *schedule)
{
    return schedule->objectAt<Scheduled>(0)->session()->title();
}

// Sets its feed and its conference while it is built, then changes one of them, as a
// subclass may before the app starts.
class ChangedBeforeStart : public ConferenceTabs
{
public:
    enum Change { None, Feed, Dates };
    ChangedBeforeStart(Change change)
    {
        setInitialData(feed(u"1"_qs, u"First"_qs).toUtf8());
        setConference(QuorvexApplication::makeConferenceInfo());
        // The dates case moves 01/11/2012 from first to second place and leaves the weekdays
        // alone. The talk of that date is then expected under the second day, "Fri", where it
        // would otherwise be "Thurs".
        if (change == Feed)
            setInitialData(feed(u"1"_qs, u"Second"_qs).toUtf8());
        else if (change == Dates)
            conference()->setDates({u"31/10/2012"_qs, u"01/11/2012"_qs});
        setSplashScreenMinimumDisplayTime(0);
    }
};

} // namespace

class TestApplicationShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void commandLineWithoutADisplay_data();
    void commandLineWithoutADisplay();

    void startUpSettings();
    void embeddedFeedFillsCollectionsOnInitialise();
    void embeddedFeedIsReadAsItStandsAtStart_data();
    void embeddedFeedIsReadAsItStandsAtStart();
    void embeddedFeedFileIsWhatAnUpdateIsComparedWith_data();
    void embeddedFeedFileIsWhatAnUpdateIsComparedWith();
    void newerFeedReplacesCollections_data();
    void newerFeedReplacesCollections();
    void failedCheckShowsAlert_data();
    void failedCheckShowsAlert();
    void hostileRepliesEndInTime_data();
    void hostileRepliesEndInTime();
    void givenUpUpdateStopsAtOnce();
    void feedsWithinTheSizeLimitFitInMemory_data();
    void feedsWithinTheSizeLimitFitInMemory();
    void updateRequestLimits();
    void offlineStartSendsNothing();
    void unlistableInterfacesCountAsConnected();
    void connectivity_data();
    void connectivity();
    void interfaceNaming();
    void cellularModems_data();
    void cellularModems();
    void iconsForEachDensity_data();
    void iconsForEachDensity();
    void tablets_data();
    void tablets();
    void swipesMoveBetweenTabs_data();
    void swipesMoveBetweenTabs();
    void strokes_data();
    void strokes();

private:
    // Answers requests for the feed on a free local port and returns the address to ask. Each
    // request it answers is counted in m_requests.
    QUrl serve(int status, const QByteArray &body);

    std::unique_ptr<QHttpServer> m_server;
    int m_requests = 0;
};

void TestApplicationShell::init()
{
    // The network is set to online for every row; tests that need another state install their own
    // over it before they build the application.
    m_requests = 0;
    m_server = std::make_unique<QHttpServer>();
    FixedNetwork::online();
}

void TestApplicationShell::cleanup()
{
    // The network is a global setting, so it is cleared here to keep one test's interfaces out of
    // the next.
    m_server.reset();
    NetworkInfo::setCurrent(nullptr);
}

QUrl TestApplicationShell::serve(int status, const QByteArray &body)
{
    // The handler runs later, from the event loop, when the arguments of this function are gone;
    // status and body are therefore captured by value.
    m_server->route("/feed.xml", [this, status, body] {
        ++m_requests;
        return QHttpServerResponse("application/xml", body,
                                   QHttpServerResponse::StatusCode(status));
    });
    // Port 0 lets the system pick a free one, so tests running side by side do not collide. The
    // port chosen is returned, or 0 on failure.
    const quint16 port = m_server->listen(QHostAddress::LocalHost, 0);
    Q_ASSERT(port);
    return QUrl(u"http://127.0.0.1:%1/feed.xml"_qs.arg(port));
}

void TestApplicationShell::startUpSettings()
{
    // start() is not called, so these are the values the constructor leaves behind, and no request
    // goes out to the configured address.
    QuorvexApplication phone;
    QCOMPARE(phone.splashScreenMinimumDisplayTime(), 2000);
    QCOMPARE(phone.splashScreenScaleMode(), u"zoom"_qs);
    QCOMPARE(phone.percentWidth(), 100);
    QCOMPARE(phone.percentHeight(), 100);
    QVERIFY(phone.splashScreenVisible());
    QCOMPARE(phone.conference()->dates(), QStringList({"01/11/2012", "02/11/2012"}));
    QCOMPARE(phone.conference()->weekdays(), QList<int>({4, 5}));
    QCOMPARE(phone.conference()->dayName(1), u"Fri"_qs);
    // Whatever address the build was configured with, as the generated header has it.
    QCOMPARE(phone.updateRequest()->url(), QUrl(QStringLiteral(QUORVEX_UPDATE_URL)));
    QVERIFY(phone.updateRequest()->url().isValid());
    QCOMPARE(phone.aboutView(), u"AboutView"_qs);
    QVERIFY(phone.aboutTwitterView().isEmpty());
    QCOMPARE(phone.firstTweets(), u"qvxlive"_qs);
    // Nothing is converted before the initialise notification.
    QCOMPARE(phone.schedule()->length(), 0);
}

void TestApplicationShell::embeddedFeedFillsCollectionsOnInitialise()
{
    // With no interface at all the app counts as offline, so the embedded feed is the only source
    // and no update is asked for.
    FixedNetwork::install({});
    QuorvexApplication phone;
    // Short enough not to slow the test, yet above zero, so the splash screen can be seen standing
    // right after start() and then going away.
    phone.setSplashScreenMinimumDisplayTime(10);
    phone.start();
    QVERIFY(phone.schedule()->length() >= 40);
    QVERIFY(phone.sessions()->length() > 0);
    QVERIFY(phone.speakers()->length() >= 30);
    QVERIFY(phone.swipes());
    QVERIFY(phone.splashScreenVisible());
    QTRY_VERIFY(!phone.splashScreenVisible());
}

void TestApplicationShell::embeddedFeedIsReadAsItStandsAtStart_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("day");
    QTest::newRow("unchanged") << int(ChangedBeforeStart::None) << u"First"_qs << u"Thurs"_qs;
    QTest::newRow("feed set again") << int(ChangedBeforeStart::Feed) << u"Second"_qs << u"Thurs"_qs;
    QTest::newRow("dates changed") << int(ChangedBeforeStart::Dates) << u"First"_qs << u"Fri"_qs;
}

// The embedded feed is read on another thread while the window loads; what start() shows
// is still the feed and the dates as they are then, in records that belong to this thread.
void TestApplicationShell::embeddedFeedIsReadAsItStandsAtStart()
{
    QFETCH(int, change);
    QFETCH(QString, title);
    QFETCH(QString, day);
    FixedNetwork::install({});
    // The constructor sets the feed, then the conference, then makes the row's change, so the
    // change comes after a reading of the first values may have begun. An outdated result would
    // show as "First" or "Thurs" in the changed rows.
    ChangedBeforeStart app(static_cast<ChangedBeforeStart::Change>(change));
    app.start();
    QCOMPARE(app.schedule()->length(), 1);
    const Scheduled *slot = app.schedule()->objectAt<Scheduled>(0);
    QCOMPARE(slot->session()->title(), title);
    QCOMPARE(slot->day(), day);
    // A QObject belongs to the thread it was made on. Records left with the reader thread would
    // not get their events here, so the slot and its session are both checked.
    QCOMPARE(slot->thread(), QThread::currentThread());
    QCOMPARE(slot->session()->thread(), QThread::currentThread());
}

void TestApplicationShell::embeddedFeedFileIsWhatAnUpdateIsComparedWith_data()
{
    // The embedded talk is "Talk" at 09:00 AM in version 1, and each row is the version 2 that
    // follows. The same title at another time is marked as moved, an unknown title as new, and an
    // unchanged talk gets no label.
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label"); // what the fetched talk is marked

    QTest::newRow("moved") << u"10:00 AM"_qs << u"Talk"_qs << u"Moved"_qs;
    QTest::newRow("new") << u"09:00 AM"_qs << u"Other talk"_qs << u"New"_qs;
    QTest::newRow("as it was") << u"09:00 AM"_qs << u"Talk"_qs << QString();
}

// The embedded feed read from a file, as the app reads its resource, is shown at start and
// is still what a newer programme is marked against, though none of it is held meanwhile.
void TestApplicationShell::embeddedFeedFileIsWhatAnUpdateIsComparedWith()
{
    QFETCH(QString, time);
    QFETCH(QString, title);
    QFETCH(QString, label);
    // Declared before the application, so that the folder and its file are removed only after the
    // application is gone.
    QTemporaryDir dir;
    QFile embedded(dir.filePath(u"embedded.xml"_qs));
    QVERIFY(embedded.open(QIODevice::WriteOnly));
    embedded.write(talkAt(u"1"_qs, u"09:00 AM"_qs, u"Talk"_qs).toUtf8());
    // Closing writes out what is still buffered; the application opens the file by name and would
    // otherwise find it short.
    embedded.close();

    TestApplication app(TestApplication::File{embedded.fileName()},
                        serve(200, talkAt(u"2"_qs, time, title).toUtf8()));
    app.start();
    QCOMPARE(firstTitle(app.schedule()), u"Talk"_qs);
    QTRY_COMPARE(app.updates, 1);
    const Session *session = app.schedule()->objectAt<Scheduled>(0)->session();
    QCOMPARE(session->title(), title);
    QCOMPARE(session->changeLabel(), label);
    QVERIFY(app.alerts().isEmpty());
}

void TestApplicationShell::newerFeedReplacesCollections_data()
{
    // The last column says whether the fetched feed replaces the embedded one, which takes a
    // version that is greater as a number; an equal one is not enough.
    QTest::addColumn<QString>("embedded");
    QTest::addColumn<QString>("fetched");
    QTest::addColumn<bool>("taken");

    QTest::newRow("2 over 1") << "1" << "2" << true;
    QTest::newRow("1 over 1") << "1" << "1" << false;
    QTest::newRow("older") << "2" << "1" << false;
    // Compared as text, "10" would sort before "9" and the newer feed would be dropped.
    QTest::newRow("10 over 9, as numbers") << "9" << "10" << true;
    QTest::newRow("1.5 over 1") << "1" << "1.5" << true;
    QTest::newRow("blanks around digits") << " 1 " << " 2 " << true;
    // A missing version counts differently on the two sides: a fetched feed without one is never
    // taken here, while an embedded feed without one gives way to version 1.
    QTest::newRow("fetched without version") << "1" << QString() << false;
    QTest::newRow("fetched with empty version") << "0" << "" << false;
    QTest::newRow("embedded without version") << QString() << "1" << true;
    // Text that is no finite plain number on either side keeps the embedded feed, even when the
    // other side is a high number such as 99.
    QTest::newRow("fetched not a number") << "1" << "two" << false;
    QTest::newRow("embedded not a number") << "one" << "99" << false;
    QTest::newRow("group separator") << "1" << "1,000" << false;
    QTest::newRow("inf") << "1" << "inf" << false;
    QTest::newRow("Infinity") << "1" << "Infinity" << false;
    QTest::newRow("embedded inf") << "inf" << "99" << false;
    QTest::newRow("hexadecimal") << "1" << "0x10" << false;
    // This has the form of a number but is too large for a double, so it must not pass as an
    // endlessly new version.
    QTest::newRow("out of range") << "1" << "1e999" << false;
    QTest::newRow("exponent") << "1" << "1e3" << true;
    // Signs and a missing leading zero are accepted: -1 is less than 0.5, so the feed is taken.
    QTest::newRow("signed fraction") << "-1" << "+.5" << true;
    QTest::newRow("blanks around a bare number") << "1" << " 2 " << true;
    QTest::newRow("empty against 1") << "1" << "" << false;
}

void TestApplicationShell::newerFeedReplacesCollections()
{
    QFETCH(QString, embedded);
    QFETCH(QString, fetched);
    QFETCH(bool, taken);

    const QUrl url = serve(200, feed(fetched, u"Fetched"_qs).toUtf8());
    TestApplication app(feed(embedded, u"Embedded"_qs), url);
    // The spy is attached before start(), so that no reply can come in uncounted.
    QSignalSpy answered(app.updateRequest(), &HttpRequest::result);
    app.start();
    // Held as a screen would hold it.
    const std::shared_ptr<ListCollection> oldSchedule = app.schedule()->shared_from_this();
    // Kept for the comparison of addresses only. Unlike the schedule above, this collection is not
    // held, so the pointer must not be followed after an update.
    ListCollection *const oldSessions = app.sessions();
    // Attached after start(), so the first filling of the schedule is not counted as a
    // replacement.
    QSignalSpy replaced(&app, &ProgrammeApplication::scheduleChanged);
    QCOMPARE(firstTitle(oldSchedule.get()), u"Embedded"_qs);
    QTRY_COMPARE(answered.count(), 1);

    // The reply is read off the window's thread; a dropped one leaves no trace to wait for.
    QTRY_COMPARE(app.updates, taken ? 1 : 0);
    // Where nothing should change, the wait above succeeds at once, as the count is 0 from the
    // start. The pause gives a wrong replacement the time to happen before the checks that follow.
    if (!taken)
        QTest::qWait(200);
    QCOMPARE(app.updates, taken ? 1 : 0);
    QCOMPARE(replaced.count(), taken ? 1 : 0);
    QCOMPARE(app.schedule() != oldSchedule.get(), taken);
    QCOMPARE(app.sessions() != oldSessions, taken);
    QCOMPARE(firstTitle(app.schedule()), taken ? u"Fetched"_qs : u"Embedded"_qs);
    // The old collection and its records are left as they were.
    QCOMPARE(firstTitle(oldSchedule.get()), u"Embedded"_qs);
    QVERIFY(app.alerts().isEmpty());
    // Taken or not, one reply settles the matter: the feed is not asked for a second time.
    QCOMPARE(m_requests, 1);
}

void TestApplicationShell::failedCheckShowsAlert_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("404") << "404";
    QTest::newRow("500") << "500";
    QTest::newRow("connection refused") << "refused";
    QTest::newRow("never answers") << "silent";
    QTest::newRow("not XML") << "not xml";
    QTest::newRow("empty reply") << "empty";
}

void TestApplicationShell::failedCheckShowsAlert()
{
    QFETCH(QString, server);

    QUrl url;
    // Both stand outside the branches because the silent server has to go on listening, with its
    // connections open, until the application is destroyed.
    QTcpServer silent;
    QList<QTcpSocket *> held;
    if (server == u"404" || server == u"500") {
        // The body is a sound feed of a higher version, so the status code alone is the reason to
        // refuse it.
        url = serve(server.toInt(), feed(u"5"_qs, u"Fetched"_qs).toUtf8());
    } else if (server == u"not xml") {
        // The elements are never closed, so this fails as XML even though the status is 200.
        url = serve(200, "<html><body>Maintenance");
    } else if (server == u"empty") {
        url = serve(200, QByteArray());
    } else {
        // A port that accepts and never answers; or, closed again, one that refuses.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        url = QUrl(u"http://127.0.0.1:%1/feed.xml"_qs.arg(silent.serverPort()));
        // Connections are accepted and kept, but nothing is written to them, so the client gets no
        // reply and no error either.
        connect(&silent, &QTcpServer::newConnection, this,
                [&] { held.append(silent.nextPendingConnection()); });
        if (server == u"refused")
            silent.close();
    }

    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), url);
    app.start();
    ListCollection *const schedule = app.schedule();
    // For the silent server the alert can only come from the request's own time limit, which
    // therefore has to end within these five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(app.alerts().size(), 1, 5000);
    const QVariantMap alert = app.alerts().first().toMap();
    QCOMPARE(alert.value(u"title"_qs).toString(), faultTitle);
    QCOMPARE(alert.value(u"message"_qs).toString(), faultMessage);
    // The same collection object is still in place, not an equal copy: a failed check must leave
    // screens that hold it untouched.
    QCOMPARE(app.schedule(), schedule);
    QCOMPARE(firstTitle(app.schedule()), u"Embedded"_qs);
    QCOMPARE(app.updates, 0);

    app.closeAlert(0);
    QVERIFY(app.alerts().isEmpty());
}

void TestApplicationShell::hostileRepliesEndInTime_data()
{
    using Reply = HostileServer::Reply;
    QTest::addColumn<int>("reply");
    // The reply kind tells the server how to send the body. The announced size is a length the
    // server claims, with 0 in the rows that make no such claim.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("announced");
    QTest::addColumn<QString>("taken"); // the first slot's title once taken; empty: the alert
    QTest::addColumn<int>("within"); // milliseconds
    QTest::addColumn<int>("hold"); // the longest the window's thread may be held, in ms

    const qint64 limit = 8 * 1024 * 1024; // the figure the README gives
    QTest::newRow("100,000 elements deep")
        << int(Reply::Body) << HostileFeeds::deep("2") << qint64(0) << "Deep" << 10000 << 250;
    QTest::newRow("1 MB of paragraphs")
        << int(Reply::Body) << HostileFeeds::markup("2") << qint64(0) << "Markup" << 10000 << 250;
    QTest::newRow("long fields") << int(Reply::Body) << HostileFeeds::longFields("2") << qint64(0)
                                 << "Long" << 10000 << 250;
    QTest::newRow("newer without a slot")
        << int(Reply::Body) << HostileFeeds::noSlots("2") << qint64(0) << "" << 10000 << 250;
    QTest::newRow("at the size limit")
        << int(Reply::UnsizedBody) << HostileFeeds::markup("2", int(limit) - 200) << qint64(0)
        << "Markup" << 10000 << 250;
    QTest::newRow("over the size limit, announced")
        << int(Reply::AnnouncedHuge) << QByteArray("<programme version=\"2\">") << limit + 1 << ""
        << 900 << 250; // told at once, before any timeout
    QTest::newRow("over the size limit, not announced")
        << int(Reply::UnsizedBody) << HostileFeeds::oversized("2", limit) << qint64(0) << ""
        << 10000 << 250;
    // A programme that would be taken but for its size: only the figure itself turns it away.
    QTest::newRow("just past 8 MB, announced")
        << int(Reply::Body) << HostileFeeds::markup("2", int(limit) + 11) << qint64(0) << ""
        << 10000 << 250;
    QTest::newRow("just past 8 MB, not announced")
        << int(Reply::UnsizedBody) << HostileFeeds::markup("2", int(limit) + 11) << qint64(0) << ""
        << 10000 << 250;
    QTest::newRow("endless body") << int(Reply::Endless) << QByteArray() << qint64(0) << "" << 10000
                                  << 250;
    // Data keeps coming, so the limit on silence is not what ends this reply; the deadline for the
    // whole request has to.
    QTest::newRow("a byte at a time, never done in time")
        << int(Reply::Trickle) << feed(u"2"_qs, u"Fetched"_qs).toUtf8() << qint64(0) << "" << 10000
        << 250;
    // Read on the reader thread, the version too: the window is never held for long.
    QTest::newRow("100,000 root attributes")
        << int(Reply::Body) << HostileFeeds::manyAttributes("2", 100000) << qint64(0) << "" << 10000
        << 50;
    QTest::newRow("250,000 entity declarations")
        << int(Reply::Body) << HostileFeeds::manyEntities("2", 250000) << qint64(0) << "Entities"
        << 10000 << 50;
}

void TestApplicationShell::hostileRepliesEndInTime()
{
    QFETCH(int, reply);
    QFETCH(QByteArray, body);
    QFETCH(qint64, announced);
    QFETCH(QString, taken);
    QFETCH(int, within);
    QFETCH(int, hold);

    // Declared before the application so that it outlives it and its byte count can be read at the
    // end.
    HostileServer server(
        HostileServer::Reply(reply), body, std::chrono::milliseconds(300), announced);
    // Quiet for a second is a fault; so is anything not done within three, however busy.
    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), server.url(), std::chrono::seconds(1));
    app.updateRequest()->setDeadline(std::chrono::seconds(3));
    QCOMPARE(app.updateRequest()->maxBodySize(), ProgrammeApplication::updateSizeLimit);

    // The window's thread must stay free.
    QElapsedTimer clock;
    // Both measures start before start(), so the work of showing the embedded feed counts towards
    // the time and the holds as well.
    clock.start();
    HoldMeter held;
    app.start();

    // Waits for either outcome, so a wrong one ends the wait at once and is reported below. The 15
    // seconds lie above the rows' own limits, so a slow run fails with its time in the message.
    QTRY_VERIFY_WITH_TIMEOUT(app.updates == 1 || !app.alerts().isEmpty(), 15000);
    // Read before the extra watch that follows, so those 100 ms are not charged to the reply.
    const qint64 took = clock.elapsed();
    QTest::qWait(100); // a watch: nothing else follows to hold the thread
    held.stop();

    // A refused reply must show in three ways at once: one alert, no update counted and the
    // embedded talk still first. A reply that is taken must show the opposite of each.
    if (taken.isEmpty()) {
        QCOMPARE(app.alerts().size(), 1);
        QCOMPARE(app.alerts().first().toMap().value(u"title"_qs).toString(), faultTitle);
        QCOMPARE(app.updates, 0);
        QCOMPARE(firstTitle(app.schedule()), u"Embedded"_qs);
    } else {
        QVERIFY(app.alerts().isEmpty());
        QCOMPARE(app.updates, 1);
        QCOMPARE(firstTitle(app.schedule()), taken);
    }
    // The row with a huge announced size allows 900 ms, less than the second of silence set above.
    // It can pass only if the announced length itself is refused and not if the request merely
    // times out.
    QVERIFY2(took < within, qPrintable(u"%1 ms"_qs.arg(took)));
    if (HoldMeter::tellsTheAppsOwn)
        QVERIFY2(held.longest() < hold, qPrintable(u"held for %1 ms"_qs.arg(held.longest())));
    // However long the body, no more than the limit was taken in.
    QVERIFY(server.bytesSent() < 64 * ProgrammeApplication::updateSizeLimit);
}

// An update reply that never ends, sent as fast as the connection takes it, three times
// over: the app gives up at its size limit and closes the connection, so the server can send
// little more, and memory is not left holding what came.
void TestApplicationShell::givenUpUpdateStopsAtOnce()
{
    const qint64 limit = ProgrammeApplication::updateSizeLimit;
    const qint64 mib = 1024 * 1024;
    // The peak is a high-water mark that never falls by itself, so what matters is how far the
    // three runs together push it up.
    const qint64 peakBefore = ProcessMemory::peak();
    for (int run = 0; run < 3; ++run) {
        FloodServer server;
        TestApplication app(feed(u"1"_qs, u"Embedded"_qs), server.url(), std::chrono::seconds(5));
        // Stays at -1 until the request reports its fault. The handler then notes how much the
        // server had sent at that moment, which parts the bytes before giving up from those after.
        qint64 sentAtGiveUp = -1;
        connect(app.updateRequest(), &HttpRequest::fault, this,
                [&] { sentAtGiveUp = server.bytesSent(); });
        app.start();
        QTRY_VERIFY_WITH_TIMEOUT(!app.alerts().isEmpty(), 20000);
        QCOMPARE(app.alerts().first().toMap().value(u"title"_qs).toString(), faultTitle);
        QCOMPARE(firstTitle(app.schedule()), u"Embedded"_qs);
        // Counted before the close is noted: what the connection took, all told.
        QTRY_COMPARE(server.closed(), 1);

        // What the connection still took after the fault. If the body were left running until the
        // application is destroyed, this would soon pass the 4 MiB allowed.
        const qint64 after = server.bytesSent() - sentAtGiveUp;
        QVERIFY2(after < 4 * mib, qPrintable(u"%1 bytes sent after giving up"_qs.arg(after)));
        // Up to the limit, and what the connection held on the way.
        QVERIFY2(sentAtGiveUp < limit + FloodServer::inFlight(),
                 qPrintable(u"%1 bytes"_qs.arg(sentAtGiveUp)));
        QCOMPARE(app.updates, 0);
    }
    // Taken after the last run, so memory kept from one run to the next would add up here.
    const qint64 grown = ProcessMemory::peak() - peakBefore;
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(grown < 200 * mib, qPrintable(u"peak grew by %1 MiB"_qs.arg(grown / mib)));
}

void TestApplicationShell::feedsWithinTheSizeLimitFitInMemory_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("taken"); // the first slot's title once taken; empty: the alert

    using namespace HostileFeeds;
    const qint64 limit = 8 * 1024 * 1024; // the figures the README gives, 300 MB below
    // Small enough in bytes, but far too many records. The empty title means that the feed must be
    // refused although its size is allowed.
    QTest::newRow("690,000 empty slots") << emptySlots("2", 690000) << QString();
    // The 4096 bytes held back keep the finished body within the limit, which the test checks
    // before it starts.
    QTest::newRow("20,000 talks in 8 MB") << fullSlots("2", 20000, limit - 4096) << "Full";
    QTest::newRow("one talk of 370,000 speakers") << distinctSpeakers("2", 370000) << QString();
    // The last argument comes to 8,388,608 / 20,000 = 419, less 40, which is 379 for each speaker.
    // What is held back leaves room for the markup around it.
    QTest::newRow("20,000 speakers in 8 MB")
        << distinctSpeakers("2", 20000, int(limit / 20000) - 40) << "Crowd";
    QTest::newRow("20,000 slots and 20,000 speakers in 8 MB")
        << crowdedProgramme("2", 20000, 20000, limit - 4096) << "Crowd";
    QTest::newRow("2,700,000 elements never closed") << unclosed("2", 2700000) << QString();
}

// However a feed the size limit lets in is made, taken or refused, the app stays within a
// stated amount of memory.
void TestApplicationShell::feedsWithinTheSizeLimitFitInMemory()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, taken);
    // A body over the limit would be turned away for its size, and the test would say nothing
    // about the memory its content takes.
    QVERIFY(body.size() <= ProgrammeApplication::updateSizeLimit);

    HostileServer server(HostileServer::Reply::Body, body);
    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), server.url());
    // The peak is started again only now, so that building the body does not count. The body
    // itself is still held and is part of the figure measured.
    if (!ProcessMemory::resetPeak())
        QSKIP("the kernel keeps the peak of resident memory from being started again");
    app.start();
    QTRY_VERIFY_WITH_TIMEOUT(app.updates == 1 || !app.alerts().isEmpty(), 20000);
    const qint64 peak = ProcessMemory::peak();

    // A megabyte of a million bytes, unlike the 1024 × 1024 used for the size limit.
    const qint64 mb = 1000 * 1000;
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(peak < 300 * mb, qPrintable(u"%1 MB resident at the peak"_qs.arg(peak / mb)));
    QCOMPARE(app.updates, taken.isEmpty() ? 0 : 1);
    QCOMPARE(firstTitle(app.schedule()), taken.isEmpty() ? u"Embedded"_qs : taken);
}

// The update the app itself sends, with the limits it is built with: the hostile replies
// above run on a shorter deadline of their own.
void TestApplicationShell::updateRequestLimits()
{
    // The application is never started, so its real update request can be looked at without being
    // sent.
    QuorvexApplication phone;
    QVERIFY(phone.updateRequest());
    QCOMPARE(phone.updateRequest()->maxBodySize(), qint64(8 * 1024 * 1024));
    QCOMPARE(phone.updateRequest()->deadline(), std::chrono::milliseconds(60000));
}

void TestApplicationShell::offlineStartSendsNothing()
{
    // Wi-Fi is down and loopback is up, so this also shows that loopback does not count as a
    // connection. The server has a newer feed ready, which would be taken if it were asked for.
    FixedNetwork::install({{u"wifi"_qs, false}, {u"lo"_qs, true}});
    const QUrl url = serve(200, feed(u"2"_qs, u"Fetched"_qs).toUtf8());
    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), url);
    app.start();
    QTest::qWait(300); // a watch in which a request would arrive: nothing else tells
    QCOMPARE(m_requests, 0);
    QVERIFY(app.alerts().isEmpty());
    QCOMPARE(firstTitle(app.schedule()), u"Embedded"_qs);
}

void TestApplicationShell::unlistableInterfacesCountAsConnected()
{
    // The second argument says that the interfaces could not be listed. That differs from an empty
    // list, which means offline: when the app cannot know, it tries the update.
    FixedNetwork::install({}, false);
    QVERIFY(Mobile::hasConnection());
    const QUrl url = serve(200, feed(u"2"_qs, u"Fetched"_qs).toUtf8());
    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), url);
    app.start();
    QTRY_COMPARE(app.updates, 1);
    QCOMPARE(m_requests, 1);
}

void TestApplicationShell::connectivity_data()
{
    using Interfaces = QList<NetworkInfo::Interface>;
    // The expected values follow from name and state together: an interface that is down never
    // counts, upper and lower case are alike, and of the wired names only en0 and en1 are looked
    // at.
    QTest::addColumn<Interfaces>("interfaces");
    QTest::addColumn<bool>("wifi");
    QTest::addColumn<bool>("mobile");

    QTest::newRow("none") << Interfaces() << false << false;
    QTest::newRow("loopback only") << Interfaces({{"lo", true}}) << false << false;
    QTest::newRow("wifi") << Interfaces({{"wifi", true}}) << true << false;
    QTest::newRow("WIFI in capitals") << Interfaces({{"WIFI", true}}) << true << false;
    QTest::newRow("wifi down") << Interfaces({{"wifi", false}}) << false << false;
    QTest::newRow("en0") << Interfaces({{"en0", true}}) << true << false;
    QTest::newRow("en1") << Interfaces({{"en0", false}, {"en1", true}}) << true << false;
    QTest::newRow("en2 is not looked at") << Interfaces({{"en2", true}}) << false << false;
    QTest::newRow("MOBILE in capitals") << Interfaces({{"MOBILE", true}}) << false << true;
    QTest::newRow("both") << Interfaces({{"mobile", true}, {"wifi", true}}) << true << true;
}

void TestApplicationShell::connectivity()
{
    QFETCH(QList<NetworkInfo::Interface>, interfaces);
    QFETCH(bool, wifi);
    QFETCH(bool, mobile);
    FixedNetwork::install(interfaces);
    QCOMPARE(Mobile::wifiConnected(), wifi);
    QCOMPARE(Mobile::mobileConnected(), mobile);
    QCOMPARE(Mobile::hasConnection(), wifi || mobile);
}

void TestApplicationShell::interfaceNaming()
{
    using P = NetworkInfo::PlatformInterface;
    // Writes each interface as its name with "+" when active and "-" when not, so one list
    // comparison covers names, states and order.
    auto names = [](const QList<NetworkInfo::Interface> &named) {
        QStringList result;
        for (const auto &interface : named)
            result.append(interface.name + (interface.active ? "+" : "-"));
        return result;
    };
    // Wi-Fi and cellular interfaces are given the fixed names that Mobile looks for, wired ones
    // are numbered as en0, en1 and so on, and the others keep their own names. The order of the
    // list does not change.
    QCOMPARE(names(NetworkInfo::named({
                 {"lo", P::Other, true},
                 {"enp3s0", P::Ethernet, true},
                 {"wlan0", P::Wifi, false},
                 {"eth1", P::Ethernet, false},
                 {"rmnet0", P::Cellular, true},
                 {"docker0", P::Other, true},
             })),
             QStringList({"lo+", "en0+", "wifi-", "en1-", "mobile+", "docker0+"}));
    // Idle ports listed before the one in use (as on this build machine) leave it "en0".
    QCOMPARE(names(NetworkInfo::named({
                 {"ifb0", P::Ethernet, false},
                 {"ifb1", P::Ethernet, false},
                 {"eth0", P::Ethernet, true},
             })),
             QStringList({"en1-", "en2-", "en0+"}));
}

void TestApplicationShell::cellularModems_data()
{
    QTest::addColumn<QNetworkInterface::InterfaceType>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("mobile");

    // Modem drivers often report no known type, so these rows rest on the name alone.
    QTest::newRow("Qualcomm modem") << QNetworkInterface::Unknown << "rmnet0" << true;
    QTest::newRow("MediaTek modem") << QNetworkInterface::Unknown << "ccmni0" << true;
    QTest::newRow("wwan") << QNetworkInterface::Unknown << "wwan0" << true;
    QTest::newRow("USB modem") << QNetworkInterface::Unknown << "usb_rmnet1" << true;
    QTest::newRow("packet data") << QNetworkInterface::Unknown << "pdp0" << true;
    QTest::newRow("point-to-point") << QNetworkInterface::Ppp << "ppp0" << true;
    // An unknown type is not enough without a modem's name, and a known type outweighs the name:
    // the wired interface below is not mobile although it starts with rmnet.
    QTest::newRow("unknown, other name") << QNetworkInterface::Unknown << "tun0" << false;
    QTest::newRow("wired") << QNetworkInterface::Ethernet << "rmnet_bridge" << false;
}

void TestApplicationShell::cellularModems()
{
    QFETCH(QNetworkInterface::InterfaceType, type);
    QFETCH(QString, name);
    QFETCH(bool, mobile);

    // The phone's only active interface, besides loopback.
    const auto kind = NetworkInfo::kindOf(type, name);
    FixedNetwork::install(NetworkInfo::named({{u"lo"_qs, NetworkInfo::PlatformInterface::Other, true},
                                              {name, kind, true}}));
    QCOMPARE(Mobile::mobileConnected(), mobile);
    // A wired interface becomes en0 and so counts as a connection without being mobile. The one of
    // unknown kind keeps its name and counts as neither.
    QCOMPARE(Mobile::hasConnection(), mobile || kind == NetworkInfo::PlatformInterface::Ethernet);
}

void TestApplicationShell::iconsForEachDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<int>("size");      // of icons drawn at 24, 48 and 64 pixels
    QTest::addColumn<int>("smallSize"); // of icons drawn at 24 and 48 pixels only

    QTest::newRow("120 dpi") << 120 << 24 << 24;
    QTest::newRow("160 dpi") << 160 << 24 << 24;
    QTest::newRow("240 dpi") << 240 << 48 << 48;
    QTest::newRow("320 dpi") << 320 << 48 << 48;
    // The first density at which the two groups part: icons that have a 64 pixel version use it,
    // the others stay at 48, their largest.
    QTest::newRow("480 dpi") << 480 << 64 << 48;
    QTest::newRow("640 dpi") << 640 << 64 << 48;
}

void TestApplicationShell::iconsForEachDensity()
{
    QFETCH(int, density);
    QFETCH(int, size);
    QFETCH(int, smallSize);

    // The application is built but not started, and the empty address gives it no server to ask.
    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), QUrl());
    ScheduleView view;
    ScheduleDisplay display;
    // One arg() call fills both markers, since they carry the same number: calendar%1x%1 with 48
    // becomes calendar48x48.
    const QList<std::pair<const MultiDensityImage *, QString>> icons = {
        {app.calendar(), u"calendar%1x%1"_qs},        {app.session(), u"sessions%1x%1"_qs},
        {app.speaker(), u"speakers%1x%1"_qs},         {app.twitter(), u"twitter%1x%1"_qs},
        {display.previousIcon(), u"arrowleft%1x%1"_qs}, {display.nextIcon(), u"arrowright%1x%1"_qs},
    };
    for (const auto &[icon, name] : icons) {
        QVERIFY(icon);
        QCOMPARE(icon->sourceFor(density).fileName(), name.arg(size) + u".png"_qs);
    }
    QCOMPARE(view.info()->sourceFor(density).fileName(),
             u"info-white%1x%1.png"_qs.arg(smallSize));
    // The screens' own icons, each drawn at 24 and 48 pixels.
    SessionView session;
    SpeakerView speaker;
    AboutView about;
    TwitterView tweets;
    const QList<std::pair<const MultiDensityImage *, QString>> screenIcons = {
        {session.speaker(), u"speakers%1x%1"_qs}, {speaker.email(), u"email%1x%1"_qs},
        {speaker.twitter(), u"twitter%1x%1"_qs},  {about.email(), u"email%1x%1"_qs},
        {tweets.info(), u"info-white%1x%1"_qs},
    };
    for (const auto &[icon, name] : screenIcons) {
        QVERIFY(icon);
        QCOMPARE(icon->sourceFor(density).fileName(), name.arg(smallSize) + u".png"_qs);
    }
    // An icon shown follows the application's density as it changes, and says so.
    const bool changes = app.runtimeDPI() != density;
    QSignalSpy changed(app.calendar(), &MultiDensityImage::sourceChanged);
    app.setRuntimeDPI(density);
    QCOMPARE(app.calendar()->source(), app.calendar()->sourceFor(density));
    QCOMPARE(changed.count(), changes ? 1 : 0);
}

void TestApplicationShell::tablets_data()
{
    QTest::addColumn<QSizeF>("pixels");
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<bool>("tablet");
    // The longer side decides, from 7 inches on. 840 / 120 is exactly 7 and counts, while 839 /
    // 120 is just below and does not, although the diagonal of that square is nearly 10 inches. A
    // density of 0 means unknown and never makes a tablet.
    QTest::newRow("phone 480x800 at 240") << QSizeF(480, 800) << 240.0 << false;
    QTest::newRow("tablet 600x960 at 120") << QSizeF(600, 960) << 120.0 << true;
    QTest::newRow("exactly 7 inches") << QSizeF(840, 300) << 120.0 << true;
    QTest::newRow("just under 7 inches") << QSizeF(839, 839) << 120.0 << false;
    QTest::newRow("unknown density") << QSizeF(2000, 2000) << 0.0 << false;
}

void TestApplicationShell::tablets()
{
    QFETCH(QSizeF, pixels);
    QFETCH(qreal, dpi);
    QFETCH(bool, tablet);
    QCOMPARE(Mobile::isTablet(pixels, dpi), tablet);
}

void TestApplicationShell::swipesMoveBetweenTabs_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("to");
    // An offset of 1 goes back one tab and -1 goes on to the next, as the content follows the
    // finger. Nothing wraps round: the first tab and the last, index 3, stay where they are.
    QTest::newRow("right from the second") << 1 << 1 << 0;
    QTest::newRow("right on the first") << 0 << 1 << 0;
    QTest::newRow("left from the first") << 0 << -1 << 1;
    QTest::newRow("left on the last") << 3 << -1 << 3;
    QTest::newRow("vertical") << 2 << 0 << 2;
}

void TestApplicationShell::swipesMoveBetweenTabs()
{
    QFETCH(int, from);
    QFETCH(int, offset);
    QFETCH(int, to);
    FixedNetwork::install({});
    TestApplication app(feed(u"1"_qs, u"Embedded"_qs), QUrl());
    app.start();
    app.setSelectedIndex(from);
    // The signal is sent by hand, which leaves the judging of finger movements out of this test;
    // strokes() covers that.
    Q_EMIT app.swipes()->swipe(offset);
    QCOMPARE(app.selectedIndex(), to);
}

void TestApplicationShell::strokes_data()
{
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<int>("offset");
    QTest::newRow("to the right") << QPointF(150, 10) << 200 << 1;
    QTest::newRow("to the left") << QPointF(-150, -20) << 200 << -1;
    // A vertical stroke is still recognised and gives offset 0, which swipesMoveBetweenTabs()
    // shows to leave the tab as it is.
    QTest::newRow("down") << QPointF(10, 200) << 200 << 0;
    QTest::newRow("too short") << QPointF(30, 0) << 100 << int(SwipeRecognizer::NoSwipe);
    QTest::newRow("too slow") << QPointF(200, 0) << 2000 << int(SwipeRecognizer::NoSwipe);
    // With 100 across and 90 down the stroke has no clear direction, so it is not taken as a swipe
    // even though it is long and quick enough.
    QTest::newRow("diagonal") << QPointF(100, 90) << 200 << int(SwipeRecognizer::NoSwipe);
}

void TestApplicationShell::strokes()
{
    QFETCH(QPointF, delta);
    QFETCH(int, milliseconds);
    QFETCH(int, offset);
    QCOMPARE(SwipeRecognizer::classify(delta, milliseconds), offset);
}

// What the app says of its command line where there is no display: help, or the usage for
// a line it cannot take, never an abort in the platform plugin.
void TestApplicationShell::commandLineWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine"); // of stderr, or of stdout when it exits 0

    QTest::newRow("help") << QStringList{u"--help"_qs} << 0 << "Usage: ";
    QTest::newRow("unknown option") << QStringList{u"--bogus"_qs} << 2 << "quorvex: Unknown option 'bogus'";
    QTest::newRow("stray argument") << QStringList{u"schedule.xml"_qs} << 2
                                    << "quorvex: the app takes no arguments, not \"schedule.xml\"";
    QTest::newRow("option without its value") << QStringList{u"--font-scale"_qs} << 2
                                              << "quorvex: Missing value";
    // Qt takes -style and its value off the command line for itself, so the message must name what
    // is left over, not the first word typed.
    QTest::newRow("Qt's own options before a stray one")
        << QStringList{u"-style"_qs, u"Fusion"_qs, u"extra"_qs} << 2
        << "quorvex: the app takes no arguments, not \"extra\"";
}

void TestApplicationShell::commandLineWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The test itself may run on a chosen platform plugin, and the child would inherit that
    // choice. Without all three variables it has no display to fall back on.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(QUORVEX_APP), arguments);
    // Also fails when the program could not be started at all, so a wrong path does not reach the
    // checks below.
    QVERIFY(app.waitForFinished(120000));
    // An abort ends the process by a signal and is reported as a crash, so this is told apart from
    // a mere wrong exit code.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), exitCode);
    // Help that was asked for belongs on standard output; a complaint about the command line goes
    // to standard error. Each row looks only at the stream its exit code calls for.
    const QByteArray said = exitCode == 0 ? app.readAllStandardOutput() : app.readAllStandardError();
    QVERIFY2(said.startsWith(firstLine.toUtf8()), said.constData());
    QVERIFY2(said.contains("Usage: "), said.constData());
}

QTEST_MAIN(TestApplicationShell)
#include "tst_application.moc"
