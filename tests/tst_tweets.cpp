#include "AboutView.h"
#include "FixedNetwork.h"
#include "HoldMeter.h"
#include "HostileServer.h"
#include "HttpRequest.h"
#include "ListCollection.h"
#include "NetworkAccess.h"
#include "ProcessMemory.h"
#include "AtRest.h"
#include "QuickItems.h"
#include "QuietTeardown.h"
#include "TestApplication.h"
#include "TweetFeed.h"
#include "TwitterView.h"
#include "ViewNavigator.h"
#include "WebPicture.h"

#include <QBuffer>
#include <QImage>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

// Plugins linked in statically are registered through these imports; without them the engine would
// not find their QML modules when it loads the window.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

using namespace std::chrono_literals;

namespace {

// Compared word for word with the title and message of the alerts, so a change to the app's
// wording has to be made here too.
const QString failTitle = QStringLiteral("Fail Whale Sighted!");
const QString failMessage
    = QStringLiteral("Twitter is not currently working. No tweets can be displayed.");
const QString offlineTitle = QStringLiteral("No Internet Connection");
const QString offlineMessage = QStringLiteral("You need an internet connection to view tweets.");

// Position of the tab for setSelectedIndex. openTweets checks that the feed became active, so tabs
// put in another order show up there.
const int tweetsTab = 3;

// A reply of the search service with one tweet per author.
QByteArray results(const QStringList &authors)
{
    // results({"ada", "bob"}) gives {"results":[{"from_user":"ada","text":"Hello from
    // ada"},{"from_user":"bob","text":"Hello from bob"}]}. Names go in without escaping, so they
    // must hold no quote or backslash.
    QByteArray tweets;
    for (const QString &author : authors)
        tweets += QByteArray(tweets.isEmpty() ? "" : ",") + R"({"from_user":")" + author.toUtf8()
            + R"(","text":"Hello from )" + author.toUtf8() + "\"}";
    return R"({"results":[)" + tweets + "]}";
}

QStringList authors(const TwitterView *view)
{
    QStringList names;
    if (view && view->feed()->tweets()) {
        for (const QVariant &tweet : *view->feed()->tweets())
            names.append(tweet.toMap().value(u"from_user"_qs).toString());
    }
    return names;
}

// The tweet search service on 127.0.0.1: records every request with the moment it came,
// and answers with the reply set last, or holds requests until the test answers them.
class SearchServer
{
public:
    struct Request
    {
        // Kept encoded, so that a blank sent as %20 or an ampersand sent as %26 can be told from
        // the bare character.
        QString query; // as sent, percent-encoding and all
        QUrlQuery items;
        QString path;
        // Milliseconds on the test's clock, so it compares directly with other requests and with
        // m_clock.elapsed() in the test.
        qint64 at;
    };

    // The clock is held by reference and must outlive the server.
    explicit SearchServer(const QElapsedTimer &clock) : m_clock(clock)
    {
        // The request is recorded before the hold is looked at, so requests also counts those
        // still waiting for an answer.
        m_server.route(
            "/search.json",
            [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                requests.append({request.url().query(QUrl::FullyEncoded), request.query(),
                                 request.url().path(), m_clock.elapsed()});
                if (m_hold) {
                    // Keeping the responder keeps the request open: the client sees no reply until
                    // answer() or fail() writes one. The pointer lets a slot be emptied later
                    // without moving the others.
                    m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
                    return;
                }
                responder.write(m_body, "application/json", m_status);
            });
        // Port 0 has the system pick a free one, so runs side by side do not collide; address() is
        // of use only after this.
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    QUrl address() const { return QUrl(u"http://127.0.0.1:%1"_qs.arg(m_port)); }
    // Applies to requests that come after the call. Those already held get their body from
    // answer() instead.
    void reply(const QByteArray &body,
               QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Ok)
    {
        m_body = body;
        m_status = status;
    }
    // There is no way back to answering at once; init makes a new server for the next test.
    void hold() { m_hold = true; }
    // Counts requests ever held, answered ones too, since their slots stay. After one hold and its
    // answer, the next held request makes this 2.
    int held() const { return int(m_held.size()); }
    // Index 0 is the first request held. Taking the responder out leaves a null slot, so later
    // indices stay put, and an index is good for one call of answer() or fail().
    void answer(int index, const QByteArray &body)
    {
        std::unique_ptr<QHttpServerResponder> responder = std::move(m_held.at(index));
        responder->write(body, "application/json", QHttpServerResponder::StatusCode::Ok);
    }
    void fail(int index)
    {
        std::unique_ptr<QHttpServerResponder> responder = std::move(m_held.at(index));
        responder->write("", "application/json",
                         QHttpServerResponder::StatusCode::ServiceUnavailable);
    }

    QList<Request> requests;

private:
    const QElapsedTimer &m_clock;
    QHttpServer m_server;
    quint16 m_port = 0;
    // A test that sets no reply gets a well-formed one without tweets, which raises no alert.
    QByteArray m_body = results({});
    QHttpServerResponder::StatusCode m_status = QHttpServerResponder::StatusCode::Ok;
    bool m_hold = false;
    std::vector<std::unique_ptr<QHttpServerResponder>> m_held;
};

// Authors' pictures that cannot be had, on 127.0.0.1: every request is noted by its path and
// answered as the kind says, "not found", a body that is no picture, or a body that never
// ends, sent as fast as it is taken.
class PictureServer : public QObject
{
public:
    enum Kind { NotFound, NoPicture, Endless };

    explicit PictureServer(Kind kind) : m_kind(kind)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    QByteArray address(const char *path) const
    {
        return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + path;
    }
    QStringList paths;
    qint64 sent = 0;
    // Connections still open.
    int connected() const
    {
        int open = 0;
        for (const QTcpSocket *socket : findChildren<QTcpSocket *>())
            open += socket->state() == QAbstractSocket::ConnectedState;
        return open;
    }
    // Paths answered with a picture, whatever the kind.
    QHash<QString, QByteArray> pictures;

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray request = socket->readAll();
        if (socket->property("answered").toBool() || !request.contains("\r\n\r\n"))
            return;
        socket->setProperty("answered", true);
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        paths.append(path);
        if (const auto picture = pictures.constFind(path); picture != pictures.cend()) {
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                              + QByteArray::number(picture->size()) + "\r\n\r\n" + *picture);
            return;
        }
        switch (m_kind) {
        case NotFound:
            write(socket, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            break;
        case NoPicture:
            write(socket,
                  "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 6\r\n\r\n"
                  "<html>");
            break;
        case Endless: {
            write(socket, "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n\x1a\n");
            const QByteArray piece(64 * 1024, 'x');
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, piece] {
                if (socket->bytesToWrite() < piece.size())
                    write(socket, piece);
            });
            write(socket, piece);
            break;
        }
        }
    }
    void write(QTcpSocket *socket, const QByteArray &bytes)
    {
        if (socket->state() == QAbstractSocket::ConnectedState)
            sent += socket->write(bytes);
    }

    Kind m_kind;
    QTcpServer m_server;
};

// A reply with one tweet per picture address, each by an author of its own.
QByteArray tweetsWithPictures(const QList<QByteArray> &pictures)
{
    QByteArray tweets;
    for (qsizetype i = 0; i < pictures.size(); ++i)
        tweets += QByteArray(i ? "," : "") + R"({"from_user":"author)" + QByteArray::number(i)
            + R"(","profile_image_url":")" + pictures.at(i) + R"(","text":"Hello"})";
    return R"({"results":[)" + tweets + "]}";
}

// The status of the picture of each row on screen (WebPicture's: 3 is Error).
QList<int> pictureStatuses(QQuickItem *root)
{
    QList<int> statuses;
    for (int i = 0;; ++i) {
        QQuickItem *row = findItem(root, u"tweet%1"_qs.arg(i));
        if (!row)
            return statuses;
        auto *picture = row->property("picture").value<QObject *>();
        statuses.append(picture ? picture->property("status").toInt() : -1);
    }
}

// Replies of about size bytes, up to the cap, built to be slow to read.
QByteArray longTweets(qsizetype size)
{
    // Escapes and letters outside ASCII, past what a tweet keeps, in every tweet.
    const QByteArray text = QByteArray("caf\\u00e9 &amp; \\\"th\\u00e9\\\" \\n ").repeated(100);
    // And past them, what the service says of each tweet: many small values.
    const qsizetype perTweet = (size / TweetFeed::maxTweets - text.size() - 60) / 2;
    QByteArray tweets;
    for (int i = 0; i < TweetFeed::maxTweets; ++i) {
        const QByteArray author = "user" + QByteArray::number(i);
        tweets += QByteArray(i ? "," : "") + R"({"from_user":")" + author + R"(","text":")" + text
            + R"(","entities":[)" + QByteArray("0,").repeated(perTweet) + "0]}";
    }
    return R"({"results":[)" + tweets + "]}";
}

// Values nested depth deep: an array in an array, or an object as the only member of one.
QByteArray nested(bool arrays, int depth)
{
    // nested(true, 3) is [[[]]] and nested(false, 2) is {"a":{"a":0}}. A level costs two bytes as
    // an array and six as an object.
    return arrays ? QByteArray(depth, '[') + QByteArray(depth, ']')
                  : QByteArray(R"({"a":)").repeated(depth) + "0" + QByteArray(depth, '}');
}

// A reply of results that are nested values, as many as fit in size.
QByteArray nestedResults(bool arrays, int depth, qsizetype size)
{
    const QByteArray one = nested(arrays, depth);
    // The 20 covers the 14 bytes around the list, and the last value is taken off because it is
    // added without a comma. With arrays two deep and size 50: 30 / 5 - 1 = 5 values with commas
    // and one without, 43 bytes in all.
    const qsizetype count = (size - 20) / (one.size() + 1) - 1;
    return R"({"results":[)" + (one + ',').repeated(count) + one + "]}";
}

// Replies whose reading the test holds back, so that it ends only when the test says.
QSemaphore s_slowReplyArrived;
// The two semaphores pass control in opposite directions: the reader releases the first to say it
// has begun, the test releases this one to let it go on.
QSemaphore s_slowReplyMayEnd;
// A member of the top-level object, so a marked reply is still good JSON. The hook looks for these
// exact bytes, so a blank after the colon would hide it.
const QByteArray slowMark = R"("slow":true)";

// Runs where replies are read, on a thread of the pool, so blocking here leaves the test and the
// window running. The wait ends after ten seconds at the latest, so a test that stops early cannot
// hang the thread for good.
void holdSlowReply(const QByteArray &reply)
{
    if (!reply.contains(slowMark))
        return;
    s_slowReplyArrived.release();
    s_slowReplyMayEnd.tryAcquire(1, 10000);
}

} // namespace

class TestTweets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase once, and init and cleanup around each row of a test's data, so
    // every row starts with a new server and a new app.
    void initTestCase();
    void init();
    void cleanup();

    void requestAddressAndTitle_data();
    void requestAddressAndTitle();
    void screenDataThatIsNoText_data();
    void screenDataThatIsNoText();
    void offlineActivationOnlyAlerts();
    void tickCadenceAcrossDeactivation();
    void uncoveredFeedIsANewScreenThatSearchesAtOnce();
    void replies_data();
    void replies();
    void rowsShowAuthorPictureAndPlainText();
    void lastReplyToArriveDecides();
    void failures_data();
    void failures();
    void failuresStackOneAlertPerTick();
    void givenUpSearchStopsAtOnce_data();
    void givenUpSearchStopsAtOnce();
    void searchLeavesAMisbehavingServer_data();
    void searchLeavesAMisbehavingServer();
    void failuresAfterTheScreenHasGoneStillAlert();
    void newFeedSearchesEveryMinute();
    void tapOnTweetOpensItsAuthorsFeed();
    void oddTweetsShowWhatTheyHave_data();
    void oddTweetsShowWhatTheyHave();
    void aboutTwitterOnlyWhenNamed();
    void devServerFeedOnAPhone();
    void quietLineInPlaceOfTheList_data();
    void quietLineInPlaceOfTheList();
    void largeRepliesHoldNoWindow_data();
    void largeRepliesHoldNoWindow();
    void readingThatEndsLateShowsNothingStale_data();
    void readingThatEndsLateShowsNothingStale();
    void failedPicturesAreFetchedOnce_data();
    void failedPicturesAreFetchedOnce();
    void picturesOfAScreenShareOneBudget();
    void spentBudgetComesBack();
    void replyAfterItsScreenOrApplicationHasGone_data();
    void replyAfterItsScreenOrApplicationHasGone();

private:
    void load();
    void openTweets();
    // Asks for the screen on top each time, since pushing and popping replace it. Null while
    // another kind of screen, such as AboutView, is on top. A test that keeps the result across a
    // push uses a QPointer, because the covered feed is deleted.
    TwitterView *feed() const
    {
        return qobject_cast<TwitterView *>(m_app->twitterView()->activeView());
    }
    // Null when the scene has no item of that name, which is how tests check that a button or line
    // is absent.
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    // Needs the title item to exist, so it is for use after load().
    QString shownTitle() const { return item(u"viewTitle"_qs)->property("text").toString(); }
    void tap(const QString &name);
    void showAgain(); // another tab, then the Tweets tab again
    void screenshot(const QString &name);

    QElapsedTimer m_clock;
    std::unique_ptr<SearchServer> m_server;
    // How the screens search: the test's server, and ticks only where a test asks for them.
    void setServiceAddress(const QUrl &address)
    {
        useSearch([&](auto &s) { s.address = address; });
    }
    void setTickInterval(std::chrono::milliseconds every)
    {
        useSearch([&](auto &s) { s.interval = every; });
    }
    void setRequestDeadline(std::chrono::milliseconds deadline)
    {
        useSearch([&](auto &s) { s.deadline = deadline; });
    }
    void setReadingHook(void (*hook)(const QByteArray &))
    {
        useSearch([&](auto &s) { s.beforeReading = hook; });
    }
    template <typename Change> void useSearch(Change change)
    {
        change(m_search);
        if (m_app)
            m_app->setTweetSearch(m_search);
    }

    TweetSearch m_search;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here: load() sets it and cleanup() clears it once the engine has gone.
    QQuickWindow *m_window = nullptr;
};

void TestTweets::initTestCase()
{
    // A style can be chosen only before the first Qt Quick Controls are loaded, so this comes
    // ahead of every load().
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void TestTweets::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // A test server may be given a port an earlier one had.
    WebPicture::forgetAll();
    m_clock.start();
    m_server = std::make_unique<SearchServer>(m_clock);
    m_search = {m_server->address()};
    // Ticks only where a test asks for them.
    m_search.interval = 1h;
}

void TestTweets::cleanup()
{
    QuietTeardown teardown;
    m_engine.reset();
    m_app.reset();
    // Replies still on their way find no screen; a watch lets them come before the server
    // goes, as nothing tells of them.
    QTest::qWait(50);
    m_server.reset();
    m_window = nullptr;
    NetworkInfo::setCurrent(nullptr);
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

void TestTweets::load()
{
    // Offline at start-up, so the programme update check stays out of the way.
    FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(fixture("two-days.xml")),
                                              QUrl(u"http://127.0.0.1:9/feed.xml"_qs));
    m_app->setTweetSearch(m_search);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
    FixedNetwork::online();
}

void TestTweets::openTweets()
{
    // Selecting the tab activates the feed within the call, so the checks below need no wait.
    // Whatever the first search should meet has to be in place by now.
    m_app->setSelectedIndex(tweetsTab);
    QVERIFY(feed());
    QVERIFY(feed()->isActive());
}

void TestTweets::showAgain()
{
    // The tab keeps the same feed object, so this adds one search to it without a new screen or
    // waiting for a tick.
    m_app->setSelectedIndex(0);
    QVERIFY(!feed()->isActive());
    m_app->setSelectedIndex(tweetsTab);
    QVERIFY(feed()->isActive());
}

void TestTweets::tap(const QString &name)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(name)), qPrintable(name));
    QVERIFY(waitUntilSettled(m_window));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

void TestTweets::screenshot(const QString &name)
{
    QVERIFY(saveScreenshot(m_window, name));
}

void TestTweets::requestAddressAndTitle_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("title");

    QTest::newRow("the Tweets tab's term") << "qvxlive"
                                           << "q=qvxlive"
                                           << "qvxlive tweets";
    // Only a leading @ gives the form with 's. The rows with the @ inside or after a blank get the
    // plain form, and the @ is sent unescaped in all of them.
    QTest::newRow("handle") << "@handle"
                            << "q=@handle"
                            << "@handle's tweets";
    QTest::newRow("@ inside") << "a@b"
                              << "q=a@b"
                              << "a@b tweets";
    QTest::newRow("empty") << ""
                           << "q="
                           << " tweets";
    // The ampersand has to travel as %26 and the equals sign as %3D, or the service would read a
    // second key named count.
    QTest::newRow("would add a key") << "x&count=999"
                                     << "q=x%26count%3D999"
                                     << "x&count=999 tweets";
    // A bare # would end the query there, and a bare + is commonly read as a blank, so both must
    // be escaped.
    QTest::newRow("fragment, plus, blanks") << "c# and c++"
                                            << "q=c%23%20and%20c%2B%2B"
                                            << "c# and c++ tweets";
    QTest::newRow("percent and question mark") << "100%?"
                                               << "q=100%25%3F"
                                               << "100%? tweets";
    QTest::newRow("blank before the @") << " @x"
                                        << "q=%20@x"
                                        << " @x tweets";
    // The ë is two bytes in UTF-8, C3 and AB, and each is escaped by itself.
    QTest::newRow("outside ASCII") << "Zoë"
                                   << "q=Zo%C3%AB"
                                   << "Zoë tweets";
}

void TestTweets::requestAddressAndTitle()
{
    QFETCH(QString, term);
    QFETCH(QString, query);
    QFETCH(QString, title);
    load();
    openTweets();
    QTRY_COMPARE(m_server->requests.size(), 1);
    if (term != m_app->firstTweets()) {
        // As a speaker's screen or a tapped tweet opens one.
        m_app->twitterView()->pushView(u"TwitterView"_qs, term);
        QTRY_COMPARE(m_server->requests.size(), 2);
    }

    const SearchServer::Request &sent = m_server->requests.last();
    QCOMPARE(sent.path, u"/search.json"_qs);
    QCOMPARE(sent.query, query);
    // The term is the one value of the one key, whatever it holds.
    QCOMPARE(sent.items.queryItems(QUrl::FullyDecoded),
             (QList<std::pair<QString, QString>>{{u"q"_qs, term}}));
    QCOMPARE(feed()->feed()->term(), term);
    QCOMPARE(feed()->title(), title);
    QTRY_COMPARE(shownTitle(), title);
    QVERIFY(m_app->alerts().isEmpty());
}

void TestTweets::screenDataThatIsNoText_data()
{
    QTest::addColumn<QVariant>("data");
    QTest::newRow("nothing") << QVariant();
    QTest::newRow("a number") << QVariant(42);
    // The variant holds no more than the pointer; the test object owns the record, so it outlives
    // the row that uses it.
    QTest::newRow("a record") << QVariant::fromValue<QObject *>(new QObject(this));
}

void TestTweets::screenDataThatIsNoText()
{
    QFETCH(QVariant, data);
    load();
    openTweets();
    QTRY_COMPARE(m_server->requests.size(), 1);
    QVERIFY(m_app->twitterView()->pushView(u"TwitterView"_qs, data));
    // Read as no term at all.
    QTRY_COMPARE(m_server->requests.size(), 2);
    QCOMPARE(m_server->requests.last().query, u"q="_qs);
    QCOMPARE(feed()->title(), u" tweets"_qs);
}

void TestTweets::offlineActivationOnlyAlerts()
{
    setTickInterval(100ms);
    load();
    FixedNetwork::install({});
    openTweets();

    QCOMPARE(m_app->alerts().size(), 1);
    QCOMPARE(m_app->alerts().first().toMap().value(u"title"_qs).toString(), offlineTitle);
    QCOMPARE(m_app->alerts().first().toMap().value(u"message"_qs).toString(), offlineMessage);
    QCOMPARE(feed()->title(), u"qvxlive tweets"_qs);
    QVERIFY(!feed()->feed()->timer()->isActive());

    // The connection comes back: nothing happens until the screen is shown again, as seen
    // over a watch of three ticks.
    FixedNetwork::online();
    QVERIFY(!feed()->feed()->timer()->isActive());
    QTest::qWait(350);
    QCOMPARE(m_server->requests.size(), 0);
    QCOMPARE(m_app->alerts().size(), 1);
    m_app->closeAlert(0);

    showAgain();
    QTRY_COMPARE(m_server->requests.size(), 1);
    QVERIFY(m_app->alerts().isEmpty());
    QTRY_VERIFY(m_server->requests.size() >= 3); // and the ticks are handled now
}

void TestTweets::tickCadenceAcrossDeactivation()
{
    setTickInterval(1000ms);
    load();
    const QPointer<TwitterView> first = [this] {
        openTweets();
        return feed();
    }();
    const qint64 started = m_clock.elapsed();
    QTRY_COMPARE(m_server->requests.size(), 1);

    // The times are what is tested: the screen leaves and comes back at them.
    auto waitUntil = [&](qint64 since) {
        const qint64 left = started + since - m_clock.elapsed();
        if (left > 0)
            QTest::qWait(int(left));
    };
    // Left at 200 ms and shown again at 400 ms: a search at once, and the next tick on the
    // first start's cadence, at a second rather than a second after the return. (A tick
    // that long leaves room for a busy machine's delays.)
    waitUntil(200);
    m_app->setSelectedIndex(0);
    waitUntil(400);
    QVERIFY2(m_clock.elapsed() - started < 750, "the machine is too busy for this timing");
    m_app->setSelectedIndex(tweetsTab);
    QCOMPARE(feed(), first.data()); // the tab kept it
    QTRY_COMPARE(m_server->requests.size(), 2);
    QVERIFY(m_server->requests.at(1).at - m_server->requests.at(0).at < 750);
    QTRY_COMPARE(m_server->requests.size(), 3);
    const qint64 tick = m_server->requests.at(2).at - m_server->requests.at(0).at;
    QVERIFY2(tick >= 750 && tick < 1250, qPrintable(u"tick after %1 ms"_qs.arg(tick)));

    // While another tab is shown, ticks do nothing, and the timer runs on.
    m_app->setSelectedIndex(0);
    const int sent = int(m_server->requests.size());
    QSignalSpy ticks(first->feed()->timer(), &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 2, settleDeadline);
    QCOMPARE(m_server->requests.size(), sent);
    QVERIFY(first->feed()->timer()->isActive());
}

void TestTweets::uncoveredFeedIsANewScreenThatSearchesAtOnce()
{
    setTickInterval(300ms);
    load();
    openTweets();
    const QPointer<TwitterView> first = feed();
    QTRY_COMPARE(m_server->requests.size(), 1);

    m_app->twitterView()->pushView(u"TwitterView"_qs, u"@speaker"_qs);
    QTRY_VERIFY(first.isNull());
    // Only the screen on top searches: the covered one has gone, and its timer with it.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requests.size() >= 3, settleDeadline);
    const qsizetype sent = m_server->requests.size();
    QVERIFY(sent >= 3);
    for (qsizetype i = 1; i < sent; ++i)
        QCOMPARE(m_server->requests.at(i).query, u"q=@speaker"_qs);

    setTickInterval(1h);
    m_app->twitterView()->popView();
    QVERIFY(feed());
    QCOMPARE(feed()->title(), u"qvxlive tweets"_qs);
    QTRY_COMPARE(m_server->requests.size(), sent + 1);
    QCOMPARE(m_server->requests.last().query, u"q=qvxlive"_qs);
}

void TestTweets::replies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("shown"); // authors on screen after the reply

    const QStringList before = {"ada", "bob"};
    const QStringList none;
    QTest::newRow("results empty") << QByteArray(R"({"results":[]})") << none;
    QTest::newRow("results missing") << QByteArray(R"({"completed_in":0.02})") << none;
    QTest::newRow("results null") << QByteArray(R"({"results":null})") << none;
    QTest::newRow("results an object") << QByteArray(R"({"results":{"from_user":"eve"}})") << none;
    QTest::newRow("results a text") << QByteArray(R"({"results":"eve"})") << none;
    QTest::newRow("top level an array") << QByteArray(R"([{"from_user":"eve"}])") << none;
    QTest::newRow("bare number") << QByteArray("42") << none;
    QTest::newRow("bare text") << QByteArray(R"("eve")") << none;
    QTest::newRow("bare null") << QByteArray(" null ") << none;
    QTest::newRow("two bare values") << QByteArray("1,2") << before;
    QTest::newRow("not JSON") << QByteArray("<html><body>Over capacity</body></html>") << before;
    QTest::newRow("cut short") << QByteArray(R"({"results":[{"from_user":"eve")") << before;
    QTest::newRow("empty body") << QByteArray() << before;
    QTest::newRow("tweets of other shapes")
        << QByteArray(R"({"results":[{"text":"no author"},7,{"from_user":["eve"],"text":1},)"
                      R"({"from_user":"carol"}]})")
        << QStringList({"", "carol"});
    QTest::newRow("bytes that are no UTF-8")
        << QByteArray("{\"results\":[{\"from_user\":\"eve\xff\"}]}")
        << QStringList({u"eve\ufffd"_qs});
    QTest::newRow("in the order given")
        << results({"zed", "ada", "mo"}) << QStringList({"zed", "ada", "mo"});
    QStringList many;
    for (int i = 0; i < TweetFeed::maxTweets + 50; ++i)
        many.append(u"user%1"_qs.arg(i));
    QTest::newRow("more than a list on a phone")
        << results(many) << many.first(TweetFeed::maxTweets);
}

void TestTweets::replies()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, shown);
    load();
    m_server->reply(results({"ada", "bob"}));
    openTweets();
    QTRY_COMPARE(authors(feed()), QStringList({"ada", "bob"}));
    QTRY_COMPARE(item(u"tweetList"_qs)->property("count").toInt(), 2);

    m_server->reply(body);
    const ListCollection *previous = feed()->feed()->tweets();
    showAgain();
    QTRY_COMPARE(m_server->requests.size(), 2);
    if (shown == QStringList({"ada", "bob"})) {
        // Nothing tells that a reply has been read and left out: a watch in which it is.
        QTest::qWait(200);
        QCOMPARE(feed()->feed()->tweets(), previous);
    } else {
        QTRY_VERIFY(feed()->feed()->tweets() != previous);
    }
    QCOMPARE(authors(feed()), shown);
    QTRY_COMPARE(item(u"tweetList"_qs)->property("count").toInt(), shown.size());
    QVERIFY(m_app->alerts().isEmpty());
}

void TestTweets::rowsShowAuthorPictureAndPlainText()
{
    load();
    const QByteArray huge(5000, 'x');
    // The search service has no pictures: that address answers "Not Found".
    const QByteArray missing = m_server->address().toString().toUtf8() + "/pictures/cy.png";
    m_server->reply(R"({"results":[{"from_user":"ada","profile_image_url":"file:///etc/hostname",)"
                    R"("text":"<p><b>Keynote</b> at 9 &amp; coffee&nbsp;after</p>"},)"
                    R"({"from_user":"bob","text":")"
                    + huge + R"("},{"from_user":"cy","profile_image_url":")" + missing
                    + R"(","text":"Hi"}]})");
    QSignalSpy requested(NetworkAccess::manager(), &NetworkAccess::requestStarted);
    openTweets();
    QTRY_VERIFY(item(u"tweet1"_qs));
    // The long tweet puts the third below the fold. The list is taken to its end until the
    // third row is made: where the end is moves as the rows above are laid out.
    QQuickItem *list = item(u"tweetList"_qs);
    const auto thirdMade = [&] {
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        return item(u"tweet2"_qs) != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(thirdMade(), 5 * 60 * 1000);
    // A picture that cannot be had leaves the bird, and says nothing (any warning fails).
    QTRY_VERIFY(requested.contains(QVariantList{QUrl(QString::fromUtf8(missing))}));
    // Rows above may still be laid out anew on a busy machine, taking the third out of view.
    const auto thirdPicture = [&] {
        const QQuickItem *picture
            = thirdMade() ? findItem(item(u"tweet2"_qs), u"tweetPicture"_qs) : nullptr;
        return picture ? picture->property("status").toInt() : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(thirdPicture(), 0, 5 * 60 * 1000);

    QQuickItem *row = item(u"tweet0"_qs);
    QCOMPARE(findItem(row, u"tweetLabel"_qs)->property("text").toString(), u"ada"_qs);
    QCOMPARE(findItem(row, u"tweetMessage"_qs)->property("text").toString(),
             u"Keynote at 9 & coffee after"_qs);
    // A picture address from a reply never reaches the phone's own files.
    QCOMPARE(findItem(row, u"tweetPicture"_qs)->property("source").toUrl(), QUrl());
    QVERIFY(findItem(row, u"tweetPicturePlaceholder"_qs));
    QCOMPARE(findItem(row, u"tweetPicture"_qs)->width(), 48.0);
    QCOMPARE(findItem(row, u"tweetPicture"_qs)->height(), 48.0);
    // Picture and text start at the top of the row.
    QQuickItem *message = findItem(item(u"tweet1"_qs), u"tweetMessage"_qs);
    QQuickItem *placeholder = findItem(item(u"tweet1"_qs), u"tweetPicturePlaceholder"_qs);
    QCOMPARE(placeholder->mapToScene({0, 0}).y(),
             findItem(item(u"tweet1"_qs), u"tweetLabel"_qs)->mapToScene({0, 0}).y());
    QVERIFY(message->height() > 4 * placeholder->height());
    QCOMPARE(message->property("text").toString().size(), TweetFeed::maxTextLength);
}

void TestTweets::lastReplyToArriveDecides()
{
    load();
    m_server->hold();
    openTweets();
    QTRY_COMPARE(m_server->held(), 1);
    showAgain();
    QTRY_COMPARE(m_server->held(), 2);

    // The second search is answered first, with bob, and the first one after it, with ada. The
    // list follows the order of arrival, not the order of sending.
    m_server->answer(1, results({"bob"}));
    QTRY_COMPARE(authors(feed()), QStringList({"bob"}));
    // The earlier request answers last, while the screen is not shown: it still decides.
    m_app->setSelectedIndex(0);
    m_server->answer(0, results({"ada"}));
    QTRY_COMPARE(authors(feed()), QStringList({"ada"}));
    QVERIFY(m_app->alerts().isEmpty());
}

void TestTweets::failures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("server error") << "500";
    QTest::newRow("nothing listening") << "unreachable";
    QTest::newRow("reply over the size cap") << "huge";
    QTest::newRow("reply that never comes") << "held";
    QTest::newRow("reply that trickles on and on") << "trickle";
}

void TestTweets::failures()
{
    QFETCH(QString, kind);
    load();
    if (kind == u"500") {
        m_server->reply("{\"error\":\"over capacity\"}",
                        QHttpServerResponder::StatusCode::InternalServerError);
    } else if (kind == u"unreachable") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        setServiceAddress(QUrl(u"http://127.0.0.1:%1"_qs.arg(closed.serverPort())));
    } else if (kind == u"huge") {
        QByteArray body = results({"ada"});
        body.insert(body.size() - 2,
                    ",{\"text\":\"" + QByteArray(TweetFeed::maxReplySize, 'x') + "\"}");
        m_server->reply(body);
    } else {
        setRequestDeadline(300ms);
        m_server->hold();
    }
    // A byte every 50 ms: never silent for long, never done.
    QTcpServer trickling;
    QTimer drip;
    if (kind == u"trickle") {
        setRequestDeadline(400ms);
        QVERIFY(trickling.listen(QHostAddress::LocalHost, 0));
        setServiceAddress(QUrl(u"http://127.0.0.1:%1"_qs.arg(trickling.serverPort())));
        connect(&trickling, &QTcpServer::newConnection, &drip, [&] {
            QTcpSocket *socket = trickling.nextPendingConnection();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                          "Content-Length: 100000\r\n\r\n{\"results\":[");
            connect(&drip, &QTimer::timeout, socket, [socket] { socket->write(" "); });
            drip.start(50);
        });
    }
    openTweets();

    QTRY_COMPARE(m_app->alerts().size(), 1);
    QCOMPARE(m_app->alerts().first().toMap().value(u"title"_qs).toString(), failTitle);
    QCOMPARE(m_app->alerts().first().toMap().value(u"message"_qs).toString(), failMessage);
    QCOMPARE(feed()->feed()->tweets(), nullptr);
    QTRY_VERIFY(item(u"alert0"_qs));
}

void TestTweets::failuresStackOneAlertPerTick()
{
    setTickInterval(150ms);
    load();
    m_server->reply("", QHttpServerResponder::StatusCode::ServiceUnavailable);
    openTweets();
    QTRY_VERIFY(m_server->requests.size() >= 3);
    QTRY_COMPARE(m_app->alerts().size(), m_server->requests.size());
    QTRY_VERIFY(item(u"alert2"_qs));

    // Once the screen is left, the alerts stop coming: a search on its way when it was left
    // is told by the next tick, and the two after it tell of nothing.
    QSignalSpy ticks(feed()->feed()->timer(), &QTimer::timeout);
    m_app->setSelectedIndex(0);
    QVERIFY(ticks.wait(settleDeadline));
    QTRY_COMPARE_WITH_TIMEOUT(m_app->alerts().size(), m_server->requests.size(), settleDeadline);
    const qsizetype shown = m_app->alerts().size();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, settleDeadline);
    QVERIFY(waitUntilSettled(m_window));
    QCOMPARE(m_app->alerts().size(), shown);
    for (const QVariant &alert : m_app->alerts())
        QCOMPARE(alert.toMap().value(u"title"_qs).toString(), failTitle);
}

void TestTweets::givenUpSearchStopsAtOnce_data()
{
    QTest::addColumn<qint64>("total");
    QTest::newRow("endless") << qint64(0);
    QTest::newRow("50 MB") << qint64(50'000'000);
}

// A search reply far over the size cap, sent as fast as the connection takes it, for three
// searches: each fails at the cap and its connection is closed, so the server can send
// little more, and memory is not left holding what came.
void TestTweets::givenUpSearchStopsAtOnce()
{
    QFETCH(qint64, total);
    const qint64 mib = 1024 * 1024;
    FloodServer server(total, "application/json");
    setServiceAddress(server.url({}));
    load();
    const qint64 peakBefore = ProcessMemory::peak();
    for (int run = 0; run < 3; ++run) {
        if (run == 0)
            openTweets();
        else
            showAgain();
        QTRY_COMPARE_WITH_TIMEOUT(m_app->alerts().size(), run + 1, 20000);
        QCOMPARE(m_app->alerts().last().toMap().value(u"title"_qs).toString(), failTitle);
        const qint64 sentAtGiveUp = server.bytesSent(run);
        // Counted before the close is noted: what the connection took, all told.
        QTRY_COMPARE(server.closed(), run + 1);
        const qint64 sent = server.bytesSent(run);
        QVERIFY2(sent - sentAtGiveUp < 4 * mib,
                 qPrintable(u"%1 bytes sent after giving up"_qs.arg(sent - sentAtGiveUp)));
        // Up to the cap, and what the connection held on the way.
        QVERIFY2(sent < TweetFeed::maxReplySize + FloodServer::inFlight(),
                 qPrintable(u"%1 bytes"_qs.arg(sent)));
    }
    QCOMPARE(server.connections(), 3);
    const qint64 grown = ProcessMemory::peak() - peakBefore;
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(grown < 200 * mib, qPrintable(u"peak grew by %1 MiB"_qs.arg(grown / mib)));
    QVERIFY(!feed()->feed()->tweets() || feed()->feed()->tweets()->length() == 0);
}

void TestTweets::searchLeavesAMisbehavingServer_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("redirect");
    using Case = MisbehavingServer::Case;
    QTest::newRow("redirect to an endless body") << int(Case::EndlessBody) << true;
    QTest::newRow("redirect to a drip") << int(Case::Drip) << true;
    QTest::newRow("redirect to a gzip bomb") << int(Case::GzipChunked) << true;
    QTest::newRow("endless headers") << int(Case::EndlessHeaders) << false;
    QTest::newRow("100 Continue storm") << int(Case::InterimStorm) << false;
}

// The Tweets tab's search against a server that misbehaves: the fail whale within the
// deadline, the connections closed by then, and little more than the 2 MB a reply may take
// sent.
void TestTweets::searchLeavesAMisbehavingServer()
{
    QFETCH(int, kind);
    QFETCH(bool, redirect);
    MisbehavingServer server(MisbehavingServer::Case(kind), redirect);
    setServiceAddress(server.url().adjusted(QUrl::RemovePath));
    setRequestDeadline(1500ms);
    load();
    QElapsedTimer clock;
    clock.start();
    openTweets();
    QTRY_COMPARE_WITH_TIMEOUT(m_app->alerts().size(), 1, 5000);
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_app->alerts().first().toMap().value(u"title"_qs).toString(), failTitle);
    QTRY_COMPARE(server.closed(), redirect ? 2 : 1);
    QVERIFY2(server.closedAfter() < 2500, qPrintable(QString::number(server.closedAfter())));
    const qint64 sent = server.bytesSent();
    QVERIFY2(sent < 2 * 1024 * 1024 + FloodServer::inFlight(), qPrintable(QString::number(sent)));
    // And no new connection follows, over a watch: nothing else tells of one.
    QTest::qWait(100);
    QCOMPARE(server.bytesSent(), sent);
}

// A search's failure is told over whatever is in front when it comes, though the screen
// that sent it has gone: covered by another feed, or left with Back.
void TestTweets::failuresAfterTheScreenHasGoneStillAlert()
{
    load();
    m_server->hold();
    openTweets();
    QTRY_COMPARE(m_server->held(), 1);
    // Goes null when the feed is deleted, which proves that the failure below has no screen left
    // to belong to.
    const QPointer<TwitterView> first = feed();
    m_app->twitterView()->pushView(u"TwitterView"_qs, u"@speaker"_qs);
    QTRY_COMPARE(m_server->held(), 2);
    QTRY_VERIFY(first.isNull());

    m_server->fail(0);
    QTRY_COMPARE(m_app->alerts().size(), 1);
    QCOMPARE(m_app->alerts().first().toMap().value(u"title"_qs).toString(), failTitle);
    QTRY_VERIFY(item(u"alert0"_qs));
    tap(u"alertOk"_qs);
    QTRY_VERIFY(m_app->alerts().isEmpty());

    const QPointer<TwitterView> second = feed();
    tap(u"backButton"_qs);
    QTRY_COMPARE(m_app->twitterView()->length(), 1);
    QTRY_VERIFY(second.isNull());
    // Request 0 was the tab's first feed, 1 the speaker's, and 2 is the tab's feed made anew by
    // going back. So fail(1) belongs to a screen that has gone, and the answer to 2 still fills
    // the list.
    QTRY_COMPARE(m_server->held(), 3);
    m_server->fail(1);
    QTRY_COMPARE(m_app->alerts().size(), 1);
    QCOMPARE(m_app->alerts().first().toMap().value(u"message"_qs).toString(), failMessage);
    QTRY_VERIFY(item(u"alert0"_qs));
    m_server->answer(2, results({"ada"}));
    QTRY_COMPARE(authors(feed()), QStringList({"ada"}));
}

void TestTweets::newFeedSearchesEveryMinute()
{
    setTickInterval(TweetSearch().interval); // the app's own
    load();
    openTweets();
    QCOMPARE(feed()->feed()->timer()->interval(), 60000);
    QVERIFY(!feed()->feed()->timer()->isSingleShot());
    QVERIFY(feed()->feed()->timer()->isActive());
    m_app->twitterView()->pushView(u"TwitterView"_qs, u"@speaker"_qs);
    QCOMPARE(feed()->feed()->term(), u"@speaker"_qs);
    QCOMPARE(feed()->feed()->timer()->interval(), 60000);
}

void TestTweets::oddTweetsShowWhatTheyHave_data()
{
    QTest::addColumn<QByteArray>("tweet"); // the one result of the reply
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("message");
    QTest::newRow("no author and a text that is no text")
        << QByteArray(R"({"from_user":null,"text":{"p":"Hi"}})") << false << QString() << QString();
    QTest::newRow("no author and markup only")
        << QByteArray(R"({"text":"<p> </p>"})") << false << QString() << QString();
    QTest::newRow("no author") << QByteArray(R"({"from_user":null,"text":"Anonymous"})") << true
                               << QString() << u"Anonymous"_qs;
    QTest::newRow("an author and no text")
        << QByteArray(R"({"from_user":"eve","text":7})") << true << u"eve"_qs << QString();
    QTest::newRow("blanks and paragraph ends around the text")
        << QByteArray(R"({"from_user":"eve","text":"
 <p>Keynote at 9</p>

"})") << true
        << u"eve"_qs << u"Keynote at 9"_qs;
}

// A tweet shows what it has, and its row opens a feed only where there is an author; a
// tweet with nothing to show is left out.
void TestTweets::oddTweetsShowWhatTheyHave()
{
    QFETCH(QByteArray, tweet);
    QFETCH(bool, shown);
    QFETCH(QString, label);
    QFETCH(QString, message);
    load();
    m_server->reply(R"({"results":[)" + tweet + "]}");
    openTweets();
    ViewNavigator *tab = m_app->twitterView();
    if (!shown) {
        QTRY_COMPARE(textOf(item(u"emptyList"_qs)), u"No tweets for qvxlive"_qs);
        QVERIFY(!item(u"tweet0"_qs));
        return;
    }
    QTRY_VERIFY(item(u"tweet0"_qs));
    QCOMPARE(textOf(findItem(item(u"tweet0"_qs), u"tweetLabel"_qs)), label);
    QCOMPARE(textOf(findItem(item(u"tweet0"_qs), u"tweetMessage"_qs)), message);
    // A row that opens nothing does not answer a tap as though it would.
    QCOMPARE(item(u"tweet0"_qs)->isEnabled(), !label.isEmpty());
    tap(u"tweet0"_qs);
    if (label.isEmpty()) {
        QVERIFY(waitUntilSettled(m_window));
        QCOMPARE(tab->length(), 1);
    } else {
        QTRY_COMPARE(tab->length(), 2);
        QCOMPARE(feed()->viewData().toString(), label);
    }
}

void TestTweets::tapOnTweetOpensItsAuthorsFeed()
{
    load();
    m_server->reply(R"({"results":[{"from_user":"ada","text":"Hi"},{"text":"Anonymous"}]})");
    openTweets();
    ViewNavigator *tab = m_app->twitterView();
    QTRY_VERIFY(item(u"tweet1"_qs));
    QVERIFY(!item(u"backButton"_qs)); // the tab's first screen has nowhere to go back to

    tap(u"tweet1"_qs);
    QVERIFY(waitUntilSettled(m_window));
    QCOMPARE(tab->length(), 1);

    tap(u"tweet0"_qs);
    QTRY_COMPARE(tab->length(), 2);
    QCOMPARE(feed()->viewData().toString(), u"ada"_qs);
    QTRY_COMPARE(shownTitle(), u"ada tweets"_qs);
    QTRY_COMPARE(m_server->requests.size(), 2);
    QCOMPARE(m_server->requests.last().query, u"q=ada"_qs);

    tap(u"backButton"_qs);
    QTRY_COMPARE(tab->length(), 1);
    QTRY_COMPARE(shownTitle(), u"qvxlive tweets"_qs);
    QTRY_COMPARE(m_server->requests.size(), 3);
    QCOMPARE(m_server->requests.last().query, u"q=qvxlive"_qs);
    QTRY_VERIFY(!item(u"backButton"_qs));
}

void TestTweets::aboutTwitterOnlyWhenNamed()
{
    load();
    openTweets();
    QTRY_COMPARE(shownTitle(), u"qvxlive tweets"_qs);
    QVERIFY(!item(u"infoButton"_qs));
    QVERIFY(!item(u"menuButton"_qs));
    feed()->showAboutTwitter(); // and nothing to open does no harm
    QCOMPARE(m_app->twitterView()->length(), 1);

    // Named while the feed shows: the feed on screen offers it at once.
    m_app->setAboutTwitterView(u"AboutView"_qs);
    QTRY_VERIFY(item(u"infoButton"_qs));
    m_app->twitterView()->pushView(u"TwitterView"_qs, u"@speaker"_qs);
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->twitterView()->length(), 3);
    QVERIFY(qobject_cast<AboutView *>(m_app->twitterView()->activeView()));
    QCOMPARE(m_app->selectedIndex(), tweetsTab);

    m_app->twitterView()->popView();
    tap(u"menuButton"_qs);
    QTRY_VERIFY(m_app->menuOpen());
    tap(u"menuItem0"_qs);
    QTRY_COMPARE(m_app->twitterView()->length(), 3);
    QVERIFY(qobject_cast<AboutView *>(m_app->twitterView()->activeView()));
}

void TestTweets::devServerFeedOnAPhone()
{
    QProcess server;
    const auto stop = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished();
    });
    server.start(QStringLiteral(QUORVEX_DEVSERVER),
                 {u"--port"_qs, u"0"_qs, QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml")});
    QVERIFY(server.waitForReadyRead(10000));
    const QRegularExpressionMatch serving
        = QRegularExpression(u"http://127\\.0\\.0\\.1:(\\d+)"_qs)
              .match(QString::fromUtf8(server.readAllStandardOutput()));
    QVERIFY(serving.hasMatch());
    setServiceAddress(QUrl(u"http://127.0.0.1:"_qs + serving.captured(1)));

    load();
    openTweets();
    QTRY_VERIFY(feed()->feed()->tweets() && feed()->feed()->tweets()->length() >= 6);
    QTRY_VERIFY(item(u"tweet3"_qs));
    // The pictures the server has arrive; an author without one keeps the placeholder.
    int placeholders = 0;
    for (int row = 0; row < 4; ++row) {
        QQuickItem *tweet = item(u"tweet%1"_qs.arg(row));
        QQuickItem *picture = findItem(tweet, u"tweetPicture"_qs);
        const QObject *fetch = tweet->property("picture").value<QObject *>();
        QVERIFY(fetch);
        // Fetched or given up on, as the author has a picture or not.
        QTRY_VERIFY(fetch->property("status").toInt() != 1 /* WebPicture.Loading */);
        if (fetch->property("status").toInt() != 2 /* WebPicture.Ready */) {
            QCOMPARE(picture->property("source").toUrl(), QUrl());
            ++placeholders;
        } else {
            QTRY_COMPARE(picture->property("status").toInt(), 1 /* Image.Ready */);
        }
    }
    QCOMPARE(placeholders, 1);
    screenshot(u"tweets"_qs);
    // A bar without buttons is as high as one with a back button.
    const qreal listTop = item(u"tweetList"_qs)->mapToScene({0, 0}).y();

    // Shown and between ticks, the window draws nothing more, as seen over a watch, once
    // the pictures of the rows below have come too.
    for (int row = 0; QQuickItem *tweet = item(u"tweet%1"_qs.arg(row)); ++row) {
        const QObject *fetch = tweet->property("picture").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(!fetch || fetch->property("status").toInt() != 1, settleDeadline);
    }
    QVERIFY(waitUntilAtRest(*m_app, m_window));
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    QTest::qWait(600);
    QCOMPARE(frames.count(), 0);

    const QString author = authors(feed()).first();
    tap(u"tweet0"_qs);
    QTRY_COMPARE(m_app->twitterView()->length(), 2);
    QTRY_VERIFY(feed()->feed()->tweets() && feed()->feed()->tweets()->length() > 0);
    for (const QString &name : authors(feed()))
        QCOMPARE(name, author);
    QTRY_VERIFY(item(u"tweet0"_qs));
    QCOMPARE(item(u"tweetList"_qs)->mapToScene({0, 0}).y(), listTop);
    screenshot(u"tweets-author"_qs);

    // Pictures on their way fail quietly with the window gone, before the server goes.
    m_engine.reset();
    m_app.reset();
}

void TestTweets::quietLineInPlaceOfTheList_data()
{
    QTest::addColumn<QString>("term"); // pushed over the tab's own feed, or none
    QTest::addColumn<bool>("held");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line"); // none when the list shows tweets
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("alerts");

    const int ok = int(QHttpServerResponder::StatusCode::Ok);
    QTest::newRow("first search on its way")
        << QString() << true << QByteArray() << ok << "Loading tweets…" << 0 << 0;
    QTest::newRow("a reply without tweets")
        << QString() << false << results({}) << ok << "No tweets for qvxlive" << 0 << 0;
    QTest::newRow("a handle without tweets")
        << "@priyar" << false << results({}) << ok << "No tweets for @priyar" << 0 << 0;
    QTest::newRow("a reply with tweets")
        << QString() << false << results({"ada", "bob"}) << ok << QString() << 2 << 0;
    // The alert says why; the line stays once it is closed.
    QTest::newRow("the service fails") << QString() << false << QByteArray("down") << 503
                                       << "Tweets could not be loaded" << 0 << 1;
    QTest::newRow("a reply that is no JSON")
        << QString() << false << QByteArray("<html>Over capacity</html>") << ok
        << "Tweets could not be loaded" << 0 << 0;
}

void TestTweets::quietLineInPlaceOfTheList()
{
    QFETCH(QString, term);
    QFETCH(bool, held);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, line);
    QFETCH(int, rows);
    QFETCH(int, alerts);
    load();
    m_server->reply(results({}));
    if (!term.isEmpty()) {
        openTweets();
        QTRY_COMPARE(m_server->requests.size(), 1);
        QTRY_COMPARE(textOf(item(u"emptyList"_qs)), u"No tweets for qvxlive"_qs);
    }
    if (held)
        m_server->hold();
    m_server->reply(body, QHttpServerResponder::StatusCode(status));
    if (term.isEmpty())
        openTweets();
    else
        m_app->twitterView()->pushView(u"TwitterView"_qs, term);
    const qsizetype searches = term.isEmpty() ? 1 : 2;
    QTRY_COMPARE(m_server->requests.size(), searches);
    if (held)
        QTRY_COMPARE(m_server->held(), 1);
    QTRY_COMPARE(m_app->alerts().size(), alerts);
    QVERIFY(waitUntilSettled(m_window));

    QQuickItem *list = item(u"tweetList"_qs);
    QTRY_COMPARE(list->property("count").toInt(), rows);
    if (line.isEmpty()) {
        QVERIFY(!item(u"emptyList"_qs));
        return;
    }
    // The line stands where the rows would, at the top of the list, all of it on show.
    QQuickItem *quiet = item(u"emptyList"_qs);
    QVERIFY(quiet);
    QTRY_COMPARE_WITH_TIMEOUT(textOf(quiet), line, settleDeadline); // the reply read
    QVERIFY(waitUntilSettled(m_window));
    QVERIFY(!quiet->property("truncated").toBool());
    const QRectF listBox = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    const QRectF lineBox = quiet->mapRectToScene(QRectF(0, 0, quiet->width(), quiet->height()));
    QVERIFY(listBox.contains(lineBox));
    QVERIFY(lineBox.top() < listBox.top() + 80);
    if (alerts > 0)
        m_app->closeAlert(0);
    screenshot(u"tweets-"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    if (held)
        m_server->answer(0, results({"ada"}));
    if (held)
        QTRY_VERIFY(!item(u"emptyList"_qs));
}

void TestTweets::largeRepliesHoldNoWindow_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line"); // none when the list shows tweets
    QTest::addColumn<int>("alerts");

    const qsizetype cap = TweetFeed::maxReplySize;
    const QString broken = u"Tweets could not be loaded"_qs;
    QTest::newRow("100 long tweets near the cap")
        << longTweets(cap - 100) << TweetFeed::maxTweets << QString() << 0;
    // As deep as a JSON reader goes, and as many as fit; deeper is no JSON.
    QTest::newRow("arrays nested near the cap")
        << nestedResults(true, 1000, cap - 100) << 0 << u"No tweets for qvxlive"_qs << 0;
    // Tweets with neither an author nor a text: nothing to show.
    QTest::newRow("objects nested near the cap")
        << nestedResults(false, 1000, cap - 100) << 0 << u"No tweets for qvxlive"_qs << 0;
    QTest::newRow("arrays nested too deep") << nested(true, int(cap / 2) - 100) << 0 << broken << 0;
    QTest::newRow("one text of 2 MB") << '"' + QByteArray("\\u00e9").repeated((cap - 2) / 6) + '"'
                                      << 0 << u"No tweets for qvxlive"_qs << 0;
    QTest::newRow("results one text of 2 MB")
        << R"({"results":")" + QByteArray(cap - 20, 'x') + "\"}" << 0 << u"No tweets for qvxlive"_qs
        << 0;
    QByteArray overCap = longTweets(cap - 100);
    overCap += QByteArray(cap + 1 - overCap.size(), ' ');
    QTest::newRow("just past the cap") << overCap << 0 << broken << 1;
}

// However a reply near the cap is built, the window's thread goes on drawing while it is
// read; only the finished list is made there.
void TestTweets::largeRepliesHoldNoWindow()
{
    QFETCH(QByteArray, body);
    QFETCH(int, rows);
    QFETCH(QString, line);
    QFETCH(int, alerts);
    QVERIFY(body.size() <= TweetFeed::maxReplySize || alerts == 1);
    load();
    m_server->reply(body);
    QVERIFY(waitUntilAtRest(*m_app, m_window));

    HoldMeter held;
    openTweets();
    QTRY_COMPARE(m_server->requests.size(), 1);
    if (rows > 0)
        QTRY_COMPARE_WITH_TIMEOUT(item(u"tweetList"_qs)->property("count").toInt(), rows, 10000);
    else
        QTRY_COMPARE_WITH_TIMEOUT(textOf(item(u"emptyList"_qs)), line, 10000);
    QVERIFY(waitUntilAtRest(*m_app, m_window)); // and nothing else follows
    held.stop();

    QCOMPARE(m_app->alerts().size(), alerts);
    if (alerts > 0)
        QCOMPARE(m_app->alerts().first().toMap().value(u"title"_qs).toString(), failTitle);
    if (rows > 0 && !authors(feed()).last().isEmpty()) {
        QCOMPARE(authors(feed()).last(), u"user99"_qs);
        const QString text = feed()->feed()->tweets()->at(0).toMap().value(u"text"_qs).toString();
        QCOMPARE(text.size(), TweetFeed::maxTextLength);
        QVERIFY(text.startsWith(u"café &amp; \"thé\" \n"_qs));
    }
    if (HoldMeter::tellsTheAppsOwn)
        QVERIFY2(held.longest() < 50, qPrintable(u"held for %1 ms"_qs.arg(held.longest())));
}

void TestTweets::readingThatEndsLateShowsNothingStale_data()
{
    QTest::addColumn<bool>("screenGoes"); // else a later reply arrives while it is read
    QTest::newRow("a later reply arrived") << false;
    QTest::newRow("the screen has gone") << true;
}

// An earlier reply whose reading ends after a later reply was shown, or after its screen
// went, shows nothing anywhere.
void TestTweets::readingThatEndsLateShowsNothingStale()
{
    QFETCH(bool, screenGoes);
    // The later reply is read while the earlier one is held back.
    QThreadPool *const pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(std::max(threads, 2));
    setReadingHook(holdSlowReply);
    const auto restore = qScopeGuard([&] {
        s_slowReplyMayEnd.release();
        pool->waitForDone();
        setReadingHook(nullptr);
        pool->setMaxThreadCount(threads);
        s_slowReplyArrived.tryAcquire(s_slowReplyArrived.available());
        s_slowReplyMayEnd.tryAcquire(s_slowReplyMayEnd.available());
    });
    load();
    m_server->hold();
    openTweets();
    QTRY_COMPARE(m_server->held(), 1);
    const QPointer<TwitterView> first = feed();
    m_server->answer(0, R"({"results":[{"from_user":"ada","text":"Stale"}],)" + slowMark + "}");
    QTRY_COMPARE(s_slowReplyArrived.available(), 1);

    if (screenGoes) {
        m_app->twitterView()->pushView(u"TwitterView"_qs, u"@speaker"_qs);
        QTRY_VERIFY(first.isNull());
    } else {
        showAgain();
    }
    QTRY_COMPARE(m_server->held(), 2);
    m_server->answer(1, results({"bob"}));
    QTRY_COMPARE(authors(feed()), QStringList({"bob"}));

    s_slowReplyMayEnd.release();
    pool->waitForDone();
    QVERIFY(waitUntilSettled(m_window)); // what the slow reading handed over, handled
    QCOMPARE(authors(feed()), QStringList({"bob"}));
    QVERIFY(m_app->alerts().isEmpty());
    if (screenGoes) {
        tap(u"backButton"_qs);
        QTRY_COMPARE(m_server->held(), 3);
        QVERIFY(!feed()->feed()->tweets());
        m_server->answer(2, results({"carol"}));
        QTRY_COMPARE(authors(feed()), QStringList({"carol"}));
    }
}

void TestTweets::failedPicturesAreFetchedOnce_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("not found") << int(PictureServer::NotFound);
    QTest::newRow("no picture") << int(PictureServer::NoPicture);
    QTest::newRow("never ends") << int(PictureServer::Endless);
}

// The list is made anew by every refresh, and each row asks for its author's picture: an
// address that could not be had is asked for once, however often its rows are made again,
// and two rows of one address share one request.
void TestTweets::failedPicturesAreFetchedOnce()
{
    QFETCH(int, kind);
    PictureServer pictures{PictureServer::Kind(kind)};
    setTickInterval(100ms);
    load();
    m_server->reply(tweetsWithPictures({pictures.address("/a.png"), pictures.address("/b.png"),
                                        pictures.address("/c.png"), pictures.address("/a.png")}));
    openTweets();
    QTRY_COMPARE_WITH_TIMEOUT(pictureStatuses(m_window->contentItem()), QList<int>(4, 3), 60000);
    // Refreshes after the failures make the rows again.
    const qsizetype searches = m_server->requests.size();
    QTRY_VERIFY(m_server->requests.size() >= searches + 3);
    QTRY_COMPARE(pictureStatuses(m_window->contentItem()), QList<int>(4, 3));
    QStringList asked = pictures.paths;
    asked.sort();
    QCOMPARE(asked, QStringList({"/a.png", "/b.png", "/c.png"}));
}

// However many pictures a screen's rows ask for, they take no more bytes between them than
// the screen's budget (set small here), what the connections held on the way aside.
void TestTweets::picturesOfAScreenShareOneBudget()
{
    const qint64 budget = 1024 * 1024;
    WebPicture::setScreenBytes(budget);
    const auto restore = qScopeGuard([] { WebPicture::setScreenBytes(0); });
    PictureServer pictures(PictureServer::Endless);
    load();
    QList<QByteArray> addresses;
    for (int i = 0; i < 6; ++i)
        addresses.append(pictures.address("/picture") + QByteArray::number(i));
    m_server->reply(tweetsWithPictures(addresses));
    openTweets();
    QTRY_COMPARE_WITH_TIMEOUT(pictureStatuses(m_window->contentItem()), QList<int>(6, 3), 60000);
    // Given up, the pictures' connections are closed: the server sends no more.
    QTRY_COMPARE_WITH_TIMEOUT(pictures.connected(), 0, settleDeadline);
    QFile wmem(u"/proc/sys/net/ipv4/tcp_wmem"_qs);
    qint64 buffers = 16 * 1024 * 1024;
    if (wmem.open(QIODevice::ReadOnly))
        buffers = wmem.readAll().simplified().split(' ').last().toLongLong() + 2 * 1024 * 1024;
    qInfo("%lld bytes sent to %lld connections", pictures.sent, qint64(pictures.paths.size()));
    QVERIFY2(
        pictures.sent < budget + buffers,
        qPrintable(u"%1 bytes to %2 connections"_qs.arg(pictures.sent).arg(pictures.paths.size())));
}

// A screen left open long after its budget went on a picture that never ends shows the
// pictures of later tweets once the budget has come back (over a time set short here).
void TestTweets::spentBudgetComesBack()
{
    WebPicture::setScreenBytes(1024 * 1024);
    WebPicture::setScreenRefill(2s);
    const auto restore = qScopeGuard([] {
        WebPicture::setScreenBytes(0);
        WebPicture::setScreenRefill({});
    });
    PictureServer pictures{PictureServer::Endless};
    QImage square(48, 48, QImage::Format_RGB32);
    square.fill(Qt::darkCyan);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    square.save(&png, "PNG");
    pictures.pictures.insert(u"/later.png"_qs, png.data());
    setTickInterval(100ms);
    load();
    m_server->reply(tweetsWithPictures({pictures.address("/endless.png")}));
    openTweets();
    QTRY_COMPARE_WITH_TIMEOUT(pictureStatuses(m_window->contentItem()), QList<int>{3}, 60000);
    m_server->reply(
        tweetsWithPictures({pictures.address("/endless.png"), pictures.address("/later.png")}));
    QTRY_COMPARE_WITH_TIMEOUT(pictureStatuses(m_window->contentItem()), QList<int>({3, 2}), 60000);
}

void TestTweets::replyAfterItsScreenOrApplicationHasGone_data()
{
    QTest::addColumn<bool>("screenGoes");
    QTest::addColumn<bool>("applicationGoes");
    QTest::addColumn<bool>("answered"); // or failed
    for (const bool answered : {true, false}) {
        const char *outcome = answered ? "tweets" : "a failure";
        QTest::addRow("%s after the screen has gone", outcome) << true << false << answered;
        QTest::addRow("%s after the application has gone", outcome) << false << true << answered;
        QTest::addRow("%s after both have gone", outcome) << true << true << answered;
    }
}

// A search's outcome that arrives once its feed, or the application its screen belonged to,
// has gone (a screen let go of is deleted later, and its feed with it; an application goes
// at the end of the run) reaches only what is still there. Under the sanitizers a delivery
// to what has gone is a failure.
void TestTweets::replyAfterItsScreenOrApplicationHasGone()
{
    QFETCH(bool, screenGoes);
    QFETCH(bool, applicationGoes);
    QFETCH(bool, answered);
    FixedNetwork::online();
    auto app = std::make_unique<TestApplication>(QString::fromUtf8(fixture("two-days.xml")),
                                                 QUrl(u"http://127.0.0.1:9/feed.xml"_qs));
    auto feed = std::make_unique<TweetFeed>();
    feed->setSearch(m_search);
    feed->setTerm(u"qvxlive"_qs);
    m_server->hold();
    feed->start();
    QTRY_COMPARE(m_server->held(), 1);

    if (screenGoes)
        feed.reset();
    if (applicationGoes)
        app.reset();
    if (answered)
        m_server->answer(0, results({"ada"}));
    else
        m_server->fail(0);
    // The request goes once it has told its outcome; the reading of tweets ends after it.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<HttpRequest *>().isEmpty());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    if (feed && answered) {
        QTRY_VERIFY(feed->tweets());
        QCOMPARE(feed->tweets()->length(), 1);
        QCOMPARE(feed->tweets()->at(0).toMap().value(u"from_user"_qs).toString(), u"ada"_qs);
    }
    if (app)
        QTRY_COMPARE(app->alerts().size(), answered ? 0 : 1);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc makes for it is included
// after it; without that the program would not link.
QTEST_MAIN(TestTweets)
#include "tst_tweets.moc"
