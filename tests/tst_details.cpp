/*
 * Drives the session and speaker detail screens in a real window and checks what they show and
 * where their taps lead. For a windowed test, load() pins the clock and network, fills photo
 * addresses into a fixture feed and has loadFeed() build the application, the QML engine and the
 * window; items are then found by object name and tapped, dragged or read. Most checks compare the
 * depth and top view of a navigator, where depth 1 is the schedule, with records looked up in the
 * same application. init() must have set up the held update server and the recording opener first.
 * cleanup() takes everything down in dependency order and fails the test if that raises a warning.
 */
#include "Clock.h"
#include "FixedNetwork.h"
#include "HTML.h"
#include "HeldReply.h"
#include "HoldMeter.h"
#include "HostileServer.h"
#include "ListCollection.h"
#include "NetworkAccess.h"
#include "ProcessMemory.h"
#include "AtRest.h"
#include "QuickItems.h"
#include "QuietTeardown.h"
#include "ScheduleView.h"
#include "SearchDisplay.h"
#include "Scheduled.h"
#include "Session.h"
#include "StreamImages.h"
#include "SessionView.h"
#include "Speaker.h"
#include "SpeakerDisplay.h"
#include "SpeakerView.h"
#include "TestApplication.h"
#include "TwitterView.h"
#include "UrlOpener.h"
#include "ViewNavigator.h"
#include "WebPicture.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The moment load() pins the clock to, so that what the screens show does not depend on when the
// tests run.
const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));

// Every address the screens hand to the system, in order.
class RecordingOpener : public UrlOpener
{
public:
    // The address is noted before the answer is given, so a refused address is in the list too.
    bool open(const QString &address) override
    {
        opened->append(address);
        return handled;
    }
    // What open() answers. False plays a system where nothing takes the address, which is how the
    // e-mail test gets its alert.
    bool handled = true;
    // Shared so that the list can be read through m_opened by the test while the opener itself has
    // been handed over to UrlOpener.
    std::shared_ptr<QStringList> opened = std::make_shared<QStringList>();
};

// A portrait drawn here, wider than high so that a kept aspect shows.
QByteArray drawnPortrait()
{
    // The 3:2 shape matters to screensWithAPhoto(), which expects the picture fitted to 96 wide
    // and so 96 x 200 / 300 = 64 high.
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(QColor("#F3C969"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#7A4E2D"));
    painter.drawEllipse(QPointF(150, 78), 44, 48);
    painter.drawRoundedRect(QRectF(78, 132, 144, 110), 60, 60);
    // Painting is ended before the image is encoded, so that the PNG holds all that was drawn.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, as a buffer has no file suffix to tell it by.
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// QTest runs init() and cleanup() around every data row, so the application, engine, window and
// recorded addresses start afresh for each row and nothing carries over through these members. A
// slot ending in _data supplies the rows for the slot of the same name without the ending.
class TestDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sessionShowsItsSpeakers_data();
    void sessionShowsItsSpeakers();
    void largeTextKeepsTheDetailScreensWhole_data();
    void largeTextKeepsTheDetailScreensWhole();
    void sessionSaysWhenAndWhere_data();
    void sessionSaysWhenAndWhere();
    void everyWayToASpeakerOpensTheSameRecord();
    void shareCopiesTheTalk_data();
    void shareCopiesTheTalk();
    void actionBarStaysReadableOnAPhone();
    void crowdedBarKeepsTheTitleWhole_data();
    void crowdedBarKeepsTheTitleWhole();
    void speakerButtonInitials_data();
    void speakerButtonInitials();
    void detailScreensScrollAsOne_data();
    void detailScreensScrollAsOne();
    void shortSessionHeaderStaysTogether();
    void speakerListsTalks_data();
    void speakerListsTalks();
    void talkStateIsChosenWhenTheTalksAreSet();
    void emailGoesToTheMailApp_data();
    void emailGoesToTheMailApp();
    void twitterOpensTheTweets_data();
    void twitterOpensTheTweets();
    void actionsWithoutATargetAreNotOffered_data();
    void actionsWithoutATargetAreNotOffered();
    void chainOfScreensAndBack();
    void refreshDeepInAChainKeepsEveryRecord();
    void photoThatCannotBeHad_data();
    void photoThatCannotBeHad();
    void screensWithAPhoto();
    void givenUpPhotoStopsAtOnce();
    void photoAnsweredAfterItsScreenHasGone();
    void photoOnlyFromTheWeb_data();
    void photoOnlyFromTheWeb();
    void speakerButtonsRunLeftToRight();
    void backButtonsReturnOneScreen();
    void crowdedProgrammeFromTheDevServer();
    void longTextsHoldNoWindow();

private:
    // The keys of photos are the placeholder words standing in the feed, such as PHOTO_ADA, and
    // the values are the addresses to put there. Without online the application starts with no
    // network, so it reports that it is offline where it would search for tweets.
    void load(const QMap<QByteArray, QUrl> &photos = {}, bool online = false,
              const char *feedFile = "detail-screens.xml");
    // Takes the feed as bytes and the address for updates, for tests that do not start from a
    // fixture file and the held server. The clock and network must be set before it is called.
    void loadFeed(const QByteArray &feed, const QUrl &updates);
    // Null when there is no such item, which the tests use both to wait for something to appear
    // and to show that it is gone.
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    // With within given, only that item's subtree is searched. This is needed for names that occur
    // in several rows, such as speakerName.
    void tap(const QString &name, QQuickItem *within = nullptr);
    void tapAt(QQuickItem *target);
    void openMenuEntry(int index);
    // Escape goes back one screen; while a menu is open it closes the menu instead.
    void back() { QTest::keyClick(m_window, Qt::Key_Escape); }
    // Drags the content of a scroller up as a finger would, until its end shows.
    void scrollToTheEnd(QQuickItem *scroller);
    // This is the schedule's navigator whichever tab is in front. Tests that change tabs must go
    // through navigators() or activeNavigator() instead.
    ViewNavigator *tab() const { return m_app->scheduleTab(); }
    View *top() const { return tab()->activeView(); }
    // The record the top view was opened with. It is null when there is no view, and also when the
    // view's data is no object, as with the tweets screen, which is given a string.
    QObject *shown() const { return top() ? top()->viewData().value<QObject *>() : nullptr; }
    // Null when no session has the title.
    Session *sessionTitled(const QString &title) const;
    Speaker *speakerNamed(const QString &name) const;
    void openSession(const QString &title);
    void openSpeaker(const QString &name);
    void screenshot(const QString &name);

    // Holds back the answer to the update request until a test gives it. The application fetches
    // from it, so it is made before the application and goes after it.
    std::unique_ptr<HeldReply> m_updates;
    std::unique_ptr<TestApplication> m_app;
    // Its QML works on objects of m_app, so it must be reset before m_app.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // A borrowed pointer, set by loadFeed() and cleared by cleanup() once the engine is gone.
    QQuickWindow *m_window = nullptr;
    std::shared_ptr<QStringList> m_opened;
    // Borrowed from UrlOpener, which owns it from init() on; usable only until cleanup() replaces
    // the current opener.
    RecordingOpener *m_opener = nullptr;
};

void TestDetails::initTestCase()
{
    // Qt takes the style only before the first QML using Qt Quick Controls is loaded, so it is set
    // once here and not with each window.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // Succeeds as well when the directory is already there.
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestDetails::init()
{
    // The pattern matches any message, so one warning from Qt, QML or the application fails the
    // test that raised it. QTest drops such patterns after each test function, which is why this
    // stands in init() and not in initTestCase().
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // A test server may be given a port an earlier one had.
    WebPicture::forgetAll();
    m_updates = std::make_unique<HeldReply>();
    auto opener = std::make_unique<RecordingOpener>();
    // The list and the raw pointer are both taken before the move below leaves the local pointer
    // empty.
    m_opened = opener->opened;
    m_opener = opener.get();
    UrlOpener::setCurrent(std::move(opener));
}

void TestDetails::cleanup()
{
    // Stands first so that it is in place for the warnings of everything torn down below; they are
    // checked at the very end.
    QuietTeardown teardown;
    // The order matters: the QML goes while the objects it is bound to still exist, then the
    // application, then the server it sends its requests to.
    m_engine.reset();
    m_app.reset();
    m_updates.reset();
    m_window = nullptr;
    // Clock, network and opener are shared by the whole process, so they are put back here or the
    // next test would start with this one's.
    Clock::setNow({});
    NetworkInfo::setCurrent(nullptr);
    UrlOpener::setCurrent(nullptr);
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

void TestDetails::load(const QMap<QByteArray, QUrl> &photos, bool online, const char *feedFile)
{
    // The clock and the network are settled before loadFeed() makes the application, so that its
    // first look at either already finds the fixed values.
    Clock::setNow(thursday);
    if (online)
        FixedNetwork::online();
    else
        FixedNetwork::install({});
    QByteArray feed = fixture(feedFile);
    // The addresses go in percent-encoded and the placeholders are replaced as plain text,
    // wherever they stand in the feed.
    for (auto it = photos.cbegin(); it != photos.cend(); ++it)
        feed.replace(it.key(), it.value().toEncoded());
    // Placeholders given an address are already gone by now. Those left become empty, so by
    // default these speakers have no photo and nothing is requested for them.
    feed.replace("PHOTO_ADA", "").replace("PHOTO_CHIDI", "");
    loadFeed(feed, m_updates->url());
}

void TestDetails::loadFeed(const QByteArray &feed, const QUrl &updates)
{
    // The text is the programme the application starts with; a newer one can only come from the
    // updates address.
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(feed), updates,
                                              std::chrono::minutes(1));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    // Mouse and key events are sent to this window later, so it has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Returns only once the splash screen is gone and the schedule is on top. The tests count on
    // this: their taps must not meet the splash screen, and the navigator's depth starts from 1.
    QTRY_VERIFY(!item(u"splashScreen"_qs));
    QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
}

void TestDetails::tap(const QString &name, QQuickItem *within)
{
    QQuickItem *target = nullptr;
    // The lookup is repeated until it finds something, and the assignment inside the condition
    // leaves target holding the item that was found.
    QTRY_VERIFY2((target = findItem(within ? within : m_window->contentItem(), name)),
                 qPrintable(name));
    tapAt(target);
}

void TestDetails::tapAt(QQuickItem *target)
{
    // While a transition runs, items are still moving and a position read now would be out of date
    // at the click.
    QVERIFY(waitUntilSettled(m_window));
    // The click goes to the middle of the item in window coordinates: an item of 40 x 20 whose
    // corner is at (100, 50) is clicked at (120, 60).
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

// Opens the menu and picks the entry with this index, counted from 0 at the top. It returns only
// when the menu has closed and its items are gone, so that a later search for menuItem0 cannot
// find the old menu.
void TestDetails::openMenuEntry(int index)
{
    tap(u"menuButton"_qs);
    QTRY_VERIFY(m_app->menuOpen());
    tap(u"menuItem"_qs + QString::number(index));
    QTRY_VERIFY(!m_app->menuOpen());
    QTRY_VERIFY(!item(u"menuItem0"_qs));
}

void TestDetails::scrollToTheEnd(QQuickItem *scroller)
{
    QQuickItem *flickable = scroller;
    // Checked by class name because the type is private to Qt Quick. Views derived from it, such
    // as ListView, pass as well.
    QVERIFY(flickable->inherits("QQuickFlickable"));
    // Remembered so that the end can show no drag was taken for a tap on a row, which would have
    // opened another screen.
    const int screens = tab()->length();
    // The limit of 30 keeps a body that never reaches its end from looping forever; the check
    // after the loop then fails.
    for (int drag = 0; drag < 30 && !flickable->property("atYEnd").toBool(); ++drag) {
        // A drag begins four fifths down the scroller, which leaves room for 250 pixels upwards:
        // in a body 560 high it runs from 448 to 198.
        const QPoint from
            = scroller->mapToScene(QPointF(scroller->width() / 2, scroller->height() * 0.8))
                  .toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        // Ten moves of 25 pixels, 10 ms apart, make it a gesture. A single jump would not give the
        // scroller the run of moves by which it tells a drag from a tap.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_window, from - QPoint(0, step * 25), 10);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(0, 250), 10);
        // The content may glide on after the release. The next drag, and the reading of atYEnd,
        // have to wait until it rests.
        QTRY_VERIFY(!flickable->property("moving").toBool());
    }
    QVERIFY(flickable->property("atYEnd").toBool());
    QCOMPARE(tab()->length(), screens); // a drag is no tap
}

Session *TestDetails::sessionTitled(const QString &title) const
{
    // The source, not the view: the schedule screen leaves one day's filter on it.
    for (const QVariant &slot : m_app->schedule()->source()) {
        // Relies on each slot of the programme being a Scheduled that has a session; in these
        // feeds even a slot that is no talk has one.
        Session *session = qobject_cast<Scheduled *>(slot.value<QObject *>())->session();
        if (session->title() == title)
            return session;
    }
    return nullptr;
}

// Looks in the programme the application holds now, so after an update it finds the new records,
// not those that open screens still show. The first match in the list's order wins.
Speaker *TestDetails::speakerNamed(const QString &name) const
{
    for (const QVariant &speaker : *m_app->speakers()) {
        if (auto *found = qobject_cast<Speaker *>(speaker.value<QObject *>());
            found->name() == name)
            return found;
    }
    return nullptr;
}

void TestDetails::openSession(const QString &title)
{
    // Pushes the screen straight onto the schedule's navigator without a tap, so a session of any
    // day can be opened whatever the schedule shows. The navigator grows by one, and the title is
    // waited for so that the caller finds the screen built.
    Session *session = sessionTitled(title);
    QVERIFY2(session, qPrintable(title));
    // The record travels as a QObject pointer, the type shown() reads back.
    QVERIFY(tab()->pushView(u"SessionView"_qs, QVariant::fromValue<QObject *>(session)));
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), title);
}

void TestDetails::openSpeaker(const QString &name)
{
    // Works like openSession(): it pushes onto whatever the navigator has on top, so a test can
    // stack a speaker on a session with it.
    Speaker *speaker = speakerNamed(name);
    QVERIFY2(speaker, qPrintable(name));
    QVERIFY(tab()->pushView(u"SpeakerView"_qs, QVariant::fromValue<QObject *>(speaker)));
    QTRY_COMPARE(textOf(item(u"speakerName"_qs)), name);
}

void TestDetails::screenshot(const QString &name)
{
    QVERIFY(saveScreenshot(m_window, name));
}

// Several speakers, one, and none. The last takes the early return in the test, where the menu has
// nothing but the entry for sharing.
void TestDetails::sessionShowsItsSpeakers_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("speakers");
    QTest::newRow("three") << "Three-speaker panel"
                           << QStringList({"Ada Mwangi", "Bo Lindqvist", "Chidi Okafor"});
    QTest::newRow("one") << "Ada's solo talk" << QStringList({"Ada Mwangi"});
    QTest::newRow("none") << "Closing remarks" << QStringList();
}

void TestDetails::sessionShowsItsSpeakers()
{
    QFETCH(QString, title);
    QFETCH(QStringList, speakers);
    load();
    openSession(title);
    QCOMPARE(textOf(item(u"viewTitle"_qs)), u"Session"_qs);
    QVERIFY(item(u"backButton"_qs));
    QVERIFY(item(u"sessionIcon"_qs)->property("source").toUrl()
            == StreamImages::of(sessionTitled(title)->stream()).large);

    // Buttons in the bar and rows in the body, both in the session's order, and nothing more.
    QTRY_VERIFY(speakers.isEmpty() || item(u"speakerButton0"_qs));
    // Runs one past the last speaker: with three speakers, 0 to 2 must have a button and a row,
    // and 3 must have neither.
    for (int i = 0; i <= speakers.size(); ++i) {
        QQuickItem *button = item(u"speakerButton"_qs + QString::number(i));
        QQuickItem *row = item(u"speakerRow"_qs + QString::number(i));
        if (i == speakers.size()) {
            QVERIFY(!button);
            QVERIFY(!row);
            break;
        }
        QVERIFY(button && row);
        QCOMPARE(textOf(findItem(row, u"speakerName"_qs)), speakers.at(i));
        // Accessible is an attached property, which property() cannot read. QQmlProperty finds it
        // by the imports of the context it is given, hence the button's own.
        QCOMPARE(QQmlProperty(button, u"Accessible.name"_qs, qmlContext(button)).read().toString(),
                 speakers.at(i));
        // Looked for among the button's QObject children, as the test needs only its text and not
        // an item on screen.
        QObject *toolTip = button->findChild<QObject *>(u"speakerToolTip"_qs);
        QVERIFY(toolTip);
        QCOMPARE(toolTip->property("text").toString(), speakers.at(i));
    }

    // The menu entry opens the first speaker; without one there is no entry, and the menu
    // only shares the talk.
    if (speakers.isEmpty()) {
        tap(u"menuButton"_qs);
        QTRY_VERIFY(item(u"menuItem0"_qs));
        QCOMPARE(textOf(item(u"menuItem0"_qs)), u"Share"_qs);
        QVERIFY(!item(u"menuItem1"_qs));
        return;
    }
    openMenuEntry(0);
    // Three screens: the schedule, the session and the speaker.
    QTRY_COMPARE(tab()->length(), 3);
    QVERIFY(qobject_cast<SpeakerView *>(top()));
    QCOMPARE(qobject_cast<Speaker *>(shown())->name(), speakers.first());
}

// The text has a line each for the title, the speakers and the time and place. Without speakers
// the middle line is left out altogether, not left empty.
void TestDetails::shareCopiesTheTalk_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("three speakers")
        << "Three-speaker panel"
        << "Three-speaker panel\nAda Mwangi, Bo Lindqvist, Chidi Okafor\nThursday 10:00 AM in Room 1";
    QTest::newRow("no speakers") << "Closing remarks"
                                 << "Closing remarks\nFriday 04:00 PM in Main Hall";
}

// On a desktop the menu's last entry puts the talk on the clipboard and says so for a while.
void TestDetails::shareCopiesTheTalk()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    load();
    // Emptied first, so that a text left from the row before cannot pass for this one's.
    QGuiApplication::clipboard()->clear();
    openSession(title);
    QVERIFY(!item(u"shareConfirmation"_qs));
    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem0"_qs));
    // Counts up while a next entry exists. The index differs by session: with three speakers entry
    // 0 names the first speaker and sharing is entry 1, without speakers sharing is entry 0.
    int last = 0;
    while (item(u"menuItem"_qs + QString::number(last + 1)))
        ++last;
    QCOMPARE(textOf(item(u"menuItem"_qs + QString::number(last))), u"Share"_qs);
    // Tapped by the index found above and not through openMenuEntry(), as the menu is already
    // open.
    tap(u"menuItem"_qs + QString::number(last));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), text);
    QTRY_VERIFY(item(u"shareConfirmation"_qs));
    QCOMPARE(QQmlProperty(item(u"shareConfirmation"_qs), u"Accessible.name"_qs,
                          qmlContext(item(u"shareConfirmation"_qs)))
                 .read()
                 .toString(),
             u"Copied to the clipboard"_qs);
    // Shared from the same screen, the talk is still the talk; nothing more is kept.
    QCOMPARE(tab()->length(), 2);
    if (QTest::currentDataTag() == QByteArray("three speakers"))
        screenshot(u"session-shared"_qs);
    // The wait is long because it matters only that the message goes, not when.
    QTRY_VERIFY_WITH_TIMEOUT(!item(u"shareConfirmation"_qs), 60000);
}

// Tries the badge, the name and the rule for each of three speakers, and the menu for the first:
// ten trips from depth 2 to 3 and back. Each must end at the very object in the session's list,
// not at one that merely looks the same.
void TestDetails::everyWayToASpeakerOpensTheSameRecord()
{
    load();
    openSession(u"Three-speaker panel"_qs);
    const ListCollection *speakers = sessionTitled(u"Three-speaker panel"_qs)->speakers();

    enum Way { Button, Name, Rule, Menu };
    for (int i = 0; i < 3; ++i) {
        for (Way way : {Button, Name, Rule, Menu}) {
            if (way == Menu && i > 0)
                continue; // the menu opens the first speaker only
            const QString row = u"speakerRow"_qs + QString::number(i);
            switch (way) {
            case Button:
                tap(u"speakerButton"_qs + QString::number(i));
                break;
            case Name:
                // The row must be there before it is passed on: a null one would make tap() search
                // the whole window and hit the first speaker's name whichever speaker is meant.
                QTRY_VERIFY(item(row));
                tap(u"speakerName"_qs, item(row));
                break;
            case Rule:
                QTRY_VERIFY(item(row));
                tap(u"speakerRule"_qs, item(row));
                break;
            case Menu:
                openMenuEntry(0);
                break;
            }
            QTRY_COMPARE(tab()->length(), 3);
            QVERIFY2(qobject_cast<SpeakerView *>(top()), qPrintable(QString::number(way)));
            QCOMPARE(shown(), speakers->at(i).value<QObject *>());
            back();
            QTRY_COMPARE(tab()->length(), 2);
            // The next round looks for items of the session screen, so that screen has to be back
            // and not only the count.
            QTRY_VERIFY(qobject_cast<SessionView *>(top()));
        }
    }
}

void TestDetails::actionBarStaysReadableOnAPhone()
{
    load();
    // The checks below count which controls fit beside each other, which holds for this width
    // only.
    QCOMPARE(m_window->width(), 360);
    openSession(u"Three-speaker panel"_qs);
    QTRY_VERIFY(item(u"speakerButton2"_qs));
    QVERIFY(waitUntilSettled(m_window));

    auto insideTheBar = [this](const QString &name) {
        QQuickItem *control = item(name);
        if (!control)
            return false;
        // Compared in window coordinates, with half a pixel to spare on the right for fractional
        // layouts. The width must be above zero, or a control squeezed to nothing would count as
        // inside.
        const QRectF box
            = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
        return box.left() >= 0 && box.right() <= m_window->width() + 0.5 && box.width() > 0;
    };
    for (const QString &name : {u"backButton"_qs, u"speakerButton0"_qs, u"speakerButton1"_qs,
                                u"speakerButton2"_qs, u"menuButton"_qs})
        QVERIFY2(insideTheBar(name), qPrintable(name));
    QQuickItem *title = item(u"viewTitle"_qs);
    QVERIFY(title->width() >= title->implicitWidth()); // "Session" fits beside three speakers
    screenshot(u"session-three-speakers"_qs);

    // A title that cannot be whole keeps the room it has; the speakers move to the menu.
    top()->setTitle(u"A title far too long for the bar of a phone held upright"_qs);
    QTRY_VERIFY(!item(u"speakerButton0"_qs));
    QVERIFY(title->property("truncated").toBool());
    QVERIFY(insideTheBar(u"menuButton"_qs));
    top()->setTitle(u"Session"_qs);
    QTRY_VERIFY(item(u"speakerButton2"_qs));

    // However many speakers, the buttons that fit stay and the others are menu entries.
    ListCollection *speakers = sessionTitled(u"Three-speaker panel"_qs)->speakers();
    // The session's own list grows from three to nine while its screen is open, by repeating the
    // same three objects in turn.
    for (int i = 0; i < 6; ++i)
        speakers->addItem(speakers->at(i % 3));
    QTRY_VERIFY(!item(u"speakerButton3"_qs));
    QVERIFY(!title->property("truncated").toBool());
    QVERIFY(insideTheBar(u"menuButton"_qs));
    QVERIFY(insideTheBar(u"backButton"_qs));
    QVERIFY(insideTheBar(u"speakerButton2"_qs));
    tap(u"menuButton"_qs);
    // Nine speakers with three on the bar leave six for the menu. Entry 0 names the first speaker,
    // entries 1 to 6 are those six, and entry 7 shares the talk.
    QTRY_VERIFY(item(u"menuItem7"_qs));
    QVERIFY(!item(u"menuItem8"_qs));
    // Entry 6 is the ninth speaker, index 8, added as a repeat of index 8 % 3 = 2. The comparison
    // with at(2) at the end rests on the same sum.
    QCOMPARE(textOf(item(u"menuItem6"_qs)), u"Chidi Okafor"_qs);
    QCOMPARE(textOf(item(u"menuItem7"_qs)), u"Share"_qs);
    tap(u"menuItem6"_qs);
    QTRY_COMPARE(tab()->length(), 3);
    QCOMPARE(shown(), speakers->at(2).value<QObject *>());
}

void TestDetails::sessionSaysWhenAndWhere_data()
{
    // The index of the tab to start from: 0 is the schedule, 1 the session list and 2 the
    // speakers.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("taps"); // the rows that lead to the session
    QTest::addColumn<QString>("place");
    QTest::newRow("from the schedule")
        << 0 << QStringList({"slot1"}) << "Thursday 10:00 AM in Room 1";
    QTest::newRow("from the session list")
        << 1 << QStringList({"session0"}) << "Friday 09:00 AM in Main Hall";
    QTest::newRow("from a speaker's talks")
        << 2 << QStringList({"speaker0", "talkRow1"}) << "Friday 09:00 AM in Main Hall";
    QTest::newRow("a slot that is no talk")
        << 2 << QStringList({"speaker2", "talkRow1"}) << "Thursday 02:00 PM in Foyer";
}

// Day, time and room of the talk, under the rule and over the description; nothing about
// where it was, as nothing moved it.
void TestDetails::sessionSaysWhenAndWhere()
{
    // This local hides the member function of the same name, which would give the schedule's
    // navigator in any case; the view is therefore reached through navigators().
    QFETCH(int, tab);
    QFETCH(QStringList, taps);
    QFETCH(QString, place);
    load();
    if (tab != 0) {
        tap(u"tab"_qs + QString::number(tab));
        QTRY_COMPARE(m_app->selectedIndex(), tab);
    }
    for (const QString &row : std::as_const(taps)) {
        // From the second tap on, the row belongs to a screen that the tap before has only just
        // opened.
        QTRY_VERIFY(item(row));
        tap(row);
    }
    // The navigator of the tab in use is asked, as the other tabs keep their own screens.
    QTRY_VERIFY(qobject_cast<SessionView *>(m_app->navigators().at(tab)->activeView()));
    QTRY_VERIFY(item(u"sessionPlace"_qs));
    QCOMPARE(textOf(item(u"sessionPlace"_qs)), place);
    QVERIFY(!item(u"sessionWas"_qs));
    // The top edge of an item in the window; y grows downwards, so a larger value is further down.
    const auto yOf = [this](const QString &name) { return item(name)->mapToScene(QPointF()).y(); };
    QVERIFY(yOf(u"sessionPlace"_qs) > yOf(u"sessionRule"_qs));
    QVERIFY(yOf(u"sessionDescription"_qs)
            >= yOf(u"sessionPlace"_qs) + item(u"sessionPlace"_qs)->height());
}

void TestDetails::crowdedBarKeepsTheTitleWhole_data()
{
    // On 360 pixels three badges fit and the fourth speaker moves to the menu; on 480 all four
    // fit. The first speaker has a menu entry in both cases, besides the badge.
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("buttons"); // the initials on the bar's badges
    QTest::addColumn<QStringList>("menu");
    QTest::newRow("360 px phone") << 360 << QStringList({"AM", "BL", "MH"})
                                  << QStringList({"Ada Mwangi", "Chidi Okafor"});
    QTest::newRow("480 px phone") << 480 << QStringList({"AM", "BL", "MH", "CO"})
                                  << QStringList({"Ada Mwangi"});
}

void TestDetails::crowdedBarKeepsTheTitleWhole()
{
    QFETCH(int, width);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, menu);
    load({}, false, "crowded.xml");
    // Resized before the session is opened, so that its bar is laid out for this width from the
    // start.
    m_window->resize(width, 640);
    openSession(u"Four-way panel"_qs);
    const ListCollection *speakers = sessionTitled(u"Four-way panel"_qs)->speakers();
    QTRY_VERIFY(item(u"speakerButton0"_qs));
    QVERIFY(waitUntilSettled(m_window));

    // The title whole, and every badge right of it, inside the bar, saying whose it is.
    QQuickItem *title = item(u"viewTitle"_qs);
    QCOMPARE(textOf(title), u"Session"_qs);
    QVERIFY(!title->property("truncated").toBool());
    // Measured to the end of the drawn text and not of the item, which may be wider than its
    // words.
    const qreal titleEnd
        = title->mapToScene(QPointF(title->property("contentWidth").toReal(), 0)).x();
    // One step past the last badge, to show that no further one exists.
    for (int i = 0; i <= buttons.size(); ++i) {
        QQuickItem *button = item(u"speakerButton"_qs + QString::number(i));
        if (i == buttons.size()) {
            QVERIFY(!button);
            break;
        }
        QVERIFY(button);
        const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QVERIFY2(box.left() >= titleEnd && box.right() <= width, qPrintable(QString::number(i)));
        QCOMPARE(textOf(findItem(button, u"speakerInitials"_qs)), buttons.at(i));
        QCOMPARE(QQmlProperty(button, u"Accessible.name"_qs, qmlContext(button)).read().toString(),
                 speakers->objectAt<Speaker>(i)->name());
    }
    QVERIFY(item(u"menuButton"_qs)->mapToScene(QPointF()).x() >= titleEnd);
    screenshot(u"session-four-speakers-"_qs + QString::number(width));

    // The speakers without a badge are menu entries named after them, after the entry that
    // names the first speaker.
    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem0"_qs));
    QStringList entries;
    // Reads the entries in order until an index is missing, so the comparison below also catches
    // one too many.
    for (int i = 0; item(u"menuItem"_qs + QString::number(i)); ++i)
        entries.append(textOf(item(u"menuItem"_qs + QString::number(i))));
    QCOMPARE(entries, menu + QStringList{u"Share"_qs});
    screenshot(u"session-four-speakers-menu-"_qs + QString::number(width));
    // The last entry before the one for sharing. On 360 pixels that is entry 1, the fourth speaker
    // at index 3; on 480 it is entry 0, the first speaker at index 0.
    tap(u"menuItem"_qs + QString::number(menu.size() - 1));
    QTRY_COMPARE(tab()->length(), 3);
    QCOMPARE(shown(), speakers->at(menu.size() == 1 ? 0 : 3).value<QObject *>());
    back();
    QTRY_VERIFY(qobject_cast<SessionView *>(top()));

    // The last badge opens its own speaker.
    tap(u"speakerButton"_qs + QString::number(buttons.size() - 1));
    QTRY_COMPARE(tab()->length(), 3);
    QCOMPARE(shown(), speakers->at(buttons.size() - 1).value<QObject *>());
}

// Initials are the first letters of the first and the last word, in capitals. A hyphenated surname
// is one word and gives one letter, a single name gives one initial, and an empty name gives none.
void TestDetails::speakerButtonInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("first and last") << "Ada Mwangi"
                                    << "AM";
    QTest::newRow("middle names left out")
        << "Maximiliane Theodora Hannelore Freifrau von Hohenberg-Wittelsbach-Roth"
        << "MH";
    QTest::newRow("one name") << "Prince"
                              << "P";
    QTest::newRow("lower case, spaces around") << "  bo   lindqvist "
                                               << "BL";
    QTest::newRow("letters before punctuation") << "(Rosa) Quiñones"
                                                << "RQ";
    // These letters take two UTF-16 units each, so taking the first QChar of a word would cut them
    // in half.
    QTest::newRow("beyond the first plane") << "𝔄da 𝔐"
                                            << "𝔄𝔐";
    QTest::newRow("no name") << ""
                             << "";
}

void TestDetails::speakerButtonInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    // A static function, so this test needs neither application nor window.
    QCOMPARE(SessionView::initials(name), initials);
}

// The parts are listed as they must stand on the screen; the test compares neighbours only, and
// the first and last parts with the edges of the body.
void TestDetails::detailScreensScrollAsOne_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("scroller");
    QTest::addColumn<QStringList>("parts"); // top to bottom
    QTest::newRow("session with a six-line title")
        << "session"
        << "Offline first, online later: what a decade of shipping conference apps to patchy "
           "networks taught us about caches, conflicts and the people who use them"
        << "sessionBody"
        << QStringList({"sessionTitle", "sessionStream", "sessionRule", "sessionDescription",
                        "speakerRow0"});
    // Eleven talks are rows 0 to 10. They push the photo and the biography below the edge of the
    // screen, which the scrolling check needs.
    QTest::newRow("speaker with eleven talks")
        << "speaker"
        << "Priya Raman"
        << "speakerBody"
        << QStringList({"speakerName", "firstRule", "talksHeading", "talkRow0", "talkRow10",
                        "secondRule", "speakerPhoto", "speakerBio"});
}

void TestDetails::detailScreensScrollAsOne()
{
    QFETCH(QString, screen);
    QFETCH(QString, record);
    QFETCH(QString, scroller);
    QFETCH(QStringList, parts);
    load({}, false, "crowded.xml");
    if (screen == u"session"_qs)
        openSession(record);
    else
        openSpeaker(record);
    // The last part has to exist even though it is still out of view, as its position is measured
    // below.
    QTRY_VERIFY(item(parts.last()));
    QVERIFY(waitUntilSettled(m_window));
    QQuickItem *body = item(scroller);
    QVERIFY(body);
    // The visible frame of the body in window coordinates. It stays put while the content moves
    // through it.
    const QRectF shown = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
    // A missing item gives an empty rectangle at the origin instead of a crash.
    auto box = [this](const QString &name) {
        QQuickItem *part = item(name);
        return part ? part->mapRectToScene(QRectF(0, 0, part->width(), part->height())) : QRectF();
    };

    // In order, none squeezed over another, and the first at the top of the screen.
    QVERIFY(box(parts.first()).top() >= shown.top());
    QVERIFY(box(parts.first()).top() < shown.top() + 20);
    // Each part must end before the next begins, with half a pixel allowed for fractional
    // positions.
    for (qsizetype i = 1; i < parts.size(); ++i)
        QVERIFY2(box(parts.at(i - 1)).bottom() <= box(parts.at(i)).top() + 0.5,
                 qPrintable(parts.at(i - 1) + u" / "_qs + parts.at(i)));
    QVERIFY(!item(parts.first())->property("truncated").toBool());
    // The photo keeps its full height although the talks above it leave no room on the screen. For
    // a session, the title must really run over at least five lines for the row to test anything.
    if (screen == u"speaker"_qs)
        QCOMPARE(item(u"speakerPhoto"_qs)->height(), 96.0);
    else
        QVERIFY(item(u"sessionTitle"_qs)->property("lineCount").toInt() >= 5);
    QVERIFY(box(parts.last()).bottom() > shown.bottom()); // there is more below
    screenshot(u"scroll-"_qs + screen + u"-top"_qs);

    // One drag moves everything by the same amount, the top part too, down to the end.
    const QRectF firstBefore = box(parts.first());
    const QRectF lastBefore = box(parts.last());
    scrollToTheEnd(body);
    // If the first part moves from 70 to -400, moved is 470, and the last part must have gone up
    // by 470 as well. A header that stood still, or scrolled by itself, would break this.
    const qreal moved = firstBefore.top() - box(parts.first()).top();
    QVERIFY(moved > 0);
    QCOMPARE(lastBefore.top() - box(parts.last()).top(), moved);
    QVERIFY(box(parts.last()).bottom() <= shown.bottom() + 0.5);
    // Its top must be in view as well as its bottom, so the last part is readable in one piece at
    // the end.
    QVERIFY(box(parts.last()).top() >= shown.top());
    screenshot(u"scroll-"_qs + screen + u"-end"_qs);
}

// A one-line title: the stream sits right under the title and icon, and the rule right
// under the stream, with the description after it.
void TestDetails::shortSessionHeaderStaysTogether()
{
    load();
    openSession(u"Three-speaker panel"_qs);
    QTRY_VERIFY(item(u"sessionDescription"_qs));
    QVERIFY(waitUntilSettled(m_window));
    auto box = [this](const QString &name) {
        QQuickItem *part = item(name);
        return part ? part->mapRectToScene(QRectF(0, 0, part->width(), part->height())) : QRectF();
    };
    const QRectF icon = box(u"sessionIcon"_qs);
    const QRectF title = box(u"sessionTitle"_qs);
    const QRectF stream = box(u"sessionStream"_qs);
    const QRectF rule = box(u"sessionRule"_qs);
    QCOMPARE(item(u"sessionStream"_qs)->property("text").toString(), u"Mobile"_qs);
    QVERIFY(title.left() >= icon.right());
    // The two overlap in height, which together with the check on the left edge means side by
    // side.
    QVERIFY(title.top() < icon.bottom() && title.bottom() > icon.top()); // beside it
    // The header ends where the lower of icon and title ends, whichever that is.
    const qreal headerBottom = std::max(icon.bottom(), title.bottom());
    QVERIFY(stream.top() >= headerBottom - 0.5);
    // A bound on the gap as well as on the order: the stream may not drift 16 pixels or more below
    // the header, nor the rule 24 or more below the stream.
    QVERIFY2(stream.top() < headerBottom + 16, qPrintable(QString::number(stream.top())));
    QVERIFY(rule.top() >= stream.bottom() - 0.5);
    QVERIFY2(rule.top() < stream.bottom() + 24, qPrintable(QString::number(rule.top())));
    QVERIFY(box(u"sessionDescription"_qs).top() >= rule.bottom());
}

// The state goes by the number of slots listed, and the heading follows it in singular or plural.
void TestDetails::speakerListsTalks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("talks");
    QTest::addColumn<QStringList>("when");

    QTest::newRow("one talk") << "Bo Lindqvist"
                              << "SingleTalk"
                              << "Talk" << QStringList({"Three-speaker panel"})
                              << QStringList({"Thursday 10:00 AM in Room 1"});
    QTest::newRow("two talks") << "Ada Mwangi"
                               << "MultipleTalks"
                               << "Talks" << QStringList({"Three-speaker panel", "Ada's solo talk"})
                               << QStringList({"Thursday 10:00 AM in Room 1",
                                               "Friday 09:00 AM in Main Hall"});
    // The signing is no talk, and is listed all the same.
    QTest::newRow("with a slot that is no talk")
        << "Chidi Okafor"
        << "MultipleTalks"
        << "Talks" << QStringList({"Three-speaker panel", "Book signing"})
        << QStringList({"Thursday 10:00 AM in Room 1", "Thursday 02:00 PM in Foyer"});
}

void TestDetails::speakerListsTalks()
{
    QFETCH(QString, name);
    QFETCH(QString, state);
    QFETCH(QString, heading);
    QFETCH(QStringList, talks);
    QFETCH(QStringList, when);
    load();
    openSpeaker(name);
    QCOMPARE(textOf(item(u"viewTitle"_qs)), u"Speaker"_qs);
    // Found as a child object of the view; it holds the state and the heading for the talks.
    auto *display = top()->findChild<SpeakerDisplay *>();
    QVERIFY(display);
    QCOMPARE(display->currentState(), state);
    // The same collection object as the speaker's, not a copy.
    QCOMPARE(display->schedule(), speakerNamed(name)->schedule());
    QCOMPARE(textOf(item(u"talksHeading"_qs)), heading);
    QCOMPARE(textOf(item(u"speakerBio"_qs)), speakerNamed(name)->bio());

    // One step past the last talk, to show that nothing more is listed.
    for (int i = 0; i <= talks.size(); ++i) {
        QQuickItem *row = item(u"talkRow"_qs + QString::number(i));
        if (i == talks.size()) {
            QVERIFY(!row);
            break;
        }
        QVERIFY(row);
        QCOMPARE(textOf(findItem(row, u"talkTitle"_qs)), talks.at(i));
        QCOMPARE(textOf(findItem(row, u"talkWhen"_qs)), when.at(i));
    }

    // Every row opens its slot's session, linked or not; the last one through its line of
    // day, time and room.
    const int last = int(talks.size()) - 1;
    // Taken from the record before the tap, so that the screen that opens is compared with the
    // slot itself and not with its title alone.
    const QObject *lastSession
        = speakerNamed(name)->schedule()->objectAt<Scheduled>(last)->session();
    tap(u"talkWhen"_qs, item(u"talkRow"_qs + QString::number(last)));
    QTRY_COMPARE(tab()->length(), 3);
    QVERIFY(qobject_cast<SessionView *>(top()));
    QCOMPARE(shown(), lastSession);
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), talks.last());
}

// Works on a display alone, without a window. The state is chosen at the moment a collection is
// set: none or one item gives SingleTalk, two give MultipleTalks.
void TestDetails::talkStateIsChosenWhenTheTalksAreSet()
{
    SpeakerDisplay display;
    QCOMPARE(display.currentState(), u"SingleTalk"_qs);
    QSignalSpy changed(&display, &SpeakerDisplay::scheduleChanged);

    auto one = ListCollection::create({QVariant(1)});
    display.setSchedule(one.get());
    QCOMPARE(display.currentState(), u"SingleTalk"_qs);
    // The signal tells of the collection and not of the state, so it is sent although the state is
    // SingleTalk before and after.
    QCOMPARE(changed.count(), 1);
    // Growing later does not switch; setting the same collection again is nothing.
    one->addItem(QVariant(2));
    display.setSchedule(one.get());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(display.currentState(), u"SingleTalk"_qs);

    auto two = ListCollection::create({QVariant(1), QVariant(2)});
    display.setSchedule(two.get());
    QCOMPARE(display.currentState(), u"MultipleTalks"_qs);
    QCOMPARE(display.talksHeading(), u"Talks"_qs);
    display.setSchedule(nullptr);
    QCOMPARE(display.currentState(), u"SingleTalk"_qs);
    QCOMPARE(display.talksHeading(), u"Talk"_qs);
    // Three real changes: to the first collection, to the second, and to none. Setting the first
    // one again did not count.
    QCOMPARE(changed.count(), 3);
}

void TestDetails::largeTextKeepsTheDetailScreensWhole_data()
{
    QTest::addColumn<qreal>("textSize");
    // Each factor is also the name of its row, with one decimal.
    for (const qreal size : {1.0, 1.5, 2.0})
        QTest::addRow("%.1f", size) << size;
}

// At a phone's text sizes the speaker screen keeps its title and each talk's day, time and
// room whole, and the session screen's initials stay clear of their circle's ring.
void TestDetails::largeTextKeepsTheDetailScreensWhole()
{
    QFETCH(qreal, textSize);
    load();
    // Set before either screen is opened, so both are built at this text size.
    m_app->setFontScale(textSize);
    openSpeaker(u"Ada Mwangi"_qs);
    QTRY_VERIFY(item(u"talkRow1"_qs));
    QVERIFY(waitUntilSettled(m_window)); // laid out at its size
    // At large sizes the action may have left the bar for the menu; one of the two has to be
    // there.
    QVERIFY(item(u"emailButton"_qs) || item(u"menuButton"_qs));
    QVERIFY(!item(u"viewTitle"_qs)->property("truncated").toBool());
    // Ends at the first index without a row, so it covers however many talks are listed.
    for (int i = 0; QQuickItem *row = item(u"talkRow"_qs + QString::number(i)); ++i) {
        QQuickItem *when = findItem(row, u"talkWhen"_qs);
        QVERIFY2(!when->property("truncated").toBool(), qPrintable(textOf(when)));
        QVERIFY2(when->property("contentHeight").toReal() <= when->height() + 1,
                 qPrintable(textOf(when)));
    }
    screenshot(u"speaker-at-%1"_qs.arg(textSize));

    back();
    openSession(u"Three-speaker panel"_qs);
    QTRY_VERIFY(item(u"speakerButton0"_qs));
    QVERIFY(waitUntilSettled(m_window));
    QQuickItem *initials = findItem(item(u"speakerButton0"_qs), u"speakerInitials"_qs);
    QVERIFY(initials);
    QQuickItem *circle = initials->parentItem();
    // The inner edge of the ring, measured from the centre: a circle 40 wide with a border of 2
    // gives 18.
    const qreal ring = circle->width() / 2 - circle->property("border").value<QObject *>()
                                                ->property("width").toReal();
    // The corners of what the initials draw, from the circle's centre.
    const qreal drawnWidth = initials->property("contentWidth").toReal();
    const qreal drawnHeight = initials->property("contentHeight").toReal();
    // The farthest point of the text's box, taken as centred in the circle. Text of 24 x 18
    // reaches hypot(12, 9) = 15, which stays clear of a ring at 18.
    const qreal corner = std::hypot(drawnWidth / 2, drawnHeight / 2);
    QVERIFY2(corner < ring, qPrintable(u"initials reach %1 px out, the ring begins at %2"_qs
                                           .arg(corner).arg(ring)));
    screenshot(u"session-at-%1"_qs.arg(textSize));
}

void TestDetails::emailGoesToTheMailApp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("mailApp"); // whether anything takes a mail address here
    QTest::addColumn<QString>("expected");
    // The address is handed on as the feed gives it: no encoding of "+" or "ä".
    QTest::newRow("button") << "Ada Mwangi" << false << true << "mailto:ada+qvx@exämple.org";
    QTest::newRow("menu entry") << "Ada Mwangi" << true << true << "mailto:ada+qvx@exämple.org";
    // A desktop without a mail app: the tap says so rather than doing nothing.
    QTest::newRow("button, no mail app")
        << "Ada Mwangi" << false << false << "mailto:ada+qvx@exämple.org";
    QTest::newRow("menu entry, no mail app")
        << "Ada Mwangi" << true << false << "mailto:ada+qvx@exämple.org";
}

void TestDetails::emailGoesToTheMailApp()
{
    QFETCH(QString, name);
    QFETCH(bool, fromMenu);
    QFETCH(bool, mailApp);
    QFETCH(QString, expected);
    // Set before the tap, as open() answers with it at once.
    m_opener->handled = mailApp;
    load();
    openSpeaker(name);
    if (fromMenu)
        openMenuEntry(0);
    else
        tap(u"emailButton"_qs);
    // The whole list is compared, so an address opened twice fails as well.
    QTRY_COMPARE(*m_opened, QStringList({expected}));
    QCOMPARE(tab()->length(), 2); // the screen stays
    if (mailApp) {
        QVERIFY(m_app->alerts().isEmpty());
        return;
    }
    QTRY_COMPARE(m_app->alerts().size(), 1);
    QTRY_VERIFY(item(u"alert0"_qs));
    QCOMPARE(textOf(findItem(item(u"alert0"_qs), u"alertTitle"_qs)), u"E-mail"_qs);
    QVERIFY(textOf(findItem(item(u"alert0"_qs), u"alertMessage"_qs)).contains(u"ada+qvx@exämple.org"_qs));
    screenshot(u"speaker-no-mail-app"_qs);
}

void TestDetails::twitterOpensTheTweets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("expected");
    QTest::newRow("button") << "Ada Mwangi" << false << "ada_m";
    QTest::newRow("menu entry") << "Ada Mwangi" << true << "ada_m";
}

void TestDetails::twitterOpensTheTweets()
{
    QFETCH(QString, name);
    QFETCH(bool, fromMenu);
    QFETCH(QString, expected);
    load();
    openSpeaker(name);
    if (fromMenu)
        openMenuEntry(1);
    else
        tap(u"twitterButton"_qs);
    QTRY_COMPARE(tab()->length(), 3);
    QVERIFY(qobject_cast<TwitterView *>(top()));
    // The screen is given the handle as a plain string and not the speaker, which the type check
    // pins down.
    QCOMPARE(top()->viewData().metaType(), QMetaType::fromType<QString>());
    QCOMPARE(top()->viewData().toString(), expected);
    // The tweets are shown within the application; nothing is handed to the system.
    QVERIFY(m_opened->isEmpty());
    // Offline here, so the feed says it cannot search; that alert goes first.
    QCOMPARE(m_app->alerts().size(), 1);
    m_app->closeAlert(0);

    back();
    QTRY_VERIFY(qobject_cast<SpeakerView *>(top()));
    QCOMPARE(shown(), speakerNamed(name));
}

// The four combinations of having a mail address and a handle or not. The last column holds what
// the menu's final entry leads to, and its beginning tells the test which of the two to expect.
void TestDetails::actionsWithoutATargetAreNotOffered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("lastEntryOpens"); // a mail address, or the feed's term
    QTest::newRow("address and handle")
        << "Ada Mwangi" << QStringList({"emailButton", "twitterButton"})
        << QStringList({"Send an e-mail", "Read tweets"}) << "ada_m";
    QTest::newRow("handle only") << "Maximiliane Theodora Hannelore Freifrau von "
                                    "Hohenberg-Wittelsbach-Roth"
                                 << QStringList({"twitterButton"}) << QStringList({"Read tweets"})
                                 << "@mhohenberg";
    QTest::newRow("address only") << "Chidi Okafor" << QStringList({"emailButton"})
                                  << QStringList({"Send an e-mail"}) << "mailto:chidi@example.org";
    QTest::newRow("neither") << "Bo Lindqvist" << QStringList() << QStringList() << "";
}

void TestDetails::actionsWithoutATargetAreNotOffered()
{
    QFETCH(QString, name);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, menu);
    QFETCH(QString, lastEntryOpens);
    load({}, false, "crowded.xml");
    openSpeaker(name);
    QVERIFY(waitUntilSettled(m_window));
    // Compared both ways: a button in the list must be there, and one not in the list must be
    // absent.
    for (const QString &button : {u"emailButton"_qs, u"twitterButton"_qs})
        QCOMPARE(item(button) != nullptr, buttons.contains(button));
    // Without any action there is not even a button for the menu.
    if (menu.isEmpty()) {
        QVERIFY(!item(u"menuButton"_qs));
        return;
    }

    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem0"_qs));
    QStringList entries;
    for (int i = 0; item(u"menuItem"_qs + QString::number(i)); ++i)
        entries.append(textOf(item(u"menuItem"_qs + QString::number(i))));
    QCOMPARE(entries, menu);
    tap(u"menuItem"_qs + QString::number(menu.size() - 1));
    // A mail address leaves the screen where it is and goes to the opener; a handle opens a third
    // screen instead.
    if (lastEntryOpens.startsWith(u"mailto:"_qs)) {
        QTRY_COMPARE(*m_opened, QStringList({lastEntryOpens}));
        QCOMPARE(tab()->length(), 2);
    } else {
        QTRY_COMPARE(tab()->length(), 3);
        QVERIFY(qobject_cast<TwitterView *>(top()));
        QCOMPARE(top()->viewData().toString(), lastEntryOpens);
        QTRY_COMPARE(m_app->alerts().size(), 1); // offline here
        m_app->closeAlert(0);
    }
}

void TestDetails::chainOfScreensAndBack()
{
    load();
    // Turns null when the view is destroyed, so the end can tell a rebuilt schedule screen from
    // the old one kept alive.
    const QPointer<View> firstSchedule = top();
    Session *panel = sessionTitled(u"Three-speaker panel"_qs);
    Session *solo = sessionTitled(u"Ada's solo talk"_qs);
    Speaker *ada = speakerNamed(u"Ada Mwangi"_qs);

    tap(u"slot1"_qs); // the panel
    QTRY_COMPARE(tab()->length(), 2);
    QCOMPARE(shown(), panel);
    tap(u"speakerRow0"_qs); // Ada, from the body
    QTRY_COMPARE(tab()->length(), 3);
    QCOMPARE(shown(), ada);
    QTRY_VERIFY(item(u"talkRow1"_qs));
    tap(u"talkRow1"_qs); // her solo talk
    QTRY_COMPARE(tab()->length(), 4);
    QCOMPARE(shown(), solo);
    tap(u"speakerButton0"_qs); // Ada again, from the bar
    QTRY_COMPARE(tab()->length(), 5);
    QCOMPARE(shown(), ada);
    QTRY_COMPARE(textOf(item(u"speakerName"_qs)), ada->name());

    // Back walks out the same way, each screen made anew with what it showed.
    const QList<QPair<QObject *, QString>> wayBack
        = {{solo, u"sessionTitle"_qs}, {ada, u"speakerName"_qs}, {panel, u"sessionTitle"_qs}};
    for (const auto &[record, label] : wayBack) {
        back();
        // The record is compared by identity first; then the label shows that the rebuilt screen
        // is really filled from it.
        QTRY_COMPARE(shown(), record);
        const QString expected = label == u"speakerName"_qs
            ? qobject_cast<Speaker *>(record)->name()
            : qobject_cast<Session *>(record)->title();
        QTRY_COMPARE(textOf(item(label)), expected);
    }
    back();
    QTRY_COMPARE(tab()->length(), 1);
    QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
    // The navigator made another view for the way back, and the first one is gone and not merely
    // hidden.
    QVERIFY(top() != firstSchedule.data());
    QTRY_VERIFY(firstSchedule.isNull());
    QCOMPARE(shown(), m_app->schedule());
    QTRY_VERIFY(item(u"slot1"_qs));
}

void TestDetails::refreshDeepInAChainKeepsEveryRecord()
{
    load({}, true);
    // The request for the update is held here, so the four screens are opened from the old
    // programme before the new one arrives.
    QTRY_COMPARE(m_updates->waiting(), 1);
    tap(u"slot1"_qs);
    QTRY_COMPARE(tab()->length(), 2);
    tap(u"speakerRow0"_qs);
    QTRY_COMPARE(tab()->length(), 3);
    QTRY_VERIFY(item(u"talkRow1"_qs));
    tap(u"talkRow1"_qs);
    QTRY_COMPARE(tab()->length(), 4);

    QByteArray newer = fixture("detail-screens.xml");
    // The raised version makes this a newer programme than the one in use, and the changed names
    // tell old records from new ones on the screen.
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Three-speaker panel", "Renamed panel")
        .replace("Ada's solo talk", "Renamed solo talk")
        .replace("Ada Mwangi", "Ada M. Mwangi");
    m_updates->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);
    // The new programme is in place, as this lookup reads the current one, while the open screen
    // below keeps the old title. The old records must therefore live on for as long as a screen in
    // the chain refers to them.
    QVERIFY(sessionTitled(u"Renamed panel"_qs));
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), u"Ada's solo talk"_qs);

    // Each screen on the way back shows what it showed before the refresh.
    back();
    QTRY_COMPARE(textOf(item(u"speakerName"_qs)), u"Ada Mwangi"_qs);
    QCOMPARE(textOf(findItem(item(u"talkRow1"_qs), u"talkTitle"_qs)), u"Ada's solo talk"_qs);
    back();
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), u"Three-speaker panel"_qs);
    QCOMPARE(textOf(findItem(item(u"speakerRow0"_qs), u"speakerName"_qs)), u"Ada Mwangi"_qs);
    back();
    QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
    QTRY_VERIFY(item(u"slot1"_qs));
}

// Each way of failing must end in the drawn figure, without a warning and without holding up the
// screen.
void TestDetails::photoThatCannotBeHad_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("not found") << "404";
    QTest::newRow("never answers") << "silent";
    QTest::newRow("far too large") << "huge";
    QTest::newRow("no picture in the reply") << "text";
}

void TestDetails::photoThatCannotBeHad()
{
    QFETCH(QString, server);
    QHttpServer http;
    http.route("/photos/ada.png", [] {
        return QHttpServerResponse("text/plain", "no such picture",
                                   QHttpServerResponse::StatusCode::NotFound);
    });
    // Claims to be a picture but carries a page, so only decoding can reveal it.
    http.route("/photos/text.png",
               [] { return QHttpServerResponse("image/png", "<html>Moved to a new site</html>"); });
    http.route("/photos/huge.png", [] {
        // Just past the 8 MiB a picture may take.
        return QHttpServerResponse("image/png", QByteArray(8 * 1024 * 1024 + 1024, 'x'));
    });
    // Port 0 lets the system pick a free one; 0 as a result means that listening failed.
    const quint16 port = http.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port);
    // Takes the request and never answers it in this test.
    HeldReply silent;

    QUrl photo;
    if (server == u"silent"_qs)
        photo = silent.url().resolved(QUrl(u"/photos/ada.png"_qs));
    else
        photo = QUrl(u"http://127.0.0.1:%1/photos/%2.png"_qs.arg(port).arg(
            server == u"404"_qs ? u"ada"_qs : server));
    // Watching begins before the application is loaded, so that no request can slip by.
    QSignalSpy requested(NetworkAccess::manager(), &NetworkAccess::requestStarted);
    // A picture that cannot be had says nothing: any warning fails the test.
    load({{"PHOTO_ADA", photo}});
    openSpeaker(u"Ada Mwangi"_qs);

    // The request goes out through the app's one manager, and the figure stands in.
    QTRY_VERIFY(requested.contains(QVariantList{photo}));
    QVERIFY(item(u"photoPlaceholder"_qs));
    // An unanswered request has not failed, so here only its arrival can be waited for; the other
    // rows wait for the failure.
    if (server == u"silent"_qs) {
        QTRY_COMPARE(silent.waiting(), 1);
        screenshot(u"speaker-photo-loading"_qs);
    } else {
        QTRY_VERIFY(item(u"speakerPhoto"_qs)->property("failed").toBool());
        QVERIFY(waitUntilSettled(m_window)); // what the failure set off, done
        QVERIFY(item(u"photoPlaceholder"_qs));
        QCOMPARE(item(u"photoImage"_qs)->property("status").toInt(), 0); // Image.Null
    }

    // Meanwhile the screen answers every tap.
    tap(u"emailButton"_qs);
    QTRY_COMPARE(m_opened->size(), 1);
    tap(u"talkRow0"_qs);
    QTRY_COMPARE(tab()->length(), 3);
    back();
    QTRY_VERIFY(qobject_cast<SpeakerView *>(top()));
    // The speaker screen is made anew on the way back and must stand in the figure again.
    QTRY_VERIFY(item(u"photoPlaceholder"_qs));
    back();
    QTRY_COMPARE(tab()->length(), 1);
}

// A photo that never ends, sent as fast as the connection takes it: it fails at the size
// cap and its connection is closed, so the server can send little more, memory is not left
// holding what came, and the window goes on answering. Shown twice more, it is not asked for
// again.
void TestDetails::givenUpPhotoStopsAtOnce()
{
    const qint64 mib = 1024 * 1024;
    // Counts what it sends on each connection, and how many connections it saw and saw closed.
    FloodServer server(0, "image/png");
    const QUrl photo = server.url(u"/photos/ada.png"_qs);
    load({{"PHOTO_ADA", photo}});
    // Taken after loading, so that what the application needs to start is not counted as growth.
    const qint64 peakBefore = ProcessMemory::peak();
    for (int run = 0; run < 3; ++run) {
        openSpeaker(u"Ada Mwangi"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"speakerPhoto"_qs)->property("failed").toBool(), 20000);
        if (run == 0) {
            // Read at the moment of failure, for comparison with the total once the connection has
            // closed: giving up must end the transfer and not only hide it.
            const qint64 sentAtGiveUp = server.bytesSent(run);
            // Counted before the close is noted: what the connection took, all told.
            QTRY_COMPARE(server.closed(), 1);
            const qint64 sent = server.bytesSent(run);
            QVERIFY2(sent - sentAtGiveUp < 4 * mib,
                     qPrintable(u"%1 bytes sent after giving up"_qs.arg(sent - sentAtGiveUp)));
            // Up to the cap, and what the connection held on the way.
            QVERIFY2(sent < 8 * mib + FloodServer::inFlight(),
                     qPrintable(u"%1 bytes"_qs.arg(sent)));
        }
        QVERIFY(item(u"photoPlaceholder"_qs));
        back();
        QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
    }
    // Three showings and one connection: the failure is remembered for the address. init() clears
    // that memory, so it does not reach the next test.
    QCOMPARE(server.connections(), 1);
    const qint64 grown = ProcessMemory::peak() - peakBefore;
    // Asserted only where the figure can be put down to the application itself.
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(grown < 200 * mib, qPrintable(u"peak grew by %1 MiB"_qs.arg(grown / mib)));
}

// A photo answered once its screen has gone reaches nothing (under the sanitizers, a
// delivery to what has gone is a failure); the screen made again asks for it anew and shows
// it.
void TestDetails::photoAnsweredAfterItsScreenHasGone()
{
    HeldReply photos;
    load({{"PHOTO_ADA", photos.url().resolved(QUrl(u"/photos/ada.png"_qs))}});
    openSpeaker(u"Ada Mwangi"_qs);
    QTRY_COMPARE(photos.waiting(), 1);
    // Turns null when the view is destroyed, so the answer below is sure to come after the screen
    // has gone.
    const QPointer<View> first = top();
    back();
    QTRY_VERIFY(first.isNull());
    photos.answer(drawnPortrait());

    openSpeaker(u"Ada Mwangi"_qs);
    // This is the second request, as the first was answered above.
    QTRY_COMPARE(photos.waiting(), 1);
    photos.answer(drawnPortrait());
    QTRY_COMPARE(item(u"photoImage"_qs)->property("status").toInt(), 1); // Image.Ready
}

void TestDetails::screensWithAPhoto()
{
    QHttpServer http;
    // Drawn once and copied into the handler, which answers each request with the same bytes.
    const QByteArray portrait = drawnPortrait();
    http.route("/photos/ada.png",
               [portrait] { return QHttpServerResponse("image/png", portrait); });
    const quint16 port = http.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port);
    load({{"PHOTO_ADA", QUrl(u"http://127.0.0.1:%1/photos/ada.png"_qs.arg(port))}});

    openSession(u"Three-speaker panel"_qs);
    screenshot(u"session"_qs);
    tap(u"speakerButton0"_qs);
    QTRY_VERIFY(qobject_cast<SpeakerView *>(top()));
    QTRY_COMPARE(item(u"photoImage"_qs)->property("status").toInt(), 1); // Image.Ready
    // The figure makes way for the picture once that is ready.
    QTRY_VERIFY(!item(u"photoPlaceholder"_qs));
    // Fitted into about 96 points, the aspect of the 300 x 200 picture kept.
    QQuickItem *image = item(u"photoImage"_qs);
    // The longer side sets the scale: 96 / 300 = 0.32, and 200 x 0.32 = 64.
    QCOMPARE(image->property("paintedWidth").toReal(), 96.0);
    QCOMPARE(image->property("paintedHeight").toReal(), 64.0);
    screenshot(u"speaker"_qs);

    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem1"_qs));
    screenshot(u"speaker-menu"_qs);
    // With the menu open this closes the menu; the speaker screen stays.
    back();
    QTRY_VERIFY(!item(u"menuItem0"_qs));
}

// Rows with PICTURE point at a file that could really be shown, so there a refusal cannot be
// mistaken for a picture that failed to decode.
void TestDetails::photoOnlyFromTheWeb_data()
{
    QTest::addColumn<QString>("address"); // PICTURE: a real picture in a local file
    QTest::newRow("a file on the phone") << "file://localhost/etc/passwd";
    QTest::newRow("a picture on the phone") << "file://localhost/PICTURE";
    QTest::newRow("a picture on the phone, no host") << "file:///PICTURE";
    QTest::newRow("another protocol") << "ftp://127.0.0.1/photos/ada.png";
    QTest::newRow("a bare file name") << "ada.png";
}

// Only http and https photo addresses are fetched; any other leaves the drawn figure and
// sends nothing.
void TestDetails::photoOnlyFromTheWeb()
{
    QFETCH(QString, address);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile picture(dir.filePath(u"ada.png"_qs));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.write(drawnPortrait());
    // Closed before the watch is set, so the test's own writing does not count as an opening.
    picture.close();
    address.replace(u"/PICTURE"_qs, picture.fileName());
    // Any opening of the picture's file, by anyone, is noted.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // Closes the descriptor however the test ends, as a failed check returns early.
    const auto closeWatch = qScopeGuard([watch] { close(watch); });
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(picture.fileName()).constData(),
                              IN_OPEN | IN_ACCESS)
            >= 0);

    QSignalSpy requested(NetworkAccess::manager(), &NetworkAccess::requestStarted);
    load({{"PHOTO_ADA", QUrl(address)}});
    openSpeaker(u"Ada Mwangi"_qs);
    QVERIFY(waitUntilSettled(m_window));
    // Nothing to wait for: a watch in which a reading of the file, on any thread, would
    // have begun.
    QTest::qWait(300);
    char event[sizeof(inotify_event) + 256];
    // The descriptor does not block, so with no event waiting read() gives -1 at once. Any opening
    // or reading of the file would give a positive count.
    QCOMPARE(read(watch, event, sizeof event), -1); // the file was never opened
    QVERIFY(item(u"photoPlaceholder"_qs));
    // The address never reached the image item, so it cannot have loaded it on its own.
    QCOMPARE(item(u"photoImage"_qs)->property("source").toUrl(), QUrl());
    QVERIFY(item(u"photoImage"_qs)->property("status").toInt() != 1); // not Image.Ready
    QVERIFY2(requested.isEmpty(), qPrintable(requested.value(0).value(0).toUrl().toString()));
}

// However many speaker buttons the bar shows, they run in the session's order from left
// to right.
void TestDetails::speakerButtonsRunLeftToRight()
{
    load();
    openSession(u"Three-speaker panel"_qs);
    QTRY_VERIFY(item(u"speakerButton0"_qs));
    QVERIFY(waitUntilSettled(m_window));
    // Compares each button with its right neighbour until there is none: three buttons make two
    // pairs.
    for (int i = 0; item(u"speakerButton"_qs + QString::number(i + 1)); ++i) {
        QQuickItem *left = item(u"speakerButton"_qs + QString::number(i));
        QQuickItem *right = item(u"speakerButton"_qs + QString::number(i + 1));
        QVERIFY2(left, qPrintable(QString::number(i)));
        QVERIFY2(left->mapToScene(QPointF(left->width(), 0)).x()
                     <= right->mapToScene(QPointF(0, 0)).x() + 0.5,
                 qPrintable(QString::number(i)));
    }
}

// The on-screen Back buttons of the speaker and session screens, tapped.
void TestDetails::backButtonsReturnOneScreen()
{
    load();
    Session *panel = sessionTitled(u"Three-speaker panel"_qs);
    // The screens are stacked directly, session and then speaker, so that the buttons have two
    // steps to undo.
    openSession(panel->title());
    openSpeaker(u"Ada Mwangi"_qs);
    QCOMPARE(tab()->length(), 3);

    tap(u"backButton"_qs);
    QTRY_COMPARE(tab()->length(), 2);
    QTRY_VERIFY(qobject_cast<SessionView *>(top()));
    QCOMPARE(shown(), panel);
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), panel->title());

    tap(u"backButton"_qs);
    QTRY_COMPARE(tab()->length(), 1);
    QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
    QTRY_COMPARE(textOf(item(u"viewTitle"_qs)), u"Schedule"_qs);
    QVERIFY(m_opened->isEmpty());
}

// The dev server's crowded programme, taken as an update and walked as a user would, by
// search and taps, on a 360 x 640 phone.
void TestDetails::crowdedProgrammeFromTheDevServer()
{
    // The process number keeps test runs going on at the same time from writing the same file.
    const QString copy = QDir::temp().filePath(
        u"quorvex-crowded-%1.xml"_qs.arg(QCoreApplication::applicationPid()));
    const auto removeCopy = qScopeGuard([&copy] { QFile::remove(copy); });
    // Has the script write the programme to the copy, with base as the address its photos are
    // fetched from. False when the script fails or takes longer than 30 seconds.
    auto writeCopy = [&copy](const QString &base) {
        QProcess script;
        script.start(
            u"sh"_qs,
            {QStringLiteral(QUORVEX_SOURCE_DIR "/tools/devserver/crowded-feed.sh"), copy, base});
        return script.waitForFinished(30000) && script.exitCode() == 0;
    };
    QVERIFY(writeCopy(u"http://127.0.0.1:9"_qs));
    QProcess server;
    // Declared after the process, so it runs before the process object goes: QProcess warns when
    // it is destroyed while its program still runs.
    const auto stop = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished();
    });
    server.start(QStringLiteral(QUORVEX_DEVSERVER), {u"--port"_qs, u"0"_qs, copy});
    QVERIFY(server.waitForReadyRead(10000));
    // The server picks its own port and prints its address, from which the port is read.
    const QRegularExpressionMatch serving
        = QRegularExpression(u"http://127\\.0\\.0\\.1:(\\d+)"_qs)
              .match(QString::fromUtf8(server.readAllStandardOutput()));
    QVERIFY(serving.hasMatch());
    const QString base = u"http://127.0.0.1:"_qs + serving.captured(1);
    QVERIFY(writeCopy(base)); // the photos come from this server; it reads the copy anew

    Clock::setNow(thursday);
    FixedNetwork::online();
    QFile embedded(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    // Starts from the programme in the source tree, so the crowded one has to come in as an
    // update.
    loadFeed(embedded.readAll(), QUrl(base + u"/feed/schedule.xml"_qs));
    QTRY_COMPARE(m_app->updates, 1);
    QCOMPARE(m_window->width(), 360);
    QCOMPARE(m_window->height(), 640);

    // Follows the tab in front, unlike top(), which stays with the schedule.
    auto shownView = [this] { return m_app->activeNavigator()->activeView(); };
    // At a person's pace, each key once the list shows the rows of the one before: a key that
    // narrows the list while it still makes rows below the fold has Qt print a warning about
    // the row it drops.
    auto search = [this, shownView](const QString &text) {
        // Expects an empty search field: after the first key, searchFor() must equal that key
        // alone. The texts must be plain Latin letters, as each is sent as a single key.
        tap(u"search"_qs);
        QTRY_VERIFY(item(u"search"_qs)->hasActiveFocus());
        const auto *display = shownView()->findChild<SearchDisplay *>();
        QVERIFY(display);
        for (qsizetype typed = 1; typed <= text.size(); ++typed) {
            QTest::keyClick(m_window, text.at(typed - 1).toLatin1());
            // Waits until the search has taken in all the keys so far and has finished: for the
            // text "four" that is "f", then "fo", "fou" and "four".
            QVERIFY(QTest::qWaitFor([&] {
                return display->searchFor() == text.left(typed) && !display->searching();
            }, settleDeadline));
            QVERIFY(waitUntilSettled(m_window));
        }
    };

    // The panel from the Sessions tab: the title whole, three badges, the fourth speaker in
    // the menu; that speaker has no address and no handle, so no action at all.
    tap(u"tab1"_qs);
    search(u"four ways"_qs);
    QTRY_COMPARE(textOf(findItem(item(u"session0"_qs), u"sessionTitle"_qs)),
                 u"Panel: Four Ways to Ship a Phone App"_qs);
    // Only one row is left, so the tap on session0 cannot land on another talk.
    QTRY_VERIFY(!item(u"session1"_qs));
    tap(u"session0"_qs);
    QTRY_VERIFY(qobject_cast<SessionView *>(shownView()));
    QTRY_VERIFY(item(u"speakerButton2"_qs));
    QVERIFY(waitUntilSettled(m_window));
    QVERIFY(!item(u"viewTitle"_qs)->property("truncated").toBool());
    QVERIFY(!item(u"speakerButton3"_qs));
    screenshot(u"crowded-panel"_qs);
    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem1"_qs));
    // Entry 0 names the first speaker, so entry 1 is the fourth, who has no badge.
    QCOMPARE(textOf(item(u"menuItem1"_qs)), u"Sam Okoro"_qs);
    tap(u"menuItem1"_qs);
    QTRY_VERIFY(qobject_cast<SpeakerView *>(shownView()));
    QTRY_COMPARE(textOf(item(u"speakerName"_qs)), u"Sam Okoro"_qs);
    QVERIFY(waitUntilSettled(m_window));
    QVERIFY(!item(u"emailButton"_qs));
    QVERIFY(!item(u"twitterButton"_qs));
    QVERIFY(!item(u"menuButton"_qs));

    // Eleven talks, and the photo and bio below them a few flicks away.
    tap(u"tab2"_qs);
    QTRY_VERIFY(item(u"search"_qs));
    search(u"halvard"_qs);
    QTRY_VERIFY(!item(u"speaker1"_qs));
    tap(u"speaker0"_qs);
    QTRY_VERIFY(item(u"talkRow10"_qs));
    QTRY_COMPARE_WITH_TIMEOUT(item(u"photoImage"_qs)->property("status").toInt(), 1,
                              15000); // Image.Ready, from the dev server
    screenshot(u"crowded-eleven-talks"_qs);
    QQuickItem *body = item(u"speakerBody"_qs);
    // The depth is read from the navigator in front. scrollToTheEnd() compares the schedule's
    // navigator, which is not the one on screen here, so the drags are made in place.
    const auto *before = m_app->activeNavigator();
    const int depth = before->length();
    QQuickItem *flickable = body;
    for (int drag = 0; drag < 30 && !flickable->property("atYEnd").toBool(); ++drag) {
        const QPoint from
            = body->mapToScene(QPointF(body->width() / 2, body->height() * 0.8)).toPoint();
        QTest::mousePress(m_window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(m_window, from - QPoint(0, step * 25), 10);
        QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(0, 250), 10);
        QTRY_VERIFY(!flickable->property("moving").toBool());
    }
    // No drag was taken for a tap on one of the talks.
    QCOMPARE(before->length(), depth);
    QQuickItem *bio = item(u"speakerBio"_qs);
    const qreal bioBottom = bio->mapToScene(QPointF(0, bio->height())).y();
    // The biography ends within the body, so the last line can be read.
    QVERIFY(bioBottom <= body->mapToScene(QPointF(0, body->height())).y() + 0.5);
    screenshot(u"crowded-eleven-talks-end"_qs);

    // The long name wraps in the list, and the handle shown is the one the search finds.
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(item(u"search"_qs));
    search(u"@mhohenberg"_qs);
    QTRY_VERIFY(item(u"speaker0"_qs));
    QTRY_VERIFY(!item(u"speaker1"_qs));
    QQuickItem *name = findItem(item(u"speaker0"_qs), u"speakerName"_qs);
    // The full name has 70 characters, so a shortened text would show here; the next check covers
    // one cut off only in drawing.
    QCOMPARE(textOf(name).size(), 70);
    QVERIFY(!name->property("truncated").toBool());
    QCOMPARE(textOf(findItem(item(u"speaker0"_qs), u"speakerHandle"_qs)), u"@mhohenberg"_qs);
    screenshot(u"crowded-speakers"_qs);

    // The six-line title scrolls away with the rest of the session. The Sessions tab
    // still shows the speaker and the panel that led there: back to its list first.
    tap(u"tab1"_qs);
    QTRY_VERIFY(qobject_cast<SpeakerView *>(shownView()));
    // Escape acts on the tab in front, first leaving the speaker and then the panel, until the
    // list and its search field are back.
    back();
    QTRY_VERIFY(qobject_cast<SessionView *>(shownView()));
    back();
    QTRY_VERIFY(item(u"search"_qs));
    search(u"offline first"_qs);
    QTRY_VERIFY(!item(u"session1"_qs));
    tap(u"session0"_qs);
    QTRY_VERIFY(qobject_cast<SessionView *>(shownView()));
    QTRY_VERIFY(item(u"sessionTitle"_qs));
    QVERIFY(waitUntilSettled(m_window));
    QVERIFY(item(u"sessionTitle"_qs)->property("lineCount").toInt() >= 5);
    screenshot(u"crowded-long-title"_qs);
}

// A talk with a 3 MB title, a 60,000-character description and a speaker with a 2 MB name
// arrives with a newer
// programme: the window goes on drawing while the schedule shows it and while its screen
// opens, and the texts stay whole in the record and on the screen.
void TestDetails::longTextsHoldNoWindow()
{
    // The phrase is 21 characters long, and 3145728 / 21 gives 149796 repeats, or 3145716
    // characters in all.
    const QString title = u"A title that goes on "_qs.repeated(3 * 1024 * 1024 / 21);
    QString description;
    for (int paragraph = 0; description.size() < 60000; ++paragraph)
        description
            += u"Paragraph %1 of a description that goes on and on. "_qs.arg(paragraph).repeated(12)
            + u"\n\n"_qs;
    // Cut to 59990 characters before the ending is added, so the closing words are sure to be the
    // last ones and can be looked for at the end of the screen.
    description = description.left(59990) + u" The end."_qs;
    // Four characters repeated 524288 times and then a surname, so the initials must come from
    // both ends of a very long text.
    const QString name = u"Ada "_qs.repeated(512 * 1024) + u"Mwangi"_qs;
    load({}, true);
    QTRY_COMPARE(m_updates->waiting(), 1);
    // Start-up work is over before measuring begins, so a hold found below belongs to the update.
    QVERIFY(waitUntilAtRest(*m_app, m_window));

    // Measures from here until stop() for how long at a stretch the window could not go on.
    HoldMeter schedule;
    m_updates->answer("<programme version=\"2\"><scheduled date=\"01/11/2012\" time=\"10:00 AM\" "
                      "room=\"Room 1\" sessionType=\"session\"><speaker name=\""
                      + name.toUtf8() + "\"/><session title=\"" + title.toUtf8()
                      + "\" stream=\"Mobile\">" + description.toUtf8()
                      + "</session></scheduled></programme>");
    // Taking in texts of this size may last long, and that is allowed; only holding the window is
    // not.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->updates, 1, 5 * 60 * 1000);
    QTRY_VERIFY(item(u"slot0"_qs));
    QVERIFY(waitUntilAtRest(*m_app, m_window));
    schedule.stop();
    // Quiet, the longest hold is about 25 ms; laying out the whole title would hold it for
    // over half a second. A busy machine slows what the app does itself too: the limit
    // leaves room for that.
    const qint64 limit = 100;
    if (HoldMeter::tellsTheAppsOwn)
        QVERIFY2(schedule.longest() < limit,
                 qPrintable(u"held for %1 ms"_qs.arg(schedule.longest())));
    // The row shows at least the beginning of the title, so the measured time includes drawing it.
    const QString row = textOf(findItem(item(u"slot0"_qs), u"slotMessage"_qs));
    QVERIFY(row.startsWith(u"A title that goes on"_qs));

    // A second meter, so that opening the screen is judged apart from the update.
    HoldMeter opening;
    tap(u"slot0"_qs);
    QTRY_VERIFY(item(u"sessionDescription"_qs));
    QVERIFY(waitUntilAtRest(*m_app, m_window));
    opening.stop();
    if (HoldMeter::tellsTheAppsOwn)
        QVERIFY2(opening.longest() < limit,
                 qPrintable(u"held for %1 ms"_qs.arg(opening.longest())));
    screenshot(u"session-long-texts"_qs);
    // It opens at its start, however tall the title grows as it is laid out.
    const qreal bodyTop = item(u"sessionBody"_qs)->mapToScene(QPointF()).y();
    const qreal titleTop = item(u"sessionTitle"_qs)->mapToScene(QPointF()).y();
    QVERIFY2(titleTop >= bodyTop && titleTop < bodyTop + 20, qPrintable(QString::number(titleTop)));

    // Whole in the record; on screen, the description to its last word.
    auto *session = qobject_cast<Session *>(shown());
    QVERIFY(session);
    QCOMPARE(session->title(), title);
    // The record keeps the description with its tags stripped, so the expected text goes through
    // the same function.
    QCOMPARE(session->description(), HTML::stripTags(description));
    QCOMPARE(session->speakers()->objectAt<Speaker>(0)->name(), name);
    QCOMPARE(textOf(findItem(item(u"speakerButton0"_qs), u"speakerInitials"_qs)), u"AM"_qs);
    QVERIFY(textOf(item(u"sessionDescription"_qs)).startsWith(u"Paragraph 0 of a description"_qs));
    // Only what is in view has been laid out: the end comes as it scrolls into view.
    QQuickItem *content = item(u"sessionBody"_qs)->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *part : content->childItems())
        QVERIFY(!part->property("text").toString().endsWith(u"The end."_qs));
    QQuickItem *body = item(u"sessionBody"_qs);
    QVERIFY(QMetaObject::invokeMethod(body, "positionViewAtEnd"));
    // The description is spread over several rows. The first is named sessionDescription and later
    // ones carry their index, so with 40 rows the last is sessionDescription39, while a single row
    // has no number.
    const int last = body->property("count").toInt() - 1;
    const QString lastPiece
        = u"sessionDescription"_qs + (last > 0 ? QString::number(last) : u""_qs);
    QTRY_VERIFY(item(lastPiece));
    QVERIFY(textOf(item(lastPiece)).endsWith(u"The end."_qs));
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestDetails)
#include "tst_details.moc"
