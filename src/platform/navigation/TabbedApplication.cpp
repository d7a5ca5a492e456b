/*
 * Holds the app-wide state that the window and screens follow, and passes what concerns them down
 * to the tabs' navigators and to ScreenDensity. Construction registers the one instance and starts
 * the clock that times the splash. The screen folder and properties may be set before or after the
 * navigators, as either order hands them on. Nothing is selected until start(), which installs the
 * key filter, emits initialize and then selects the active tab. Alerts come before the menu, and
 * the menu before the screens: Back and openMenu() both keep to that order.
 */
#include "TabbedApplication.h"

#include "ScreenDensity.h"
#include "SwipeRecognizer.h"
#include "View.h"
#include "ViewNavigator.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QWindow>
#include <QScreen>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_ANDROID
#include <QCoreApplication>
#include <QJniObject>
#endif

namespace {

TabbedApplication *s_instance = nullptr;

// Back (Esc on a desktop) and Menu, read at the window before any item or popup.
class HardwareKeys : public QObject
{
public:
    // Being a child of the application object, the filter lives no longer than the object it
    // points to.
    explicit HardwareKeys(TabbedApplication *application)
        : QObject(application), m_application(application)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the whole application sees one press again at the items it is delivered to;
        // acting at the window alone keeps a single Back from popping two screens.
        if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow *>(watched))
            return false;
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Back:
        case Qt::Key_Escape:
            // False lets the key go on, as when the tab is at its first screen.
            return m_application->back();
        case Qt::Key_Menu:
            // The key is used up even when openMenu() finds nothing to open.
            m_application->openMenu();
            return true;
        default:
            return false;
        }
    }

private:
    TabbedApplication *m_application;
};

} // namespace

namespace {

// The phone's text-size setting; other platforms scale their own default font instead.
qreal systemFontScale()
{
#ifdef Q_OS_ANDROID
    const QJniObject configuration =
        QJniObject(QNativeInterface::QAndroidApplication::context())
            .callObjectMethod("getResources", "()Landroid/content/res/Resources;")
            .callObjectMethod("getConfiguration", "()Landroid/content/res/Configuration;");
    // Without a valid configuration the scale falls through to 1.
    if (configuration.isValid())
        return configuration.getField<jfloat>("fontScale");
#endif
    return 1;
}

} // namespace

TabbedApplication::TabbedApplication(QObject *parent) : Observable(parent)
{
    Q_ASSERT_X(!s_instance, "TabbedApplication", "one application object per run");
    s_instance = this;
    m_made.start();
    // With no screen to measure, the member's initial 160 stands and is handed down below.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_runtimeDPI = classifyDensity(screen->physicalDotsPerInch());
    ScreenDensity::setApplicationClass(m_runtimeDPI);
    setFontScale(systemFontScale());
}

TabbedApplication::~TabbedApplication()
{
    // Deleted here and not left to the QObject base, so that instance() and the application's
    // density class still hold while the navigators go.
    qDeleteAll(m_navigators);
    s_instance = nullptr;
    ScreenDensity::clearApplicationClass();
}

TabbedApplication *TabbedApplication::instance()
{
    return s_instance;
}

void TabbedApplication::setNavigators(const QList<ViewNavigator *> &navigators)
{
    m_navigators = navigators;
    for (ViewNavigator *navigator : navigators) {
        navigator->setParent(this);
        navigator->setScreenFolder(m_screenFolder);
        // Properties set before there were navigators reach them here; later ones go through
        // setScreenProperty().
        for (auto it = m_screenProperties.cbegin(); it != m_screenProperties.cend(); ++it)
            navigator->handToScreens(it.key(), it.value());
        // A menu belongs to the screen it was opened on.
        connect(navigator, &ViewNavigator::activeViewChanged, this, &TabbedApplication::closeMenu);
    }
    Q_EMIT navigatorsChanged();
}

void TabbedApplication::setScreenProperty(const QString &name, const QVariant &value)
{
    const auto known = m_screenProperties.constFind(name);
    // QVariant finds the int 1 and the double 1.0 equal, so the types are compared as well; a
    // change of type alone is still handed on.
    if (known != m_screenProperties.cend() && *known == value && known->metaType() == value.metaType())
        return;
    m_screenProperties.insert(name, value);
    for (ViewNavigator *navigator : std::as_const(m_navigators))
        navigator->handToScreens(name, value);
}

void TabbedApplication::setScreenFolder(const QUrl &folder)
{
    m_screenFolder = folder;
    for (ViewNavigator *navigator : std::as_const(m_navigators))
        navigator->setScreenFolder(folder);
}

void TabbedApplication::setSelectedIndex(int index)
{
    if (index == m_selectedIndex || index < 0 || index >= m_navigators.size())
        return;
    closeMenu();
    // activeNavigator() goes by m_selectedIndex, so the old tab must be deselected before the
    // index moves.
    if (ViewNavigator *old = activeNavigator())
        old->deselect();
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
    // Before start() only the index is kept; start() then selects the tab it points to.
    if (m_started)
        activeNavigator()->select();
}

void TabbedApplication::setRuntimeDPI(int dpi)
{
    // Records and images below the application pick their pictures by it.
    ScreenDensity::setApplicationClass(dpi);
    // Comes after ScreenDensity is set, so whoever hears of this change already reads the new
    // class there.
    assign(m_runtimeDPI, dpi, "runtimeDPI", &TabbedApplication::runtimeDPIChanged);
}

void TabbedApplication::setDefaultDensityClass(int dpi)
{
    ScreenDensity::setDefault(dpi);
}

// Picks the nearest class, each limit lying midway between two neighbours and belonging to the
// upper one: 199 gives 160, while 200, midway between 160 and 240, gives 240.
int TabbedApplication::classifyDensity(qreal physicalDpi)
{
    if (physicalDpi < 140)
        return 120;
    if (physicalDpi < 200)
        return 160;
    if (physicalDpi < 280)
        return 240;
    if (physicalDpi < 400)
        return 320;
    if (physicalDpi < 560)
        return 480;
    return 640;
}

void TabbedApplication::setFontScale(qreal scale)
{
    // Within what phones offer, so that a wrong reading cannot make text vanish or explode.
    scale = std::clamp(scale, 0.5, 3.0);
    assign(m_fontScale, scale, "fontScale", &TabbedApplication::fontScaleChanged);
}

void TabbedApplication::setPercentWidth(int percent)
{
    assign(m_percentWidth, percent, "percentWidth", &TabbedApplication::percentWidthChanged);
}

void TabbedApplication::setPercentHeight(int percent)
{
    assign(m_percentHeight, percent, "percentHeight", &TabbedApplication::percentHeightChanged);
}

QUrl TabbedApplication::splashScreenImage() const
{
    // The portrait picture also serves a turned screen when no landscape one is set.
    return m_landscape && !m_splashLandscape.isEmpty() ? m_splashLandscape : m_splashPortrait;
}

void TabbedApplication::setSplashScreenPortraitImage(const QUrl &image)
{
    m_splashPortrait = image;
    Q_EMIT splashScreenImageChanged();
}

void TabbedApplication::setSplashScreenLandscapeImage(const QUrl &image)
{
    m_splashLandscape = image;
    Q_EMIT splashScreenImageChanged();
}

void TabbedApplication::setSplashScreenScaleMode(const QString &mode)
{
    assign(m_splashScaleMode, mode, "splashScreenScaleMode",
           &TabbedApplication::splashScreenScaleModeChanged);
}

void TabbedApplication::setSplashScreenMinimumDisplayTime(int milliseconds)
{
    // Visibility is derived from the minimum time, so going from 0 to 2000 before the splash is
    // done also turns it visible and needs its own signal. start() reads the minimum once for its
    // timers, so set it before then.
    const bool wasVisible = splashScreenVisible();
    assign(m_splashMinimumTime, milliseconds, "splashScreenMinimumDisplayTime",
           &TabbedApplication::splashScreenMinimumDisplayTimeChanged);
    if (splashScreenVisible() != wasVisible)
        Q_EMIT splashScreenVisibleChanged();
}

void TabbedApplication::setLandscape(bool landscape)
{
    if (m_landscape == landscape)
        return;
    m_landscape = landscape;
    // Also the notification of the landscape property itself.
    Q_EMIT splashScreenImageChanged();
}

void TabbedApplication::showAlert(const QString &message, const QString &title)
{
    m_alerts.append(QVariantMap{{QStringLiteral("title"), title},
                                {QStringLiteral("message"), message}});
    // openMenu() refuses while an alert is up; closing an open menu here keeps the two from
    // showing together.
    closeMenu();
    Q_EMIT alertsChanged();
}

void TabbedApplication::closeAlert(int index)
{
    if (index < 0 || index >= m_alerts.size())
        return;
    // Later alerts move down by one: after closing 0, the former 1 is the new 0.
    m_alerts.removeAt(index);
    Q_EMIT alertsChanged();
}

void TabbedApplication::openMenu()
{
    const ViewNavigator *navigator = activeNavigator();
    const View *view = navigator ? navigator->activeView() : nullptr;
    // The test for a view must precede menuItems(), since there may be no navigator or no active
    // screen.
    if (!m_alerts.isEmpty() || !view || view->menuItems().isEmpty() || m_menuOpen)
        return;
    m_menuOpen = true;
    Q_EMIT menuOpenChanged();
}

void TabbedApplication::closeMenu()
{
    if (!m_menuOpen)
        return;
    m_menuOpen = false;
    Q_EMIT menuOpenChanged();
}

void TabbedApplication::start()
{
    if (m_started)
        return;
    m_started = true;
    if (qApp)
        qApp->installEventFilter(new HardwareKeys(this));
    Q_EMIT initialize();
    if (ViewNavigator *navigator = activeNavigator())
        navigator->select();
    if (!splashScreenVisible())
        return;
    // Counted from the launch, not from the window's first frame: the schedule is wholly
    // seen when the minimum is up. Precise: Qt lets a timer of two seconds or more run up
    // to a twentieth late.
    const int left = int(std::max<qint64>(0, m_splashMinimumTime - m_made.elapsed()));
    // With a minimum of 2000 ms and 300 already gone, left is 1700: the fade starts after 1450 ms
    // and the splash goes after 1700. A minimum of 100 makes the fade time 100 too, so fading
    // starts at once.
    QTimer::singleShot(std::max(0, left - splashScreenFadeTime()), Qt::PreciseTimer, this, [this] {
        m_splashFading = true;
        Q_EMIT splashScreenFadingChanged();
    });
    QTimer::singleShot(left, Qt::PreciseTimer, this, [this] {
        m_splashDone = true;
        Q_EMIT splashScreenVisibleChanged();
    });
}

void TabbedApplication::prepareTabsWhenIdle(QQuickWindow *window)
{
    if (!window || m_preparing || !m_preparesTabs)
        return;
    m_preparing = true;
    // With a threaded render loop frameSwapped comes from the render thread, and a timer may only
    // be started on its own thread; hence the queued connection below.
    auto *preparation = new QTimer(this);
    m_preparation = preparation;
    preparation->setSingleShot(true);
    preparation->setInterval(idleBeforePreparing);
    // Every frame puts the next tab off: while anything moves on screen, nothing is made.
    connect(window, &QQuickWindow::frameSwapped, preparation, qOverload<>(&QTimer::start),
            Qt::QueuedConnection);
    connect(preparation, &QTimer::timeout, this, [this, preparation] {
        // Each timeout scans from the first tab and prepares one. With three empty tabs and the
        // first active, the second and third take a timeout each, and the next finds none left.
        // This relies on prepare() leaving a tab with a length or hostWanted() true; otherwise the
        // same tab would be taken again and again.
        for (ViewNavigator *navigator : std::as_const(m_navigators)) {
            if (navigator == activeNavigator() || navigator->length() > 0
                || navigator->hostWanted())
                continue;
            navigator->prepare();
            // The next one in a later turn, even if making this one drew nothing.
            preparation->start();
            return;
        }
        // Deferred because this runs inside the timer's own signal. Once the timer is gone,
        // m_preparation is null and preparingTabs() turns false.
        preparation->deleteLater();
    });
}

bool TabbedApplication::back()
{
    // True although nothing is done: the key is used up and goes no further.
    if (!m_alerts.isEmpty())
        return true;
    if (m_menuOpen) {
        closeMenu();
        return true;
    }
    ViewNavigator *navigator = activeNavigator();
    // A tab's first screen is never popped: a length of 1 gives false, a length of 2 pops back to
    // the first.
    if (!navigator || navigator->length() < 2)
        return false;
    navigator->popView();
    return true;
}

void TabbedApplication::enableSwipes()
{
    // A second recognizer would report each stroke twice.
    if (m_swipes)
        return;
    m_swipes = new SwipeRecognizer(this);
    // Like taps, swipes reach the tabs only when nothing covers them.
    m_swipes->setAccepting([this] { return m_alerts.isEmpty() && !splashScreenVisible(); });
    if (qApp)
        qApp->installEventFilter(m_swipes);
}
