/*
 * Drives the app in its own process and checks what its accessibility tree tells a screen reader.
 * Two data-driven tests share show(), which builds the window, marks three sessions as changed and
 * opens the wanted screen. One then runs a Python client that dumps the tree as JSON, which is
 * flattened to a list of nodes and checked for roles, names, geometric order and expected texts.
 * The other keeps a listening client running while a notice is raised, and waits for the matching
 * event. The app's event loop has to keep turning while either client works, so waits on them go
 * through Qt Test's polling helpers.
 */
#include "Alert.h"
#include "AppWindow.h"
#include "HeldReply.h"
#include "ScreenWalk.h"
#include "Scheduled.h"
#include "Session.h"
#include "SessionView.h"
#include "SlotsView.h"
#include "SpeakerView.h"
#include "ViewNavigator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML module is dropped by the linker unless something refers to its plugin,
// which these two imports do.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

// The app as a screen reader reads it: its real window, walked through the accessibility
// bus by a client of its own (tests/screenreader.py), in the test's own D-Bus session.
class TestScreenReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Qt Test pairs a slot with its _data slot by name and runs the test once for each row.
    void everyScreenReadsInOrder_data();
    void everyScreenReadsInOrder();
    void shownNoticesAreAnnounced_data();
    void shownNoticesAreAnnounced();

private:
    // The app on the given screen, at 10:30 on the first day, after a newer programme has
    // marked a talk of each kind.
    std::unique_ptr<AppWindow> show(const QString &screen, int width);

    // A member rather than a local of show(), so that it outlives the window that show() returns.
    HeldReply m_tweets;
};

namespace {

// The expected rows rest on this clock: at 10:30 the 10:00 AM talk reads "Now" and the 02:00 PM
// one "Next".
const QDateTime duringTheFirstTalks(QDate(2012, 11, 1), QTime(10, 30));

struct Node
{
    // The tree is kept as a flat list, parents before their children, so depth alone tells who
    // belongs to whom.
    int depth;
    QString role, name;
    QRect box;
};

// Returns the nodes in reading order, or an empty list if the client fails, runs over five minutes
// or prints nothing that parses as a JSON array.
QList<Node> readTree(qint64 pid)
{
    // QProcess::waitForFinished() would block the very loop that has to answer the client, and
    // both would wait until the timeout.
    QProcess reader;
    reader.start(QStringLiteral(QUORVEX_SYSTEM_PYTHON),
                 {QStringLiteral(QUORVEX_SOURCE_DIR "/tests/screenreader.py"), u"tree"_qs,
                  QString::number(pid)});
    // The app answers the reader from its event loop, which runs meanwhile.
    if (!QTest::qWaitFor([&reader] { return reader.state() == QProcess::NotRunning; }, 5 * 60 * 1000)
        || reader.exitCode() != 0) {
        // init() turns warnings into failures, so this line alone fails the running test and puts
        // the client's error text in the log.
        qWarning("screenreader.py: %s", reader.readAllStandardError().constData());
        return {};
    }
    QList<Node> nodes;
    for (const QJsonValue &value :
         QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
        // A key missing from the object reads as 0 or an empty string rather than as an error.
        const QJsonObject node = value.toObject();
        nodes.append({node[u"depth"].toInt(), node[u"role"].toString(), node[u"name"].toString(),
                      QRect(node[u"x"].toInt(), node[u"y"].toInt(), node[u"width"].toInt(),
                            node[u"height"].toInt())});
    }
    return nodes;
}

// Gives the role|name form used by the expected lists, with line breaks escaped so that one node
// stays on one line of a report.
QString spoken(const Node &node)
{
    // replace() edits in place, hence the copy of the const node's name.
    return node.role + u'|' + QString(node.name).replace(u'\n', u"\\n"_qs);
}

QString listing(const QList<Node> &nodes)
{
    QStringList lines;
    for (const Node &node : nodes)
        lines.append(QString(node.depth * 2, u' ') + spoken(node));
    return lines.join(u'\n');
}

// The roles a user works, and the containers that a screen reader names as it enters them.
bool needsAName(const QString &role)
{
    // Roles outside this list, such as "label", may have an empty name without being reported.
    static const QStringList named
        = {u"push button"_qs,  u"page tab"_qs,      u"list item"_qs, u"menu item"_qs,
           u"link"_qs,         u"entry"_qs,         u"text"_qs,      u"check box"_qs,
           u"radio button"_qs, u"toggle button"_qs, u"combo box"_qs, u"slider"_qs,
           u"tool bar"_qs,     u"page tab list"_qs, u"alert"_qs};
    return named.contains(role);
}

// What lies over the screen rather than in it, read after it.
bool overlays(const QString &role)
{
    return role == u"alert" || role == u"menu" || role == u"popup menu" || role == u"window"
        || role == u"dialog";
}

// Each object after its sibling reads as the eye goes: lower down, or in a column to the
// right of it (a row's next control, the screen beside a list).
void checkOrder(const QList<Node> &nodes, QStringList &problems)
{
    // The pointers lead into the caller's list, which must stay unchanged during the walk. Nodes
    // at depth 64 or deeper have no slot here and are passed over.
    QList<const Node *> previous(64, nullptr); // the last sibling seen at each depth
    int skipBelow = -1; // inside an overlay, which has an order of its own
    for (const Node &node : nodes) {
        // An overlay at depth 3 hides the nodes after it at depth 4 and more. The first node at
        // depth 3 or less ends the skipping and is examined itself.
        if (skipBelow >= 0 && node.depth > skipBelow)
            continue;
        skipBelow = -1;
        if (node.depth >= previous.size())
            continue;
        // A new node starts a new subtree. Without this reset its first child would be compared
        // with the last child of an earlier parent.
        for (qsizetype deeper = node.depth + 1; deeper < previous.size(); ++deeper)
            previous[deeper] = nullptr;
        if (overlays(node.role)) {
            // The overlay is not stored as a sibling, so the node after it is compared with the
            // one before it.
            skipBelow = node.depth;
            continue;
        }
        const Node *before = previous[node.depth];
        const int slack = 2;
        // Both conditions must hold. After a box at 0,100 that is 100 wide, right() is 99: a node
        // at 50,60 is reported, as 60 < 98 and 50 < 97. One at 97,60 passes as the next column,
        // and one at 50,98 passes as level within the slack.
        if (before && node.box.top() < before->box.top() - slack
            && node.box.left() < before->box.right() - slack)
            problems.append(QStringLiteral("%1 at %2,%3 is read after %4 at %5,%6")
                                .arg(spoken(node))
                                .arg(node.box.left())
                                .arg(node.box.top())
                                .arg(spoken(*before))
                                .arg(before->box.left())
                                .arg(before->box.top()));
        // Stored even when just reported, so each sibling is measured against its direct
        // predecessor only.
        previous[node.depth] = &node;
    }
}


} // namespace

void TestScreenReader::initTestCase()
{
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // A failure here makes Qt Test leave out the test functions altogether.
    QVERIFY2(QGuiApplication::platformName() == u"xcb",
             "runs in a real window: QT_QPA_PLATFORM=xcb, under xvfb-run and dbus-run-session");
}

void TestScreenReader::init()
{
    // Qt Test forgets this setting after each test function, so it is set again here, before each
    // data row, and not once in initTestCase().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Returns null once a check has failed, so callers must test the result before using it.
std::unique_ptr<AppWindow> TestScreenReader::show(const QString &screen, int width)
{
    auto app
        = std::make_unique<AppWindow>(duringTheFirstTalks, "detail-screens.xml", QSize(width, 640));
    // The QVERIFY family returns without a value, which would not compile in a function that
    // returns a pointer. The void lambda gives those returns a place to go, and
    // currentTestFailed() afterwards tells whether one was taken.
    [&] {
        QVERIFY(app->window);
        QVERIFY(QTest::qWaitForWindowExposed(app->window));
        QTRY_VERIFY(!app->item(QStringLiteral("splashScreen")));
        QTRY_VERIFY(app->item(QStringLiteral("slot1")));
        // Each kind carries different details: a moved talk its old time and place, a changed one
        // its earlier speakers, a new one neither.
        const QList<std::tuple<QString, Session::Change, QString, QStringList>> changes
            = {{u"Registration"_qs, Session::Change::Moved, u"Thursday 07:30 AM in Foyer"_qs, {}},
               {u"Three-speaker panel"_qs, Session::Change::Changed, {}, {u"Dee Okafor"_qs}},
               {u"Book signing"_qs, Session::Change::New, {}, {}}};
        for (const auto &[title, change, was, speakers] : changes) {
            Session *session = sessionTitled(*app, title);
            QVERIFY2(session, qPrintable(title));
            session->setChange(change, was, speakers);
        }
        // The expected rows begin with these marks, so the tree must not be read before one is on
        // screen.
        QTRY_VERIFY(app->item(QStringLiteral("changeBadge")));

        openScreen(*app, screen, m_tweets);
        // A check that fails inside openScreen() returns only from there, so the failure has to be
        // looked up here.
        if (QTest::currentTestFailed())
            return;
        if (screen == u"session")
            QTRY_VERIFY(app->item(QStringLiteral("sessionWas")));
    }();
    if (QTest::currentTestFailed())
        return {};
    return app;
}

void TestScreenReader::everyScreenReadsInOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("width");
    // What is read, in this order among the rest: role, then the start of the name.
    QTest::addColumn<QStringList>("reads");

    // Follows the page content in the rows below; where an alert is up, the alert comes after it.
    const QStringList tabs
        = {u"page tab list|Tabs"_qs, u"page tab|Schedule"_qs, u"page tab|Sessions"_qs,
           u"page tab|Speakers"_qs, u"page tab|Tweets"_qs};
    // The doubled backslash leaves a literal \n in the text, which the test turns into a line
    // break before matching.
    const QStringList rows
        = {u"list item|Moved\\n08:00 AM in Foyer\\nRegistration"_qs,
           u"list item|Now\\nChanged\\n10:00 AM in Room 1\\nThree-speaker panel\\nAda Mwangi"_qs,
           u"list item|Next\\nNew\\n02:00 PM in Foyer\\nBook signing"_qs};
    const QStringList scheduleBar = {u"tool bar|Schedule"_qs, u"push button|About Quorvex"_qs,
                                     u"push button|More options"_qs};
    const QStringList header
        = {u"push button|Previous day"_qs, u"label|Thursday"_qs, u"push button|Next day"_qs};
    QTest::newRow("schedule") << "schedule" << 360 << scheduleBar + header + rows + tabs;
    QTest::newRow("schedule menu") << "menu" << 360 << QStringList{u"menu item|About Quorvex"_qs};
    QTest::newRow("about") << "about" << 360
                           << QStringList{u"tool bar|Quorvex"_qs, u"push button|Back"_qs} + tabs;
    // Matching skips objects that are not listed, so a row may leave parts out, as this one does
    // with the day header.
    QTest::newRow("alert") << "alert" << 360
                           << scheduleBar + rows + tabs
            + QStringList{u"alert|Schedule may be out of date"_qs,
                          u"label|Schedule may be out of date"_qs, u"label|Unable to check"_qs,
                          u"push button|OK"_qs};
    // The first speaker is listed twice on purpose. A matched object is used up, so the last entry
    // needs a second button of that name after the "Speakers" label.
    const QStringList session = {u"tool bar|Session"_qs,
                                 u"push button|Back"_qs,
                                 u"push button|Ada Mwangi"_qs,
                                 u"push button|Bo Lindqvist"_qs,
                                 u"push button|Chidi Okafor"_qs,
                                 u"push button|More options"_qs,
                                 u"label|Three-speaker panel"_qs,
                                 u"label|Thursday 10:00 AM in Room 1"_qs,
                                 u"label|Listed before: Dee Okafor"_qs,
                                 u"push button|Talks of the Mobile stream"_qs,
                                 u"push button|What runs in Room 1"_qs,
                                 u"label|Three views on shipping"_qs,
                                 u"label|Speakers"_qs,
                                 u"push button|Ada Mwangi"_qs};
    QTest::newRow("session") << "session" << 360 << session + tabs;
    QTest::newRow("room") << "room" << 360
                          << QStringList{u"tool bar|Room 1"_qs, u"push button|Back"_qs,
                                         u"list item|Now\\nChanged\\nThursday 10:00 AM in Room 1"
                                         u"\\nThree-speaker panel"_qs}
            + tabs;
    QTest::newRow("speaker") << "speaker" << 360
                             << QStringList{u"tool bar|Speaker"_qs, u"push button|Back"_qs,
                                            u"label|Ada Mwangi"_qs}
            + tabs;
    QTest::newRow("sessions tab") << "tab1" << 360
                                  << QStringList{u"tool bar|Sessions"_qs,
                                                 u"text|Search sessions"_qs,
                                                 u"tool bar|Streams"_qs,
                                                 u"push button|Flex stream"_qs,
                                                 u"push button|Mobile stream"_qs,
                                                 u"push button|Other stream"_qs,
                                                 u"list item|Ada's solo talk"_qs}
            + tabs;
    QTest::newRow("speakers tab") << "tab2" << 360
                                  << QStringList{u"tool bar|Speakers"_qs,
                                                 u"text|Search speakers"_qs,
                                                 u"list item|Ada Mwangi"_qs}
            + tabs;
    QTest::newRow("tweets tab offline")
        << "tab3" << 360
        << QStringList{u"tool bar|qvxlive tweets"_qs, u"label|Tweets could not be loaded"_qs} + tabs
            + QStringList{u"alert|No Internet Connection"_qs, u"push button|OK"_qs};
    QTest::newRow("tweet feed") << "tweets" << 360
                                << QStringList{u"tool bar|qvxlive tweets"_qs,
                                               u"list item|qvx_org\\nDoors open"_qs}
            + tabs;
    // Wide: the list on the left, then the session it opened.
    QTest::newRow("session beside the schedule")
        << "session" << 1024
        << QStringList{u"tool bar|Schedule"_qs, u"tool bar|Session"_qs} + header + rows
            + QStringList{u"label|Three-speaker panel"_qs, u"label|Listed before: Dee Okafor"_qs}
            + tabs;
}

void TestScreenReader::everyScreenReadsInOrder()
{
    QFETCH(QString, screen);
    QFETCH(int, width);
    QFETCH(QStringList, reads);
    auto app = show(screen, width);
    QVERIFY(app);
    // The app lives in the test's own process, so the client is pointed at this process id.
    const QList<Node> nodes = readTree(QCoreApplication::applicationPid());
    QVERIFY2(!nodes.isEmpty(), "nothing read from the accessibility bus");
    const QString tree = listing(nodes);

    // Problems are gathered rather than failed one by one, so a single run reports them all along
    // with the tree.
    QStringList problems;
    for (const Node &node : nodes) {
        if (node.role == u"unknown" || node.role == u"invalid")
            problems.append(spoken(node) + QStringLiteral(": no role"));
        if (needsAName(node.role) && node.name.trimmed().isEmpty())
            problems.append(spoken(node) + QStringLiteral(": no name"));
    }
    checkOrder(nodes, problems);

    // The expected texts, in order, each the start of what one object says.
    qsizetype at = 0;
    for (const QString &expected : std::as_const(reads)) {
        // The role ends at the first bar, and the name is all that follows. "list item|Next\nNew"
        // gives the role "list item" and a name of two lines.
        const QString role = expected.section(u'|', 0, 0);
        const QString name = expected.section(u'|', 1).replace(u"\\n"_qs, u"\n"_qs);
        // The position only moves forward: after a match at node 5 the next text is sought from
        // node 6, so a text read too early counts as missing.
        while (at < nodes.size()
               && !(nodes.at(at).role == role && nodes.at(at).name.startsWith(name)))
            ++at;
        if (at == nodes.size()) {
            // The search has used up the nodes, so later texts would fail too; only the first is
            // reported.
            problems.append(expected + QStringLiteral(": not read in its place"));
            break;
        }
        ++at;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n') + u"\n\nread:\n"_qs + tree));
}

void TestScreenReader::shownNoticesAreAnnounced_data()
{
    QTest::addColumn<QString>("notice");
    // Compared with the whole name of the event, unlike the expected texts of the other test,
    // which need only match its start.
    QTest::addColumn<QString>("announced");
    QTest::newRow("update alert") << "alert"
                                  << "Schedule may be out of date";
    QTest::newRow("talk shared") << "share"
                                 << "Copied to the clipboard";
}

// A screen reader speaks an alert as it comes into view: the bus says so of an object whose
// role is an alert.
void TestScreenReader::shownNoticesAreAnnounced()
{
    QFETCH(QString, notice);
    QFETCH(QString, announced);
    // The sharing entry is reached through the menu of an open session, while the alert is raised
    // over the plain schedule.
    auto app = show(notice == u"share" ? u"session"_qs : u"schedule"_qs, 360);
    QVERIFY(app);

    QProcess listener;
    listener.start(QStringLiteral(QUORVEX_SYSTEM_PYTHON),
                   {QStringLiteral(QUORVEX_SOURCE_DIR "/tests/screenreader.py"), u"listen"_qs,
                    QString::number(QCoreApplication::applicationPid())});
    QStringList heard;
    connect(&listener, &QProcess::readyReadStandardOutput, this, [&] {
        // Output can arrive in pieces. An unfinished line stays buffered until a later signal
        // brings the rest.
        while (listener.canReadLine())
            heard.append(QString::fromUtf8(listener.readLine()).trimmed());
    });
    // Declared after the listener and the list, so it runs before either is destroyed, also when a
    // check returns early. The slot may still append to the list while the process is being
    // stopped.
    const auto stop = qScopeGuard([&] {
        listener.kill();
        listener.waitForFinished();
    });
    // The notice must wait for "ready", or its event could pass before anyone listens. A client
    // that exits ends the wait at once, and the next check shows its error output.
    QTRY_VERIFY_WITH_TIMEOUT(
        heard.contains(u"ready"_qs) || listener.state() == QProcess::NotRunning, 5 * 60 * 1000);
    QVERIFY2(heard.contains(u"ready"_qs), listener.readAllStandardError().constData());

    if (notice == u"alert") {
        // The announced name is the second argument; the longer first text is not what the test
        // looks for.
        Alert::show(QStringLiteral("Unable to check if new schedule information is available. "
                                   "Schedule may be out of date."),
                    QStringLiteral("Schedule may be out of date"));
    } else {
        QVERIFY(app->tap(QStringLiteral("menuButton")));
        QTRY_VERIFY(app->item(QStringLiteral("menuItem0")));
        // Finds the last entry by probing upwards: with menuItem0 to menuItem2 present, the loop
        // stops at 2. The wait above makes sure that the first one exists before counting.
        int last = 0;
        while (app->item(u"menuItem"_qs + QString::number(last + 1)))
            ++last;
        QVERIFY(app->tap(u"menuItem"_qs + QString::number(last)));
    }
    // Used only in the failure message. The comparison below works on parsed fields, so key order
    // and extra fields in a heard line do not matter.
    const QString expected = QString::fromUtf8(
        QJsonDocument(QJsonObject{{u"role"_qs, u"alert"_qs}, {u"name"_qs, announced}})
            .toJson(QJsonDocument::Compact));
    // Run again on each poll, as new lines come in. The "ready" line is not a JSON object, so it
    // parses to an empty one and matches nothing.
    const auto announcedIt = [&] {
        for (const QString &line : std::as_const(heard)) {
            const QJsonObject event = QJsonDocument::fromJson(line.toUtf8()).object();
            if (event[u"role"] == u"alert"_qs && event[u"name"] == announced)
                return true;
        }
        return false;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        announcedIt(), qPrintable(expected + u" not among:\n"_qs + heard.join(u'\n')), 5 * 60 * 1000);
}

// The test class is defined in this source file, so the moc output is included below; Qt Test
// finds the slots through the meta-object it defines.
QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
