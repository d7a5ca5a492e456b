#include "QuickItems.h"
#include "Clock.h"
#include "FixedNetwork.h"
#include "HeldReply.h"
#include "ListCollection.h"
#include "NetworkAccess.h"
#include "ScheduleView.h"
#include "Scheduled.h"
#include "Session.h"
#include "SessionView.h"
#include "Speaker.h"
#include "SpeakerDisplay.h"
#include "SpeakerView.h"
#include "TestApplication.h"
#include "TwitterView.h"
#include "UrlOpener.h"
#include "ViewNavigator.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));

// Every address the screens hand to the system, in order.
class RecordingOpener : public UrlOpener
{
public:
    void open(const QString &address) override { opened->append(address); }
    std::shared_ptr<QStringList> opened = std::make_shared<QStringList>();
};

// A portrait drawn here, wider than high so that a kept aspect shows.
QByteArray drawnPortrait()
{
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(QColor("#F3C969"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#7A4E2D"));
    painter.drawEllipse(QPointF(150, 78), 44, 48);
    painter.drawRoundedRect(QRectF(78, 132, 144, 110), 60, 60);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

class TestDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sessionShowsItsSpeakers_data();
    void sessionShowsItsSpeakers();
    void everyWayToASpeakerOpensTheSameRecord();
    void actionBarStaysReadableOnAPhone();
    void speakerListsTalks_data();
    void speakerListsTalks();
    void talkStateIsChosenWhenTheTalksAreSet();
    void emailGoesToTheMailApp_data();
    void emailGoesToTheMailApp();
    void twitterOpensTheTweets_data();
    void twitterOpensTheTweets();
    void chainOfScreensAndBack();
    void refreshDeepInAChainKeepsEveryRecord();
    void photoThatCannotBeHad_data();
    void photoThatCannotBeHad();
    void screensWithAPhoto();

private:
    void load(const QMap<QByteArray, QUrl> &photos = {}, bool online = false);
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    void tap(const QString &name, QQuickItem *within = nullptr);
    void tapAt(QQuickItem *target);
    void openMenuEntry(int index);
    void back() { QTest::keyClick(m_window, Qt::Key_Escape); }
    ViewNavigator *tab() const { return m_app->secheduleView(); }
    View *top() const { return tab()->activeView(); }
    QObject *shown() const { return top() ? top()->viewData().value<QObject *>() : nullptr; }
    Session *sessionTitled(const QString &title) const;
    Speaker *speakerNamed(const QString &name) const;
    void openSession(const QString &title);
    void openSpeaker(const QString &name);
    void screenshot(const QString &name);

    std::unique_ptr<HeldReply> m_updates;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    std::shared_ptr<QStringList> m_opened;
};

void TestDetails::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestDetails::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_updates = std::make_unique<HeldReply>();
    auto opener = std::make_unique<RecordingOpener>();
    m_opened = opener->opened;
    UrlOpener::setCurrent(std::move(opener));
}

void TestDetails::cleanup()
{
    m_engine.reset();
    m_app.reset();
    m_updates.reset();
    m_window = nullptr;
    Clock::setNow({});
    NetworkInfo::setCurrent(nullptr);
    UrlOpener::setCurrent(nullptr);
}

void TestDetails::load(const QMap<QByteArray, QUrl> &photos, bool online)
{
    Clock::setNow(thursday);
    if (online)
        FixedNetwork::online();
    else
        FixedNetwork::install({});
    QByteArray feed = fixture("detail-screens.xml");
    for (auto it = photos.cbegin(); it != photos.cend(); ++it)
        feed.replace(it.key(), it.value().toEncoded());
    feed.replace("PHOTO_ADA", "").replace("PHOTO_CHIDI", "");
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(feed), m_updates->url(),
                                              std::chrono::minutes(1));
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->setInitialProperties(
        {{QStringLiteral("application"), QVariant::fromValue<QObject *>(m_app.get())}});
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    QVERIFY(!m_engine->rootObjects().isEmpty());
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTRY_VERIFY(!item(u"splashScreen"_qs));
    QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
}

void TestDetails::tap(const QString &name, QQuickItem *within)
{
    QQuickItem *target = nullptr;
    QTRY_VERIFY2((target = findItem(within ? within : m_window->contentItem(), name)),
                 qPrintable(name));
    tapAt(target);
}

void TestDetails::tapAt(QQuickItem *target)
{
    QTest::qWait(250); // transitions settle
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

void TestDetails::openMenuEntry(int index)
{
    tap(u"menuButton"_qs);
    QTRY_VERIFY(m_app->menuOpen());
    tap(u"menuItem"_qs + QString::number(index));
    QTRY_VERIFY(!m_app->menuOpen());
    QTRY_VERIFY(!item(u"menuItem0"_qs));
}

Session *TestDetails::sessionTitled(const QString &title) const
{
    // The source, not the view: the schedule screen leaves one day's filter on it.
    for (const QVariant &slot : m_app->schedule()->source()) {
        Session *session = qobject_cast<Scheduled *>(slot.value<QObject *>())->session();
        if (session->title() == title)
            return session;
    }
    return nullptr;
}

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
    Session *session = sessionTitled(title);
    QVERIFY2(session, qPrintable(title));
    QVERIFY(tab()->pushView(u"SessionView"_qs, QVariant::fromValue<QObject *>(session)));
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), title);
}

void TestDetails::openSpeaker(const QString &name)
{
    Speaker *speaker = speakerNamed(name);
    QVERIFY2(speaker, qPrintable(name));
    QVERIFY(tab()->pushView(u"SpeakerView"_qs, QVariant::fromValue<QObject *>(speaker)));
    QTRY_COMPARE(textOf(item(u"speakerName"_qs)), name);
}

void TestDetails::screenshot(const QString &name)
{
    QTest::qWait(300);
    QVERIFY(m_window->grabWindow().save(QStringLiteral(QUORVEX_SCREENSHOTS "/") + name
                                        + QStringLiteral(".png")));
}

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
            == sessionTitled(title)->viewIcon());

    // Buttons in the bar and rows in the body, both in the session's order, and nothing more.
    QTRY_VERIFY(speakers.isEmpty() || item(u"speakerButton0"_qs));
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
        QCOMPARE(QQmlProperty(button, u"Accessible.name"_qs, qmlContext(button)).read().toString(),
                 speakers.at(i));
        QCOMPARE(QQmlProperty(button, u"ToolTip.text"_qs, qmlContext(button)).read().toString(),
                 speakers.at(i));
    }

    // The menu entry opens the first speaker, and does nothing without one.
    openMenuEntry(0);
    if (speakers.isEmpty()) {
        QCOMPARE(tab()->length(), 2);
        QVERIFY(qobject_cast<SessionView *>(top()));
    } else {
        QTRY_COMPARE(tab()->length(), 3);
        QVERIFY(qobject_cast<SpeakerView *>(top()));
        QCOMPARE(qobject_cast<Speaker *>(shown())->name(), speakers.first());
    }
}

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
            QTRY_VERIFY(qobject_cast<SessionView *>(top()));
        }
    }
}

void TestDetails::actionBarStaysReadableOnAPhone()
{
    load();
    QCOMPARE(m_window->width(), 360);
    openSession(u"Three-speaker panel"_qs);
    QTRY_VERIFY(item(u"speakerButton2"_qs));
    QTest::qWait(300);

    auto insideTheBar = [this](const QString &name) {
        QQuickItem *control = item(name);
        if (!control)
            return false;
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

    top()->setTitle(u"A title far too long for the bar of a phone held upright"_qs);
    QTRY_VERIFY(title->property("truncated").toBool());
    QVERIFY(title->width() > 48);
    QVERIFY(insideTheBar(u"menuButton"_qs));
    QVERIFY(insideTheBar(u"speakerButton2"_qs));
    screenshot(u"session-long-title"_qs);

    // However many speakers, their buttons take at most half the bar and scroll there.
    ListCollection *speakers = sessionTitled(u"Three-speaker panel"_qs)->speakers();
    for (int i = 0; i < 6; ++i)
        speakers->addItem(speakers->at(i % 3));
    QTRY_COMPARE(item(u"speakerButtons"_qs)->property("count").toInt(), 9);
    QTRY_COMPARE(item(u"speakerButtons"_qs)->width(), m_window->width() * 0.5);
    QVERIFY(title->width() > 48);
    QVERIFY(insideTheBar(u"menuButton"_qs));
    QVERIFY(insideTheBar(u"backButton"_qs));
}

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
                              << QStringList({"Thurs, 10:00 AM in Room 1"});
    QTest::newRow("two talks") << "Ada Mwangi"
                               << "MultipleTalks"
                               << "Talks" << QStringList({"Three-speaker panel", "Ada's solo talk"})
                               << QStringList(
                                      {"Thurs, 10:00 AM in Room 1", "Fri, 09:00 AM in Main Hall"});
    // The signing is no talk, and is listed all the same.
    QTest::newRow("with a slot that is no talk")
        << "Chidi Okafor"
        << "MultipleTalks"
        << "Talks" << QStringList({"Three-speaker panel", "Book signing"})
        << QStringList({"Thurs, 10:00 AM in Room 1", "Thurs, 02:00 PM in Foyer"});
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
    auto *display = top()->findChild<SpeakerDisplay *>();
    QVERIFY(display);
    QCOMPARE(display->currentState(), state);
    QCOMPARE(display->schedule(), speakerNamed(name)->schedule());
    QCOMPARE(textOf(item(u"talksHeading"_qs)), heading);
    QCOMPARE(textOf(item(u"speakerBio"_qs)), speakerNamed(name)->bio());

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

    // Every row opens its slot's session, linked or not; the last one through its rule.
    const int last = int(talks.size()) - 1;
    const QObject *lastSession
        = speakerNamed(name)->schedule()->objectAt<Scheduled>(last)->session();
    tap(u"talkRule"_qs, item(u"talkRow"_qs + QString::number(last)));
    QTRY_COMPARE(tab()->length(), 3);
    QVERIFY(qobject_cast<SessionView *>(top()));
    QCOMPARE(shown(), lastSession);
    QTRY_COMPARE(textOf(item(u"sessionTitle"_qs)), talks.last());
}

void TestDetails::talkStateIsChosenWhenTheTalksAreSet()
{
    SpeakerDisplay display;
    QCOMPARE(display.currentState(), u"SingleTalk"_qs);
    QSignalSpy changed(&display, &SpeakerDisplay::scheduleChanged);

    auto one = ListCollection::create({QVariant(1)});
    display.setSchedule(one.get());
    QCOMPARE(display.currentState(), u"SingleTalk"_qs);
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
    QCOMPARE(changed.count(), 3);
}

void TestDetails::emailGoesToTheMailApp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("expected");
    // The address is handed on as the feed gives it: no encoding of "+" or "ä".
    QTest::newRow("button") << "Ada Mwangi" << false << "mailto:ada+qvx@exämple.org";
    QTest::newRow("menu entry") << "Ada Mwangi" << true << "mailto:ada+qvx@exämple.org";
    QTest::newRow("button, no address") << "Bo Lindqvist" << false << "mailto:";
    QTest::newRow("menu entry, no address") << "Bo Lindqvist" << true << "mailto:";
}

void TestDetails::emailGoesToTheMailApp()
{
    QFETCH(QString, name);
    QFETCH(bool, fromMenu);
    QFETCH(QString, expected);
    load();
    openSpeaker(name);
    if (fromMenu)
        openMenuEntry(0);
    else
        tap(u"emailButton"_qs);
    QTRY_COMPARE(*m_opened, QStringList({expected}));
    QCOMPARE(tab()->length(), 2); // the screen stays
}

void TestDetails::twitterOpensTheTweets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<QString>("expected");
    QTest::newRow("button") << "Ada Mwangi" << false << "ada_m";
    QTest::newRow("menu entry") << "Ada Mwangi" << true << "ada_m";
    QTest::newRow("button, no handle") << "Bo Lindqvist" << false << "";
    QTest::newRow("menu entry, no handle") << "Bo Lindqvist" << true << "";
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
    // A text, the empty one included, never an absent value.
    QCOMPARE(top()->viewData().metaType(), QMetaType::fromType<QString>());
    QCOMPARE(top()->viewData().toString(), expected);
    QVERIFY(m_opened->isEmpty());
    // Offline here, so the feed says it cannot search; that alert goes first.
    QCOMPARE(m_app->alerts().size(), 1);
    m_app->closeAlert(0);

    back();
    QTRY_VERIFY(qobject_cast<SpeakerView *>(top()));
    QCOMPARE(shown(), speakerNamed(name));
}

void TestDetails::chainOfScreensAndBack()
{
    load();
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
        QTRY_COMPARE(shown(), record);
        const QString expected = label == u"speakerName"_qs
            ? qobject_cast<Speaker *>(record)->name()
            : qobject_cast<Session *>(record)->title();
        QTRY_COMPARE(textOf(item(label)), expected);
    }
    back();
    QTRY_COMPARE(tab()->length(), 1);
    QTRY_VERIFY(qobject_cast<ScheduleView *>(top()));
    QVERIFY(top() != firstSchedule.data());
    QTRY_VERIFY(firstSchedule.isNull());
    QCOMPARE(shown(), m_app->schedule());
    QTRY_VERIFY(item(u"slot1"_qs));
}

void TestDetails::refreshDeepInAChainKeepsEveryRecord()
{
    load({}, true);
    QTRY_COMPARE(m_updates->waiting(), 1);
    tap(u"slot1"_qs);
    QTRY_COMPARE(tab()->length(), 2);
    tap(u"speakerRow0"_qs);
    QTRY_COMPARE(tab()->length(), 3);
    QTRY_VERIFY(item(u"talkRow1"_qs));
    tap(u"talkRow1"_qs);
    QTRY_COMPARE(tab()->length(), 4);

    QByteArray newer = fixture("detail-screens.xml");
    newer.replace("version=\"1\"", "version=\"2\"")
        .replace("Three-speaker panel", "Renamed panel")
        .replace("Ada's solo talk", "Renamed solo talk")
        .replace("Ada Mwangi", "Ada M. Mwangi");
    m_updates->answer(newer);
    QTRY_COMPARE(m_app->updates, 1);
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
    http.route("/photos/text.png",
               [] { return QHttpServerResponse("image/png", "<html>Moved to a new site</html>"); });
    http.route("/photos/huge.png", [] {
        return QHttpServerResponse("image/png",
                                   QByteArray(NetworkAccess::maxRelayedBytes + 1024, 'x'));
    });
    const quint16 port = http.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port);
    HeldReply silent;

    QUrl photo;
    if (server == u"silent"_qs)
        photo = silent.url().resolved(QUrl(u"/photos/ada.png"_qs));
    else
        photo = QUrl(u"http://127.0.0.1:%1/photos/%2.png"_qs.arg(port).arg(
            server == u"404"_qs ? u"ada"_qs : server));
    QSignalSpy requested(NetworkAccess::manager(), &NetworkAccess::requestStarted);
    // A picture that cannot be had says nothing: any warning fails the test.
    load({{"PHOTO_ADA", photo}});
    openSpeaker(u"Ada Mwangi"_qs);

    // The request goes out through the app's one manager, and the figure stands in.
    QTRY_VERIFY(requested.contains(QVariantList{photo}));
    QVERIFY(item(u"photoPlaceholder"_qs));
    if (server == u"silent"_qs) {
        QTRY_COMPARE(silent.waiting(), 1);
        screenshot(u"speaker-photo-loading"_qs);
    } else {
        QTRY_VERIFY(item(u"speakerPhoto"_qs)->property("failed").toBool());
        QTest::qWait(100);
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
    QTRY_VERIFY(item(u"photoPlaceholder"_qs));
    back();
    QTRY_COMPARE(tab()->length(), 1);
}

void TestDetails::screensWithAPhoto()
{
    QHttpServer http;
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
    QTRY_VERIFY(!item(u"photoPlaceholder"_qs));
    // Fitted into about 96 points, the aspect of the 300 x 200 picture kept.
    QQuickItem *image = item(u"photoImage"_qs);
    QCOMPARE(image->property("paintedWidth").toReal(), 96.0);
    QCOMPARE(image->property("paintedHeight").toReal(), 64.0);
    screenshot(u"speaker"_qs);

    tap(u"menuButton"_qs);
    QTRY_VERIFY(item(u"menuItem1"_qs));
    screenshot(u"speaker-menu"_qs);
    back();
    QTRY_VERIFY(!item(u"menuItem0"_qs));
}

QTEST_MAIN(TestDetails)
#include "tst_details.moc"
