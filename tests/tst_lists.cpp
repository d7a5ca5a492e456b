#include "AtRest.h"
#include "Clock.h"
#include "QuickItems.h"
#include "FixedNetwork.h"
#include "HeldReply.h"
#include "ListCollection.h"
#include "QuietTeardown.h"
#include "Session.h"
#include "StreamImages.h"
#include "SessionEvent.h"
#include "SearchDisplay.h"
#include "SearchView.h"
#include "SlotsView.h"
#include "FilteredCollection.h"
#include "Speaker.h"
#include "SpeakerEvent.h"
#include "TestApplication.h"
#include "ViewNavigator.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins have to be referenced from the executable, or the linker may drop them and
// the QML imports fail at run time. The macro belongs at global scope, outside the namespace
// below.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// The titles of search.xml in the order the list shows them, so an index here is also a row
// number: "Keynote" is row "session4". The first session has an empty title and still takes row 0,
// which makes seven rows in all.
const QStringList allSessions = {"",        "Apps Everywhere", "Big Data Diaries", "Colour Theory",
                                 "Keynote", "Runaway Field",   "ÜBER Capitals"};
// The speakers of search.xml in row order: index 3, "Zed Ochoa", is row "speaker3".
const QStringList allSpeakers = {"Ana Lopes", "Kenji Morioka", "Rosa Quiñones", "Zed Ochoa"};

} // namespace

// The Sessions and Speakers tabs on the real window: search, rows, taps, coming back.
class TestLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void typingNarrowsAtEachKeystroke_data();
    void typingNarrowsAtEachKeystroke();
    void rowsShowTheirRecords();
    void tapOnAFilteredRowOpensThatRecord_data();
    void tapOnAFilteredRowOpensThatRecord();
    void refreshWhileASearchIsShown();
    void longSpeakerNamesWrap();
    void quietLineWhenNothingMatches_data();
    void quietLineWhenNothingMatches();
    void handleShownIsTheOneSearched_data();
    void handleShownIsTheOneSearched();
    void listScreensAreTitled_data();
    void listScreensAreTitled();
    void searchInputHoldsAtMost256Characters_data();
    void searchInputHoldsAtMost256Characters();
    void typingFastPrintsNothing_data();
    void typingFastPrintsNothing();
    void quickDayChangesPrintNothing_data();
    void quickDayChangesPrintNothing();
    void changeShowsTheListFromItsFirstRow_data();
    void changeShowsTheListFromItsFirstRow();
    void streamChipsNarrowWithTheSearch_data();
    void streamChipsNarrowWithTheSearch();
    void refreshKeepsTheChipAndTheSearch_data();
    void refreshKeepsTheChipAndTheSearch();
    void streamAndRoomListWhatRunsThere_data();
    void streamAndRoomListWhatRunsThere();
    void newerProgrammeReachesAnOpenList();
    void roomListMarksWhatIsOnAndNext_data();
    void roomListMarksWhatIsOnAndNext();

private:
    void load(bool online = false, const char *feedFile = "search.xml");
    void loadFeed(bool online, const QByteArray &feed);
    void openTab(int index);
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    void tap(const QString &name);
    void type(const QString &text);
    bool searched(int tab, const QString &text);
    void flickUp(QQuickItem *list);
    // The labels of the rows on screen, top to bottom.
    QStringList rowsShown(const QString &rowPrefix, const QString &label, int count) const;
    void screenshot(const QString &name);
    void tapChip(const QString &stream);
    QStringList sessionTitles() const;
    // Each slot row of the list on show: its when and where, and its first line.
    QStringList slotRows() const;

    // Declared so that implicit destruction runs in the same order as cleanup(): engine, then app,
    // then server.
    std::unique_ptr<HeldReply> m_server;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Not owned here; cleared in cleanup() once the engine is gone.
    QQuickWindow *m_window = nullptr;
};

// The style has to be chosen before the first QML that uses Qt Quick Controls is loaded, hence
// once here and not in loadFeed().
void TestLists::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestLists::init()
{
    // Qt Test forgets this setting at the end of each test function, so it is made again for every
    // test and data row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // Has to exist before loadFeed(), which hands its URL to the application even when the test
    // runs offline.
    m_server = std::make_unique<HeldReply>();
    // A Thursday before the day's first talk: the schedule opens on the first day, at its
    // start, whatever day the tests run on.
    Clock::setNow(QDateTime(QDate(2026, 12, 24), QTime(7, 0)));
}

void TestLists::cleanup()
{
    // Made before anything is destroyed, so that it sees the warnings of the whole teardown; the
    // last line turns them into a failure.
    QuietTeardown teardown;
    // The engine goes before the application, because the QML it holds is bound to the
    // application's objects and would otherwise be left evaluating against deleted ones.
    m_engine.reset();
    m_app.reset();
    m_server.reset();
    m_window = nullptr;
    NetworkInfo::setCurrent(nullptr);
    Clock::setNow({});
    QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));
}

void TestLists::load(bool online, const char *feedFile)
{
    loadFeed(online, fixture(feedFile));
}

// Builds the whole app from the bytes of a feed, which lets a test alter a fixture before it is
// shown. The network state is set first, so the application already starts with it. Returns once
// the window is exposed and the splash screen is no longer found, as a tap before that could land
// on the splash screen.
void TestLists::loadFeed(bool online, const QByteArray &feed)
{
    if (online)
        FixedNetwork::online();
    else
        FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(feed), m_server->url(),
                                              std::chrono::minutes(1));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
}

// Waits for the application's index and then for a search input, so it serves the Sessions and
// Speakers tabs, 1 and 2. Tests on the schedule stay on the tab shown at the start.
void TestLists::openTab(int index)
{
    tap(u"tab"_qs + QString::number(index));
    QTRY_COMPARE(m_app->selectedIndex(), index);
    QTRY_VERIFY(item(u"search"_qs));
}

void TestLists::tap(const QString &name)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = item(name)), qPrintable(name));
    QVERIFY(waitUntilSettled(m_window));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

// Taps the search input for focus, then sends one key per character. An empty text just gives the
// input focus, which is how tests prepare to send keys themselves. The text has to be Latin-1, as
// other characters have no key value here.
void TestLists::type(const QString &text)
{
    tap(u"search"_qs);
    QTRY_VERIFY(item(u"search"_qs)->hasActiveFocus());
    for (QChar c : text)
        QTest::keyClick(m_window, c.toLatin1());
}

// Waits until the tab's list has been searched for text and shows the outcome.
bool TestLists::searched(int tab, const QString &text)
{
    return waitUntilSearched(m_app->navigators().at(tab)->activeView(), text, m_window);
}

// A quick upward flick from low in the list, released while still moving.
void TestLists::flickUp(QQuickItem *list)
{
    const QPoint from
        = list->mapToScene(QPointF(list->width() / 2, list->height() * 0.8)).toPoint();
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    // Five moves of 60 pixels, 5 ms apart, carry the pointer up by 300. The release comes at that
    // same last point with no rest before it, so the list still has speed and scrolls on by
    // itself.
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(m_window, from - QPoint(0, step * 60), 5);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, from - QPoint(0, 300), 5);
}

QStringList TestLists::rowsShown(const QString &rowPrefix, const QString &label, int count) const
{
    QStringList labels;
    // Rows are looked up by index, so the order of the result is the order of the list. A list
    // view makes rows just for the part in view and a little beyond, so count has to stay within
    // that. Rows past count go unnoticed; callers compare the list's own "count" as well.
    for (int i = 0; i < count; ++i)
        labels.append(textOf(findItem(item(rowPrefix + QString::number(i)), label)));
    return labels;
}

void TestLists::screenshot(const QString &name)
{
    QVERIFY(saveScreenshot(m_window, name));
}

void TestLists::typingNarrowsAtEachKeystroke_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("everything");
    QTest::addColumn<QString>("typed");
    // What the list shows after each keystroke of typed.
    QTest::addColumn<QList<QStringList>>("shown");

    // One entry of the last column per key of "Och". "O" drops just the untitled session, and "Oc"
    // leaves two. "Colour Theory" stays to the end although its title has no "och", so a match may
    // come from more than the title shown.
    QTest::newRow("sessions") << 1 << "sessionList"
                              << "session"
                              << "sessionTitle" << allSessions << "Och"
                              << QList<QStringList>{{"Apps Everywhere", "Big Data Diaries",
                                                     "Colour Theory", "Keynote", "Runaway Field",
                                                     "ÜBER Capitals"},
                                                    {"Colour Theory", "Runaway Field"},
                                                    {"Colour Theory"}};
    // Case is ignored: "r" finds the r inside "Kenji Morioka" as well as "Rosa", and "rO" leaves
    // "Rosa Quiñones".
    QTest::newRow("speakers") << 2 << "speakerList"
                              << "speaker"
                              << "speakerName" << allSpeakers << "rO"
                              << QList<QStringList>{{"Kenji Morioka", "Rosa Quiñones"},
                                                    {"Rosa Quiñones"}};
}

void TestLists::typingNarrowsAtEachKeystroke()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QString, row);
    QFETCH(QString, label);
    QFETCH(QStringList, everything);
    QFETCH(QString, typed);
    QFETCH(QList<QStringList>, shown);

    load();
    openTab(tab);
    QTRY_COMPARE(item(list)->property("count").toInt(), everything.size());
    QTRY_COMPARE(rowsShown(row, label, everything.size()), everything);
    screenshot(list);

    type(QString());
    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(m_window, typed.at(i).toLatin1());
        // The search runs off the UI thread; its verdicts come in one step.
        QTRY_COMPARE(item(list)->property("count").toInt(), shown.at(i).size());
        QTRY_COMPARE(rowsShown(row, label, shown.at(i).size()), shown.at(i));
    }
    screenshot(list + u"-filtered"_qs);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QTRY_COMPARE(item(list)->property("count").toInt(), shown.at(typed.size() - 2).size());

    // The clear button brings every item back, in order.
    tap(u"clearSearch"_qs);
    QTRY_COMPARE(textOf(item(u"search"_qs)), QString());
    QCOMPARE(item(list)->property("count").toInt(), everything.size());
    QTRY_COMPARE(rowsShown(row, label, everything.size()), everything);
    QVERIFY(!item(u"clearSearch"_qs)->isEnabled());
}

void TestLists::rowsShowTheirRecords()
{
    load();
    openTab(1);
    QTRY_VERIFY(item(u"session2"_qs));
    QCOMPARE(textOf(item(u"search"_qs)), QString());
    QCOMPARE(item(u"search"_qs)->property("placeholderText").toString(), u"Search sessions"_qs);
    QVERIFY(item(u"search"_qs)->property("inputMethodHints").toInt() & Qt::ImhNoPredictiveText);
    QQuickItem *big = item(u"session2"_qs);
    QCOMPARE(textOf(findItem(big, u"sessionTitle"_qs)), u"Big Data Diaries"_qs);
    QCOMPARE(textOf(findItem(big, u"sessionSpeakers"_qs)), u"Kenji Morioka, Ana Lopes"_qs);
    QCOMPARE(findItem(big, u"sessionIcon"_qs)->property("source").toUrl(),
             StreamImages::of(m_app->sessions()->objectAt<Session>(2)->stream()).tiny);
    QVERIFY(!findItem(item(u"session4"_qs), u"sessionSpeakers"_qs)); // the keynote has none

    openTab(2);
    QTRY_VERIFY(item(u"speaker3"_qs));
    QCOMPARE(item(u"search"_qs)->property("placeholderText").toString(), u"Search speakers"_qs);
    QVERIFY(item(u"search"_qs)->property("inputMethodHints").toInt() & Qt::ImhNoPredictiveText);
    QCOMPARE(textOf(findItem(item(u"speaker1"_qs), u"speakerHandle"_qs)), u"kmorioka"_qs);
    QVERIFY(!findItem(item(u"speaker3"_qs), u"speakerHandle"_qs)); // no handle, no line
}

void TestLists::tapOnAFilteredRowOpensThatRecord_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("everything");

    // Neither is the third item of the whole list.
    QTest::newRow("session") << 1 << "e"
                             << "Colour Theory"
                             << "SessionView"
                             << "sessionList" << int(allSessions.size());
    QTest::newRow("speaker") << 2 << "i"
                             << "Zed Ochoa"
                             << "SpeakerView"
                             << "speakerList" << int(allSpeakers.size());
}

void TestLists::tapOnAFilteredRowOpensThatRecord()
{
    QFETCH(int, tab);
    QFETCH(QString, typed);
    QFETCH(QString, picked);
    QFETCH(QString, opened);
    QFETCH(QString, list);
    QFETCH(int, everything);

    load();
    openTab(tab);
    ViewNavigator *navigator = m_app->navigators().at(tab);
    QString seen;
    // Both listeners are put on the list screen before the tap, so one test body serves both tabs;
    // the kind of event that the tab sends fills in seen.
    navigator->activeView()->addEventListener(SessionEvent::CHANGE, [&](const Event &event) {
        seen = static_cast<const SessionEvent &>(event).session()->title();
    });
    navigator->activeView()->addEventListener(SpeakerEvent::CHANGE, [&](const Event &event) {
        seen = static_cast<const SpeakerEvent &>(event).speaker()->name();
    });
    type(typed);
    const QString row = tab == 1 ? u"session2"_qs : u"speaker2"_qs;
    QTRY_COMPARE(textOf(findItem(item(row), tab == 1 ? u"sessionTitle"_qs : u"speakerName"_qs)),
                 picked);
    tap(row);
    // No waiting here: the change event has to be sent while the click is being handled, before
    // the detail screen has settled.
    QCOMPARE(seen, picked);

    // The detail screen opens on this tab with the record of the row tapped.
    QTRY_COMPARE(navigator->length(), 2);
    View *detail = navigator->activeView();
    QVERIFY(detail->inherits(opened.toLatin1()));
    // The record travels as a plain QObject pointer, so its title or name is read as a property
    // and the test needs no cast for each kind.
    const QObject *record = detail->viewData().value<QObject *>();
    QVERIFY(record);
    QCOMPARE(record->property(tab == 1 ? "title" : "name").toString(), picked);

    // Back makes the list screen anew: an empty input and the whole list.
    QTest::keyClick(m_window, Qt::Key_Escape);
    QCOMPARE(navigator->length(), 1);
    QTRY_VERIFY(item(list));
    QCOMPARE(textOf(item(u"search"_qs)), QString());
    QTRY_COMPARE(item(list)->property("count").toInt(), everything);
    // The search text lives in two places, the input on screen and the display object behind it.
    // An old text left in the latter would filter a list whose input looks empty.
    const auto *display = navigator->activeView()->findChild<SearchDisplay *>();
    QVERIFY(display);
    QCOMPARE(display->searchFor(), QString());
}

void TestLists::refreshWhileASearchIsShown()
{
    load(true);
    QTRY_COMPARE(m_server->waiting(), 1);
    openTab(1);
    type(u"theory"_qs);
    QTRY_COMPARE(item(u"sessionList"_qs)->property("count").toInt(), 1);

    QByteArray newer = fixture("search.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Keynote", "Keynote on theory")
        .replace("Colour Theory", "Colour Theory Revisited");
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);

    // The new collection is shown through the text still in the input.
    const auto *display = m_app->sessionsView()->activeView()->findChild<SearchDisplay *>();
    QCOMPARE(display->collection(), m_app->sessions());
    QCOMPARE(textOf(item(u"search"_qs)), u"theory"_qs);
    QTRY_COMPARE(item(u"sessionList"_qs)->property("count").toInt(), 2);
    QCOMPARE(rowsShown(u"session"_qs, u"sessionTitle"_qs, 2),
             QStringList({"Colour Theory Revisited", "Keynote on theory"}));
}

void TestLists::longSpeakerNamesWrap()
{
    load(false, "crowded.xml");
    openTab(2);
    QTRY_VERIFY(item(u"speaker4"_qs));
    QVERIFY(waitUntilSettled(m_window));
    const QString longName
        = u"Maximiliane Theodora Hannelore Freifrau von Hohenberg-Wittelsbach-Roth"_qs;
    QQuickItem *row = item(u"speaker3"_qs);
    QQuickItem *name = findItem(row, u"speakerName"_qs);
    QCOMPARE(textOf(name), longName);
    QVERIFY(!name->property("truncated").toBool());
    QVERIFY(name->property("lineCount").toInt() >= 2);
    // The row grows to hold every line, and the next one starts below it.
    const QRectF nameBox = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
    const QRectF rowBox = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    QVERIFY(rowBox.contains(nameBox));
    QVERIFY(nameBox.right() <= m_window->width());
    QVERIFY(row->height() > item(u"speaker2"_qs)->height());
    QVERIFY(item(u"speaker4"_qs)->mapToScene(QPointF()).y() >= rowBox.bottom() - 0.5);
    screenshot(u"speakers-long-name"_qs);
}

void TestLists::handleShownIsTheOneSearched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("handle");
    QTest::newRow("plain handle") << "Ada Mwangi"
                                  << "ada_m";
    QTest::newRow("handle given with @") << "Priya Raman"
                                         << "@priyar";
}

void TestLists::handleShownIsTheOneSearched()
{
    QFETCH(QString, name);
    QFETCH(QString, handle);
    load(false, "crowded.xml");
    openTab(2);
    QTRY_VERIFY(item(u"speaker4"_qs));
    QString shown;
    // Ends at the first index without a row, so the wait for "speaker4" above has to come first.
    // If no row has the name, shown stays empty and the comparison below fails.
    for (int i = 0; item(u"speaker"_qs + QString::number(i)); ++i) {
        QQuickItem *row = item(u"speaker"_qs + QString::number(i));
        if (textOf(findItem(row, u"speakerName"_qs)) == name)
            shown = textOf(findItem(row, u"speakerHandle"_qs));
    }
    // The row shows the handle just as the feed gives it: "@priyar" keeps its sign and "ada_m"
    // gets none.
    QCOMPARE(shown, handle);

    // What the row shows, typed into the search, finds that speaker.
    type(shown);
    QTRY_COMPARE(item(u"speakerList"_qs)->property("count").toInt(), 1);
    // The match is now the sole row and so has index 0, whatever its place in the whole list.
    QCOMPARE(textOf(findItem(item(u"speaker0"_qs), u"speakerName"_qs)), name);
    QCOMPARE(textOf(findItem(item(u"speaker0"_qs), u"speakerHandle"_qs)), handle);
}

void TestLists::listScreensAreTitled_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::newRow("sessions") << 1 << "Sessions";
    QTest::newRow("speakers") << 2 << "Speakers";
}

void TestLists::listScreensAreTitled()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    load();
    openTab(tab);
    // The title is checked on the view object and then on the label on screen, which is waited
    // for.
    QCOMPARE(m_app->navigators().at(tab)->activeView()->title(), title);
    QTRY_COMPARE(textOf(item(u"viewTitle"_qs)), title);
}

void TestLists::searchInputHoldsAtMost256Characters_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("paste");
    QTest::newRow("sessions, typed") << 1 << false;
    QTest::newRow("sessions, pasted") << 1 << true;
    QTest::newRow("speakers, typed") << 2 << false;
    QTest::newRow("speakers, pasted") << 2 << true;
}

void TestLists::searchInputHoldsAtMost256Characters()
{
    QFETCH(int, tab);
    QFETCH(bool, paste);
    load();
    openTab(tab);
    // 300 characters, 44 over the limit. Typed, the limit is met one key at a time; pasted, a
    // single insertion crosses it and has to be cut to its first 256 characters, not refused as a
    // whole.
    const QString text = QString(u"ab"_qs).repeated(150);
    if (paste) {
        QGuiApplication::clipboard()->setText(text);
        type(QString());
        QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
    } else {
        type(text);
    }
    QTRY_COMPARE(textOf(item(u"search"_qs)), text.left(256));
    const auto *display = m_app->navigators().at(tab)->activeView()->findChild<SearchDisplay *>();
    QVERIFY(display);
    // The display has to filter by the shortened text too, not by what was typed or pasted.
    QCOMPARE(display->searchFor(), text.left(256));
}

void TestLists::quietLineWhenNothingMatches_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("everything");
    QTest::newRow("sessions") << 1 << "sessionList"
                              << "No sessions match" << int(allSessions.size());
    QTest::newRow("speakers") << 2 << "speakerList"
                              << "No speakers match" << int(allSpeakers.size());
}

void TestLists::quietLineWhenNothingMatches()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QString, line);
    QFETCH(int, everything);
    load();
    openTab(tab);
    QTRY_COMPARE(item(list)->property("count").toInt(), everything);
    QVERIFY(!item(u"emptyList"_qs));

    type(u"qvxnothing"_qs);
    QTRY_COMPARE(item(list)->property("count").toInt(), 0);
    QQuickItem *quiet = nullptr;
    QTRY_VERIFY((quiet = item(u"emptyList"_qs)));
    QCOMPARE(textOf(quiet), line);
    // In the list's place, under the search input, and no alert.
    QQuickItem *rows = item(list);
    const QRectF listBox = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
    const QRectF lineBox = quiet->mapRectToScene(QRectF(0, 0, quiet->width(), quiet->height()));
    QVERIFY(listBox.contains(lineBox));
    QVERIFY(lineBox.top() < listBox.top() + 80);
    QVERIFY(m_app->alerts().isEmpty());
    screenshot(u"nothing-matches-"_qs + QString::fromLatin1(QTest::currentDataTag()));

    // One character less than nothing is still nothing; the clear button brings the rows.
    QTest::keyClick(m_window, Qt::Key_Backspace);
    QVERIFY(searched(tab, u"qvxnothin"_qs));
    QCOMPARE(textOf(item(u"emptyList"_qs)), line);
    tap(u"clearSearch"_qs);
    QTRY_COMPARE(item(list)->property("count").toInt(), everything);
    QTRY_VERIFY(!item(u"emptyList"_qs));
}

void TestLists::typingFastPrintsNothing_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    // Each key comes after a pause drawn up to this many milliseconds, so that the next
    // edit finds the rows below the fold made to every degree; none at all when negative.
    QTest::addColumn<int>("longestPause");
    QTest::newRow("sessions, keys back to back") << 1 << "sessionList" << -1;
    QTest::newRow("sessions, up to 20 ms between keys") << 1 << "sessionList" << 20;
    QTest::newRow("speakers, keys back to back") << 2 << "speakerList" << -1;
    QTest::newRow("speakers, up to 20 ms between keys") << 2 << "speakerList" << 20;
}

// Quick typing that narrows and widens the whole programme's list by turns: each edit
// lands while the rows of the one before are still being made, and the console stays
// quiet (init() fails the test on any warning).
void TestLists::typingFastPrintsNothing()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(int, longestPause);
    QFile programme(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(programme.open(QIODevice::ReadOnly));
    loadFeed(false, programme.readAll());
    openTab(tab);
    QTRY_VERIFY(item(list)->property("count").toInt() > 20);
    const int everything = item(list)->property("count").toInt();
    type(QString());

    QRandomGenerator pauses(1);
    // The pauses are the point: each lets the rows of the edit before get made that far.
    const auto pause = [&] {
        if (longestPause >= 0)
            QTest::qWait(int(pauses.bounded(longestPause + 1)));
    };
    // Each word narrows the list letter by letter to a few rows or none; the backspaces
    // widen it again to the whole list.
    const QByteArrayList words = {"data", "co", "6", "flex", "the", "qz", "in", "%", "s"};
    for (int round = 0; round < 8; ++round) {
        for (const QByteArray &word : words) {
            for (char c : word) {
                QTest::keyClick(m_window, c);
                pause();
            }
            for (qsizetype i = 0; i < word.size(); ++i) {
                QTest::keyClick(m_window, Qt::Key_Backspace);
                pause();
            }
        }
    }
    QCOMPARE(textOf(item(u"search"_qs)), QString());
    QCOMPARE(item(list)->property("count").toInt(), everything);

    // Edits that empty the list and fill it again, while rows of the whole list may still
    // be in the making: the pauses between them, of 0 to 9 ms, let that go to every degree.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(m_window, '%');
        QTest::qWait(i);
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QTest::qWait(i);
    }
    // A flick makes rows ahead of the finger; an edit that narrows the list lands while
    // they are in the making, after a pause that grows each time.
    for (int i = 0; i < 10; ++i) {
        flickUp(item(list));
        QTest::qWait(i * 3);
        QTest::keyClick(m_window, 'f');
        QTest::keyClick(m_window, 'l');
        QTest::qWait(i);
        QTest::keyClick(m_window, Qt::Key_Backspace);
        QTest::keyClick(m_window, Qt::Key_Backspace);
    }
    // Then one that empties it, and the list goes as soon as the search is in (cleanup()
    // checks that the console stayed quiet as it went).
    flickUp(item(list));
    QTest::keyClick(m_window, '%');
    QTRY_COMPARE(item(list)->property("count").toInt(), 0);
}

void TestLists::quickDayChangesPrintNothing_data()
{
    QTest::addColumn<int>("longestPause");
    QTest::newRow("taps back to back") << -1;
    QTest::newRow("up to 20 ms between taps") << 20;
}

// The day buttons tapped quickly, from a long day to a short one and back.
void TestLists::quickDayChangesPrintNothing()
{
    QFETCH(int, longestPause);
    QFile programme(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(programme.open(QIODevice::ReadOnly));
    // The real programme with all but two slots of its second day moved to the first.
    QByteArray feed = programme.readAll();
    const QByteArray second = "date=\"02/11/2012\"";
    for (qsizetype at = feed.indexOf(second), seen = 0; at >= 0; at = feed.indexOf(second, at)) {
        if (++seen > 2)
            feed.replace(at, second.size(), "date=\"01/11/2012\"");
        at += second.size();
    }
    loadFeed(false, feed);
    QQuickItem *rows = nullptr;
    QTRY_VERIFY((rows = item(u"scheduleList"_qs)) && rows->property("count").toInt() > 40);
    tap(u"nextDay"_qs);
    QTRY_COMPARE(rows->property("count").toInt(), 2);
    tap(u"previousDay"_qs);
    QTRY_VERIFY(rows->property("count").toInt() > 40);

    QRandomGenerator pauses(1);
    const auto click = [&](const QString &name) {
        QQuickItem *button = item(name);
        QTest::mouseClick(
            m_window, Qt::LeftButton, {},
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        if (longestPause >= 0) // a person's pause, drawn at random: the point of the test
            QTest::qWait(int(pauses.bounded(longestPause + 1)));
    };
    for (int round = 0; round < 100; ++round) {
        click(u"nextDay"_qs);
        click(u"previousDay"_qs);
    }
    QVERIFY(rows->property("count").toInt() > 40);

    // The short day tapped while a flick is still making rows of the long one, after a pause
    // that grows each time; the last time, the schedule goes at once (cleanup() checks that
    // the console stayed quiet).
    for (int round = 0; round < 10; ++round) {
        flickUp(rows);
        QTest::qWait(round * 3);
        click(u"nextDay"_qs);
        click(u"previousDay"_qs);
    }
    flickUp(rows);
    click(u"nextDay"_qs);
}

void TestLists::changeShowsTheListFromItsFirstRow_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("row");
    // Typed into the search; on the schedule, the next day is shown instead.
    QTest::addColumn<QString>("typed");
    QTest::newRow("sessions, an edit") << 1 << "sessionList"
                                       << "session"
                                       << "e";
    QTest::newRow("speakers, an edit") << 2 << "speakerList"
                                       << "speaker"
                                       << "a";
    QTest::newRow("schedule, the next day") << 0 << "scheduleList"
                                            << "slot" << QString();
}

// Scrolled down, the list shows the outcome of a new search or day from its first row.
void TestLists::changeShowsTheListFromItsFirstRow()
{
    QFETCH(int, tab);
    QFETCH(QString, list);
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFile programme(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(programme.open(QIODevice::ReadOnly));
    loadFeed(false, programme.readAll());
    if (tab != 0)
        openTab(tab);
    QQuickItem *rows = nullptr;
    QTRY_VERIFY((rows = item(list)) && rows->property("count").toInt() > 20);
    const auto topRow = [rows] {
        int index = -1;
        QMetaObject::invokeMethod(rows, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 1),
                                  Q_ARG(qreal, rows->property("contentY").toReal() + 1));
        return index;
    };
    QVERIFY(waitUntilSettled(m_window));
    rows->setProperty("contentY", 900);
    QTRY_VERIFY(topRow() > 5);

    if (typed.isEmpty())
        tap(u"nextDay"_qs);
    else
        type(typed);
    if (typed.isEmpty())
        QVERIFY(waitUntilSettled(m_window));
    else
        QVERIFY(searched(tab, typed));
    QCOMPARE(topRow(), 0);
    const QQuickItem *first = item(row + u"0"_qs);
    QVERIFY(first);
    QCOMPARE(first->mapToItem(rows, QPointF()).y(), 0.);
}

void TestLists::tapChip(const QString &stream)
{
    QString name;
    QTRY_VERIFY(item(u"streamChips"_qs));
    for (int i = 0; item(u"streamChip"_qs + QString::number(i)); ++i) {
        if (textOf(item(u"streamChip"_qs + QString::number(i))) == stream)
            name = u"streamChip"_qs + QString::number(i);
    }
    QVERIFY2(!name.isEmpty(), qPrintable(stream));
    tap(name);
}

QStringList TestLists::sessionTitles() const
{
    const int count = item(u"sessionList"_qs)->property("count").toInt();
    return rowsShown(u"session"_qs, u"sessionTitle"_qs, count);
}

QStringList TestLists::slotRows() const
{
    QStringList rows;
    QQuickItem *list = item(u"slotList"_qs);
    const int count = list ? list->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem *row = findItem(list, u"slot"_qs + QString::number(i));
        rows.append(textOf(findItem(row, u"slotLabel"_qs)) + u" | "_qs
                    + textOf(findItem(row, u"slotMessage"_qs)).section(u'\n', 0, 0));
    }
    return rows;
}

void TestLists::streamChipsNarrowWithTheSearch_data()
{
    // Steps: "chip:<stream>" taps that stream's chip, "type:<text>" types into the search,
    // "clear" taps the search's clear button.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("shown");

    const QStringList mobile = {"Mobile testing", "Offline first", "Phones at scale"};
    QTest::newRow("a chip alone") << QStringList{"chip:Mobile"} << "Mobile" << mobile;
    QTest::newRow("chip, then search")
        << QStringList{"chip:Mobile", "type:phones"} << "Mobile" << QStringList{"Phones at scale"};
    QTest::newRow("search, then chip")
        << QStringList{"type:phones", "chip:Mobile"} << "Mobile" << QStringList{"Phones at scale"};
    QTest::newRow("clearing the search keeps the chip")
        << QStringList{"chip:Mobile", "type:phones", "clear"} << "Mobile" << mobile;
    QTest::newRow("letting the chip go keeps the search")
        << QStringList{"chip:Mobile", "type:phones", "chip:Mobile"} << ""
        << QStringList{"Data on phones", "Phones at scale"};
    QTest::newRow("another chip takes its place")
        << QStringList{"chip:Mobile", "chip:Data"} << "Data"
        << QStringList{"Data lakes", "Data on phones"};
}

void TestLists::streamChipsNarrowWithTheSearch()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, chosen);
    QFETCH(QStringList, shown);

    load(false, "streams.xml");
    openTab(1);
    QTRY_COMPARE(sessionTitles().size(), 6);
    // A chip for each stream a talk has, in alphabetical order; the break's is not one.
    QStringList chips;
    for (int i = 0; item(u"streamChip"_qs + QString::number(i)); ++i)
        chips.append(textOf(item(u"streamChip"_qs + QString::number(i))));
    QCOMPARE(chips, QStringList({"Data", "General", "Mobile"}));

    for (const QString &step : steps) {
        if (step.startsWith(u"chip:"))
            tapChip(step.mid(5));
        else if (step.startsWith(u"type:"))
            type(step.mid(5));
        else
            tap(u"clearSearch"_qs);
    }
    const auto *display = m_app->sessionsView()->activeView()->findChild<SearchDisplay *>();
    QCOMPARE(display->stream(), chosen);
    QTRY_COMPARE(sessionTitles(), shown);
    for (int i = 0; item(u"streamChip"_qs + QString::number(i)); ++i) {
        QQuickItem *chip = item(u"streamChip"_qs + QString::number(i));
        QCOMPARE(chip->property("chosen").toBool(), textOf(chip) == chosen);
    }
    screenshot(u"sessions-stream-chip"_qs);
}

void TestLists::refreshKeepsTheChipAndTheSearch_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("before");
    // The chip chosen after the refresh, and the rows.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("its stream stays")
        << "Mobile" << "Phones at scale" << "Mobile"
        << QStringList{"Phones at scale", "Phones under test"};
    // No chip is left to let go of it: the list is narrowed by the search alone.
    QTest::newRow("its stream is gone")
        << "Data" << "Data on phones" << ""
        << QStringList{"Data on phones", "Phones at scale", "Phones under test"};
}

void TestLists::refreshKeepsTheChipAndTheSearch()
{
    QFETCH(QString, chip);
    QFETCH(QString, before);
    QFETCH(QString, chosen);
    QFETCH(QStringList, after);

    load(true, "streams.xml");
    QTRY_COMPARE(m_server->waiting(), 1);
    openTab(1);
    tapChip(chip);
    type(u"phones"_qs);
    QTRY_COMPARE(sessionTitles(), QStringList{before});

    // The newer programme has one more phone talk in Mobile, and none left in Data.
    QByteArray newer = fixture("streams.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Mobile testing", "Phones under test")
        .replace("stream=\"Data\"", "stream=\"General\"");
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);

    const auto *display = m_app->sessionsView()->activeView()->findChild<SearchDisplay *>();
    QCOMPARE(display->collection(), m_app->sessions());
    QTRY_COMPARE(display->streams(), QStringList({"General", "Mobile"}));
    QCOMPARE(display->stream(), chosen);
    QCOMPARE(textOf(item(u"search"_qs)), u"phones"_qs);
    QTRY_COMPARE(sessionTitles(), after);
}

void TestLists::streamAndRoomListWhatRunsThere_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("fontScale");

    // By day, then time, whatever order the feed gives; a stream lists talks only, a room
    // every slot held there.
    const QStringList mobile = {"Thursday 10:00 AM in Room 1 | Phones at scale",
                                "Thursday 11:00 AM in Room 1 | Offline first",
                                "Friday 09:00 AM in Room 2 | Mobile testing"};
    const QStringList room = {"Thursday 10:00 AM in Room 1 | Phones at scale",
                              "Thursday 11:00 AM in Room 1 | Offline first",
                              "Thursday 12:00 PM in Room 1 | Lunch",
                              "Friday 10:00 AM in Room 1 | Data on phones"};
    QTest::newRow("stream") << "streamLink" << "Mobile stream" << mobile << 360 << 1.0;
    QTest::newRow("room") << "roomLink" << "Room 1" << room << 360 << 1.0;
    QTest::newRow("stream, wide") << "streamLink" << "Mobile stream" << mobile << 1024 << 1.0;
    QTest::newRow("room, large text") << "roomLink" << "Room 1" << room << 360 << 2.0;
    QTest::newRow("room, wide, large text") << "roomLink" << "Room 1" << room << 1024 << 2.0;
}

void TestLists::streamAndRoomListWhatRunsThere()
{
    QFETCH(QString, link);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    QFETCH(int, width);
    QFETCH(qreal, fontScale);

    load(false, "streams.xml");
    m_window->resize(width, 640);
    m_app->setFontScale(fontScale);
    // As after a newer programme: the mark shows on the talk's row in the list too.
    for (const QVariant &record : *m_app->sessions()) {
        auto *session = qobject_cast<Session *>(record.value<QObject *>());
        if (session->title() == u"Phones at scale")
            session->setChange(Session::Change::Moved, u"Wednesday 09:00 AM in Room 9"_qs);
    }
    openTab(1);
    type(u"offline"_qs);
    QTRY_COMPARE(sessionTitles(), QStringList({"Offline first"}));
    tap(u"session0"_qs);
    ViewNavigator *navigator = m_app->sessionsView();
    QTRY_COMPARE(navigator->length(), 2);
    screenshot(u"session-links-"_qs + QTest::currentDataTag());

    tap(link);
    QTRY_COMPARE(navigator->length(), 3);
    View *list = navigator->activeView();
    QVERIFY(qobject_cast<SlotsView *>(list));
    QCOMPARE(list->title(), title);
    QTRY_COMPARE(slotRows(), rows);
    QCOMPARE(textOf(findItem(item(u"slot0"_qs), u"changeBadge"_qs)), u"Moved"_qs);
    QVERIFY(!findItem(item(u"slot1"_qs), u"changeBadge"_qs));
    screenshot(u"slots-"_qs + QTest::currentDataTag());

    // A talk's row opens its session; Back comes to the list again, then to the session.
    tap(u"slot0"_qs);
    QTRY_COMPARE(navigator->length(), 4);
    QCOMPARE(qobject_cast<Session *>(navigator->activeView()->viewData().value<QObject *>())->title(),
             u"Phones at scale"_qs);
    tap(u"backButton"_qs);
    QTRY_COMPARE(navigator->length(), 3);
    QTRY_COMPARE(slotRows(), rows);
    tap(u"backButton"_qs);
    QTRY_COMPARE(navigator->length(), 2);
    QCOMPARE(qobject_cast<Session *>(navigator->activeView()->viewData().value<QObject *>())->title(),
             u"Offline first"_qs);
}

void TestLists::newerProgrammeReachesAnOpenList()
{
    load(true, "streams.xml");
    QTRY_COMPARE(m_server->waiting(), 1);
    openTab(1);
    type(u"offline"_qs);
    QTRY_COMPARE(sessionTitles(), QStringList({"Offline first"}));
    tap(u"session0"_qs);
    tap(u"roomLink"_qs);
    QTRY_COMPARE(slotRows().size(), 4);

    // Data on phones moves out of the room, and a new talk comes in.
    QByteArray newer = fixture("streams.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("time=\"10:00 AM\" room=\"Room 1\" sessionType=\"session\">\n"
                 "    <session title=\"Data on phones\"",
                 "time=\"10:00 AM\" room=\"Room 2\" sessionType=\"session\">\n"
                 "    <session title=\"Data on phones\"")
        .replace("<session title=\"Keynote\" stream=\"General\"></session>\n  </scheduled>",
                 "<session title=\"Keynote\" stream=\"General\"></session>\n  </scheduled>\n"
                 "  <scheduled date=\"02/11/2012\" time=\"04:00 PM\" room=\"Room 1\" "
                 "sessionType=\"session\">\n"
                 "    <session title=\"Late addition\" stream=\"Data\"></session>\n"
                 "  </scheduled>");
    QVERIFY(newer.contains("Late addition"));
    m_server->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);
    QTRY_COMPARE(slotRows(), QStringList({"Thursday 10:00 AM in Room 1 | Phones at scale",
                                          "Thursday 11:00 AM in Room 1 | Offline first",
                                          "Thursday 12:00 PM in Room 1 | Lunch",
                                          "Friday 04:00 PM in Room 1 | Late addition"}));
    // Its rows are the newer programme's own.
    const auto *list = qobject_cast<SlotsView *>(m_app->sessionsView()->activeView());
    QVERIFY(list);
    QCOMPARE(list->rows()->sourceCollection(), m_app->schedule());
}

void TestLists::roomListMarksWhatIsOnAndNext_data()
{
    QTest::addColumn<QDateTime>("at");
    // The mark of each row of Room 1's list: Phones at scale and Offline first, Lunch on
    // Thursday, Data on phones on Friday.
    QTest::addColumn<QStringList>("marks");
    // Then the clock runs on over the next boundary: the marks there.
    QTest::addColumn<QDateTime>("runningFrom");
    QTest::addColumn<QStringList>("then");

    const QDate thursday(2012, 11, 1), friday(2012, 11, 2);
    QTest::newRow("Thursday, the first talks, on to the next")
        << QDateTime(thursday, QTime(10, 30)) << QStringList{"now", "next", "", ""}
        << QDateTime(thursday, QTime(10, 59, 59, 500)) << QStringList{"", "now", "next", ""};
    QTest::newRow("Thursday, the keynote: next starts in another room too")
        << QDateTime(thursday, QTime(9, 15)) << QStringList{"next", "", "", ""} << QDateTime() << QStringList();
    QTest::newRow("Thursday, before the day: the keynote is next")
        << QDateTime(thursday, QTime(7, 0)) << QStringList{"", "", "", ""} << QDateTime() << QStringList();
    QTest::newRow("Friday, the first talk elsewhere")
        << QDateTime(friday, QTime(9, 30)) << QStringList{"", "", "", "next"} << QDateTime() << QStringList();
    QTest::newRow("a day of no conference") << QDateTime(QDate(2012, 11, 8), QTime(10, 30))
                                            << QStringList{"", "", "", ""} << QDateTime() << QStringList();
}

// Marked by the schedule's rule over each whole day, whether or not the schedule screen is
// there to mark its own day.
void TestLists::roomListMarksWhatIsOnAndNext()
{
    QFETCH(QDateTime, at);
    QFETCH(QStringList, marks);
    QFETCH(QDateTime, runningFrom);
    QFETCH(QStringList, then);

    Clock::setNow(at);
    load(false, "streams.xml");
    // From the schedule, which marks its own day only while it is shown: a talk in Room 1.
    QTRY_VERIFY(item(u"slot0"_qs));
    QString inRoom1;
    for (int i = 0; inRoom1.isEmpty() && item(u"slot"_qs + QString::number(i)); ++i) {
        if (textOf(findItem(item(u"slot"_qs + QString::number(i)), u"slotLabel"_qs))
                .endsWith(u"in Room 1"))
            inRoom1 = u"slot"_qs + QString::number(i);
    }
    QVERIFY(!inRoom1.isEmpty());
    tap(inRoom1);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 2);
    tap(u"roomLink"_qs);
    QTRY_COMPARE(m_app->scheduleTab()->length(), 3);
    QTRY_COMPARE(slotRows().size(), 4);
    const auto marksShown = [this] {
        QStringList shown;
        for (int i = 0; i < 4; ++i) {
            QQuickItem *row = findItem(item(u"slotList"_qs), u"slot"_qs + QString::number(i));
            shown.append(findItem(row, u"nowBadge"_qs) ? u"now"_qs
                         : findItem(row, u"nextBadge"_qs) ? u"next"_qs
                                                           : QString());
        }
        return shown;
    };
    QTRY_COMPARE(marksShown(), marks);
    screenshot(u"slots-marks-"_qs + QTest::currentDataTag());
    if (!runningFrom.isValid())
        return;
    Clock::setRunningFrom(runningFrom);
    Q_EMIT Clock::changes()->changed();
    QTRY_COMPARE(marksShown(), then);
}

QTEST_MAIN(TestLists)
#include "tst_lists.moc"
