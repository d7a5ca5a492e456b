/*
 * Drives the app in a real window and checks its About screen: which taps open an address, which
 * do nothing, how Back leaves it and how it scrolls and looks. Each test calls openAbout for a new
 * AppWindow, taps items by object name and reads the addresses recorded in app->opened. The last
 * test removes that recording and catches the addresses further down, in SystemHandlers. Tests
 * with a _data function run once per row, and init makes any warning fail the test that caused it.
 */
#include "AboutView.h"
#include "AppWindow.h"
#include "QuorvexConfig.h"
#include "ScheduleView.h"
#include "ViewNavigator.h"

#include <QDesktopServices>
#include <QDir>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QtQml/qqmlextensionplugin.h>

// Static plugins have to be imported by name, or the QML engine can't find the modules they hold.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// A fixed moment given to each AppWindow in place of the current time, so results don't hang on
// the day of the run.
const QDateTime thursday(QDate(2026, 12, 24), QTime(10, 0));

// Stands in for the phone's mail app and browser, below the app's own opener.
class SystemHandlers : public QObject
{
    Q_OBJECT

public:
    SystemHandlers()
    {
        // Qt calls "open" by name through the meta-object, so it must stay a slot taking one QUrl;
        // renaming it gives no compile error.
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    // The registrations belong to the whole process and would otherwise point at a destroyed
    // object.
    ~SystemHandlers() override
    {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url.toString()); }

private:
    // Initialised before the constructor's body runs, so the loop there already sees all three
    // schemes.
    const QStringList schemes
        = {QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http")};
};

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void mailButtonWritesToTheOrganisers();
    void logoAndLinksOpenTheirPages_data();
    void logoAndLinksOpenTheirPages();
    void otherTextsAndTheBackgroundDoNothing_data();
    void otherTextsAndTheBackgroundDoNothing();
    void linksTakeTapsOnTheirTextOnly_data();
    void linksTakeTapsOnTheirTextOnly();
    void backReturnsToTheSchedule();
    void columnScrollsInLandscape();
    void creditsStandOutOnTheBrandColour();
    void addressesReachThePhonesHandlers();

private:
    // The app with the About screen open over the schedule.
    std::unique_ptr<AppWindow> openAbout(QSize size = QSize(360, 640));
    // Null when the view on top is some other one, so the tests also use it to check that About is
    // still showing.
    static AboutView *about(const AppWindow &app)
    {
        return qobject_cast<AboutView *>(app.app->scheduleTab()->activeView());
    }
};

void TestAbout::initTestCase()
{
    // The style has to be chosen before any QML that imports the controls is loaded.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

void TestAbout::init()
{
    // Qt Test drops this setting at the end of each test function, so it belongs here and not in
    // initTestCase.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

// Returns null when a step fails, so each caller checks the result before using it.
std::unique_ptr<AppWindow> TestAbout::openAbout(QSize size)
{
    auto app = std::make_unique<AppWindow>(thursday, "two-days.xml", size);
    // QVERIFY and its kin leave the enclosing function with a bare return, which doesn't compile
    // where a value is returned; the lambda returns void.
    [&] {
        QVERIFY(app->window);
        QVERIFY(QTest::qWaitForWindowExposed(app->window));
        QTRY_VERIFY(!app->item(QStringLiteral("splashScreen")));
        QVERIFY(app->tap(QStringLiteral("infoButton")));
        QTRY_VERIFY(about(*app) && app->item(QStringLiteral("conferenceLogo")));
    }();
    // A failed check above leaves only the lambda, so the failure has to be picked up here.
    if (QTest::currentTestFailed())
        return {};
    return app;
}

void TestAbout::mailButtonWritesToTheOrganisers()
{
    auto app = openAbout();
    QVERIFY(app);
    QVERIFY(app->screenshot(QStringLiteral("about")));
    QVERIFY(app->tap(QStringLiteral("mailButton")));
    // The bare address the app is built with: no subject, no body.
    QTRY_COMPARE(app->opened, QStringList{QStringLiteral("mailto:" QUORVEX_CONTACT_EMAIL)});
    QCOMPARE(AboutView::contactAddress(), QStringLiteral(QUORVEX_CONTACT_EMAIL));
    // In a mailto address a question mark starts the subject, body and other fields.
    QVERIFY(!AboutView::contactAddress().contains(u'?'));
    // Two views: the schedule and About on top of it.
    QCOMPARE(app->app->scheduleTab()->length(), 2);
    QVERIFY(about(*app));
}

void TestAbout::logoAndLinksOpenTheirPages_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("address");

    // The pages the build was configured with, whatever they are.
    QTest::newRow("logo") << "conferenceLogo" << QStringLiteral(QUORVEX_CONFERENCE_URL);
    QTest::newRow("app maker") << "makerLink" << QStringLiteral(QUORVEX_MAKER_URL);
    QTest::newRow("source code") << "sourceLink" << QStringLiteral(QUORVEX_SOURCE_URL);
    QTest::newRow("controls kit") << "controlsLink" << QStringLiteral(QUORVEX_CONTROLS_URL);
    QTest::newRow("icon set") << "iconsLink" << QStringLiteral(QUORVEX_ICONS_URL);
}

void TestAbout::logoAndLinksOpenTheirPages()
{
    QFETCH(QString, control);
    QFETCH(QString, address);
    // Five different pages, or a link wired to the wrong one would pass.
    const QStringList pages = {QUORVEX_CONFERENCE_URL, QUORVEX_MAKER_URL, QUORVEX_SOURCE_URL,
                               QUORVEX_CONTROLS_URL, QUORVEX_ICONS_URL};
    // The set drops duplicates: five addresses with two alike leave four, and the test is skipped.
    if (QSet<QString>(pages.begin(), pages.end()).size() != pages.size())
        QSKIP("This build gives two links the same page");

    auto app = openAbout();
    QVERIFY(app);
    QVERIFY(app->tap(control));
    QTRY_COMPARE(app->opened, QStringList{address});
    // The screen stays where it was for when the user comes back.
    QVERIFY(waitUntilSettled(app->window));
    // QTRY_COMPARE passes at the first match; counting again once the window has settled catches a
    // second opening that comes late.
    QCOMPARE(app->opened.size(), 1);
    QCOMPARE(app->app->selectedIndex(), 0);
    QCOMPARE(app->app->scheduleTab()->length(), 2);
    QVERIFY(about(*app));
    QVERIFY(app->item(QStringLiteral("conferenceLogo")));
}

void TestAbout::otherTextsAndTheBackgroundDoNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("introduction") << "aboutIntro";
    QTest::newRow("contact line") << "aboutContact";
    QTest::newRow("artwork credit") << "aboutArtwork";
    // An empty name stands for a tap on the page's lower left corner instead of an item.
    QTest::newRow("background") << "";
}

void TestAbout::otherTextsAndTheBackgroundDoNothing()
{
    QFETCH(QString, control);
    auto app = openAbout();
    QVERIFY(app);
    if (control.isEmpty()) {
        QQuickItem *page = app->item(QStringLiteral("aboutPage"));
        QVERIFY(page);
        QVERIFY(waitUntilSettled(app->window));
        app->tapAt(page->mapToScene(QPointF(4, page->height() - 4)));
    } else {
        QVERIFY(app->tap(control));
    }
    QVERIFY(waitUntilSettled(app->window));
    QVERIFY(app->opened.isEmpty());
    QCOMPARE(app->app->scheduleTab()->length(), 2);
    QVERIFY(about(*app));
}

void TestAbout::linksTakeTapsOnTheirTextOnly_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("app maker") << "makerLink";
    QTest::newRow("source code") << "sourceLink";
    QTest::newRow("controls kit") << "controlsLink";
    QTest::newRow("icon set") << "iconsLink";
}

// A link is its own text, a finger high: the blank beside a short line is background.
void TestAbout::linksTakeTapsOnTheirTextOnly()
{
    QFETCH(QString, control);
    auto app = openAbout();
    QVERIFY(app);
    QQuickItem *link = app->item(control);
    QQuickItem *page = app->item(QStringLiteral("aboutPage"));
    QVERIFY(link && page);
    QVERIFY(waitUntilSettled(app->window));
    auto *label = link->property("contentItem").value<QQuickItem *>();
    QVERIFY(label);
    // The label may be wider than what it draws. With a 200 wide label and 120 of painted text,
    // the centred text runs from 40 to 160.
    const qreal textWidth = label->property("paintedWidth").toReal();
    const QRectF text = label->mapRectToScene(
        QRectF((label->width() - textWidth) / 2, 0, textWidth, label->height()));
    const QRectF target = link->mapRectToScene(QRectF(0, 0, link->width(), link->height()));

    QVERIFY(target.height() >= 48);
    QVERIFY(target.contains(text));
    // No more than its padding beside the text, and centred under the logo.
    QVERIFY2(target.width() <= std::max(48.0, textWidth + 2 * 8 + 1), qPrintable(control));
    QVERIFY(qAbs(target.center().x() - page->mapToScene(QPointF(page->width() / 2, 0)).x()) <= 1);

    // Beside the line, on either side, nothing opens (a line as wide as the column on this
    // screen has no blank beside it).
    const qreal rowCentre = target.center().y();
    const qreal padding = 8, margin = 16;
    const qreal columnLeft = page->mapToScene(QPointF(margin, 0)).x();
    const qreal columnRight = page->mapToScene(QPointF(page->width() - margin, 0)).x();
    // On a page 360 wide the column runs from 16 to 344. Text 120 wide starts at 120, its padding
    // at 112, which leaves 96 blank; the taps land at 64 and 296.
    const qreal blank = text.left() - padding - columnLeft;
    if (blank >= 8) {
        app->tapAt(QPointF(columnLeft + blank / 2, rowCentre));
        app->tapAt(QPointF(columnRight - blank / 2, rowCentre));
    }
    QVERIFY(waitUntilSettled(app->window));
    QVERIFY(app->opened.isEmpty());
    QVERIFY(about(*app));

    // The text's ends still open the page.
    app->tapAt(QPointF(text.left() + 2, target.center().y()));
    // Waiting for the first opening before the second tap shows that each end works by itself.
    QTRY_COMPARE(app->opened.size(), 1);
    app->tapAt(QPointF(text.right() - 2, target.center().y()));
    QTRY_COMPARE(app->opened.size(), 2);
}

void TestAbout::backReturnsToTheSchedule()
{
    auto app = openAbout();
    QVERIFY(app);
    QVERIFY(app->tap(QStringLiteral("backButton")));
    QTRY_COMPARE(app->app->scheduleTab()->length(), 1);
    QVERIFY(qobject_cast<ScheduleView *>(app->app->scheduleTab()->activeView()));
    QTRY_COMPARE(app->item(QStringLiteral("viewTitle"))->property("text").toString(),
                 QStringLiteral("Schedule"));
    QVERIFY(app->opened.isEmpty());
}

void TestAbout::columnScrollsInLandscape()
{
    auto app = openAbout(QSize(640, 360));
    QVERIFY(app);
    QQuickItem *page = app->item(QStringLiteral("aboutPage"));
    QVERIFY(page);
    QVERIFY(waitUntilSettled(app->window)); // laid out at the window's size
    // Also the largest contentY the page can rest at: content 500 high in a page of 300 gives 200.
    const qreal overflow = page->property("contentHeight").toReal() - page->height();
    QVERIFY2(overflow > 0, "the column fits; this case shows nothing");
    QVERIFY(app->screenshot(QStringLiteral("about-landscape")));

    // The last credit, below the fold, is reachable by a flick.
    QQuickItem *last = app->item(QStringLiteral("iconsLink"));
    QVERIFY(last->mapToItem(page, QPointF(0, last->height())).y() > page->height());
    const QPoint from = page->mapToScene(QPointF(page->width() / 2, page->height() - 20)).toPoint();
    QTest::mousePress(app->window, Qt::LeftButton, {}, from);
    // Ten moves of 25 drag the content up by 250; momentum after the release has to cover any
    // distance beyond that.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(app->window, from - QPoint(0, step * 25), 10);
    QTest::mouseRelease(app->window, Qt::LeftButton, {}, from - QPoint(0, 250), 10);
    QTRY_COMPARE(page->property("contentY").toReal(), overflow);
    // A drag that passes over links must not count as a tap on one.
    QVERIFY(app->opened.isEmpty());
    QVERIFY(app->tap(QStringLiteral("iconsLink")));
    QTRY_COMPARE(app->opened, QStringList{QStringLiteral(QUORVEX_ICONS_URL)});
}

// The screen has no menu, and its credits are drawn in another colour than the brand
// colour behind them.
void TestAbout::creditsStandOutOnTheBrandColour()
{
    auto app = openAbout();
    QVERIFY(app);
    QTRY_COMPARE(about(*app)->x(), 0.0); // slid in
    QVERIFY(!app->item(QStringLiteral("menuButton")));
    QVERIFY(about(*app)->menuItems().isEmpty());
    QTest::keyClick(app->window, Qt::Key_Menu);
    QVERIFY(!app->app->menuOpen());

    // This constructor ignores the alpha bits, so the colour is opaque although they are zero
    // here.
    const QColor brand(0x76ABCA);
    QQuickItem *page = app->item(QStringLiteral("aboutPage"));
    QVERIFY(page);
    // Grabs the window anew on each call, so the QTRY_COMPARE below polls fresh frames.
    const auto besideTheColumn = [&] {
        const QPoint corner = page->mapToScene(QPointF(4, page->height() - 4)).toPoint();
        return QColor(app->window->grabWindow().pixel(corner));
    };
    QTRY_COMPARE(besideTheColumn(), brand);
    for (const QString &name : {QStringLiteral("aboutIntro"), QStringLiteral("aboutContact"),
                                QStringLiteral("aboutArtwork")}) {
        QQuickItem *credit = app->item(name);
        QVERIFY2(credit, qPrintable(name));
        QVERIFY2(credit->property("color").value<QColor>() != brand, qPrintable(name));
    }
}

// The one test that goes through the app's own opener, to what the phone's handlers get.
void TestAbout::addressesReachThePhonesHandlers()
{
    auto app = openAbout();
    QVERIFY(app);
    // From here on addresses must bypass app->opened, which the last check finds still empty.
    UrlOpener::setCurrent(nullptr);
    // Declared after app, so it is destroyed first and unregisters its handlers while the window
    // still exists.
    SystemHandlers handlers;
    QVERIFY(app->tap(QStringLiteral("mailButton")));
    QTRY_COMPARE(handlers.opened, QStringList{QStringLiteral("mailto:" QUORVEX_CONTACT_EMAIL)});
    QVERIFY(app->tap(QStringLiteral("makerLink")));
    QTRY_COMPARE(handlers.opened.size(), 2);
    // Compared as QUrl because the handler stores toString(), which may spell the same address
    // differently.
    QCOMPARE(QUrl(handlers.opened.last()), QUrl(QStringLiteral(QUORVEX_MAKER_URL)));
    QVERIFY(app->opened.isEmpty());
}

// The moc output is included below because the Q_OBJECT classes are defined in this source and not
// in a header.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
