#pragma once

#include "Observable.h"
#include "View.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class MultiDensityImage;
class QQmlComponent;
class TabbedApplication;

// One tab's stack of screens. Only the top screen exists: a screen that another covers is
// thrown away and made anew from its class and data when it is uncovered. A screen class
// is the name of a QML type of the app's module ("ScheduleView").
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

public:
    using DataSource = std::function<QVariant()>;

    // firstViewData is asked for whenever the first screen is made: first shown, or uncovered.
    ViewNavigator(const QString &label, MultiDensityImage *icon, const QString &firstView,
                  DataSource firstViewData, QObject *parent = nullptr);
    ~ViewNavigator() override;

    QString label() const { return m_label; }
    MultiDensityImage *icon() const { return m_icon; }
    QString firstView() const { return m_firstView; }
    View *activeView() const { return m_activeView; }
    int length() const { return int(m_stack.size()); }
    QQuickItem *host() const { return m_host; }
    void setHost(QQuickItem *host);
    bool isSelected() const { return m_selected; }
    // The application object whose tab this is; its screens are handed it.
    void setApplication(TabbedApplication *application) { m_application = application; }

    // False, and nothing changes, when there is no such screen class.
    Q_INVOKABLE bool pushView(const QString &viewClass, const QVariant &data = {});
    Q_INVOKABLE void popView();

    // Called by the application when its tab is selected and deselected.
    void select();
    void deselect();

Q_SIGNALS:
    void activeViewChanged();
    void lengthChanged();
    void hostChanged();
    // A new screen came to the top: forward for a push, backward for a pop.
    void viewShown(View *view, bool forward);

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
    View *create(const Entry &entry);
    QQmlComponent *componentFor(const QString &viewClass);

    QString m_label;
    MultiDensityImage *m_icon;
    QString m_firstView;
    DataSource m_firstViewData;
    QList<Entry> m_stack;
    QPointer<View> m_activeView;
    QPointer<QQuickItem> m_host;
    QHash<QString, QQmlComponent *> m_components;
    TabbedApplication *m_application = nullptr;
    bool m_selected = false;
};
