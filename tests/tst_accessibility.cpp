/*
 * Opens one screen of the app at a time in a 360×640 window and checks what a user could read, tap
 * or hear there. The tests get their window from show(), which waits out the splash screen, goes
 * to the screen named in the data row and turns accessibility on. The helpers then go over either
 * the accessibility tree or the Qt Quick item tree and gather problems as strings, so a failing
 * row reports its findings together instead of stopping at the first. The contrast check rebuilds
 * the drawing order of the items to work out which colours lie under each text and icon.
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
#include "TwitterView.h"
#include "ViewNavigator.h"

#include <QAccessible>
#include <QDir>
#include <QFontInfo>
#include <QImage>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>

// Statically linked QML modules have to be imported by name like this, or the engine would not
// find their types when the window loads.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// Handed to AppWindow as the time to run at, so that the result does not hang on the day the tests
// are run.
const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));
// The smallest a finger can hit reliably, in device-independent pixels.
constexpr int touchTarget = 48;

// The role decides first. An item with some other role still counts as a control if it offers the
// press action, which catches custom items that can be pressed but are not declared as buttons.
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
    // A node without actions returns null here, so the pointer is tested before its action names
    // are read.
    const QAccessibleActionInterface *actions = node->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Builds the label that starts a problem line, such as: slot1 "Name" (ClassName, role 34). A node
// need not have a QObject behind it; its object name and class are then left empty.
QString describe(QAccessibleInterface *node)
{
    QObject *object = node->object();
    return QStringLiteral("%1 \"%2\" (%3, role %4)")
        .arg(object ? object->objectName() : QString(), node->text(QAccessible::Name),
             object ? QString::fromLatin1(object->metaObject()->className()) : QString())
        .arg(int(node->role()));
}

// One control can add two problems, one for its name and one for its size. A name of blanks alone
// counts as none, and both sides must reach the limit: 200×47 is reported because 47 is below 48.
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
    // Children may be null or already gone, and the depth limit ends the recursion even if the
    // tree should lead back into itself.
    if (!node || !node->isValid() || depth > 100)
        return;
    const QAccessible::State state = node->state();
    // A hidden or offscreen node ends its whole branch, so controls beneath it are neither checked
    // nor counted.
    if (state.invisible || state.offscreen)
        return;
    if (isInteractive(node)) {
        ++controls;
        checkControl(node, problems);
    }
    // The children of a control are visited too, so a button inside a list row has to pass on its
    // own account.
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), problems, controls, depth + 1);
}

// Tap areas that are no control at all stay out of the screen reader's reach: each one
// must speak as a control (the walk then checks it). One that covers the whole window is
// a modal blocker.
void findBareTapAreas(QQuickItem *item, const QSizeF &window, QStringList &problems)
{
    // An item that is hidden or disabled takes its children with it, so nothing below needs a
    // look.
    if (!item->isVisible() || !item->isEnabled())
        return;
    // The class is matched by name because QQuickMouseArea is not part of Qt's public headers. The
    // size must equal the window's exactly to be let off; an area one pixel smaller has to be a
    // control.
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

// One text as found on the screen. The size is the one the font resolves to, and an empty problem
// means that nothing is wrong with it.
struct ShownText
{
    QString text;
    int pixelSize;
    QString problem;
};

// Text inside a sideways scrolling area may lie past the window's edge, since the user can bring
// it into view. The content has to be more than one pixel wider than the area, so that rounding
// does not count as scrolling.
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
    // An item at zero opacity still reports itself visible, so both have to be asked. Either one
    // hides the children as well.
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty() && item->width() > 0) {
            const QFont font = item->property("font").value<QFont>();
            // QFontInfo gives pixels even for a font set in points, where QFont::pixelSize() would
            // return -1.
            ShownText shown{text, QFontInfo(font).pixelSize(), {}};
            const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // The first fault that applies is the one kept: truncation, then height, then width.
            // The one pixel of slack in the last two absorbs fractional layout.
            if (item->property("truncated").toBool())
                shown.problem = QStringLiteral("cut short");
            else if (item->property("contentHeight").toReal() > item->height() + 1)
                shown.problem = QStringLiteral("taller than its box");
            else if (!scrollsSideways(item)
                     && (area.left() < -1 || area.right() > window->width() + 1))
                shown.problem = QStringLiteral("wider than the screen");
            // Texts without a problem are kept as well, because textFollowsTheFontScale() pairs
            // two lists by position.
            texts.append(shown);
        }
    }
    for (QQuickItem *child : item->childItems())
        collectTexts(child, window, texts);
}

// Relative luminance and contrast ratio as the Web Content Accessibility Guidelines define
// them.
qreal luminance(const QColor &color)
{
    // Colour channels are stored gamma-coded and have to be made linear before they are weighted.
    // A channel of 0.5 becomes about 0.21. The weights below add up to 1, so white has luminance 1
    // and black 0.
    const auto channel
        = [](qreal c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

// The order of the arguments does not matter, as the lighter one is put on top. White against
// black gives 1.05 / 0.05 = 21, the highest ratio; equal colours give 1, the lowest.
qreal contrast(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a colour of some transparency looks like over an opaque one.
QColor over(const QColor &top, const QColor &below)
{
    // The result is opaque, and the lower colour's own alpha is ignored, so callers must blend
    // from the bottom up. Black at alpha 0.5 over white gives 0 × 0.5 + 1 × 0.5 = 0.5 in each
    // channel.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a),
                            top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// opacity() is the item's own value, while the scene multiplies it down the parents: an item at
// 0.5 inside a parent at 0.5 is shown at 0.25.
qreal shownOpacity(QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

// The items on show in the order they are drawn: a child of negative z before its parent.
void paintOrder(QQuickItem *item, QList<QQuickItem *> &order)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    QList<QQuickItem *> children = item->childItems();
    // The sort must be stable: siblings of equal z are painted in the order they were added, and a
    // plain sort could swap them.
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *child : std::as_const(children))
        if (child->z() < 0)
            paintOrder(child, order);
    order.append(item);
    for (QQuickItem *child : std::as_const(children))
        if (child->z() >= 0)
            paintOrder(child, order);
}

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Whether the point is shown at all: inside the window and every clipping item above.
bool onShow(QQuickItem *item, QPointF point, QQuickWindow *window)
{
    // A point outside the window is never shown, whatever the clipping. The loop starts at the
    // parent, since an item's own clipping limits its children and not itself.
    if (!QRectF(QPointF(), window->size()).contains(point))
        return false;
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip() && !sceneRect(up).contains(point))
            return false;
    }
    return true;
}

// The mean colour of a packaged picture's solid pixels: what the eye takes an icon to be.
QColor pictureColour(const QUrl &source)
{
    // An invalid colour is the answer for a picture that cannot be judged: one from outside the
    // resources, one that fails to load or one without a solid pixel. marksOnShow() leaves such
    // pictures out.
    if (source.scheme() != u"qrc")
        return {};
    // QImage wants the resource form of the path, so qrc:/a/b.png is opened as :/a/b.png.
    const QImage image = QImage(u':' + source.path()).convertToFormat(QImage::Format_ARGB32);
    qreal r = 0, g = 0, b = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels less than half opaque are passed over, so that soft edges and the empty
            // ground of an icon do not pull the mean away from its figure.
            if (pixel.alpha() < 128)
                continue;
            r += pixel.redF();
            g += pixel.greenF();
            b += pixel.blueF();
            ++count;
        }
    }
    return count ? QColor::fromRgbF(r / count, g / count, b / count) : QColor();
}

// One thing to be judged. After marksOnShow() both colours are opaque, with transparency already
// worked in, so that contrast() can take them as they are.
struct Mark
{
    QString what;
    QColor colour;
    QColor behind;
    qreal needed;
};

// Every text, icon and drawn figure on show, with its colour, the colour behind it (the
// rectangles drawn before it at its middle, down to the window's own) and the contrast it
// needs: 4.5 for text, 3 for large text and for icons and figures. Disabled controls are
// left out, as the guidelines leave them out.
QList<Mark> marksOnShow(QQuickWindow *window)
{
    QList<QQuickItem *> order;
    // The position in this list stands for depth: what lies behind order[i] can only be found at
    // smaller indexes.
    paintOrder(window->contentItem(), order);
    QList<Mark> marks;
    for (qsizetype i = 0; i < order.size(); ++i) {
        QQuickItem *item = order[i];
        if (!item->isEnabled() || item->width() <= 0 || item->height() <= 0)
            continue;
        Mark mark;
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
            const QString text = item->property("text").toString();
            if (text.trimmed().isEmpty())
                continue;
            const QFontInfo font(item->property("font").value<QFont>());
            // The guidelines call text large from 18 points, or 14 points in bold. At 96 dots per
            // inch that is 24 pixels and 18.7, taken here as 19.
            const bool large = font.pixelSize() >= 24 || (font.pixelSize() >= 19 && font.bold());
            mark = {u'"' + text.left(40) + u'"',
                    item->property("color").value<QColor>(),
                    {},
                    large ? 3.0 : 4.5};
        } else if ((item->inherits("QQuickIconImage") || item->inherits("PackagedIcon"))
                   && item->property("color").value<QColor>().alpha() > 0) {
            // A tinted icon is drawn in its tint, so its own pixels do not matter. With a fully
            // transparent tint the condition fails and the next branch judges the picture by its
            // pixels.
            mark = {QStringLiteral("icon ") + item->property("source").toUrl().fileName(),
                    item->property("color").value<QColor>(),
                    {},
                    3.0};
        } else if (item->inherits("QQuickImage") || item->inherits("PackagedIcon")) {
            const QUrl source = item->property("source").toUrl();
            mark = {QStringLiteral("picture ") + source.fileName(), pictureColour(source), {}, 3.0};
            if (!mark.colour.isValid())
                continue;
        } else if (item->objectName() == u"placeholderFigure") {
            mark = {u"figure"_qs, item->property("color").value<QColor>(), {}, 3.0};
        } else {
            continue;
        }
        // The middle of the item stands for the whole of it. If that point is clipped or scrolled
        // out of the window, the item is not judged.
        const QPointF middle = sceneRect(item).center();
        if (!onShow(item, middle, window))
            continue;
        // The layers under the mark, nearest first, down to the first opaque one.
        QList<QColor> layers;
        // Going backwards from i - 1 meets the nearest layer first. Only rectangles that cover the
        // middle, and are themselves shown there, count as ground.
        for (qsizetype j = i - 1; j >= 0; --j) {
            QQuickItem *below = order[j];
            if (!below->inherits("QQuickRectangle") || !sceneRect(below).contains(middle)
                || !onShow(below, middle, window))
                continue;
            QColor fill = below->property("color").value<QColor>();
            // A solid rectangle inside a half-transparent parent lets the ground through too, so
            // the parents' opacity goes into its alpha before the test for an opaque layer.
            fill.setAlphaF(fill.alphaF() * shownOpacity(below));
            if (fill.alpha() == 0)
                continue;
            layers.append(fill);
            if (fill.alpha() == 255)
                break;
        }
        // The layers were collected from the top down, and over() needs the lower colour finished
        // first, hence the reverse order. If no layer was opaque, the window's own colour shows
        // through at the bottom.
        QColor behind = window->color();
        for (auto layer = layers.crbegin(); layer != layers.crend(); ++layer)
            behind = over(*layer, behind);
        // The mark's transparency costs contrast as well. White text at opacity 0.5 on black is
        // judged as mid grey, at about 5.3 to 1 and not 21.
        QColor colour = mark.colour;
        colour.setAlphaF(colour.alphaF() * shownOpacity(item));
        mark.colour = over(colour, behind);
        mark.behind = behind;
        marks.append(mark);
    }
    return marks;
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
    void textAndIconsStandOutInEitherTheme_data();
    void textAndIconsStandOutInEitherTheme();

private:
    // The app at 360×640 on the given screen, in the light theme or the dark one.
    std::unique_ptr<AppWindow> show(const QString &screen, qreal fontScale = 1, bool dark = false);

    // Handed to openScreen() by show(). As a member it outlives the window that show() returns,
    // which is destroyed when the test function ends.
    HeldReply m_tweets;
};

void TestAccessibility::initTestCase()
{
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded; later
    // calls have no effect.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestAccessibility::init()
{
    // Any warning logged fails the running test. The pattern holds for one test function at a
    // time, so it is set again here before each.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestAccessibility::cleanup() {}

// Returns null once a check has failed, so callers must test the result before using the window.
std::unique_ptr<AppWindow> TestAccessibility::show(const QString &screen, qreal fontScale,
                                                   bool dark)
{
    auto app
        = std::make_unique<AppWindow>(thursday, "detail-screens.xml", QSize(360, 640), fontScale);
    // The QVERIFY macros leave the function with a bare return, which a function returning a
    // pointer cannot have. Inside a lambda that returns nothing they work, and the failure is
    // looked up afterwards.
    [&] {
        QVERIFY(app->window);
        if (dark) {
            // As QT_QUICK_CONTROLS_MATERIAL_THEME=Dark, or a phone set to dark, would have it.
            QQmlExpression theme(qmlContext(app->window), app->window,
                                 QStringLiteral("Material.theme = Material.Dark"));
            theme.evaluate();
            QVERIFY2(!theme.hasError(), qPrintable(theme.error().toString()));
        }
        QVERIFY(QTest::qWaitForWindowExposed(app->window));
        QTRY_VERIFY(!app->item(QStringLiteral("splashScreen")));
        QTRY_VERIFY(app->item(QStringLiteral("slot1")));
        // A failed check inside openScreen() returns only from that function, which is why the
        // test's state is asked for right after it.
        openScreen(*app, screen, m_tweets);
        if (QTest::currentTestFailed())
            return;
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
    // The row's name labels the result and the large-text screenshot; the column holds the key
    // that openScreen() is given.
    QTest::addColumn<QString>("screen");
    QTest::newRow("schedule") << "schedule";
    QTest::newRow("schedule menu") << "menu";
    QTest::newRow("about") << "about";
    QTest::newRow("alert") << "alert";
    QTest::newRow("session with three speakers") << "session";
    QTest::newRow("speaker") << "speaker";
    QTest::newRow("stream") << "stream";
    QTest::newRow("room") << "room";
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
    // The first window is closed at the end of the inner block, before the one with larger text is
    // built.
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
    // Texts are compared only where both lists have the same one at the same place; other pairs
    // are passed over. The factor is 1.25 and not 1.3 to allow for whole pixels: 14 px grows to
    // 18.2, shown as 18, which is still above 17.5.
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
    // The name of the row itself is asked for, not those of its children: a screen reader that
    // stops on the row has to say all of these parts in one go.
    QAccessibleInterface *row
        = QAccessible::queryAccessibleInterface(app->item(QStringLiteral("slot1")));
    QVERIFY(row);
    const QString spoken = row->text(QAccessible::Name);
    for (const char *part : {"10:00 AM", "Room 1", "Three-speaker panel", "Ada Mwangi",
                             "Bo Lindqvist", "Chidi Okafor", "Mobile"})
        QVERIFY2(spoken.contains(QLatin1String(part)),
                 qPrintable(spoken + QStringLiteral(" lacks ") + QLatin1String(part)));
}

void TestAccessibility::textAndIconsStandOutInEitherTheme_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("dark");
    const QList<std::pair<const char *, const char *>> screens = {
        {"schedule", "schedule"},
        {"schedule with Moved and New", "changed"},
        {"moved session", "moved session"},
        {"schedule menu", "menu"},
        {"about", "about"},
        {"alert", "alert"},
        {"session", "session"},
        {"speaker with no photo", "speaker"},
        {"room list", "room"},
        {"sessions tab", "tab1"},
        {"speakers tab", "tab2"},
        {"tweets tab offline", "tab3"},
        {"tweet feed", "tweets"},
    };
    // Each screen gives two rows, such as "alert, light" and "alert, dark". The part after the
    // comma is cut off again for the screenshot's name, which starts with the theme instead.
    for (const auto &[name, screen] : screens) {
        QTest::addRow("%s, light", name) << screen << false;
        QTest::addRow("%s, dark", name) << screen << true;
    }
}

void TestAccessibility::textAndIconsStandOutInEitherTheme()
{
    QFETCH(QString, screen);
    QFETCH(bool, dark);
    auto app = show(screen, 1, dark);
    QVERIFY(app);
    QVERIFY(app->screenshot(
        (dark ? u"dark-"_qs : u"light-"_qs)
        + QString::fromLatin1(QTest::currentDataTag()).section(u',', 0, 0).replace(u' ', u'-')));

    const QList<Mark> marks = marksOnShow(app->window);
    QStringList problems;
    int onDark = 0;
    for (const Mark &mark : marks) {
        const qreal ratio = contrast(mark.colour, mark.behind);
        if (ratio < mark.needed)
            problems.append(QStringLiteral("%1: %2 on %3, %4:1 (needs %5:1)")
                                .arg(mark.what, mark.colour.name(), mark.behind.name())
                                .arg(ratio, 0, 'f', 2)
                                .arg(mark.needed));
        // A luminance below 0.05 counts as a dark ground; a grey of 0x30 in each channel has about
        // 0.03. The count matters in the dark rows alone, where more than half of the marks must
        // have such a ground: 10 of 20 is not enough.
        if (luminance(mark.behind) < 0.05)
            ++onDark;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QVERIFY(!marks.isEmpty());
    // Dark reads as dark: most of what is on show lies on a dark ground, the action bar's
    // and more.
    if (dark)
        QVERIFY2(onDark * 2 > marks.size(),
                 qPrintable(QStringLiteral("%1 of %2 on dark").arg(onDark).arg(marks.size())));
    // The application's own blue stays, behind everything and behind About's credits.
    QCOMPARE(app->window->color(), QColor(0x76ABCA));
    if (screen == u"about") {
        // marksOnShow() puts a quotation mark before a text, so the search string starts with one
        // too.
        const auto intro = std::find_if(marks.cbegin(), marks.cend(), [](const Mark &mark) {
            return mark.what.startsWith(u"\"The pocket programme");
        });
        QVERIFY(intro != marks.cend());
        QCOMPARE(intro->behind, QColor(0x76ABCA));
    }
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
