#include "AboutView.h"
#include "Clock.h"
#include "FixedNetwork.h"
#include "HeldReply.h"
#include "QuickItems.h"
#include "QuietTeardown.h"
#include "FilteredCollection.h"
#include "ScheduleDisplay.h"
#include "Scheduled.h"
#include "ScheduleView.h"
#include "Session.h"
#include "SessionView.h"
#include "SpeakerView.h"
#include "TestApplication.h"
#include "TwitterView.h"
#include "ViewNavigator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

int countShown(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return 0;
    int count = root->objectName() == name ? 1 : 0;
    for (QQuickItem *child : root->childItems())
        count += countShown(child, name);
    return count;
}

// Whether the rows made cover the list's window, from its top to its bottom or to the end of
// the rows; false while no row shows.
bool rowsFillTheList(QQuickItem *list, QQuickItem *root)
{
    const qreal top = list->property("contentY").toReal();
    const qreal end = std::min(top + list->height(),
                               list->property("originY").toReal()
                                   + list->property("contentHeight").toReal());
    QList<QRectF> rows;
    for (int i = 0; i < list->property("count").toInt(); ++i) {
        const QQuickItem *row = findItem(root, u"slot"_qs + QString::number(i));
        if (row && row->y() < end && row->y() + row->height() > top)
            rows.append(QRectF(0, row->y(), 1, row->height()));
    }
    std::sort(rows.begin(), rows.end(),
              [](const QRectF &a, const QRectF &b) { return a.top() < b.top(); });
    qreal covered = top;
    for (const QRectF &row : std::as_const(rows)) {
        if (row.top() > covered + 0.5)
            return false;
        covered = std::max(covered, row.bottom());
    }
    return !rows.isEmpty() && covered >= end - 0.5;
}

QObject *dataOf(const View *view)
{
    return view ? view->viewData().value<QObject *>() : nullptr;
}

} // namespace

// A tablet, or a phone on its side: the list and the screen it opened, side by side.
class TestWideLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aSessionOpensBesideTheSchedule_data();
    void aSessionOpensBesideTheSchedule();
    void theScheduleShowsThreeRowsWhateverTheWindow_data();
    void theScheduleShowsThreeRowsWhateverTheWindow();
    void turningKeepsWhatIsOpen();
    void theListBesideTakesARefreshedProgramme_data();
    void theListBesideTakesARefreshedProgramme();
    void aNewerProgrammeLateInTheDayKeepsTheListFilled_data();
    void aNewerProgrammeLateInTheDayKeepsTheListFilled();
    void theListsMenuOpensBesideIt();
    void anAuthorsTweetsOpenBesideTheFeed();

private:
    void load(QSize size, bool online = false);
    // The programme the app ships, online, at that moment, in a window of that size.
    void loadShipped(const QDateTime &now, QSize size, qreal fontScale);
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    void tap(const QString &name);
    void tap(QQuickItem *target);
    void screenshot(const QString &name) { QVERIFY(saveScreenshot(m_window, name)); }
    // The Schedule tab's navigator.
    ViewNavigator *schedule() const { return m_app->scheduleTab(); }

    std::unique_ptr<HeldReply> m_server;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestWideLayout::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestWideLayout::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_server = std::make_unique<HeldReply>();
}

void TestWideLayout::cleanup()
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

void TestWideLayout::load(QSize size, bool online)
{
    Clock::setNow(thursday);
    if (online)
        FixedNetwork::online();
    else
        FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(fixture("two-days.xml")),
                                              m_server->url(), std::chrono::minutes(1));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    m_window->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
    QTRY_VERIFY(item(u"slot2"_qs));
}

void TestWideLayout::loadShipped(const QDateTime &now, QSize size, qreal fontScale)
{
    Clock::setNow(now);
    FixedNetwork::online();
    QFile shipped(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(shipped.readAll()),
                                              m_server->url(), std::chrono::minutes(1));
    m_app->setFontScale(fontScale);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    m_window->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
}

void TestWideLayout::tap(const QString &name)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(name)), qPrintable(name));
    tap(target);
}

// Taps the middle of what is on show of an item: a row half under the tab bar is tapped on
// its visible half, as a finger would.
void TestWideLayout::tap(QQuickItem *target)
{
    QVERIFY(waitUntilSettled(m_window));
    QRectF shown = sceneRect(target);
    for (QQuickItem *up = target->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            shown &= sceneRect(up);
    }
    QVERIFY2(!shown.isEmpty(), qPrintable(target->objectName()));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, shown.center().toPoint());
}

void TestWideLayout::aSessionOpensBesideTheSchedule_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("tablet 1024x640") << QSize(1024, 640) << true;
    QTest::newRow("phone on its side 640x360") << QSize(640, 360) << true;
    QTest::newRow("600 wide, the narrowest side by side") << QSize(600, 640) << true;
    QTest::newRow("599 wide, one screen at a time") << QSize(599, 640) << false;
}

void TestWideLayout::theScheduleShowsThreeRowsWhateverTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("phone upright 360x640") << QSize(360, 640);
    QTest::newRow("phone on its side 640x360") << QSize(640, 360);
    QTest::newRow("tablet 1024x640") << QSize(1024, 640);
}

// The day's first three rows are wholly on screen under the bars; on a phone on its side
// the bars give up height for that.
void TestWideLayout::theScheduleShowsThreeRowsWhateverTheWindow()
{
    QFETCH(QSize, size);
    load(size);
    QTRY_VERIFY(item(u"slot2"_qs));
    QVERIFY(waitUntilSettled(m_window));
    QQuickItem *list = item(u"scheduleList"_qs);
    const qreal bottom = list->mapToScene(QPointF(0, list->height())).y();
    for (int i = 0; i < 3; ++i) {
        QQuickItem *row = item(u"slot"_qs + QString::number(i));
        const qreal rowBottom = row->mapToScene(QPointF(0, row->height())).y();
        QVERIFY2(rowBottom <= bottom + 0.5,
                 qPrintable(u"row %1 ends at %2, the list at %3"_qs.arg(i).arg(rowBottom).arg(bottom)));
    }
}

void TestWideLayout::aSessionOpensBesideTheSchedule()
{
    QFETCH(QSize, size);
    QFETCH(bool, sideBySide);
    load(size);
    const QString tag
        = u"wide-"_qs + QString::number(size.width()) + u'x' + QString::number(size.height());

    tap(u"slot1"_qs); // the morning talk
    QTRY_COMPARE(schedule()->length(), 2);
    QTRY_VERIFY(qobject_cast<SessionView *>(schedule()->activeView()));
    QPointer<View> session = schedule()->activeView();
    QVERIFY(waitUntilSettled(m_window));
    if (!sideBySide) {
        // As on a phone held upright: the session takes the whole window, the list is gone.
        QVERIFY(!schedule()->sideView());
        QVERIFY(!item(u"scheduleList"_qs));
        QCOMPARE(sceneRect(session).left(), 0.0);
        QCOMPARE(session->width(), qreal(size.width()));
        return;
    }
    screenshot(tag + u"-session"_qs);

    // The list keeps its place on the left, the session fills the rest.
    QPointer<View> list = schedule()->sideView();
    QVERIFY(qobject_cast<ScheduleView *>(list));
    QQuickItem *rows = item(u"scheduleList"_qs);
    QVERIFY(rows);
    QCOMPARE(sceneRect(rows).left(), 0.0);
    QVERIFY(sceneRect(rows).right() <= sceneRect(session).left());
    QCOMPARE(sceneRect(session).right(), qreal(size.width()));
    QVERIFY(sceneRect(session).width() >= sceneRect(rows).width());
    QCOMPARE(textOf(findItem(item(u"sideBar"_qs), u"viewTitle"_qs)), list->title());
    QCOMPARE(textOf(findItem(item(u"mainBar"_qs), u"viewTitle"_qs)), session->title());
    QCOMPARE(item(u"slot1"_qs)
                 ->property("item")
                 .value<QObject *>()
                 ->property("session")
                 .value<QObject *>(),
             dataOf(session));

    // Another row replaces the session; the list stays as it is.
    tap(u"slot2"_qs); // the afternoon talk
    QTRY_VERIFY(session.isNull());
    QTRY_VERIFY(qobject_cast<SessionView *>(schedule()->activeView()));
    QCOMPARE(schedule()->length(), 2);
    QCOMPARE(schedule()->sideView(), list.data());
    session = schedule()->activeView();
    QCOMPARE(qobject_cast<Session *>(dataOf(session))->title(), u"Thursday afternoon talk"_qs);

    // What the session opens goes on the right too.
    tap(u"speakerButton0"_qs);
    QTRY_VERIFY(qobject_cast<SpeakerView *>(schedule()->activeView()));
    QCOMPARE(schedule()->length(), 3);
    QCOMPARE(schedule()->sideView(), list.data());
    screenshot(tag + u"-speaker"_qs);

    // Another tab has its own stack, and coming back finds this one as it was.
    tap(u"tab1"_qs);
    QTRY_COMPARE(m_app->selectedIndex(), 1);
    QVERIFY(!m_app->activeNavigator()->sideView());
    tap(u"tab0"_qs);
    QTRY_COMPARE(m_app->selectedIndex(), 0);
    QCOMPARE(schedule()->length(), 3);
    QCOMPARE(schedule()->sideView(), list.data());

    // Back closes the right side first, one screen at a time.
    tap(u"backButton"_qs);
    QTRY_VERIFY(qobject_cast<SessionView *>(schedule()->activeView()));
    QCOMPARE(schedule()->length(), 2);
    QCOMPARE(qobject_cast<Session *>(dataOf(schedule()->activeView()))->title(),
             u"Thursday afternoon talk"_qs);
    QCOMPARE(schedule()->sideView(), list.data());
    tap(u"backButton"_qs);
    QTRY_COMPARE(schedule()->length(), 1);
    QCOMPARE(schedule()->activeView(), list.data());
    QVERIFY(!schedule()->sideView());
    QTRY_COMPARE(sceneRect(list).width(), qreal(size.width()));
    QVERIFY(!item(u"sideBar"_qs));
    QVERIFY(!m_app->back());
    screenshot(tag + u"-back"_qs);
}

void TestWideLayout::turningKeepsWhatIsOpen()
{
    load(QSize(360, 640));
    tap(u"slot2"_qs);
    tap(u"speakerButton1"_qs); // Bo Lindqvist
    QTRY_VERIFY(qobject_cast<SpeakerView *>(schedule()->activeView()));
    QPointer<View> speaker = schedule()->activeView();
    QVERIFY(!schedule()->sideView());

    // On its side: the list comes back beside the speaker, who stays as he was.
    m_window->resize(640, 360);
    QTRY_VERIFY(qobject_cast<ScheduleView *>(schedule()->sideView()));
    QCOMPARE(schedule()->activeView(), speaker.data());
    QCOMPARE(schedule()->length(), 3);
    QTRY_VERIFY(item(u"slot2"_qs));
    QTRY_COMPARE(sceneRect(speaker).right(), 640.0);
    QVERIFY(sceneRect(item(u"scheduleList"_qs)).right() <= sceneRect(speaker).left());
    screenshot(u"wide-turned"_qs);

    // Upright again: the speaker alone, and Back walks the same stack.
    m_window->resize(360, 640);
    QTRY_VERIFY(!schedule()->sideView());
    QCOMPARE(schedule()->activeView(), speaker.data());
    QTRY_COMPARE(sceneRect(speaker).left(), 0.0);
    QTRY_COMPARE(speaker->width(), 360.0);
    tap(u"backButton"_qs);
    QTRY_VERIFY(qobject_cast<SessionView *>(schedule()->activeView()));
    QCOMPARE(qobject_cast<Session *>(dataOf(schedule()->activeView()))->title(),
             u"Thursday afternoon talk"_qs);
    tap(u"backButton"_qs);
    QTRY_VERIFY(qobject_cast<ScheduleView *>(schedule()->activeView()));
    QCOMPARE(schedule()->length(), 1);
}

void TestWideLayout::theListBesideTakesARefreshedProgramme_data()
{
    QTest::addColumn<bool>("turnedAfter");
    QTest::newRow("wide when it comes") << false;
    // The list was covered when the programme came, so it is made anew beside the session.
    QTest::newRow("turned wide after it came") << true;
}

void TestWideLayout::theListBesideTakesARefreshedProgramme()
{
    QFETCH(bool, turnedAfter);
    load(turnedAfter ? QSize(360, 640) : QSize(1024, 640), true);
    QTRY_COMPARE(m_server->waiting(), 1);
    tap(u"slot1"_qs);
    QTRY_VERIFY(qobject_cast<SessionView *>(schedule()->activeView()));
    QObject *before = dataOf(schedule()->activeView());

    QByteArray newer = fixture("two-days.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Thursday afternoon talk", "Renamed afternoon talk");
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);
    if (turnedAfter)
        m_window->resize(640, 360);
    QTRY_VERIFY(schedule()->sideView());

    // The list beside is the tab's view of the programme: it shows the new one.
    QCOMPARE(dataOf(schedule()->sideView()), m_app->schedule());
    QTRY_COMPARE(textOf(findItem(item(u"slot2"_qs), u"slotMessage"_qs)).section(u'\n', 0, 0),
                 u"Renamed afternoon talk"_qs);
    // The session open beside it keeps what it shows.
    QCOMPARE(dataOf(schedule()->activeView()), before);
}

void TestWideLayout::aNewerProgrammeLateInTheDayKeepsTheListFilled_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("fontScale");
    QTest::addColumn<QTime>("time");

    // Late in the day the talks under way are near the end of the list, where the row
    // above them cannot come to the top; early, the first rows are.
    const QList<QSize> sizes = {QSize(1024, 640), QSize(640, 360), QSize(360, 640)};
    for (const QSize size : sizes) {
        for (const qreal scale : {1.0, 2.0}) {
            for (const QTime time : {QTime(16, 50), QTime(17, 50), QTime(9, 0)}) {
                QTest::addRow("%dx%d, font x%.0f, %s", size.width(), size.height(), scale,
                              qPrintable(time.toString(u"HH:mm")))
                    << size << scale << time;
            }
        }
    }
}

// The demo on the first day: the programme the app ships, then the dev server's newer one,
// arriving while a talk is open beside the list. The list shows rows at once, the talks
// under way among them, and the next day shows from its first row.
void TestWideLayout::aNewerProgrammeLateInTheDayKeepsTheListFilled()
{
    QFETCH(QSize, size);
    QFETCH(qreal, fontScale);
    QFETCH(QTime, time);
    QTemporaryDir dir;
    const QString newerPath = dir.filePath(u"newer.xml"_qs);
    QProcess script;
    script.start(u"sh"_qs,
                 {QStringLiteral(QUORVEX_SOURCE_DIR "/tools/devserver/newer-feed.sh"), newerPath,
                  m_server->url().toString()});
    QVERIFY(script.waitForFinished(60000));
    QCOMPARE(script.exitCode(), 0);
    QFile newer(newerPath);
    QVERIFY(newer.open(QIODevice::ReadOnly));

    loadShipped(QDateTime(QDate(2012, 11, 1), time), size, fontScale);
    QTRY_COMPARE(m_server->waiting(), 1);
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = item(u"scheduleList"_qs)));
    if (size.width() >= 600) {
        // The list's menu opens About beside it, as a tap on a talk opens the talk.
        tap(u"menuButton"_qs);
        tap(u"menuItem0"_qs);
        QTRY_VERIFY(qobject_cast<AboutView *>(schedule()->activeView()));
        QTRY_VERIFY(schedule()->sideView());
        QCOMPARE(list, item(u"scheduleList"_qs));
    }
    m_server->answer(newer.readAll());
    QTRY_COMPARE(m_app->updates, 1);

    const auto *display = qobject_cast<ScheduleDisplay *>(list->parentItem());
    QVERIFY(display);
    QTRY_COMPARE(list->property("count").toInt(), display->rows()->length());
    QTRY_VERIFY(rowsFillTheList(list, m_window->contentItem()));
    const QString tag = u"newer-%1x%2-font%3-%4"_qs.arg(size.width())
                            .arg(size.height())
                            .arg(fontScale)
                            .arg(time.toString(u"HHmm"));
    screenshot(tag);
    QVERIFY(rowsFillTheList(list, m_window->contentItem()));
    // The row above the first talk under way heads the list, or the list rests at its end
    // with that row on screen; the talk follows it when there is room.
    int first = -1;
    for (int i = 0; i < display->rows()->length() && first < 0; ++i) {
        if (display->rows()->objectAt<Scheduled>(i)->inProgress())
            first = i;
    }
    QVERIFY(first >= 0);
    QCOMPARE(display->openingRow(), std::max(0, first - 1));
    const QQuickItem *opening = item(u"slot"_qs + QString::number(display->openingRow()));
    const QQuickItem *current = item(u"slot"_qs + QString::number(first));
    QVERIFY(opening && current);
    const qreal top = list->property("contentY").toReal();
    const qreal bottom = top + list->height();
    const QString where = u"row %1 at %2, the list at %3"_qs.arg(display->openingRow())
                              .arg(opening->y())
                              .arg(top);
    QVERIFY2(opening->y() == top || (list->property("atYEnd").toBool() && opening->y() > top),
             qPrintable(where));
    if (opening->y() + opening->height() < bottom)
        QVERIFY2(current->y() < bottom, qPrintable(where));

    // The next day has other rows: it opens at its start.
    tap(u"nextDay"_qs);
    QTRY_COMPARE(display->dayno(), 1);
    QTRY_VERIFY(rowsFillTheList(list, m_window->contentItem()));
    screenshot(tag + u"-next-day"_qs);
    QVERIFY(rowsFillTheList(list, m_window->contentItem()));
    QCOMPARE(list->property("contentY").toReal(), list->property("originY").toReal());
    QVERIFY(item(u"slot0"_qs));
}

void TestWideLayout::theListsMenuOpensBesideIt()
{
    load(QSize(1024, 640));
    tap(u"slot1"_qs);
    QTRY_VERIFY(schedule()->sideView());

    // The list's own bar, with its menu: About takes the right side.
    tap(findItem(item(u"sideBar"_qs), u"menuButton"_qs));
    QTRY_VERIFY(item(u"menuItem0"_qs));
    QVERIFY(waitUntilSettled(m_window));
    QCOMPARE(countShown(m_window->contentItem(), u"menuItem0"_qs), 1);
    QCOMPARE(textOf(item(u"menuItem0"_qs)), u"About Quorvex"_qs);
    tap(u"menuItem0"_qs);
    QTRY_VERIFY(qobject_cast<AboutView *>(schedule()->activeView()));
    QCOMPARE(schedule()->length(), 2);
    QVERIFY(qobject_cast<ScheduleView *>(schedule()->sideView()));
}

void TestWideLayout::anAuthorsTweetsOpenBesideTheFeed()
{
    load(QSize(1024, 640));
    // Online only now, so that the start-up check stays quiet.
    FixedNetwork::online();
    m_app->setTweetSearch({m_server->url().adjusted(QUrl::RemovePath)});
    tap(u"tab3"_qs);
    QTRY_COMPARE(m_server->waiting(), 1);
    m_server->answer(fixture("two-tweets.json"));
    tap(u"tweet0"_qs);
    ViewNavigator *tweets = m_app->twitterView();
    QTRY_COMPARE(tweets->length(), 2);
    QTRY_VERIFY(qobject_cast<TwitterView *>(tweets->sideView()));

    // Only the feed on the right has somewhere to go back to.
    QTRY_VERIFY(findItem(item(u"mainBar"_qs), u"backButton"_qs));
    QVERIFY(!findItem(item(u"sideBar"_qs), u"backButton"_qs));
    tap(findItem(item(u"mainBar"_qs), u"backButton"_qs));
    QTRY_COMPARE(tweets->length(), 1);
    QVERIFY(!item(u"backButton"_qs));
}

QTEST_MAIN(TestWideLayout)
#include "tst_widelayout.moc"
