#pragma once

#include "Observable.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QQmlListProperty>
#include <QUrl>
#include <QVariantList>

#include <algorithm>

class QQuickWindow;
class QTimer;
class SwipeRecognizer;
class ViewNavigator;

// The application object's base: one navigator per tab, the splash screen, the alerts on
// show and the screen density class. There is one per run; every screen reaches it.
class TabbedApplication : public Observable
{
    Q_OBJECT
    Q_MOC_INCLUDE("ViewNavigator.h")
    Q_MOC_INCLUDE(<QQuickWindow>)
    QML_ELEMENT
    QML_UNCREATABLE("The application object is made by main()")
    // A QML list, so that tools reading the type information know its items.
    Q_PROPERTY(QQmlListProperty<ViewNavigator> navigators READ navigatorList NOTIFY navigatorsChanged FINAL)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged FINAL)
    Q_PROPERTY(ViewNavigator *activeNavigator READ activeNavigator NOTIFY selectedIndexChanged FINAL)
    // Screen density class in dots per inch: 120, 160, 240, 320, 480 or 640.
    Q_PROPERTY(int runtimeDPI READ runtimeDPI WRITE setRuntimeDPI NOTIFY runtimeDPIChanged FINAL)
    // The text size the user chose for the phone, 1 for normal; every text size follows it.
    Q_PROPERTY(qreal fontScale READ fontScale WRITE setFontScale NOTIFY fontScaleChanged FINAL)
    // The share of the screen the app takes, in per cent.
    Q_PROPERTY(int percentWidth READ percentWidth WRITE setPercentWidth NOTIFY percentWidthChanged FINAL)
    Q_PROPERTY(int percentHeight READ percentHeight WRITE setPercentHeight NOTIFY percentHeightChanged FINAL)
    Q_PROPERTY(QUrl splashScreenImage READ splashScreenImage NOTIFY splashScreenImageChanged FINAL)
    Q_PROPERTY(QString splashScreenScaleMode READ splashScreenScaleMode WRITE setSplashScreenScaleMode NOTIFY splashScreenScaleModeChanged FINAL)
    Q_PROPERTY(int splashScreenMinimumDisplayTime READ splashScreenMinimumDisplayTime WRITE setSplashScreenMinimumDisplayTime NOTIFY splashScreenMinimumDisplayTimeChanged FINAL)
    // Up from the window's start until the minimum time has passed since this object was
    // made, as near the launch as the app gets; never with a minimum of 0.
    Q_PROPERTY(bool splashScreenVisible READ splashScreenVisible NOTIFY splashScreenVisibleChanged FINAL)
    // The splash fades out over the last splashScreenFadeTime ms of its minimum time, so the
    // tabs are fully seen the moment that time is up.
    Q_PROPERTY(bool splashScreenFading READ splashScreenFading NOTIFY splashScreenFadingChanged FINAL)
    Q_PROPERTY(int splashScreenFadeTime READ splashScreenFadeTime NOTIFY
                   splashScreenMinimumDisplayTimeChanged FINAL)
    // Set by the window as it turns; the splash picture follows.
    Q_PROPERTY(bool landscape READ landscape WRITE setLandscape NOTIFY splashScreenImageChanged FINAL)
    // The alerts on show, oldest first, each a map with "title" and "message".
    Q_PROPERTY(QVariantList alerts READ alerts NOTIFY alertsChanged FINAL)
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY menuOpenChanged FINAL)

public:
    explicit TabbedApplication(QObject *parent = nullptr);
    ~TabbedApplication() override;

    static TabbedApplication *instance();

    QList<ViewNavigator *> navigators() const { return m_navigators; }
    QQmlListProperty<ViewNavigator> navigatorList() { return {this, &m_navigators}; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    ViewNavigator *activeNavigator() const { return m_navigators.value(m_selectedIndex); }

    int runtimeDPI() const { return m_runtimeDPI; }
    void setRuntimeDPI(int dpi);
    // The density class that counts while there is no application object.
    static void setDefaultDensityClass(int dpi);
    // The class a screen of physicalDpi dots per inch belongs to.
    static int classifyDensity(qreal physicalDpi);

    qreal fontScale() const { return m_fontScale; }
    void setFontScale(qreal scale);

    int percentWidth() const { return m_percentWidth; }
    void setPercentWidth(int percent);
    int percentHeight() const { return m_percentHeight; }
    void setPercentHeight(int percent);

    QUrl splashScreenImage() const;
    void setSplashScreenPortraitImage(const QUrl &image);
    void setSplashScreenLandscapeImage(const QUrl &image);
    QString splashScreenScaleMode() const { return m_splashScaleMode; }
    void setSplashScreenScaleMode(const QString &mode);
    int splashScreenMinimumDisplayTime() const { return m_splashMinimumTime; }
    void setSplashScreenMinimumDisplayTime(int milliseconds);
    bool splashScreenVisible() const { return !m_splashDone && m_splashMinimumTime > 0; }
    bool splashScreenFading() const { return m_splashFading; }
    int splashScreenFadeTime() const { return std::min(splashFadeTime, m_splashMinimumTime); }
    static constexpr int splashFadeTime = 250;
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape);

    QVariantList alerts() const { return m_alerts; }
    void showAlert(const QString &message, const QString &title);
    Q_INVOKABLE void closeAlert(int index);

    bool menuOpen() const { return m_menuOpen; }
    Q_INVOKABLE void openMenu();
    Q_INVOKABLE void closeMenu();

    // Called once by the window when it is up: the initialise notification, then the
    // first tab's first screen; the splash stays for its minimum time.
    Q_INVOKABLE void start();
    // Makes the other tabs' first screens, hidden, while window draws nothing: one tab at a
    // time once no frame has come for a while, each in its own turn of the event loop, so
    // that a frame waits on none and a tab's first tap only shows it. Starts counting at the
    // window's first frame; once every tab has its screens nothing is left to wake up for.
    Q_INVOKABLE void prepareTabsWhenIdle(QQuickWindow *window);
    // Whether tabs are still waiting to be prepared: the app is not at rest until they are.
    bool preparingTabs() const { return !m_preparation.isNull(); }
    // Off, each tab's screens are made when it is first shown: what the first screen alone
    // costs can be measured.
    void setPreparesTabsWhenIdle(bool prepares) { m_preparesTabs = prepares; }
    // How long no frame must have come before the next tab's screens are made.
    static constexpr int idleBeforePreparing = 50;
    // The Back key: closes the menu or pops the current tab; does nothing while an alert
    // is up. False when there was nothing to go back from.
    Q_INVOKABLE bool back();

    // Switches touch input to swipe recognition over every window of the app.
    void enableSwipes();
    SwipeRecognizer *swipes() const { return m_swipes; }

Q_SIGNALS:
    void navigatorsChanged();
    void selectedIndexChanged();
    void runtimeDPIChanged();
    void fontScaleChanged();
    void percentWidthChanged();
    void percentHeightChanged();
    void splashScreenImageChanged();
    void splashScreenScaleModeChanged();
    void splashScreenMinimumDisplayTimeChanged();
    void splashScreenVisibleChanged();
    void splashScreenFadingChanged();
    void alertsChanged();
    void menuOpenChanged();
    void initialize();

protected:
    // Takes ownership of the navigators.
    void setNavigators(const QList<ViewNavigator *> &navigators);
    // What the application hands its screens, by property name: a screen made on any tab
    // takes each that it has a property for, as it is made and as it changes.
    void setScreenProperty(const QString &name, const QVariant &value);
    // Where a screen class's QML file is: <folder><class>.qml.
    void setScreenFolder(const QUrl &folder);

private:
    QList<ViewNavigator *> m_navigators;
    QVariantMap m_screenProperties;
    QUrl m_screenFolder;
    int m_selectedIndex = 0;
    int m_runtimeDPI = 160;
    qreal m_fontScale = 1;
    int m_percentWidth = 100;
    int m_percentHeight = 100;
    QUrl m_splashPortrait;
    QUrl m_splashLandscape;
    QString m_splashScaleMode = QStringLiteral("none");
    int m_splashMinimumTime = 0;
    bool m_splashDone = false;
    bool m_splashFading = false;
    bool m_landscape = false;
    QVariantList m_alerts;
    bool m_menuOpen = false;
    bool m_started = false;
    QElapsedTimer m_made;
    SwipeRecognizer *m_swipes = nullptr;
    bool m_preparing = false;
    QPointer<QTimer> m_preparation;
    bool m_preparesTabs = true;
};
