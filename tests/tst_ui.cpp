#include "AtRest.h"
#include "QuickItems.h"
#include "AboutView.h"
#include "Alert.h"
#include "Clock.h"
#include "Conference.h"
#include "DecodedImages.h"
#include "FixedNetwork.h"
#include "HeldReply.h"
#include "FilteredCollection.h"
#include "HoldMeter.h"
#include "ListCollection.h"
#include "PackagedIcon.h"
#include "QuietTeardown.h"
#include "ScheduleDisplay.h"
#include "ScheduleView.h"
#include "SearchDisplay.h"
#include "Scheduled.h"
#include "Session.h"
#include "SessionEvent.h"
#include "SearchView.h"
#include "TestApplication.h"
#include "TwitterView.h"
#include "ViewNavigator.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML modules have to be named like this in the executable, or their plugins are
// not linked in and the imports in Main.qml find nothing.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));
const QDateTime friday(QDate(2026, 12, 25), QTime(10, 0));
const QDateTime sunday(QDate(2026, 12, 27), QTime(10, 0));
// The conference's own days, where talks are under way.
const QDate firstDay(2012, 11, 1);
const QDate secondDay(2012, 11, 2);

// Walks the collection through its own iterator, so the titles come in the order shown and with
// the day's filter applied: Friday gives two titles although the feed holds more. The items have
// to be Scheduled objects with a session.
QStringList slotTitles(const ListCollection *schedule)
{
    QStringList titles;
    for (const QVariant &item : *schedule)
        titles.append(qobject_cast<Scheduled *>(item.value<QObject *>())->session()->title());
    return titles;
}

} // namespace

class TestUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once, and init and cleanup around every test function, or around
    // every row where a function has a _data partner. No state in the members passes from one row
    // to the next.
    void initTestCase();
    void init();
    void cleanup();

    void splashStaysItsMinimumTime();
    void splashMinimumCountsFromTheLaunch();
    void opensOnTodaysConferenceDay_data();
    void opensOnTodaysConferenceDay();
    void pagesBetweenDays();
    void rowsShowSlots();
    void tapOnSlotRaisesEventOnlyForTalks();
    void aboutOpensInsideTheTabAndBackReturns_data();
    void aboutOpensInsideTheTabAndBackReturns();
    void tabsByTapAndSwipe_data();
    void tabsByTapAndSwipe();
    void refreshReachesScreensOnShow();
    void coveredScreensKeepTheirDataThroughARefresh_data();
    void coveredScreensKeepTheirDataThroughARefresh();
    void titleStaysInPlace();
    void swipesWaitForAlertsAndSplash_data();
    void swipesWaitForAlertsAndSplash();
    void alertsTakeTheHovering();
    void refreshedScheduleShowsTheNewProgramme();
    void alertsStackAndBlockBack();
    void embeddedProgrammeOnAPhoneScreen();
    void walkThroughTheEmbeddedProgramme();
    void idleScheduleDrawsNothing_data();
    void idleScheduleDrawsNothing();
    void marksTheSlotInProgress_data();
    void marksTheSlotInProgress();
    void marksFollowTheClocksOnADayTheyChange_data();
    void marksFollowTheClocksOnADayTheyChange();
    void nowMovesAtTheBoundaryOnly();
    void nowComesToTheSecondDayOvernight();
    void nowFollowsAWallClockJump_data();
    void nowFollowsAWallClockJump();
    void marksGoWithTheScheduleScreen();
    void opensScrolledToTheSlotInProgress();
    void openingRowGivesWayToADrag();
    void openingRowGivesWayToALayoutThatNeverSettles();
    void newerProgrammeMarksMovedAndNew();
    void demoOpensOnTheTalksInProgressWithTheirChanges();
    void rowFollowsItsSlotsRoom();
    void popOnTheFirstScreenLeavesIt();
    void twoDaysOnOneWeekdayOpenOnTheLast();

private:
    void loadFeed(const QDateTime &today, const QByteArray &feed, bool online = false);
    // The titles of the rows that show the "Now" badge, and those that show its bar.
    QStringList rowsMarkedNow(const char *marker) const;
    QTimer *boundaryTimer() const
    {
        return display() ? display()->findChild<QTimer *>(u"nowBoundaryTimer"_qs) : nullptr;
    }
    void load(const QDateTime &today, int splashTime = 0, bool online = false);
    // The Tweets tab searches the same held server; a programme reply there is no JSON and
    // leaves the feed as it is.
    void searchTweetsThere() { m_app->setTweetSearch({m_server->url()}); }
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    void tap(const QString &name);
    ScheduleView *scheduleView() const
    {
        return qobject_cast<ScheduleView *>(m_app->scheduleTab()->activeView());
    }
    ScheduleDisplay *display() const
    {
        return scheduleView() ? scheduleView()->findChild<ScheduleDisplay *>() : nullptr;
    }
    void screenshot(const QString &name);
    void swipe(int dx);
    // A quick horizontal stroke through the middle of the named item.
    void swipeOver(const QString &name, int dx);
    void stroke(QPoint from, QPoint to);
    void answerWithNewerFeed();
    // The embedded programme at 03:50 PM on the Friday, the row above the talks then in
    // progress placed at the top of the list; that row's index.
    int openOnTheFridayAfternoon();

    // Strokes come from a finger rather than the mouse.
    QPointingDevice *m_finger = nullptr;
    // Declared in the order they depend on one another: the application is given the server's
    // address and the window is given the application. Destruction in reverse order matches what
    // cleanup does by hand.
    std::unique_ptr<HeldReply> m_server;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here. It has to be set to null whenever the engine that loaded it goes, which
    // cleanup does for m_engine and embeddedProgrammeOnAPhoneScreen does for its local engine.
    QQuickWindow *m_window = nullptr;
};

void TestUi::initTestCase()
{
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; a later
    // call has no effect. That is why it stands here and not in load.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestUi::init()
{
    // A QML error on screen is a failure, not noise.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_server = std::make_unique<HeldReply>();
}

void TestUi::cleanup()
{
    QuietTeardown teardown;
    m_engine.reset();
    m_app.reset();
    m_server.reset();
    m_window = nullptr;
    m_finger = nullptr;
    Clock::setNow({});
    NetworkInfo::setCurrent(nullptr);
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

void TestUi::load(const QDateTime &today, int splashTime, bool online)
{
    Clock::setNow(today);
    if (online)
        FixedNetwork::online();
    else
        FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(fixture("two-days.xml")),
                                              m_server->url(), std::chrono::minutes(1));
    searchTweetsThere();
    m_app->setSplashScreenMinimumDisplayTime(splashTime);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    if (splashTime == 0)
        QTRY_VERIFY(!item(u"splashScreen"_qs));
}

void TestUi::tap(const QString &name)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(name)), qPrintable(name));
    QVERIFY(waitUntilSettled(m_window));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (m_finger) {
        QTest::touchEvent(m_window, m_finger).press(0, centre.toPoint());
        QTest::touchEvent(m_window, m_finger).release(0, centre.toPoint());
        return;
    }
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

// The sign gives the direction. swipe(-200) runs from x 280 to x 80, leftward, and goes to the
// next tab; swipe(200) runs from 80 to 280 and goes to the one before. Both are centred on x 180
// at height 300.
void TestUi::swipe(int dx)
{
    stroke(QPoint(180 - dx / 2, 300), QPoint(180 + dx / 2, 300));
}

// Sends press, one move to the midpoint, and release at the end. From 280 to 80 the move is at
// 180, so there is movement while the button or finger is still down, which tells the stroke from
// a tap. With the mouse, the 20 and 50 are milliseconds waited before the move and the release,
// which keeps the stroke quick.
void TestUi::stroke(QPoint from, QPoint to)
{
    if (m_finger) {
        QTest::touchEvent(m_window, m_finger).press(0, from);
        QTest::touchEvent(m_window, m_finger).move(0, (from + to) / 2);
        QTest::touchEvent(m_window, m_finger).release(0, to);
        return;
    }
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    QTest::mouseMove(m_window, (from + to) / 2, 20);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to, 50);
}

void TestUi::swipeOver(const QString &name, int dx)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(name)), qPrintable(name));
    QVERIFY(waitUntilSettled(m_window));
    const int y = int(target->mapToScene(QPointF(0, target->height() / 2)).y());
    const QPoint from(180 - dx / 2, y), to(180 + dx / 2, y);
    QVERIFY(target->contains(target->mapFromScene(from)));
    stroke(from, to);
}

// Needs an application loaded online whose update request is already waiting, and works once per
// application because it waits for the count of updates to become 1. Raising the version from 1 to
// 2 makes the programme count as newer; the two changed titles let a test tell the new records
// from the old ones.
void TestUi::answerWithNewerFeed()
{
    QByteArray newer = fixture("two-days.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Thursday morning talk", "Moved morning talk")
        .replace("Friday morning talk", "Moved Friday talk");
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);
}

void TestUi::screenshot(const QString &name)
{
    QVERIFY(saveScreenshot(m_window, name));
}

void TestUi::splashStaysItsMinimumTime()
{
    QElapsedTimer shown;
    // Started before the application is made, so the time measured here is never shorter than the
    // application's own. The lower bounds checked below then hold however slowly the window comes
    // up.
    shown.start();
    load(thursday, 1000);
    m_app->setSplashScreenPortraitImage(QUrl(u"qrc:/branding/splash-portrait.png"_qs));
    QVERIFY(m_app->splashScreenVisible());
    QVERIFY(item(u"splashScreen"_qs));
    screenshot(u"splash"_qs);

    // The picture is decoded at the size it is shown at, and again when the phone turns.
    const QPointer<QQuickItem> picture = item(u"splashPicture"_qs);
    const auto decodedSize = [&picture] {
        return picture ? picture->property("sourceSize").toSize() : QSize();
    };
    QCOMPARE(decodedSize(), m_window->size());
    // Exchanging width and height stands for turning the phone. The size of the decoded picture
    // follows through bindings, so it is polled.
    m_window->resize(640, 360);
    QTRY_COMPARE(decodedSize(), QSize(640, 360));

    // The fade takes the last part of the minimum time, so the schedule is fully seen the
    // moment that time is up.
    QTRY_VERIFY(m_app->splashScreenFading());
    // The fade may begin no sooner than the minimum less the fade's own length, and the splash
    // still counts as visible while it fades. Only when the full 1000 ms are over does
    // splashScreenVisible turn false.
    QVERIFY(shown.elapsed() >= 1000 - TabbedApplication::splashFadeTime);
    QVERIFY(m_app->splashScreenVisible());
    QTRY_VERIFY(!m_app->splashScreenVisible());
    QVERIFY(shown.elapsed() >= 1000);
    QVERIFY(!item(u"splashScreen"_qs));
    // Let go of, picture and all.
    QTRY_VERIFY(!m_window->findChild<QQuickItem *>(u"splashScreen"_qs));
}

// A window that comes up late keeps the splash no longer than the minimum since the launch
// (the application object's making), so the schedule is wholly seen when that is up.
void TestUi::splashMinimumCountsFromTheLaunch()
{
    FixedNetwork::install({});
    Clock::setNow(thursday);
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(fixture("two-days.xml")),
                                              m_server->url(), std::chrono::minutes(1));
    searchTweetsThere();
    m_app->setSplashScreenMinimumDisplayTime(300);
    // The pause is what is tested: a window that starts after the minimum is over.
    QTest::qWait(400);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->setInitialProperties(
        {{QStringLiteral("application"), QVariant::fromValue<QObject *>(m_app.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    // Fade and end are both due at once: the first turn of the event loop ends the splash.
    QCoreApplication::processEvents();
    QVERIFY(m_app->splashScreenFading());
    QVERIFY(!m_app->splashScreenVisible());
}

void TestUi::opensOnTodaysConferenceDay_data()
{
    QTest::addColumn<QDateTime>("today");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QStringList>("titles");

    const QStringList thursdaySlots = {"Registration", "Thursday morning talk",
                                       "Thursday afternoon talk"};
    QTest::newRow("Thursday") << thursday << "Thursday" << thursdaySlots;
    QTest::newRow("Friday") << friday << "Friday" << QStringList({"Friday morning talk", "Lunch"});
    // Sunday matches neither conference day, so the schedule falls back to the first one, with
    // Thursday's three slots.
    QTest::newRow("Sunday") << sunday << "Thursday" << thursdaySlots;
}

void TestUi::opensOnTodaysConferenceDay()
{
    QFETCH(QDateTime, today);
    QFETCH(QString, day);
    QFETCH(QStringList, titles);
    load(today);

    QTRY_VERIFY(display());
    QCOMPARE(qobject_cast<QQuickItem *>(item(u"viewTitle"_qs))->property("text").toString(),
             u"Schedule"_qs);
    QCOMPARE(item(u"dayTitle"_qs)->property("text").toString(), day);
    QCOMPARE(slotTitles(display()->rows()), titles);
    // The filter sits on the application's own collection.
    QCOMPARE(display()->schedule(), m_app->schedule());
    QTRY_COMPARE(item(u"scheduleList"_qs)->property("count").toInt(), titles.size());
}

void TestUi::pagesBetweenDays()
{
    load(thursday);
    QTRY_VERIFY(display());
    QVERIFY(!item(u"previousDay"_qs)->isEnabled());
    QVERIFY(item(u"nextDay"_qs)->isEnabled());
    screenshot(u"schedule-thursday"_qs);

    tap(u"nextDay"_qs);
    QTRY_COMPARE(item(u"dayTitle"_qs)->property("text").toString(), u"Friday"_qs);
    QCOMPARE(display()->dayno(), 1);
    QCOMPARE(display()->currentState(), u"Fri"_qs);
    QCOMPARE(slotTitles(display()->rows()), QStringList({"Friday morning talk", "Lunch"}));
    QVERIFY(!item(u"nextDay"_qs)->isEnabled());
    screenshot(u"schedule-friday"_qs);

    // Paging stays within the conference.
    display()->nextDay();
    QCOMPARE(display()->dayno(), 1);

    tap(u"previousDay"_qs);
    QTRY_COMPARE(display()->dayno(), 0);
    QCOMPARE(slotTitles(display()->rows()).size(), 3);
    QVERIFY(!slotTitles(display()->rows()).contains(u"Talk on no conference day"_qs));
}

void TestUi::rowsShowSlots()
{
    load(thursday);
    QTRY_VERIFY(item(u"slot1"_qs));
    QQuickItem *talk = item(u"slot1"_qs);
    QCOMPARE(findItem(talk, u"slotLabel"_qs)->property("text").toString(),
             u"09:30 AM in Room 2"_qs);
    QCOMPARE(findItem(talk, u"slotMessage"_qs)->property("text").toString(),
             u"Thursday morning talk\nChidi Okafor"_qs);
    // Its stream's icon is drawn, from the one picture that every row of the stream shares.
    auto *icon = qobject_cast<PackagedIcon *>(findItem(talk, u"slotIcon"_qs));
    QVERIFY(icon);
    QCOMPARE(icon->image().cacheKey(),
             DecodedImages::of(icon->source(), icon->sourceSize()).cacheKey());
    const QImage shown = m_window->grabWindow();
    const QRect place = icon->mapRectToScene(icon->boundingRect()).toAlignedRect();
    const qreal ratio = shown.devicePixelRatio();
    QSet<QRgb> colours;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x)
            colours.insert(shown.pixel(QPoint(x, y) * ratio));
    }
    QVERIFY2(colours.size() > 4, qPrintable(QString::number(colours.size())));

    QQuickItem *registration = item(u"slot0"_qs);
    QVERIFY(!findItem(registration, u"slotIcon"_qs)); // an unlinked slot has no icon
}

void TestUi::tapOnSlotRaisesEventOnlyForTalks()
{
    load(thursday);
    QTRY_VERIFY(display());
    QList<QPointer<Session>> raised;
    display()->addEventListener(SessionEvent::CHANGE, [&raised](const Event &event) {
        raised.append(static_cast<const SessionEvent &>(event).session());
    });
    tap(u"slot0"_qs); // registration
    QVERIFY(raised.isEmpty()); // and the talk's tap below raises the one and only event
    tap(u"slot1"_qs);
    QTRY_COMPARE(raised.size(), 1);
    QVERIFY(raised.first());
    QCOMPARE(raised.first()->title(), u"Thursday morning talk"_qs);
}

void TestUi::aboutOpensInsideTheTabAndBackReturns_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("info button") << false;
    QTest::newRow("menu item") << true;
}

void TestUi::aboutOpensInsideTheTabAndBackReturns()
{
    QFETCH(bool, fromMenu);
    load(thursday);
    QTRY_VERIFY(display());
    tap(u"nextDay"_qs);
    QTRY_COMPARE(display()->dayno(), 1);
    const QPointer<ScheduleView> before = scheduleView();

    if (fromMenu) {
        // The Menu key opens it too; Back closes it again.
        QTest::keyClick(m_window, Qt::Key_Menu);
        QTRY_VERIFY(m_app->menuOpen());
        QTRY_VERIFY(item(u"menuItem0"_qs));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QVERIFY(!m_app->menuOpen());
        QCOMPARE(m_app->scheduleTab()->length(), 1);
        QTRY_VERIFY(!item(u"menuItem0"_qs));
        // A tap beside the menu closes it too, and it opens again after.
        tap(u"menuButton"_qs);
        QTRY_VERIFY(item(u"menuItem0"_qs));
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QPoint(180, 450));
        QTRY_VERIFY(!m_app->menuOpen());
        QTRY_VERIFY(!item(u"menuItem0"_qs));
        tap(u"menuButton"_qs);
        QTRY_VERIFY(m_app->menuOpen());
        screenshot(u"schedule-menu"_qs);
        tap(u"menuItem0"_qs);
        QTRY_VERIFY(!m_app->menuOpen());
        QTRY_VERIFY(!item(u"menuItem0"_qs)); // closed, not only closing
    } else {
        tap(u"infoButton"_qs);
    }
    ViewNavigator *tab = m_app->scheduleTab();
    QTRY_COMPARE(tab->length(), 2);
    QTRY_VERIFY(tab->activeView()->x() > 0); // slides in from the right
    QCOMPARE(m_app->selectedIndex(), 0);
    QVERIFY(qobject_cast<AboutView *>(tab->activeView()));
    QTRY_VERIFY(before.isNull()); // a covered screen is not kept
    QTRY_COMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Quorvex"_qs);

    QSignalSpy shown(tab, &ViewNavigator::viewShown);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QCOMPARE(tab->length(), 1);
    QTRY_VERIFY(display());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().at(1).toBool(), false);
    QTRY_VERIFY(scheduleView()->x() < 0); // the uncovered screen comes back from the left
    // A new screen, with the day chosen afresh from today.
    QCOMPARE(display()->dayno(), 0);
    QCOMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Schedule"_qs);
    QVERIFY(scheduleView()->isActive());
}

void TestUi::tabsByTapAndSwipe_data()
{
    QTest::addColumn<bool>("finger");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestUi::tabsByTapAndSwipe()
{
    QFETCH(bool, finger);
    static QPointingDevice *const touchScreen = QTest::createTouchDevice();
    m_finger = finger ? touchScreen : nullptr;
    load(thursday, 0, true);
    QTRY_VERIFY(display());
    // The update check learns of nothing newer; from here on, every request is a search.
    QTRY_COMPARE(m_server->waiting(), 1);
    m_server->answer(fixture("two-days.xml"));
    // A tab that was never shown has no screen yet.
    QVERIFY(!m_app->sessionsView()->activeView());
    const auto stacks = [this] {
        QList<int> lengths;
        for (ViewNavigator *navigator : m_app->navigators())
            lengths.append(navigator->length());
        return lengths;
    };

    // A swipe toward no tab, over a talk's row, opens nothing.
    swipeOver(u"slot1"_qs, 200);
    QCOMPARE(m_app->selectedIndex(), 0);
    QVERIFY(waitUntilSettled(m_window));
    QCOMPARE(stacks(), QList<int>({1, 0, 0, 0}));
    QVERIFY(!item(u"slot1"_qs)->property("down").toBool()); // nor stays pressed

    tap(u"tab1"_qs);
    QCOMPARE(m_app->selectedIndex(), 1);
    QVERIFY(qobject_cast<SearchView *>(m_app->sessionsView()->activeView()));
    QCOMPARE(m_app->sessionsView()->activeView()->viewData().value<QObject *>(), m_app->sessions());
    QTRY_COMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Sessions"_qs);
    QVERIFY(!scheduleView()->isActive());
    const QPointer<View> schedule = scheduleView();
    // The tab bar marks the selected tab however it was reached.
    const auto markedTabs = [this] {
        QList<int> marked;
        for (int index = 0; index < 4; ++index) {
            if (item(u"tab"_qs + QString::number(index))->property("checked").toBool())
                marked.append(index);
        }
        return marked;
    };
    QCOMPARE(markedTabs(), QList<int>({1}));

    // Swipes that start on a row move to the next tab and open nothing on the one left.
    swipeOver(u"session3"_qs, -200);
    QCOMPARE(m_app->selectedIndex(), 2);
    QCOMPARE(markedTabs(), QList<int>({2}));
    QCOMPARE(m_app->twitterView()->activeView(), nullptr);
    swipeOver(u"speaker0"_qs, 200);
    QCOMPARE(m_app->selectedIndex(), 1);
    QVERIFY(waitUntilSettled(m_window));
    QCOMPARE(stacks(), QList<int>({1, 1, 1, 0}));
    swipe(200);
    QCOMPARE(m_app->selectedIndex(), 0);
    QCOMPARE(markedTabs(), QList<int>({0}));
    // The tab kept its screen while another was selected.
    QCOMPARE(scheduleView(), schedule.data());
    QVERIFY(scheduleView()->isActive());
    swipe(200);
    QCOMPARE(m_app->selectedIndex(), 0);

    tap(u"tab3"_qs);
    QCOMPARE(m_app->selectedIndex(), 3);
    QTRY_COMPARE(m_server->waiting(), 1);
    m_server->answer(R"({"results":[{"from_user":"adamwangi","text":"See you at the keynote"}]})");
    QTRY_VERIFY(item(u"tweet0"_qs));
    // Leftward on the last tab: no tab, no feed for the author, no search.
    swipeOver(u"tweet0"_qs, -200);
    QCOMPARE(m_app->selectedIndex(), 3);
    QVERIFY(waitUntilSettled(m_window));
    QCOMPARE(stacks(), QList<int>({1, 1, 1, 1}));
    QCOMPARE(m_server->waiting(), 0); // the tap below brings the first request
    // The row still opens on a tap.
    tap(u"tweet0"_qs);
    QTRY_COMPARE(m_app->twitterView()->length(), 2);
    QTRY_COMPARE(m_server->waiting(), 1);
    m_server->answer(R"({"results":[{"from_user":"adamwangi","text":"Slides are up"}]})");
    QTRY_COMPARE(textOf(findItem(item(u"tweet0"_qs), u"tweetMessage"_qs)), u"Slides are up"_qs);
}

void TestUi::refreshReachesScreensOnShow()
{
    load(thursday, 0, true);
    QTRY_VERIFY(display());
    QTRY_COMPARE(m_server->waiting(), 1);

    // Schedule tab covered by the About screen, Tweets tab on its first screen, Sessions
    // tab on its first screen, Speakers tab never opened.
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    View *about = m_app->scheduleTab()->activeView();
    tap(u"tab3"_qs);
    View *tweets = m_app->twitterView()->activeView();
    QVERIFY(tweets);
    tap(u"tab1"_qs);
    View *sessions = m_app->sessionsView()->activeView();
    QVERIFY(sessions);
    m_app->sessions()->setFilter([](const QVariant &) { return false; });
    m_app->sessions()->refresh();
    const QPointer<ListCollection> replaced = m_app->sessions();

    answerWithNewerFeed();

    QCOMPARE(sessions->viewData().value<QObject *>(), m_app->sessions());
    const auto *list = sessions->findChild<SearchDisplay *>();
    QVERIFY(list);
    QCOMPARE(list->rows()->length(), 4);
    // The tab's stack holds what its screen now shows: the replaced list goes while the
    // screen stays.
    QTRY_VERIFY(replaced.isNull());
    QCOMPARE(m_app->sessionsView()->activeView(), sessions);
    QCOMPARE(m_app->sessions()->length(), 4); // by title, unfiltered
    QVERIFY(!about->viewData().isValid());
    QCOMPARE(m_app->twitterView()->activeView(), tweets);
    QCOMPARE(tweets->viewData(), QVariant(u"qvxlive"_qs));
    QVERIFY(!m_app->speakersView()->activeView());

    // A tab opened for the first time takes the collections as they are now.
    tap(u"tab2"_qs);
    QCOMPARE(m_app->speakersView()->activeView()->viewData().value<QObject *>(),
             m_app->speakers());
}

void TestUi::coveredScreensKeepTheirDataThroughARefresh_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("covering");
    QTest::newRow("About over the schedule") << 0 << QStringList({"AboutView"});
    QTest::newRow("two screens over the schedule") << 0 << QStringList({"AboutView", "AboutView"});
    QTest::newRow("a speaker over a session over the schedule")
        << 0 << QStringList({"SessionView", "SpeakerView"});
    QTest::newRow("a session over the sessions list") << 1 << QStringList({"SessionView"});
}

// Detail screens below the top keep the records they showed; a tab's first screen, made
// anew, is the tab's view of the programme and shows the refreshed one.
void TestUi::coveredScreensKeepTheirDataThroughARefresh()
{
    QFETCH(int, tab);
    QFETCH(QStringList, covering);
    load(thursday, 0, true);
    QTRY_VERIFY(display());
    QTRY_COMPARE(m_server->waiting(), 1);

    Session *oldTalk = nullptr;
    for (const QVariant &row : *m_app->sessions()) {
        auto *session = qobject_cast<Session *>(row.value<QObject *>());
        if (session->title() == u"Thursday morning talk"_qs)
            oldTalk = session;
    }
    QVERIFY(oldTalk);
    QObject *oldSpeaker = oldTalk->speakers()->at(0).value<QObject *>();

    ViewNavigator *navigator = m_app->navigators().at(tab);
    if (tab != 0) {
        tap(u"tab"_qs + QString::number(tab));
        QTRY_VERIFY(navigator->activeView());
    }
    for (const QString &viewClass : covering) {
        const QVariant data = viewClass == u"SessionView"_qs
            ? QVariant::fromValue<QObject *>(oldTalk)
            : viewClass == u"SpeakerView"_qs ? QVariant::fromValue(oldSpeaker)
                                             : QVariant();
        if (tab == 1 && viewClass == u"SessionView"_qs) {
            tap(u"session3"_qs); // the row a user taps
            QTRY_COMPARE(navigator->length(), 2);
        } else {
            QVERIFY(navigator->pushView(viewClass, data));
        }
    }
    QCOMPARE(navigator->length(), covering.size() + 1);
    // Nothing but the stack entries holds the old programme now.
    answerWithNewerFeed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(waitUntilSettled(m_window));

    for (qsizetype i = covering.size() - 1; i >= 0; --i) {
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(navigator->length(), i + 1);
        if (i > 0 && covering.at(i - 1) == u"SessionView"_qs) {
            QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), u"Thursday morning talk"_qs);
            screenshot(u"session-kept-through-a-refresh"_qs);
        }
    }
    if (tab == 0) {
        QTRY_VERIFY(item(u"slot1"_qs));
        QCOMPARE(display()->schedule(), m_app->schedule());
        QCOMPARE(slotTitles(display()->rows()),
                 QStringList({"Registration", "Moved morning talk", "Thursday afternoon talk"}));
        QTRY_COMPARE(textOf(findItem(item(u"slot1"_qs), u"slotMessage"_qs)),
                     u"Moved morning talk\nChidi Okafor"_qs);
        screenshot(u"schedule-after-a-covered-refresh"_qs);
        tap(u"nextDay"_qs);
        QTRY_COMPARE(display()->dayno(), 1);
        QCOMPARE(slotTitles(display()->rows()), QStringList({"Moved Friday talk", "Lunch"}));
        QTRY_COMPARE(item(u"scheduleList"_qs)->property("count").toInt(), 2);
    } else {
        QCOMPARE(navigator->activeView()->viewData().value<QObject *>(), m_app->sessions());
        const auto shown = [this] {
            QStringList titles;
            for (int row = 0; row < 4; ++row)
                titles.append(textOf(
                    findItem(item(u"session"_qs + QString::number(row)), u"sessionTitle"_qs)));
            return titles;
        };
        QTRY_COMPARE(shown(),
                     QStringList({"Moved Friday talk", "Moved morning talk",
                                  "Talk on no conference day", "Thursday afternoon talk"}));
        screenshot(u"sessions-after-a-covered-refresh"_qs);
    }
}

void TestUi::titleStaysInPlace()
{
    load(thursday);
    QTRY_VERIFY(display());
    auto titleX = [this] {
        QQuickItem *title = item(u"viewTitle"_qs);
        return title->mapToScene(QPointF(0, 0)).x();
    };
    QVERIFY(waitUntilSettled(m_window));
    const qreal atStart = titleX();

    tap(u"infoButton"_qs);
    QTRY_COMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Quorvex"_qs);
    QTRY_VERIFY(titleX() > atStart); // after the back button
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Schedule"_qs);
    QTRY_COMPARE(titleX(), atStart);
    tap(u"tab1"_qs);
    QTRY_COMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Sessions"_qs);
    QCOMPARE(titleX(), atStart);
    screenshot(u"sessions-after-about"_qs);
}

void TestUi::swipesWaitForAlertsAndSplash_data()
{
    QTest::addColumn<bool>("splash");
    QTest::newRow("under an alert") << false;
    QTest::newRow("during the splash") << true;
}

void TestUi::swipesWaitForAlertsAndSplash()
{
    QFETCH(bool, splash);
    load(thursday, splash ? 60000 : 0);
    QTRY_VERIFY(display());
    if (!splash)
        Alert::show(u"Message"_qs, u"Title"_qs);
    QTRY_VERIFY(item(splash ? u"splashScreen"_qs : u"alert0"_qs));
    QVERIFY(waitUntilSettled(m_window));
    swipe(-200);
    QCOMPARE(m_app->selectedIndex(), 0);
    QVERIFY(!m_app->sessionsView()->activeView());

    if (splash)
        return;
    tap(u"alertOk"_qs);
    QTRY_VERIFY(m_app->alerts().isEmpty());
    swipe(-200);
    QCOMPARE(m_app->selectedIndex(), 1);
}

void TestUi::alertsTakeTheHovering()
{
    load(thursday);
    QTRY_VERIFY(display());
    QQuickItem *tab = item(u"tab1"_qs);
    const QPoint over = tab->mapToScene(QPointF(tab->width() / 2, tab->height() / 2)).toPoint();
    // As on a platform with a mouse; the offscreen one has no hover effects.
    tab->setProperty("hoverEnabled", true);
    QTest::mouseMove(m_window, over);
    QTRY_VERIFY(tab->property("hovered").toBool());
    QTest::mouseMove(m_window, QPoint(10, 300));
    QTRY_VERIFY(!tab->property("hovered").toBool());

    Alert::show(u"Message"_qs, u"Title"_qs);
    QTRY_VERIFY(item(u"alert0"_qs));
    QTest::mouseMove(m_window, over);
    QVERIFY(waitUntilSettled(m_window)); // the move handled, and the frame it may bring
    QVERIFY(!tab->property("hovered").toBool());
}

void TestUi::refreshedScheduleShowsTheNewProgramme()
{
    load(thursday, 0, true);
    QTRY_VERIFY(display());
    QTRY_COMPARE(m_server->waiting(), 1);
    const QPointer<View> shown = scheduleView();

    QByteArray newer = fixture("two-days.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Thursday morning talk", "Moved morning talk");
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);

    QCOMPARE(scheduleView(), shown.data());
    QCOMPARE(display()->schedule(), m_app->schedule());
    QCOMPARE(slotTitles(display()->rows()),
             QStringList({"Registration", "Moved morning talk", "Thursday afternoon talk"}));
    QTRY_COMPARE(findItem(item(u"slot1"_qs), u"slotMessage"_qs)->property("text").toString(),
                 u"Moved morning talk\nChidi Okafor"_qs);
    QCOMPARE(item(u"viewTitle"_qs)->property("text").toString(), u"Schedule"_qs);
    screenshot(u"schedule-refreshed"_qs);

    // Covered and uncovered again, the screen is made from what it was handed.
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(display());
    QCOMPARE(display()->schedule(), m_app->schedule());
    QTRY_COMPARE(textOf(findItem(item(u"slot1"_qs), u"slotMessage"_qs)),
                 u"Moved morning talk\nChidi Okafor"_qs);
}

void TestUi::alertsStackAndBlockBack()
{
    load(thursday);
    QTRY_VERIFY(display());
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);

    Alert::show(u"First message"_qs, u"First"_qs);
    Alert::show(u"Unable to check if new schedule information is available. Schedule may be out of date."_qs,
                u"Schedule may be out of date"_qs);
    QTRY_VERIFY(item(u"alert1"_qs));
    QCOMPARE(findItem(item(u"alert1"_qs), u"alertTitle"_qs)->property("text").toString(),
             u"Schedule may be out of date"_qs);
    QCOMPARE(findItem(item(u"alert1"_qs), u"alertOk"_qs)->property("text").toString(), u"OK"_qs);
    screenshot(u"alert"_qs);

    QTest::keyClick(m_window, Qt::Key_Escape);
    QCOMPARE(m_app->scheduleTab()->length(), 2); // Back does nothing under an alert
    tap(u"tab1"_qs);
    QCOMPARE(m_app->selectedIndex(), 0); // nor does a tap on what it covers

    QQuickItem *ok = findItem(item(u"alert1"_qs), u"alertOk"_qs);
    QTest::mouseClick(m_window, Qt::LeftButton, {},
                      ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
    QTRY_COMPARE(m_app->alerts().size(), 1);
    QCOMPARE(m_app->alerts().first().toMap().value(u"title"_qs).toString(), u"First"_qs);
    tap(u"alertOk"_qs);
    QTRY_VERIFY(m_app->alerts().isEmpty());

    QTest::keyClick(m_window, Qt::Key_Escape);
    QCOMPARE(m_app->scheduleTab()->length(), 1);
}

void TestUi::embeddedProgrammeOnAPhoneScreen()
{
    Clock::setNow(friday);
    FixedNetwork::install({});
    QuorvexApplication phone;
    phone.setSplashScreenMinimumDisplayTime(0);
    QQmlApplicationEngine engine;
    m_window = loadWindow(engine, &phone);
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));

    QTRY_COMPARE(item(u"dayTitle"_qs)->property("text").toString(), u"Friday"_qs);
    QVERIFY(item(u"scheduleList"_qs)->property("count").toInt() >= 20);
    screenshot(u"programme-friday"_qs);
    m_window = nullptr;
}

// Every screen over the programme the app ships, as a user walks it on the first day: each
// names a day the way the schedule does. Its screenshots are the README's.
void TestUi::walkThroughTheEmbeddedProgramme()
{
    QFile embedded(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    loadFeed(thursday, embedded.readAll(), true);
    QTRY_COMPARE(m_server->waiting(), 1);
    // The update check finds no server: the alert says so.
    m_server.reset();
    QTRY_VERIFY(item(u"alertOk"_qs));
    screenshot(u"walk-alert"_qs);
    tap(u"alertOk"_qs);
    QTRY_VERIFY(m_app->alerts().isEmpty());
    const QString day = textOf(item(u"dayTitle"_qs));
    QCOMPARE(day, u"Thursday"_qs);
    screenshot(u"walk-schedule"_qs);

    // The first talk in view with a speaker.
    QQuickItem *list = item(u"scheduleList"_qs);
    const qreal listTop = list->mapToScene(QPointF()).y();
    QString talk;
    Scheduled *slot = nullptr;
    for (int row = 0; row < list->property("count").toInt() && !slot; ++row) {
        QQuickItem *shown = item(u"slot"_qs + QString::number(row));
        auto *held = shown ? shown->property("item").value<Scheduled *>() : nullptr;
        if (held && held->linked() && held->session()->speakers()->length() > 0
            && shown->mapToScene(QPointF()).y() >= listTop) {
            talk = shown->objectName();
            slot = held;
        }
    }
    QVERIFY(slot);
    tap(talk);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    QTRY_VERIFY(item(u"sessionPlace"_qs));
    QCOMPARE(textOf(item(u"sessionPlace"_qs)), day + u' ' + slot->timeAndLocation());
    screenshot(u"walk-session"_qs);

    tap(u"speakerRow0"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 3);
    QTRY_VERIFY(item(u"talkWhen"_qs));
    QVERIFY(textOf(item(u"talkWhen"_qs)).startsWith(day + u' ')
            || textOf(item(u"talkWhen"_qs)).startsWith(u"Friday "_qs));
    screenshot(u"walk-speaker"_qs);

    tap(u"tab1"_qs);
    QTRY_VERIFY(item(u"session0"_qs));
    screenshot(u"walk-sessions"_qs);
    tap(u"tab2"_qs);
    QTRY_VERIFY(item(u"speaker0"_qs));
    screenshot(u"walk-speakers"_qs);

    // The tweets the dev server serves, from a server of their own.
    HeldReply tweets;
    m_app->setTweetSearch({tweets.url().adjusted(QUrl::RemovePath)});
    tap(u"tab3"_qs);
    QTRY_COMPARE(tweets.waiting(), 1);
    QFile served(QStringLiteral(QUORVEX_SOURCE_DIR "/tools/devserver/tweets.json"));
    QVERIFY(served.open(QIODevice::ReadOnly));
    tweets.answer(served.readAll());
    QTRY_VERIFY(item(u"tweet1"_qs));
    screenshot(u"walk-tweets"_qs);

    tap(u"tab0"_qs);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 1);
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    screenshot(u"walk-about"_qs);
}

void TestUi::idleScheduleDrawsNothing_data()
{
    QTest::addColumn<QByteArray>("room");
    QTest::addColumn<QByteArray>("speaker");
    QTest::newRow("normal fields") << QByteArray("Room 2") << QByteArray("Chidi Okafor");
    // The sizes are built by repeating: 5 characters 20,000 times make the room's 100,000, and 6
    // characters 8,334 times make 50,004, cut to 50,000 for the speaker.
    QTest::newRow("100,000-character room, 50,000-character speaker")
        << QByteArray("Room ").repeated(20000) << QByteArray("Chidi ").repeated(8334).left(50000);
    // Without a single space, the text offers no place to break a line between words, which lays
    // it out differently from the row before.
    QTest::newRow("one long word each") << QByteArray(100000, 'R') << QByteArray(50000, 'S');
}

void TestUi::idleScheduleDrawsNothing()
{
    QFETCH(QByteArray, room);
    QFETCH(QByteArray, speaker);
    load(thursday, 0, true);
    QTRY_VERIFY(display());
    QTRY_COMPARE(m_server->waiting(), 1);

    QByteArray newer = fixture("two-days.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("room=\"Room 2\"", "room=\"" + room + '"')
        .replace("name=\"Chidi Okafor\"", "name=\"" + speaker + '"');
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);
    QTRY_VERIFY(findItem(item(u"slot1"_qs), u"slotMessage"_qs)
                    ->property("text")
                    .toString()
                    .contains(QString::fromUtf8(speaker.left(12))));
    screenshot(QStringLiteral("schedule-long-fields-") + QString::number(QTest::currentDataTag()[0] == 'n' ? 0 : room.contains(' ') ? 1 : 2));

    // A row taller than the list is what kept the window drawing frame after frame.
    QVERIFY(item(u"slot1"_qs)->height() < item(u"scheduleList"_qs)->height() / 2);
    // Nothing moves and nobody taps: the window has no reason to draw again, as seen over a
    // watch of two seconds.
    QVERIFY(waitUntilAtRest(*m_app, m_window));
    QSignalSpy frames(m_window, &QQuickWindow::frameSwapped);
    QTest::qWait(2000);
    QCOMPARE(frames.count(), 0);
}

void TestUi::rowFollowsItsSlotsRoom()
{
    load(thursday);
    QTRY_VERIFY(item(u"slot1"_qs));
    auto *slot = display()->rows()->objectAt<Scheduled>(1);
    QCOMPARE(textOf(findItem(item(u"slot1"_qs), u"slotLabel"_qs)), u"09:30 AM in Room 2"_qs);
    slot->setRoom(u"Main Hall"_qs);
    QTRY_COMPARE(textOf(findItem(item(u"slot1"_qs), u"slotLabel"_qs)), u"09:30 AM in Main Hall"_qs);
    slot->setRoom(QString());
    QTRY_COMPARE(textOf(findItem(item(u"slot1"_qs), u"slotLabel"_qs)), u"09:30 AM"_qs);
}

// Nothing in the app pops a tab's first screen, and a pop there changes nothing.
void TestUi::popOnTheFirstScreenLeavesIt()
{
    load(thursday);
    QTRY_VERIFY(item(u"slot1"_qs));
    ViewNavigator *tab = m_app->scheduleTab();
    const QPointer<ScheduleView> first = scheduleView();
    QSignalSpy lengthChanged(tab, &ViewNavigator::lengthChanged);
    tab->popView();
    QCOMPARE(tab->length(), 1);
    QCOMPARE(lengthChanged.count(), 0);
    QCOMPARE(scheduleView(), first.data());
    QVERIFY(first->isActive());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(waitUntilSettled(m_window));
    QVERIFY(first);
    QVERIFY(item(u"slot1"_qs));
    QCOMPARE(textOf(item(u"viewTitle"_qs)), u"Schedule"_qs);
}

// Two conference days on one weekday, a week apart: today's weekday matches both, and the
// schedule opens on the later day.
void TestUi::twoDaysOnOneWeekdayOpenOnTheLast()
{
    load(thursday);
    QTRY_VERIFY(display());
    Conference *conference = m_app->conference();
    conference->setDates({u"01/11/2012"_qs, u"08/11/2012"_qs});
    conference->setDays(new ListCollection({u"Thurs"_qs, u"Thurs"_qs}));
    conference->setDaynos({4, 4});
    // The schedule screen made anew chooses its day again.
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(display());

    QCOMPARE(display()->dayno(), 1);
    QTRY_COMPARE(textOf(item(u"dayTitle"_qs)), u"Thursday"_qs);
    QVERIFY(item(u"previousDay"_qs)->isEnabled());
    QVERIFY(!item(u"nextDay"_qs)->isEnabled());
    tap(u"previousDay"_qs);
    QTRY_COMPARE(display()->dayno(), 0);
    QVERIFY(item(u"nextDay"_qs)->isEnabled());
}

void TestUi::loadFeed(const QDateTime &today, const QByteArray &feed, bool online)
{
    Clock::setNow(today);
    if (online)
        FixedNetwork::online();
    else
        FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(feed), m_server->url(),
                                              std::chrono::minutes(1));
    searchTweetsThere();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
    QTRY_VERIFY(display());
}

// Returns the titles of the rows that contain an item with the given name. The list makes items
// just for rows in or near view, so a row without one is skipped. The message holds title and
// speaker on two lines, and its first section is the title.
QStringList TestUi::rowsMarkedNow(const char *marker) const
{
    QStringList titles;
    const int count = item(u"scheduleList"_qs)->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem *row = item(u"slot"_qs + QString::number(i));
        if (row && findItem(row, QString::fromLatin1(marker)))
            titles.append(textOf(findItem(row, u"slotMessage"_qs)).section(u'\n', 0, 0));
    }
    titles.sort(); // parallel slots come in any order
    return titles;
}

void TestUi::marksTheSlotInProgress_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<QStringList>("next"); // the rows marked "Next"
    QTest::addColumn<int>("wait"); // until the timer fires, in ms; -1 for no timer

    // now.xml: Thursday 09:00, two talks at 10:00, the day's last item at 11:30; Friday 10:00.
    const auto at = [](int h, int m, int s = 0) { return QDateTime(firstDay, QTime(h, m, s)); };
    const int minute = 60 * 1000;
    const QStringList parallel{"Parallel one", "Parallel two"};
    QTest::newRow("before the first slot")
        << at(8, 30) << QStringList() << QStringList{"Opening talk"} << 30 * minute;
    QTest::newRow("exactly at a slot's start")
        << at(9, 0) << QStringList{"Opening talk"} << parallel << 60 * minute;
    QTest::newRow("between two slots, a second before the next")
        << at(9, 59, 59) << QStringList{"Opening talk"} << parallel << 1000;
    QTest::newRow("parallel slots")
        << at(10, 0) << parallel << QStringList{"Last of the day"} << 90 * minute;
    QTest::newRow("the last slot lasts an hour")
        << at(12, 0) << QStringList{"Last of the day"} << QStringList() << 30 * minute;
    QTest::newRow("after the last slot") << at(12, 30) << QStringList() << QStringList() << -1;
    QTest::newRow("a day that is no conference day")
        << QDateTime(sunday.date(), QTime(10, 15)) << QStringList() << QStringList() << -1;
    QTest::newRow("the second conference day")
        << QDateTime(secondDay, QTime(10, 30)) << QStringList{"Friday talk"} << QStringList()
        << 30 * minute;
    // The same weekday and hour in another week: the day opens, but nothing is on.
    QTest::newRow("a week later") << QDateTime(firstDay.addDays(7), QTime(10, 15)) << QStringList()
                                  << QStringList() << -1;
    // Nothing is next before the day itself; the timer waits for its first moment.
    QTest::newRow("a week before, the day still to come")
        << QDateTime(firstDay.addDays(-7), QTime(10, 15)) << QStringList() << QStringList()
        << 7 * 24 * 60 * minute - (10 * 60 + 15) * minute;
}

void TestUi::marksTheSlotInProgress()
{
    QFETCH(QDateTime, now);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, next);
    QFETCH(int, wait);
    loadFeed(now, fixture("now.xml"));
    QTRY_VERIFY(item(u"slot0"_qs));

    QCOMPARE(rowsMarkedNow("nowBadge"), marked);
    QCOMPARE(rowsMarkedNow("nowBar"), marked);
    QCOMPARE(rowsMarkedNow("nextBadge"), next);
    QVERIFY(boundaryTimer());
    QCOMPARE(boundaryTimer()->isActive(), wait >= 0);
    if (wait >= 0) {
        QVERIFY(boundaryTimer()->isSingleShot());
        QCOMPARE(boundaryTimer()->interval(), wait);
    }
    if (QTest::currentDataTag() == QByteArray("parallel slots"))
        screenshot(u"schedule-now"_qs);
}

void TestUi::marksFollowTheClocksOnADayTheyChange_data()
{
    QTest::addColumn<QByteArray>("zone"); // as TZ names it
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QStringList>("marked");

    // clock-change.xml: Thursday 09:00, 10:00, the break at 10:45, 11:15, lunch at 12:30.
    const auto utc = [](int h, int m) { return QDateTime(firstDay, QTime(h, m), Qt::UTC); };
    // Forward from 10:00 to 11:00 on the Thursday, at UTC 13:00.
    const QByteArray forward = "XST3XDT,M11.1.4/10,M3.2.0";
    QTest::newRow("forward, 09:59") << forward << utc(12, 59) << QStringList{"Before the change"};
    QTest::newRow("forward, 11:00") << forward << utc(13, 0) << QStringList{"Break"};
    QTest::newRow("forward, 11:50") << forward << utc(13, 50) << QStringList{"After the change"};
    // Back from 11:00 to 10:00, at UTC 13:00: the second 10:15 is still the break's.
    const QByteArray back = "XST3XDT,M3.2.0,M11.1.4/11";
    QTest::newRow("back, the first 10:15") << back << utc(12, 15) << QStringList{"At ten"};
    QTest::newRow("back, the second 10:15") << back << utc(13, 15) << QStringList{"Break"};
    QTest::newRow("back, 11:50") << back << utc(14, 50) << QStringList{"After the change"};
}

void TestUi::marksFollowTheClocksOnADayTheyChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(QStringList, marked);
    const QByteArray zoneBefore = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", zoneBefore);
        else
            qunsetenv("TZ");
        tzset();
    });
    qputenv("TZ", zone);
    tzset();

    loadFeed(now, fixture("clock-change.xml"));
    QTRY_VERIFY(item(u"slot0"_qs));
    QCOMPARE(rowsMarkedNow("nowBadge"), marked);
}

void TestUi::nowMovesAtTheBoundaryOnly()
{
    // A clock that runs: the timer itself brings the boundary, two seconds on.
    Clock::setRunningFrom(QDateTime(firstDay, QTime(9, 59, 58)));
    loadFeed(Clock::now(), fixture("now.xml"));
    // The clock set going again after the window opened is a change of the clock, as the
    // phone would tell it.
    Clock::setRunningFrom(QDateTime(firstDay, QTime(9, 59, 58)));
    Q_EMIT Clock::changes()->changed();
    QTRY_VERIFY(item(u"slot0"_qs));
    QCOMPARE(rowsMarkedNow("nowBadge"), QStringList{"Opening talk"});
    QCOMPARE(rowsMarkedNow("nextBadge"), QStringList({"Parallel one", "Parallel two"}));
    // A screen reader hears it with the row.
    const auto spoken = [this](const char *row) {
        QAccessibleInterface *node
            = QAccessible::queryAccessibleInterface(item(QString::fromLatin1(row)));
        return node ? node->text(QAccessible::Name) : QString();
    };
    QVERIFY2(spoken("slot0").startsWith(u"Now\n09:00 AM in Room 1"_qs),
             qPrintable(spoken("slot0")));
    QVERIFY2(!spoken("slot1").contains(u"Now"_qs), qPrintable(spoken("slot1")));
    QVERIFY2(spoken("slot1").startsWith(u"Next\n10:00 AM in Room "_qs), qPrintable(spoken("slot1")));

    // The mark moves when the clock reads 10:00:00, within a quarter of a second of the
    // app's own time (what the machine kept it waiting for a core is added), on the timer's
    // one wake-up.
    QSignalSpy fired(boundaryTimer(), &QTimer::timeout);
    QDateTime movedAt;
    const qint64 waitedBefore = HoldMeter::waitedForACore();
    qint64 waitedUntilMoved = 0;
    const Scheduled *parallel = nullptr;
    for (int i = 0; i < display()->rows()->length(); ++i) {
        if (display()->rows()->objectAt<Scheduled>(i)->time() == u"10:00 AM")
            parallel = display()->rows()->objectAt<Scheduled>(i);
    }
    QVERIFY(parallel);
    QObject watching; // the watch ends with the test
    connect(parallel, &Scheduled::inProgressChanged, &watching, [&] {
        if (parallel->inProgress() && !movedAt.isValid()) {
            movedAt = Clock::now();
            waitedUntilMoved = (HoldMeter::waitedForACore() - waitedBefore) / 1'000'000;
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(movedAt.isValid(), 5 * 60 * 1000);
    const QDateTime boundary(firstDay, QTime(10, 0));
    QVERIFY2(movedAt >= boundary && movedAt < boundary.addMSecs(250 + waitedUntilMoved),
             qPrintable(u"%1, %2 ms waiting for a core"_qs.arg(movedAt.toString(u"HH:mm:ss.zzz"))
                            .arg(waitedUntilMoved)));
    QCOMPARE(fired.count(), 1);
    QTRY_COMPARE(rowsMarkedNow("nowBadge"), QStringList({"Parallel one", "Parallel two"}));
    QCOMPARE(rowsMarkedNow("nowBar"), QStringList({"Parallel one", "Parallel two"}));
    // Next moved on the same wake-up.
    QCOMPARE(rowsMarkedNow("nextBadge"), QStringList{"Last of the day"});
    // And the timer waits for the next one, an hour and a half after the boundary, on a
    // timer that keeps to the millisecond: a coarse one may be off by a twentieth of the
    // wait, minutes here.
    const auto untilNext = [this](const QDateTime &next) {
        return std::abs(Clock::now().msecsTo(next) - boundaryTimer()->remainingTime());
    };
    QVERIFY(untilNext(QDateTime(firstDay, QTime(11, 30))) < 1000);
    QCOMPARE(boundaryTimer()->timerType(), Qt::PreciseTimer);

    // The next day shows nothing in progress or next yet; it waits for its first moment,
    // tonight's midnight.
    tap(u"nextDay"_qs);
    QTRY_COMPARE(display()->dayno(), 1);
    QTRY_COMPARE(rowsMarkedNow("nowBadge"), QStringList());
    QCOMPARE(rowsMarkedNow("nextBadge"), QStringList());
    QVERIFY(boundaryTimer()->isActive());
    QVERIFY(untilNext(QDateTime(firstDay.addDays(1), QTime(0, 0))) < 1000);
    tap(u"previousDay"_qs);
    QTRY_COMPARE(rowsMarkedNow("nowBadge"), QStringList({"Parallel one", "Parallel two"}));
    QVERIFY(boundaryTimer()->isActive());
}

void TestUi::nowComesToTheSecondDayOvernight()
{
    // Open late on the first day and page on to the second before midnight.
    loadFeed(QDateTime(firstDay, QTime(23, 0)), fixture("now.xml"));
    tap(u"nextDay"_qs);
    QTRY_COMPARE(display()->dayno(), 1);
    QTRY_VERIFY(item(u"slot0"_qs));
    QCOMPARE(rowsMarkedNow("nowBadge"), QStringList());
    QCOMPARE(rowsMarkedNow("nextBadge"), QStringList());
    // One timer for the second day's first moment, an hour on.
    QVERIFY(boundaryTimer()->isActive());
    QCOMPARE(boundaryTimer()->interval(), 60 * 60 * 1000);

    // Midnight: the day's first talk is next, and the timer waits for it.
    Clock::setNow(QDateTime(secondDay, QTime(0, 0)));
    Q_EMIT boundaryTimer()->timeout({});
    QTRY_COMPARE(rowsMarkedNow("nextBadge"), QStringList{"Friday talk"});
    QCOMPARE(boundaryTimer()->interval(), 10 * 60 * 60 * 1000);

    // Its time comes: the talk is marked.
    Clock::setNow(QDateTime(secondDay, QTime(10, 10)));
    Q_EMIT boundaryTimer()->timeout({});
    QTRY_COMPARE(rowsMarkedNow("nowBadge"), QStringList{"Friday talk"});
    QCOMPARE(rowsMarkedNow("nextBadge"), QStringList());
    QCOMPARE(boundaryTimer()->interval(), 50 * 60 * 1000);
}

void TestUi::nowFollowsAWallClockJump_data()
{
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<bool>("waits"); // for a boundary yet to come

    // From 10:30 on the first day, with the two parallel talks under way.
    QTest::newRow("back 75 minutes")
        << QDateTime(firstDay, QTime(9, 15)) << QStringList{"Opening talk"} << true;
    QTest::newRow("forward an hour")
        << QDateTime(firstDay, QTime(11, 45)) << QStringList{"Last of the day"} << true;
    QTest::newRow("forward to Monday")
        << QDateTime(QDate(2012, 11, 5), QTime(10, 30)) << QStringList() << false;
    QTest::newRow("to 1970") << QDateTime(QDate(1970, 1, 1), QTime(10, 30)) << QStringList()
                             << true;
    QTest::newRow("to 2100") << QDateTime(QDate(2100, 1, 1), QTime(10, 30)) << QStringList()
                             << false;
}

void TestUi::nowFollowsAWallClockJump()
{
    QFETCH(QDateTime, to);
    QFETCH(QStringList, marked);
    QFETCH(bool, waits);
    Clock::setRunningFrom(QDateTime(firstDay, QTime(10, 30)));
    loadFeed(Clock::now(), fixture("now.xml"));
    Clock::setRunningFrom(QDateTime(firstDay, QTime(10, 30)));
    QTRY_COMPARE(rowsMarkedNow("nowBadge"), QStringList({"Parallel one", "Parallel two"}));

    // The clock is set: the watch on the clock says so, as the kernel does.
    Clock::setRunningFrom(to);
    Q_EMIT Clock::changes()->changed();
    QTRY_COMPARE_WITH_TIMEOUT(rowsMarkedNow("nowBadge"), marked, 1000);
    QCOMPARE(boundaryTimer()->isActive(), waits);
}

void TestUi::marksGoWithTheScheduleScreen()
{
    loadFeed(QDateTime(firstDay, QTime(10, 0)), fixture("now.xml"));
    QTRY_COMPARE(rowsMarkedNow("nowBadge"), QStringList({"Parallel one", "Parallel two"}));
    tap(u"infoButton"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);

    // Back after the talks are over, the schedule screen made anew marks only what is on.
    Clock::setNow(QDateTime(firstDay, QTime(11, 45)));
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_VERIFY(display());
    QTRY_VERIFY(item(u"slot3"_qs));
    QCOMPARE(rowsMarkedNow("nowBadge"), QStringList{"Last of the day"});
}

void TestUi::opensScrolledToTheSlotInProgress()
{
    // The embedded programme is longer than the screen; at 03:50 PM on the Friday the
    // 03:45 PM talks are on, the 20th row and after.
    QFile embedded(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(embedded.open(QIODevice::ReadOnly));
    loadFeed(QDateTime(secondDay, QTime(15, 50)), embedded.readAll());
    QQuickItem *list = item(u"scheduleList"_qs);
    int first = -1;
    for (int i = 0; i < display()->rows()->length() && first < 0; ++i) {
        if (display()->rows()->objectAt<Scheduled>(i)->inProgress())
            first = i;
    }
    QVERIFY(first > 10);
    QTRY_VERIFY(item(u"slot"_qs + QString::number(first)));
    QQuickItem *current = item(u"slot"_qs + QString::number(first));
    QQuickItem *above = item(u"slot"_qs + QString::number(first - 1));
    QVERIFY(above);
    QVERIFY(findItem(current, u"nowBadge"_qs));
    // The row above it heads the list, and the slot in progress follows in full.
    QTRY_COMPARE(above->y(), list->property("contentY").toReal());
    const qreal top = list->property("contentY").toReal();
    QVERIFY(current->y() + current->height() <= top + list->height());
    screenshot(u"schedule-now-scrolled"_qs);
}

int TestUi::openOnTheFridayAfternoon()
{
    QFile embedded(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    if (!embedded.open(QIODevice::ReadOnly))
        return -1;
    loadFeed(QDateTime(secondDay, QTime(15, 50)), embedded.readAll());
    int opening = -1;
    for (int i = 0; display() && i < display()->rows()->length() && opening < 0; ++i) {
        if (display()->rows()->objectAt<Scheduled>(i)->inProgress())
            opening = i - 1;
    }
    const QString row = u"slot"_qs + QString::number(opening);
    QQuickItem *list = item(u"scheduleList"_qs);
    const bool placed
        = opening > 10 && QTest::qWaitFor([&] {
              return item(row) && item(row)->y() == list->property("contentY").toReal();
          });
    return placed ? opening : -1;
}

// Once the user moves the list, it is theirs: the rows made as it moves, and a change of
// its size after, leave it where they took it.
void TestUi::openingRowGivesWayToADrag()
{
    const int opening = openOnTheFridayAfternoon();
    QVERIFY(opening > 0);
    QQuickItem *list = item(u"scheduleList"_qs);
    const qreal placedAt = list->property("contentY").toReal();
    // A slow drag towards the day's start, by a little more than a screen.
    const QPoint from = list->mapToScene(QPointF(list->width() / 2, 40)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 12; ++step)
        QTest::mouseMove(m_window, from + QPoint(0, step * 40), 20);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, from + QPoint(0, 480), 20);
    QTRY_VERIFY(!list->property("moving").toBool());
    const qreal left = list->property("contentY").toReal();
    QVERIFY2(left < placedAt - 200, qPrintable(u"%1 from %2"_qs.arg(left).arg(placedAt)));

    const qreal height = list->height();
    m_window->resize(m_window->width(), m_window->height() - 40);
    QTRY_COMPARE(list->height(), height - 40);
    QCOMPARE(list->property("contentY").toReal(), left);
}

// A layout that keeps moving the row away (here the test moves the list to its start, not
// the user, and then changes its size) is followed a dozen times at most; then the list
// rests where it was taken.
void TestUi::openingRowGivesWayToALayoutThatNeverSettles()
{
    const int opening = openOnTheFridayAfternoon();
    QVERIFY(opening > 0);
    QQuickItem *list = item(u"scheduleList"_qs);
    const QString row = u"slot"_qs + QString::number(opening);
    int placings = 0;
    for (int change = 0; change < 30; ++change) {
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtBeginning"));
        const int by = change % 2 ? 40 : -40;
        const qreal height = list->height();
        m_window->resize(m_window->width(), m_window->height() + by);
        QTRY_COMPARE(list->height(), height + by);
        if (item(row) && item(row)->y() == list->property("contentY").toReal())
            ++placings;
    }
    QVERIFY2(placings > 0 && placings <= 12, qPrintable(QString::number(placings)));
    QCOMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
}

void TestUi::newerProgrammeMarksMovedAndNew()
{
    load(sunday, 0, true);
    QTRY_VERIFY(item(u"slot1"_qs));
    QTRY_COMPARE(m_server->waiting(), 1);
    // Before a newer programme is taken nothing reads as changed.
    QVERIFY(!item(u"changeBadge"_qs));

    QByteArray newer = fixture("two-days.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace(R"(time="09:30 AM" room="Room 2")", R"(time="09:30 AM" room="Room 3")")
        .replace(R"(<speaker name="Ada Mwangi"/><speaker name="Bo Lindqvist"/>)",
                 R"(<speaker name="Ada Mwangi"/><speaker name="Eve Stone"/>)")
        .replace(
            "</programme>",
            R"(<scheduled date="01/11/2012" time="03:00 PM" room="Room 1" sessionType="session">
    <speaker name="Ada Mwangi"/><session title="Late addition" stream="Flex"/>
  </scheduled>
</programme>)");
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);

    QTRY_COMPARE(item(u"scheduleList"_qs)->property("count").toInt(), 4);
    QTRY_VERIFY(item(u"slot3"_qs));
    const auto badgeOf = [this](int row) {
        QQuickItem *badge = findItem(item(u"slot"_qs + QString::number(row)), u"changeBadge"_qs);
        return badge ? badge->property("text").toString() : QString();
    };
    QCOMPARE(textOf(findItem(item(u"slot1"_qs), u"slotLabel"_qs)), u"09:30 AM in Room 3"_qs);
    QCOMPARE(badgeOf(0), QString());
    QCOMPARE(badgeOf(1), u"Moved"_qs);
    QCOMPARE(badgeOf(2), u"Changed"_qs);
    QCOMPARE(textOf(findItem(item(u"slot3"_qs), u"slotMessage"_qs)),
             u"Late addition\nAda Mwangi"_qs);
    QCOMPARE(badgeOf(3), u"New"_qs);
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(item(u"slot1"_qs));
    QVERIFY(row && row->text(QAccessible::Name).startsWith(u"Moved\n09:30 AM in Room 3"_qs));
    screenshot(u"schedule-changes"_qs);

    // The session screen says where the talk is now, and under it where it was; an unmoved
    // one says nothing of the kind.
    tap(u"slot1"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    QTRY_COMPARE(textOf(item(u"sessionWas"_qs)), u"Was Thursday 09:30 AM in Room 2"_qs);
    QCOMPARE(textOf(item(u"sessionPlace"_qs)), u"Thursday 09:30 AM in Room 3"_qs);
    QVERIFY(item(u"sessionWas"_qs)->mapToScene(QPointF()).y()
            >= item(u"sessionPlace"_qs)
                   ->mapToScene(QPointF(0, item(u"sessionPlace"_qs)->height()))
                   .y());
    screenshot(u"session-moved"_qs);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 1);
    tap(u"slot2"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    QTRY_COMPARE(textOf(item(u"sessionWas"_qs)), u"Listed before: Ada Mwangi, Bo Lindqvist"_qs);
    screenshot(u"session-changed"_qs);
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 1);
    tap(u"slot3"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    QTRY_VERIFY(item(u"sessionTitle"_qs));
    QVERIFY(!item(u"sessionWas"_qs));
}

// The demo: the embedded programme, the dev server's newer one, late on the first day.
void TestUi::demoOpensOnTheTalksInProgressWithTheirChanges()
{
    QTemporaryDir dir;
    const QString newerPath = dir.filePath(u"newer.xml"_qs);
    QProcess script;
    script.start(u"sh"_qs,
                 {QStringLiteral(QUORVEX_SOURCE_DIR "/tools/devserver/newer-feed.sh"), newerPath,
                  m_server->url().toString()});
    QVERIFY(script.waitForFinished(60000));
    QCOMPARE(script.exitCode(), 0);
    QFile newer(newerPath), embedded(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(newer.open(QIODevice::ReadOnly) && embedded.open(QIODevice::ReadOnly));

    loadFeed(QDateTime(firstDay, QTime(16, 50)), embedded.readAll(), true);
    QTRY_COMPARE(m_server->waiting(), 1);
    m_server->answer(newer.readAll());
    QTRY_COMPARE(m_app->updates, 1);

    // The 04:45 PM slots are on; the list, handed the newer programme, shows them again.
    QStringList marked;
    int first = -1;
    for (int i = 0; i < display()->rows()->length(); ++i) {
        const Scheduled *slot = display()->rows()->objectAt<Scheduled>(i);
        if (slot->inProgress()) {
            first = first < 0 ? i : first;
            const QString change = slot->session()->changeLabel();
            marked.append(slot->session()->title()
                          + (change.isEmpty() ? QString() : u" ("_qs + change + u')'));
        }
    }
    marked.sort();
    QCOMPARE(marked.size(), 4);
    QVERIFY2(marked.contains(u"Code Review as a Team Sport (Changed)"_qs),
             qPrintable(marked.join(u", ")));
    QVERIFY2(marked.contains(u"ColdFusion 10 in the Real World: A Field Guide (Moved)"_qs),
             qPrintable(marked.join(u", ")));
    QVERIFY2(marked.contains(u"Lightning Talks: Ten Ideas in Fifty Minutes (New)"_qs),
             qPrintable(marked.join(u", ")));
    QQuickItem *list = item(u"scheduleList"_qs);
    QTRY_VERIFY(item(u"slot"_qs + QString::number(first - 1)));
    QTRY_COMPARE(item(u"slot"_qs + QString::number(first - 1))->y(),
                 list->property("contentY").toReal());
    QVERIFY(findItem(item(u"slot"_qs + QString::number(first)), u"nowBadge"_qs));
    screenshot(u"schedule-demo"_qs);
}

// Makes the application object and runs the test class. The moc output is included after it
// because the Q_OBJECT class is declared in a source file and not in a header; without it the
// class's meta-object would be undefined at link time.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
