#include "AtRest.h"
#include "Clock.h"
#include "FixedNetwork.h"
#include "ListCollection.h"
#include "QuickItems.h"
#include "QuietTeardown.h"
#include "SearchFilter.h"
#include "Session.h"
#include "TestApplication.h"
#include "View.h"
#include "ViewNavigator.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <utility>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));

// A Thursday of forty talks, each by a speaker of its own, and the first twenty also by
// one more: every list runs past the screen, and so do that speaker's talks.
QByteArray longDay()
{
    QByteArray feed = "<programme version=\"1\">";
    for (int talk = 1; talk <= 40; ++talk) {
        const QByteArray number = QByteArray::number(talk).rightJustified(2, '0');
        const int minutes = 8 * 60 + talk * 10;
        const int hour = minutes / 60 % 12 == 0 ? 12 : minutes / 60 % 12;
        feed += "<scheduled date=\"01/11/2012\" time=\""
            + QByteArray::number(hour).rightJustified(2, '0') + ':'
            + QByteArray::number(minutes % 60).rightJustified(2, '0')
            + (minutes >= 12 * 60 ? " PM" : " AM") + "\" room=\"Room 1\" sessionType=\"session\">"
            + "<speaker name=\"Speaker " + number + "\"/>"
            + (talk <= 20 ? "<speaker name=\"Priya Raman\"/>" : "") + "<session title=\"Talk "
            + number + "\" stream=\"Mobile\"/></scheduled>";
    }
    return feed + "</programme>";
}

} // namespace

// Walking from a list to a record and back.
class TestNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void backToAListKeepsThePlace_data();
    void backToAListKeepsThePlace();
    void tabsArePreparedAfterTheFirstFrameAndKept();

private:
    // beforeShown is called once the window is made, before it has drawn anything.
    void load(const std::function<void()> &beforeShown = {});
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    void tapAt(QPointF scenePoint);
    // Drags the list up by distance, slowly enough that it does not fly on.
    void drag(QQuickItem *list, int distance);
    // The row of the list under a point of the window.
    QQuickItem *rowAt(const QString &rowPrefix, QPointF scenePoint) const;
    void screenshot(const QString &name);

    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

void TestNavigation::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestNavigation::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// The engine goes before the application whose data its window shows. The clock and the network
// outlive a test, so they are reset here for the next row. The check on warnings comes last
// because a failing QVERIFY2 returns at once and would skip those resets.
void TestNavigation::cleanup()
{
    QuietTeardown teardown;
    m_engine.reset();
    m_app.reset();
    m_window = nullptr;
    Clock::setNow({});
    NetworkInfo::setCurrent(nullptr);
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

void TestNavigation::load(const std::function<void()> &beforeShown)
{
    Clock::setNow(thursday);
    FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(longDay()), QUrl());
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    if (beforeShown)
        beforeShown();
    m_window->resize(360, 640);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
}

void TestNavigation::tapAt(QPointF scenePoint)
{
    QVERIFY(waitUntilSettled(m_window));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, scenePoint.toPoint());
}

void TestNavigation::drag(QQuickItem *list, int distance)
{
    const QPoint from = list->mapToScene(QPointF(list->width() / 2, list->height() - 40)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    // Multiplying before dividing keeps the steps even: for a distance of 600, step 1 is 30 pixels
    // and step 20 the whole 600.
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(m_window, from - QPoint(0, distance * step / 20), 20);
    // The finger rests at the end point before letting go, so that no speed is left to carry the
    // list on.
    QTest::mouseMove(m_window, from - QPoint(0, distance), 200);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(0, distance), 200);
    QTRY_VERIFY(!list->property("moving").toBool());
}

QQuickItem *TestNavigation::rowAt(const QString &rowPrefix, QPointF scenePoint) const
{
    for (int index = 0; index < 50; ++index) {
        QQuickItem *row = item(rowPrefix + QString::number(index));
        if (row && row->contains(row->mapFromScene(scenePoint)))
            return row;
    }
    return nullptr;
}

void TestNavigation::screenshot(const QString &name)
{
    QVERIFY(saveScreenshot(m_window, name));
}

void TestNavigation::backToAListKeepsThePlace_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("rowPrefix");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("opened"); // a row tapped on the tab's first screen
    QTest::addColumn<bool>("reordered"); // the rows change places while the list is covered
    QTest::addColumn<bool>("kept");
    QTest::newRow("schedule") << 0 << "scheduleList"
                              << "slot" << QString() << QString() << false << true;
    QTest::newRow("sessions") << 1 << "sessionList"
                              << "session" << QString() << QString() << false << true;
    QTest::newRow("speakers") << 2 << "speakerList"
                              << "speaker" << QString() << QString() << false << true;
    QTest::newRow("speaker's talks") << 2 << "speakerBody"
                                     << "talkRow" << QString() << u"speaker0"_qs << false << true;
    // The search is empty after Back, so the list shows other rows: it opens at its start.
    QTest::newRow("sessions after a search") << 1 << "sessionList"
                                             << "session" << u"2"_qs << QString() << false << false;
    // As many rows, but another record at the top one: the list opens at its start.
    QTest::newRow("sessions moved on by one")
        << 1 << "sessionList"
        << "session" << QString() << QString() << true << false;
}

void TestNavigation::backToAListKeepsThePlace()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QString, rowPrefix);
    QFETCH(QString, search);
    QFETCH(QString, opened);
    QFETCH(bool, reordered);
    QFETCH(bool, kept);
    load();
    if (tab != 0) {
        QQuickItem *tabButton = item(u"tab"_qs + QString::number(tab));
        QVERIFY(tabButton);
        tapAt(tabButton->mapToScene(QPointF(tabButton->width() / 2, tabButton->height() / 2)));
        QTRY_COMPARE(m_app->selectedIndex(), tab);
    }
    ViewNavigator *navigator = m_app->navigators().at(tab);
    if (!opened.isEmpty()) {
        QTRY_VERIFY(item(opened));
        tapAt(item(opened)->mapToScene(QPointF(item(opened)->width() / 2, 10)));
        QTRY_COMPARE(navigator->length(), 2);
        QVERIFY(waitUntilSettled(m_window)); // the screen slides in
    }
    const int depth = navigator->length();
    QTRY_VERIFY(item(rowPrefix + u"0"_qs));
    if (!search.isEmpty()) {
        QQuickItem *input = item(u"search"_qs);
        QVERIFY(input);
        tapAt(input->mapToScene(QPointF(input->width() / 2, input->height() / 2)));
        QTRY_VERIFY(input->hasActiveFocus());
        for (QChar c : search)
            QTest::keyClick(m_window, c.toLatin1(), {}, 150); // at a person's pace
        QVERIFY(waitUntilSearched(navigator->activeView(), search, m_window));
    }
    QQuickItem *rows = nullptr;
    QTRY_VERIFY((rows = item(list)));
    QTRY_VERIFY(item(rowPrefix + u"0"_qs));
    drag(rows, 600);
    drag(rows, 600);
    QVERIFY(!item(rowPrefix + u"0"_qs) || !item(rowPrefix + u"0"_qs)->isVisible()
            || item(rowPrefix + u"0"_qs)->mapToScene(QPointF(0, 0)).y()
                < rows->mapToScene(QPointF(0, 0)).y());

    screenshot(list + u"-before-a-record"_qs); // and the rows settle
    const QPointF finger = rows->mapToScene(QPointF(rows->width() / 2, rows->height() / 2));
    QQuickItem *picked = rowAt(rowPrefix, finger);
    QVERIFY(picked);
    const QString name = picked->objectName();
    const QObject *record = picked->property("item").value<QObject *>();
    QVERIFY(record);
    // Rows made during the drag may still be finding their heights.
    QVERIFY(waitUntilSettled(m_window));
    const qreal top = picked->mapToScene(QPointF(0, 0)).y();
    QCOMPARE(rowAt(rowPrefix, finger), picked);
    QVERIFY2(name.mid(rowPrefix.size()).toInt() >= (search.isEmpty() ? 10 : 5), qPrintable(name));

    tapAt(finger);
    QTRY_COMPARE(navigator->length(), depth + 1);
    QVERIFY(waitUntilSettled(m_window));
    if (reordered) {
        // Each talk takes the next one's title, the last the first's: every record one row
        // on, in a list as long as before.
        ListCollection *sessions = m_app->sessions();
        for (const QVariant &record : sessions->source()) {
            auto *session = qobject_cast<Session *>(record.value<QObject *>());
            const int number = session->title().mid(5).toInt();
            session->setTitle(u"Talk %1"_qs.arg(number % 40 + 1, 2, 10, QChar(u'0')));
        }
        sessions->refresh();
    }
    // Back as a user goes back: the button on the screen.
    QQuickItem *backButton = nullptr;
    QTRY_VERIFY((backButton = item(u"backButton"_qs)));
    tapAt(backButton->mapToScene(QPointF(backButton->width() / 2, backButton->height() / 2)));
    QTRY_COMPARE(navigator->length(), depth);
    QTRY_VERIFY((rows = item(list)));
    QVERIFY(waitUntilSettled(m_window)); // the list slides back in
    screenshot(list + u"-back-from-a-record"_qs + (search.isEmpty() ? u""_qs : u"-searched"_qs)
               + (reordered ? u"-reordered"_qs : u""_qs));

    if (!kept) {
        // Opens at its start, with the whole list.
        QQuickItem *first = item(rowPrefix + u"0"_qs);
        QVERIFY(first);
        QCOMPARE(first->mapToScene(QPointF(0, 0)).y(), rows->mapToScene(QPointF(0, 0)).y());
        return;
    }
    // The row the user tapped, in the place it had, and the same record in it.
    QQuickItem *again = item(name);
    QVERIFY(again);
    QCOMPARE(again->property("item").value<QObject *>(), record);
    QCOMPARE(again->mapToScene(QPointF(0, 0)).y(), top);
    QCOMPARE(rowAt(rowPrefix, finger), again);
}

// The first frame waits only on the screens of the tab it shows; the other tabs' first
// screens are made after it, before any is tapped, once each, and a tap shows the one made
// for it. Leaving a tab keeps what it shows for the way back.
void TestNavigation::tabsArePreparedAfterTheFirstFrameAndKept()
{
    // Which tabs had a host or a screen when the first frame was on screen.
    QList<int> madeByFirstFrame;
    bool framed = false;
    QObject watch; // gone with the test, and what the frames still queued would call
    load([this, &watch, &madeByFirstFrame, &framed] {
        connect(
            m_window, &QQuickWindow::frameSwapped, &watch,
            [this, &madeByFirstFrame, &framed] {
                if (std::exchange(framed, true))
                    return;
                const QList<ViewNavigator *> navigators = m_app->navigators();
                for (int tab = 0; tab < navigators.size(); ++tab) {
                    if (navigators.at(tab)->host() || navigators.at(tab)->activeView()
                        || navigators.at(tab)->preparedView())
                        madeByFirstFrame.append(tab);
                }
            },
            Qt::QueuedConnection);
    });
    const QList<ViewNavigator *> navigators = m_app->navigators();
    QVERIFY(navigators.size() > 2);
    QTRY_VERIFY(framed);
    QCOMPARE(madeByFirstFrame, QList<int>{0});

    // Then, with nothing tapped, every other tab's first screen is made, hidden and idle,
    // and the tab still waits to be shown.
    QList<View *> prepared;
    for (int tab = 1; tab < navigators.size(); ++tab) {
        QTRY_VERIFY2(navigators.at(tab)->preparedView(), qPrintable(QString::number(tab)));
        View *view = navigators.at(tab)->preparedView();
        QVERIFY(!view->isVisible());
        QVERIFY(!view->isActive());
        QCOMPARE(navigators.at(tab)->length(), 0);
        QVERIFY(!navigators.at(tab)->activeView());
        prepared.append(view);
    }
    QCOMPARE(m_app->selectedIndex(), 0);
    QTRY_VERIFY(item(u"slot0"_qs));
    // A searchable list made ahead holds no copies of its records' texts until it is shown.
    const auto searchCopies = [](View *view) {
        auto *collection = qobject_cast<ListCollection *>(view->viewData().value<QObject *>());
        return collection
            && collection->findChild<SearchTable *>(QString(), Qt::FindDirectChildrenOnly);
    };
    QVERIFY(!searchCopies(prepared.at(0)));
    QVERIFY(!searchCopies(prepared.at(1)));

    const auto tapTab = [this](int tab) {
        QQuickItem *button = item(u"tab"_qs + QString::number(tab));
        QVERIFY(button);
        tapAt(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)));
        QTRY_COMPARE(m_app->selectedIndex(), tab);
    };
    // A tap shows the screen that was made for it.
    tapTab(2);
    QTRY_VERIFY(item(u"speaker0"_qs));
    QVERIFY(item(u"speaker0"_qs)->isVisible());
    QCOMPARE(navigators.at(2)->activeView(), prepared.at(1));
    QVERIFY(prepared.at(1)->isActive());
    QVERIFY(!navigators.at(2)->preparedView());
    QCOMPARE(navigators.at(1)->preparedView(), prepared.at(0));
    QTRY_VERIFY(searchCopies(prepared.at(1)));
    QVERIFY(!searchCopies(prepared.at(0)));
    tapAt(item(u"speaker0"_qs)->mapToScene(QPointF(item(u"speaker0"_qs)->width() / 2, 10)));
    QTRY_COMPARE(navigators.at(2)->length(), 2);
    View *opened = navigators.at(2)->activeView();
    QVERIFY(opened);

    tapTab(0);
    QTRY_VERIFY(item(u"slot0"_qs) && item(u"slot0"_qs)->isVisible());
    tapTab(2);
    QCOMPARE(navigators.at(2)->length(), 2);
    QCOMPARE(navigators.at(2)->activeView(), opened);
    QVERIFY(opened->isVisible());
    QTRY_VERIFY(item(u"talkRow0"_qs) && item(u"talkRow0"_qs)->isVisible());
    screenshot(u"speaker-kept-across-tabs"_qs);
    tapTab(1);
    QCOMPARE(navigators.at(1)->activeView(), prepared.at(0));
    QVERIFY(prepared.at(0)->isVisible());
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
