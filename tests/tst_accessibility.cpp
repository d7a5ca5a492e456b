#include "Alert.h"
#include "AppWindow.h"
#include "HeldReply.h"
#include "SessionView.h"
#include "SpeakerView.h"
#include "TwitterView.h"
#include "ViewNavigator.h"

#include <QAccessible>
#include <QDir>
#include <QFontInfo>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));
// The smallest a finger can hit reliably, in device-independent pixels.
constexpr int touchTarget = 48;

bool isInteractive(QAccessibleInterface *node)
{
    switch (node->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        break;
    }
    const QAccessibleActionInterface *actions = node->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

QString describe(QAccessibleInterface *node)
{
    QObject *object = node->object();
    return QStringLiteral("%1 \"%2\" (%3, role %4)")
        .arg(object ? object->objectName() : QString(), node->text(QAccessible::Name),
             object ? QString::fromLatin1(object->metaObject()->className()) : QString())
        .arg(int(node->role()));
}

void checkControl(QAccessibleInterface *node, QStringList &problems)
{
    if (node->text(QAccessible::Name).trimmed().isEmpty())
        problems.append(describe(node) + QStringLiteral(": no name"));
    const QRect area = node->rect();
    if (area.width() < touchTarget || area.height() < touchTarget)
        problems.append(describe(node)
                        + QStringLiteral(": %1×%2").arg(area.width()).arg(area.height()));
}

// What a screen reader finds: every control on show has a name and room for a finger.
void walk(QAccessibleInterface *node, QStringList &problems, int &controls, int depth = 0)
{
    if (!node || !node->isValid() || depth > 100)
        return;
    const QAccessible::State state = node->state();
    if (state.invisible || state.offscreen)
        return;
    if (isInteractive(node)) {
        ++controls;
        checkControl(node, problems);
    }
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), problems, controls, depth + 1);
}

// Tap areas that are no control at all stay out of the screen reader's reach: each one
// must speak as a control (the walk then checks it). One that covers the whole window is
// a modal blocker.
void findBareTapAreas(QQuickItem *item, const QSizeF &window, QStringList &problems)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (item->inherits("QQuickMouseArea") && item->size() != window) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
        if (!node || !isInteractive(node))
            problems.append(
                QStringLiteral("%1 (%2): takes taps but is no accessible control")
                    .arg(item->objectName(), QString::fromLatin1(item->metaObject()->className())));
    }
    for (QQuickItem *child : item->childItems())
        findBareTapAreas(child, window, problems);
}

struct ShownText
{
    QString text;
    int pixelSize;
    QString problem;
};

bool scrollsSideways(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable")
            && up->property("contentWidth").toReal() > up->width() + 1)
            return true;
    }
    return false;
}

// The texts on show, in item order, with what is wrong with each at its size.
void collectTexts(QQuickItem *item, QQuickWindow *window, QList<ShownText> &texts)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty() && item->width() > 0) {
            const QFont font = item->property("font").value<QFont>();
            ShownText shown{text, QFontInfo(font).pixelSize(), {}};
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (item->property("truncated").toBool())
                shown.problem = QStringLiteral("cut short");
            else if (item->property("contentHeight").toReal() > item->height() + 1)
                shown.problem = QStringLiteral("taller than its box");
            else if (!scrollsSideways(item)
                     && (area.left() < -1 || area.right() > window->width() + 1))
                shown.problem = QStringLiteral("wider than the screen");
            texts.append(shown);
        }
    }
    for (QQuickItem *child : item->childItems())
        collectTexts(child, window, texts);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlHasANameAndRoomForAFinger_data();
    void everyControlHasANameAndRoomForAFinger();
    void textFollowsTheFontScale_data() { everyControlHasANameAndRoomForAFinger_data(); }
    void textFollowsTheFontScale();
    void scheduleRowsReadTheirSlot();

private:
    // The app at 360×640 on the given screen.
    std::unique_ptr<AppWindow> show(const QString &screen, qreal fontScale = 1);

    HeldReply m_tweets;
};

void TestAccessibility::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestAccessibility::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestAccessibility::cleanup() {}

std::unique_ptr<AppWindow> TestAccessibility::show(const QString &screen, qreal fontScale)
{
    auto app
        = std::make_unique<AppWindow>(thursday, "detail-screens.xml", QSize(360, 640), fontScale);
    [&] {
        QVERIFY(app->window);
        QVERIFY(QTest::qWaitForWindowExposed(app->window));
        QTRY_VERIFY(!app->item(QStringLiteral("splashScreen")));
        QTRY_VERIFY(app->item(QStringLiteral("slot1")));
        ViewNavigator *schedule = app->app->secheduleView();
        if (screen == u"schedule") {
        } else if (screen == u"menu") {
            QVERIFY(app->tap(QStringLiteral("menuButton")));
            QTRY_VERIFY(app->item(QStringLiteral("menuItem0")));
        } else if (screen == u"about") {
            QVERIFY(app->tap(QStringLiteral("infoButton")));
            QTRY_VERIFY(app->item(QStringLiteral("conferenceLogo")));
        } else if (screen == u"alert") {
            Alert::show(QStringLiteral("Unable to check if new schedule information is "
                                       "available. Schedule may be out of date."),
                        QStringLiteral("Schedule may be out of date"));
            QTRY_VERIFY(app->item(QStringLiteral("alertOk")));
        } else if (screen == u"session") {
            QVERIFY(app->tap(QStringLiteral("slot1"))); // the three-speaker panel
            QTRY_VERIFY(qobject_cast<SessionView *>(schedule->activeView()));
            QTRY_VERIFY(app->item(QStringLiteral("speakerButton2")));
        } else if (screen == u"speaker") {
            QVERIFY(app->tap(QStringLiteral("slot1")));
            QVERIFY(app->tap(QStringLiteral("speakerButton0")));
            QTRY_VERIFY(qobject_cast<SpeakerView *>(schedule->activeView()));
        } else if (screen == u"tweets") {
            // Online only now, so that the start-up check stays quiet.
            FixedNetwork::online();
            app->app->setTweetSearch({m_tweets.url().adjusted(QUrl::RemovePath)});
            QVERIFY(app->tap(QStringLiteral("tab3")));
            QTRY_COMPARE(m_tweets.waiting(), 1);
            m_tweets.answer(fixture("two-tweets.json"));
            QTRY_VERIFY(app->item(QStringLiteral("tweet1")));
        } else if (screen.startsWith(u"tab")) {
            QVERIFY(app->tap(screen));
            QTRY_VERIFY(app->app->activeNavigator()->activeView());
        } else {
            QFAIL("no such screen");
        }
        QTest::qWait(300); // slides and fades settle
        // As when a screen reader comes on: the controls on show take their roles. (The
        // test platform has no screen reader bridge, so only those made by now hear it.)
        QAccessible::setActive(true);
    }();
    if (QTest::currentTestFailed())
        return {};
    return app;
}

void TestAccessibility::everyControlHasANameAndRoomForAFinger_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("schedule") << "schedule";
    QTest::newRow("schedule menu") << "menu";
    QTest::newRow("about") << "about";
    QTest::newRow("alert") << "alert";
    QTest::newRow("session with three speakers") << "session";
    QTest::newRow("speaker") << "speaker";
    QTest::newRow("sessions tab") << "tab1";
    QTest::newRow("speakers tab") << "tab2";
    QTest::newRow("tweets tab offline") << "tab3";
    QTest::newRow("tweet feed") << "tweets";
}

void TestAccessibility::everyControlHasANameAndRoomForAFinger()
{
    QFETCH(QString, screen);
    auto app = show(screen);
    QVERIFY(app);

    QStringList problems;
    int controls = 0;
    walk(QAccessible::queryAccessibleInterface(app->window), problems, controls);
    findBareTapAreas(app->window->contentItem(), app->window->size(), problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    // The tab bar at least: a walk that finds nothing checks nothing.
    QVERIFY(controls >= 4);
}

void TestAccessibility::textFollowsTheFontScale()
{
    QFETCH(QString, screen);
    QList<ShownText> normal, large;
    {
        auto app = show(screen);
        QVERIFY(app);
        collectTexts(app->window->contentItem(), app->window, normal);
    }
    auto app = show(screen, 1.3);
    QVERIFY(app);
    collectTexts(app->window->contentItem(), app->window, large);
    QVERIFY(app->screenshot(QStringLiteral("large-text-")
                            + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));

    QStringList problems;
    for (const ShownText &text : std::as_const(large)) {
        if (!text.problem.isEmpty())
            problems.append(QStringLiteral("\"%1\" at %2 px: %3")
                                .arg(text.text)
                                .arg(text.pixelSize)
                                .arg(text.problem));
    }
    for (qsizetype i = 0; i < qMin(normal.size(), large.size()); ++i) {
        if (normal[i].text == large[i].text && large[i].pixelSize < normal[i].pixelSize * 1.25)
            problems.append(
                QStringLiteral("\"%1\" stays at %2 px").arg(large[i].text).arg(large[i].pixelSize));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QVERIFY(!large.isEmpty());
}

void TestAccessibility::scheduleRowsReadTheirSlot()
{
    auto app = show(QStringLiteral("schedule"));
    QVERIFY(app);
    QAccessibleInterface *row
        = QAccessible::queryAccessibleInterface(app->item(QStringLiteral("slot1")));
    QVERIFY(row);
    const QString spoken = row->text(QAccessible::Name);
    for (const char *part : {"10:00 AM", "Room 1", "Three-speaker panel", "Ada Mwangi",
                             "Bo Lindqvist", "Chidi Okafor", "Mobile"})
        QVERIFY2(spoken.contains(QLatin1String(part)),
                 qPrintable(spoken + QStringLiteral(" lacks ") + QLatin1String(part)));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
