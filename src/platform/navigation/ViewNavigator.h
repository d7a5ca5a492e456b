#pragma once

#include "Observable.h"
#include "View.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <memory>

class MultiDensityImage;
class QQmlComponent;

// One tab's stack of screens. Only the top screen exists: a screen that another covers is
// thrown away and made anew from its class and data when it is uncovered. A screen class
// is the name of a QML file in the application's folder of screens ("ScheduleView").
//
// On a wide window the first screen stays on show beside the screen it opened: that one
// is the active screen, on top of the stack; the first screen is the side screen. A screen
// the side screen opens replaces whatever stands beside it, and going back closes the open
// screen first. The stack means the same either way, so turning the phone keeps what is
// open.
class ViewNavigator : public Observable
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    QML_ELEMENT
    QML_UNCREATABLE("Navigators are made by the application")
    Q_PROPERTY(QString label READ label CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *icon READ icon CONSTANT FINAL)
    Q_PROPERTY(QString firstView READ firstView CONSTANT FINAL)
    Q_PROPERTY(View *activeView READ activeView NOTIFY activeViewChanged FINAL)
    Q_PROPERTY(int length READ length NOTIFY lengthChanged FINAL)
    // The item that shows this tab's screens; set by the window.
    Q_PROPERTY(QQuickItem *host READ host WRITE setHost NOTIFY hostChanged FINAL)
    // Where the first screen stands beside the open one on a wide window; set by the window.
    Q_PROPERTY(QQuickItem *sideHost READ sideHost WRITE setSideHost NOTIFY sideHostChanged FINAL)
    // Set by the window: whether it has room for two screens side by side.
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged FINAL)
    // The first screen while it stands beside the active one; null otherwise.
    Q_PROPERTY(View *sideView READ sideView NOTIFY sideViewChanged FINAL)
    // Asked to make its first screen before the tab is shown: the window makes the tab's
    // host for it.
    Q_PROPERTY(bool hostWanted READ hostWanted NOTIFY hostWantedChanged FINAL)

public:
    // The first screen shows the property of source that is named: it is read whenever the
    // first screen is made (first shown, or uncovered), and as it changes, the first screen,
    // where it is on show, and the stack take the new value.
    ViewNavigator(const QString &label, MultiDensityImage *icon, const QString &firstView,
                  QObject *source = nullptr, const char *property = nullptr,
                  QObject *parent = nullptr);
    ~ViewNavigator() override;

    QString label() const { return m_label; }
    MultiDensityImage *icon() const { return m_icon; }
    QString firstView() const { return m_firstView; }
    View *activeView() const { return m_activeView; }
    int length() const { return int(m_stack.size()); }
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    QQuickItem *sideHost() const { return m_sideHost; }
    void setSideHost(QQuickItem *host);
    bool wide() const { return m_wide; }
    void setWide(bool wide);
    View *sideView() const { return m_sideView; }
    bool isSelected() const { return m_selected; }
    bool hostWanted() const { return m_hostWanted; }
    // Makes the first screen before the tab is first shown, so that showing it then only
    // shows it: in the (hidden) host, not activated and not yet in the stack. Once the
    // window has made the host, if it had none; nothing once the tab has its screens.
    void prepare();
    // The first screen made by prepare() while the tab waits to be shown; null otherwise.
    View *preparedView() const { return m_prepared; }
    // What every screen of the tab is handed, by property name: a screen takes each that it
    // has a property for, as it is made, and the screens on show take a change at once.
    void handToScreens(const QString &name, const QVariant &value);
    // Where a screen class's QML file is: <folder><class>.qml.
    void setScreenFolder(const QUrl &folder) { m_screenFolder = folder; }

    // False, and nothing changes, when there is no such screen class. from is the screen
    // that opens it: when that is the side screen, the new one replaces the open one.
    Q_INVOKABLE bool pushView(const QString &viewClass, const QVariant &data = {},
                              View *from = nullptr);
    Q_INVOKABLE void popView();

    // Called by the application when its tab is selected and deselected.
    void select();
    void deselect();

Q_SIGNALS:
    void activeViewChanged();
    void lengthChanged();
    void hostChanged();
    void sideHostChanged();
    void wideChanged();
    void sideViewChanged();
    void hostWantedChanged();
    // A new screen came to the top: forward for a push, backward for a pop.
    void viewShown(View *view, bool forward);

private Q_SLOTS:
    void renewFirstView();

private:
    // What a screen of the stack is made from. The entry holds the data's store for as long
    // as it stays in the stack, so a covered detail screen made anew after a refresh shows
    // what it showed before.
    struct Entry
    {
        Entry(const QString &viewClass, const QVariant &data);
        void setData(const QVariant &value);

        QString viewClass;
        QVariant data;
        // Where the screen's list stood while it was covered.
        QVariant place;
        std::shared_ptr<const void> holder;
    };

    void install(View *view, bool forward);
    void dropActiveView();
    // Shows the first screen beside the open one when the window is wide and one is open,
    // and takes it away otherwise.
    void arrangeSideView();
    void dropSideView();
    void follow(View *view);
    bool split() const { return m_wide && m_stack.size() >= 2 && m_sideHost; }
    View *create(const Entry &entry);
    View *takePrepared();
    QVariant firstViewData() const;
    // Sets name on view to what the screens are handed, where view has it.
    void hand(View *view, const QString &name) const;
    QQmlComponent *componentFor(const QString &viewClass);

    QString m_label;
    MultiDensityImage *m_icon;
    QString m_firstView;
    QPointer<QObject> m_source;
    QByteArray m_property;
    QList<Entry> m_stack;
    QPointer<View> m_activeView;
    QPointer<View> m_sideView;
    QPointer<View> m_prepared;
    QPointer<QQuickItem> m_host;
    QPointer<QQuickItem> m_sideHost;
    bool m_wide = false;
    QHash<QString, QQmlComponent *> m_components;
    QVariantMap m_handed;
    QUrl m_screenFolder;
    bool m_selected = false;
    bool m_hostWanted = false;
};
