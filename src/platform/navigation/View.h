#pragma once

#include "Event.h"

#include <QQmlComponent>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>

#include <memory>

class TabbedApplication;
class ViewNavigator;

// A screen of a tab's stack. Its QML half lays out the content; the action bar shows its
// title, navigation and action content and its menu. A screen is made by its navigator
// with one data value and is thrown away when another screen covers it.
class View : public QQuickItem, public EventTarget
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    // The screen's one data value (QQuickItem already has a property named data).
    Q_PROPERTY(QVariant viewData READ viewData WRITE setViewData NOTIFY viewDataChanged FINAL)
    // Shown left of the title and right of it, in the action bar.
    Q_PROPERTY(QQmlComponent *navigationContent READ navigationContent WRITE setNavigationContent NOTIFY navigationContentChanged FINAL)
    Q_PROPERTY(QQmlComponent *actionContent READ actionContent WRITE setActionContent NOTIFY actionContentChanged FINAL)
    // Actions (QtQuick.Controls Action) for the overflow menu.
    Q_PROPERTY(QQmlListProperty<QObject> viewMenuItems READ viewMenuItems NOTIFY viewMenuItemsChanged FINAL)
    // Set by the action bar: how wide the action content may be with the title shown whole.
    Q_PROPERTY(qreal actionRoom READ actionRoom WRITE setActionRoom NOTIFY actionRoomChanged FINAL)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged FINAL)

public:
    explicit View(QQuickItem *parent = nullptr);
    ~View() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QVariant viewData() const { return m_data; }
    void setViewData(const QVariant &data);
    ViewNavigator *navigator() const;
    void setNavigator(ViewNavigator *navigator);
    // The application object whose tab shows the screen, handed down by the navigator.
    TabbedApplication *application() const;
    void setApplication(TabbedApplication *application);
    QQmlComponent *navigationContent() const { return m_navigationContent; }
    void setNavigationContent(QQmlComponent *content);
    QQmlComponent *actionContent() const { return m_actionContent; }
    void setActionContent(QQmlComponent *content);
    QQmlListProperty<QObject> viewMenuItems();
    const QList<QObject *> &menuItems() const { return m_menuItems; }
    qreal actionRoom() const { return m_actionRoom; }
    void setActionRoom(qreal room);
    bool isActive() const { return m_active; }

    // Where the screen's list stood when another screen covered it, handed back by the
    // navigator when the screen is made anew.
    QVariant place() const;
    QVariant keptPlace() const { return m_keptPlace; }
    void setKeptPlace(const QVariant &place) { m_keptPlace = place; }

    // Asks the screen to draw itself again from its data.
    Q_INVOKABLE void redraw();
    // Back to the screen below, as the bar's Back button does; the navigator pops.
    Q_INVOKABLE void goBack();

    // Told by the navigator when the screen becomes, or stops being, the one shown.
    void activate();
    void deactivate();

Q_SIGNALS:
    void titleChanged();
    void viewDataChanged();
    void navigatorChanged();
    void navigationContentChanged();
    void actionContentChanged();
    void viewMenuItemsChanged();
    void isActiveChanged();
    void actionRoomChanged();
    void viewActivate();
    void viewDeactivate();
    void redrawRequested();
    void backRequested();

protected:
    // For a screen whose menu entries depend on its data.
    void setMenuItems(const QList<QObject *> &items);
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void fillParent();
    void watchMenuItem(QObject *item);
    void forgetMenuItem(QObject *gone);
    static void appendMenuItem(QQmlListProperty<QObject> *list, QObject *item);
    static qsizetype countMenuItems(QQmlListProperty<QObject> *list);
    static QObject *menuItemAt(QQmlListProperty<QObject> *list, qsizetype index);
    static void clearMenuItems(QQmlListProperty<QObject> *list);
    static void replaceMenuItem(QQmlListProperty<QObject> *list, qsizetype index, QObject *item);
    static void removeLastMenuItem(QQmlListProperty<QObject> *list);

    QString m_title;
    QVariant m_data;
    std::shared_ptr<const void> m_dataHolder;
    // A screen let go of may still take a reply before it is deleted, when its navigator
    // or the application object has already gone.
    QPointer<ViewNavigator> m_navigator;
    QPointer<TabbedApplication> m_application;
    QQmlComponent *m_navigationContent = nullptr;
    QQmlComponent *m_actionContent = nullptr;
    QList<QObject *> m_menuItems;
    QVariant m_keptPlace;
    bool m_active = false;
    qreal m_actionRoom = 0;
    QMetaObject::Connection m_parentWidth, m_parentHeight;
};
