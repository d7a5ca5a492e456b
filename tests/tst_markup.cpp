/*
 * Runs the app's window on a held feed update and a local web server, and checks that markup put
 * into one feed or tweet field reaches the screen as plain characters. A data row gives the field,
 * the markup and the places that must show it; the test builds feed and tweet from that, then
 * walks the lists, session, menu, speaker and tweet screens, gathering in one list where the
 * markup was seen. At the end the places must be covered, the server must have had no request but
 * tweet searches, and an inotify watch must have seen nobody open a real picture. Servers, app and
 * engine are rebuilt for each row.
 */
#include "Clock.h"
#include "FixedNetwork.h"
#include "HeldReply.h"
#include "ListCollection.h"
#include "QuickItems.h"
#include "QuietTeardown.h"
#include "Session.h"
#include "Speaker.h"
#include "TestApplication.h"
#include "ViewNavigator.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/inotify.h>
#include <unistd.h>

// Refers to the statically linked QML plugins so that the linker keeps them. The macro declares a
// function defined elsewhere, so it has to stand outside the unnamed namespace.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));

// A web server on 127.0.0.1 that notes the path of every request. It answers the tweet
// search with the tweets the test gives, and everything else with "not found".
class RecordingServer : public QObject
{
public:
    // Port 0 lets the system pick a free port, so url() and port() mean something only once this
    // has run.
    RecordingServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Sockets start as children of m_server; here they pass to this object and live as
                // long as it does, so a pointer used as a key in m_requests is not reused by a
                // later socket.
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            }
        });
    }

    QUrl url() const { return QUrl(u"http://127.0.0.1:%1"_qs.arg(m_server.serverPort())); }
    quint16 port() const { return m_server.serverPort(); }

    QByteArray tweets;
    QStringList paths;

private:
    // Runs at each arrival of data, which may be only part of a request: the pieces are gathered
    // per socket until the blank line that ends the headers. The "answered" mark keeps later data
    // from adding a second path or reply.
    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_requests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        // The second word of the request line: "GET /x.png HTTP/1.1" gives "/x.png", query
        // included. value(1) yields an empty path if there is no second word.
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        paths.append(path);
        const bool search = path.startsWith(u"/search.json");
        const QByteArray body = search ? tweets : QByteArray("not found");
        socket->write(QByteArray(search ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                      + "Content-Type: " + (search ? "application/json" : "text/plain")
                      + "\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the bytes still waiting have been written, so the reply is not cut
        // short.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

// The ampersand must go first: "a<b" becomes "a&lt;b", but replacing it last would turn that into
// "a&amp;lt;b".
QString xmlEscaped(QString text)
{
    return text.replace(u'&', u"&amp;"_qs)
        .replace(u'<', u"&lt;"_qs)
        .replace(u'>', u"&gt;"_qs)
        .replace(u'"', u"&quot;"_qs);
}

// Whether a text item draws its text as markup rather than as the characters it holds.
bool drawnAsMarkup(const QQuickItem *text)
{
    // AutoText decides by content, so the same guess is made here; the other formats apart from
    // PlainText count as markup whatever the text holds.
    const int format = text->property("textFormat").toInt();
    if (format == Qt::AutoText)
        return Qt::mightBeRichText(text->property("text").toString());
    return format != Qt::PlainText;
}

// Climbs from the item itself through its visual parents; empty if none of them has a name.
QString nameOf(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (!item->objectName().isEmpty())
            return item->objectName();
    }
    return {};
}

} // namespace

class TestMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void feedTextsAreDrawnAsWritten_data();
    void feedTextsAreDrawnAsWritten();

private:
    // Every text on screen that holds markup: none may draw it as markup. The places (the
    // nearest named item) that show it are added to shown.
    void checkScreen(const QString &markup, QStringList &shown);
    // Null while no such item exists, which the test also uses to wait for items to go away.
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    void tap(const QString &name);

    std::unique_ptr<HeldReply> m_updates;
    std::unique_ptr<RecordingServer> m_server;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestMarkup::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void TestMarkup::init()
{
    // Holds for one test function run only, hence its place in init; the pattern matches any
    // message, so a single QML warning fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_updates = std::make_unique<HeldReply>();
    m_server = std::make_unique<RecordingServer>();
}

void TestMarkup::cleanup()
{
    // Collects warnings from the teardown below. The engine goes before the app its window was
    // loaded with, and the app before the servers whose addresses it was given. The check comes
    // last because a failing QVERIFY2 returns at once and would leave the clock and network set
    // for the next row.
    QuietTeardown teardown;
    m_engine.reset();
    m_app.reset();
    m_updates.reset();
    m_server.reset();
    m_window = nullptr;
    Clock::setNow({});
    NetworkInfo::setCurrent(nullptr);
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

void TestMarkup::tap(const QString &name)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(name)), qPrintable(name));
    // The position is taken only after things have settled; an item still moving would be clicked
    // where it no longer is.
    QVERIFY(waitUntilSettled(m_window));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

void TestMarkup::checkScreen(const QString &markup, QStringList &shown)
{
    // Walks the item tree with a list used as a stack. A hidden item is dropped with its whole
    // subtree, since children of a hidden item are not visible either.
    QList<QQuickItem *> items{m_window->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeLast();
        if (!item->isVisible())
            continue;
        items.append(item->childItems());
        if (!item->inherits("QQuickText"))
            continue;
        const QString text = item->property("text").toString();
        // Looks for the markup inside the text rather than for equality, as a label may join the
        // field with other words.
        if (!text.contains(markup))
            continue;
        QVERIFY2(!drawnAsMarkup(item), qPrintable(nameOf(item) + u": "_qs + text));
        shown.append(nameOf(item));
    }
}

void TestMarkup::feedTextsAreDrawnAsWritten_data()
{
    QTest::addColumn<QString>("field");
    // Where the field shows, by the name of its item (or the nearest named one).
    QTest::addColumn<QStringList>("places");
    const QList<std::pair<const char *, QStringList>> fields = {
        {"TITLE", {"slotMessage", "sessionTitle", "talkTitle"}},
        {"ROOM", {"slotLabel", "sessionPlace", "talkWhen"}},
        {"NAME", {"slotMessage", "sessionSpeakers", "speakerName", "menuItem0"}},
        {"STREAM", {"sessionStream"}},
        {"HANDLE", {"speakerHandle"}},
        {"AUTHOR", {"tweetLabel", "viewTitle"}},
    };
    // PROBE and PORT are filled in by the test, since neither the picture nor the server exists
    // when the rows are made.
    const QList<std::pair<const char *, QString>> markups = {
        {"bold", u"<b>BOLD</b>"_qs},
        {"a local file", u"<img src=\"file://PROBE\">"_qs},
        {"a web picture", u"<img src=\"http://127.0.0.1:PORT/x.png\"> picture"_qs},
    };
    for (const auto &[field, places] : fields) {
        for (const auto &[name, markup] : markups)
            QTest::addRow("%s, %s", field, name)
                << QString::fromLatin1(field) + u'=' + markup << places;
    }
}

// A newer feed, and tweets, whose texts hold markup: every screen that shows them shows the
// markup as the characters it is, opens no file it names and fetches no picture it names.
void TestMarkup::feedTextsAreDrawnAsWritten()
{
    QFETCH(QString, field);
    QFETCH(QStringList, places);
    // Only the first equals sign separates field from markup; the picture markups hold another
    // after src, which section keeps. The markup must be read before field is shortened.
    QString markup = field.section(u'=', 1);
    field = field.section(u'=', 0, 0);

    // A picture of the phone's own, watched for anyone opening it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString probe = dir.filePath(u"probe.png"_qs);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Saved before the watch is added, so that writing the picture raises no event of its own.
    QVERIFY(picture.save(probe));
    // Without IN_NONBLOCK the read at the end would hang in the good case, when there is no event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { close(watch); });
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(probe).constData(), IN_OPEN | IN_ACCESS)
            >= 0);
    markup.replace(u"PROBE"_qs, probe).replace(u"PORT"_qs, QString::number(m_server->port()));

    const QMap<QString, QString> plain
        = {{u"TITLE"_qs, u"Markup talk"_qs}, {u"ROOM"_qs, u"Room 1"_qs},
           {u"NAME"_qs, u"Ada Mwangi"_qs},   {u"STREAM"_qs, u"Mobile"_qs},
           {u"HANDLE"_qs, u"ada"_qs},        {u"AUTHOR"_qs, u"qvxfan"_qs}};
    QString feed = QString::fromUtf8(fixture("markup.xml"));
    // The keys are also the placeholders in the fixture. Only the field under test gets the
    // markup, escaped so that the XML parser hands back the original characters.
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        feed.replace(it.key(), xmlEscaped(it.key() == field ? markup : it.value()));
    const QJsonObject tweet{{u"from_user"_qs, field == u"AUTHOR" ? markup : plain[u"AUTHOR"_qs]},
                            {u"text"_qs, u"Hello"_qs}};
    // No xmlEscaped for the tweet: QJsonDocument does the quoting JSON needs.
    m_server->tweets = QJsonDocument(QJsonObject{{u"results"_qs, QJsonArray{tweet}}}).toJson();

    Clock::setNow(thursday);
    FixedNetwork::online();
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(fixture("two-days.xml")),
                                              m_updates->url(), std::chrono::minutes(1));
    m_app->setTweetSearch({m_server->url()});
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
    // The app starts on the two-day feed; the newer one is handed over once its request is
    // waiting, and the screens are looked at only after the update has been counted.
    QTRY_COMPARE(m_updates->waiting(), 1);
    m_updates->answer(feed.toUtf8());
    QTRY_COMPARE(m_app->updates, 1);

    QStringList shown;
// A failed check inside checkScreen returns from that function only, so the macro asks for the
// failure and leaves the test itself.
#define CHECK_SCREEN()                                                                             \
    do {                                                                                           \
        checkScreen(markup, shown);                                                                \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)
    // The three lists.
    for (int tab = 0; tab < 3; ++tab) {
        m_app->setSelectedIndex(tab);
        QTRY_VERIFY(item(QStringList{u"slot0"_qs, u"session0"_qs, u"speaker0"_qs}.at(tab)));
        CHECK_SCREEN();
    }
    // The session screen, its menu, and the speaker's screen.
    m_app->setSelectedIndex(0);
    ViewNavigator *tab = m_app->scheduleTab();
    QObject *session = m_app->sessions()->at(0).value<QObject *>();
    QVERIFY(tab->pushView(u"SessionView"_qs, QVariant::fromValue(session)));
    QTRY_VERIFY(item(u"sessionTitle"_qs));
    CHECK_SCREEN();
    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem0"_qs));
    CHECK_SCREEN();
    m_app->closeMenu();
    QTRY_VERIFY(!item(u"menuItem0"_qs));
    QObject *speaker = qobject_cast<Session *>(session)->speakers()->at(0).value<QObject *>();
    QVERIFY(tab->pushView(u"SpeakerView"_qs, QVariant::fromValue(speaker)));
    QTRY_VERIFY(item(u"talkTitle"_qs));
    CHECK_SCREEN();
    // The tweets, and the feed of their author.
    m_app->setSelectedIndex(3);
    QTRY_VERIFY(item(u"tweet0"_qs));
    CHECK_SCREEN();
    tap(u"tweet0"_qs);
    // The tap opens a second view on top of the tweets, so a length of 2 tells that the author's
    // feed is there.
    QTRY_COMPARE(m_app->twitterView()->length(), 2);
    QTRY_VERIFY(item(u"tweet0"_qs));
    CHECK_SCREEN();

#undef CHECK_SCREEN
    // Without this a row would pass even if its markup never reached the screen.
    for (const QString &place : std::as_const(places))
        QVERIFY2(shown.contains(place), qPrintable(place + u" not among "_qs + shown.join(u' ')));
    // Nothing was asked of the web but the tweets (a picture of a text is asked for as the
    // text is laid out; a watch once it is lets such a request arrive, as nothing else would
    // tell of it).
    QVERIFY(waitUntilSettled(m_window));
    QTest::qWait(200);
    // Keeps the paths that do not begin with the search path; a request for "/x.png" would stay in
    // the list and fail the row.
    const QStringList asked = m_server->paths.filter(QRegularExpression(u"^(?!/search\\.json)"_qs));
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join(u' ')));
    // Room for the event and a file name. The size matters: read also gives -1 when the buffer is
    // too small for an event, which would look the same as no event.
    char event[sizeof(inotify_event) + 256];
    QCOMPARE(read(watch, event, sizeof event), -1); // the phone's picture was never opened
}

QTEST_MAIN(TestMarkup)
#include "tst_markup.moc"
