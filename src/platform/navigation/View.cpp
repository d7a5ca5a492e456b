/*
 * Holds what a screen shows and signals changes, so that QML and the navigator can follow. The
 * navigator hands over data and kept place before the QML completes, since components look for the
 * kept place at that moment; parenting the screen then sizes it, and activation comes last. Going
 * back is only a signal here, which the navigator answers by popping its stack.
 */
#include "View.h"

#include "ListPlace.h"
#include "SharedStore.h"
#include "TabbedApplication.h"
#include "ViewNavigator.h"

View::View(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

View::~View() = default;

void View::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void View::setViewData(const QVariant &data)
{
    // QVariant finds int 1 and double 1.0 equal, so the types are compared too; otherwise such a
    // change would be lost.
    if (m_data == data && m_data.metaType() == data.metaType())
        return;
    m_data = data;
    // The records a screen shows stay valid while it shows them, whatever replaces them.
    std::shared_ptr<const void> previous = std::exchange(m_dataHolder, SharedStore::holderOf(data));
    // The navigator answers this by replacing its own hold on the old data, so previous may be the
    // last one left while handlers still run.
    Q_EMIT viewDataChanged();
    // Rows bound to the old records are let go of later, in the event loop; so are they.
    if (previous)
        SharedStore::releaseLater(std::move(previous));
}

ViewNavigator *View::navigator() const
{
    return m_navigator;
}

TabbedApplication *View::application() const
{
    return m_application;
}

void View::setApplication(TabbedApplication *application)
{
    m_application = application;
}

void View::setNavigator(ViewNavigator *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    Q_EMIT navigatorChanged();
}

void View::setNavigationContent(QQmlComponent *content)
{
    if (m_navigationContent == content)
        return;
    m_navigationContent = content;
    Q_EMIT navigationContentChanged();
}

void View::setActionContent(QQmlComponent *content)
{
    if (m_actionContent == content)
        return;
    m_actionContent = content;
    Q_EMIT actionContentChanged();
}

// The view is passed as the list's object, which is how the static callbacks below get back to it.
QQmlListProperty<QObject> View::viewMenuItems()
{
    return QQmlListProperty<QObject>(
        this, &m_menuItems, &View::appendMenuItem, &View::countMenuItems, &View::menuItemAt,
        &View::clearMenuItems, &View::replaceMenuItem, &View::removeLastMenuItem);
}

void View::setMenuItems(const QList<QObject *> &items)
{
    if (m_menuItems == items)
        return;
    // Entries dropped here stay connected; when one is destroyed later, forgetMenuItem() finds
    // nothing to remove and emits nothing.
    m_menuItems = items;
    for (QObject *item : items)
        watchMenuItem(item);
    Q_EMIT viewMenuItemsChanged();
}

// An entry that goes away leaves the menu, so an open menu never reaches for it.
void View::watchMenuItem(QObject *item)
{
    if (!item)
        return;
    // An item listed twice is connected once; forgetMenuItem() then removes both entries in one
    // go, with one signal.
    connect(item, &QObject::destroyed, this, &View::forgetMenuItem, Qt::UniqueConnection);
}

// By the time destroyed() is emitted the item's derived parts are gone, so the pointer may only be
// compared, not used.
void View::forgetMenuItem(QObject *gone)
{
    if (m_menuItems.removeAll(gone) > 0)
        Q_EMIT viewMenuItemsChanged();
}

void View::appendMenuItem(QQmlListProperty<QObject> *list, QObject *item)
{
    auto *view = static_cast<View *>(list->object);
    view->m_menuItems.append(item);
    view->watchMenuItem(item);
    Q_EMIT view->viewMenuItemsChanged();
}

qsizetype View::countMenuItems(QQmlListProperty<QObject> *list)
{
    return static_cast<View *>(list->object)->m_menuItems.size();
}

QObject *View::menuItemAt(QQmlListProperty<QObject> *list, qsizetype index)
{
    // value() gives null for an index out of range.
    return static_cast<View *>(list->object)->m_menuItems.value(index);
}

void View::clearMenuItems(QQmlListProperty<QObject> *list)
{
    auto *view = static_cast<View *>(list->object);
    if (view->m_menuItems.isEmpty())
        return;
    view->m_menuItems.clear();
    Q_EMIT view->viewMenuItemsChanged();
}

void View::replaceMenuItem(QQmlListProperty<QObject> *list, qsizetype index, QObject *item)
{
    auto *view = static_cast<View *>(list->object);
    if (index < 0 || index >= view->m_menuItems.size())
        return;
    // The replaced item stays watched, as it may still stand elsewhere in the list.
    view->m_menuItems[index] = item;
    view->watchMenuItem(item);
    Q_EMIT view->viewMenuItemsChanged();
}

void View::removeLastMenuItem(QQmlListProperty<QObject> *list)
{
    auto *view = static_cast<View *>(list->object);
    if (view->m_menuItems.isEmpty())
        return;
    view->m_menuItems.removeLast();
    Q_EMIT view->viewMenuItemsChanged();
}

void View::setActionRoom(qreal room)
{
    // qFuzzyCompare is relative, so next to 0 even 1e-14 would count as a change; shifted by 1,
    // the two compare as equal.
    if (qFuzzyCompare(m_actionRoom + 1, room + 1))
        return;
    m_actionRoom = room;
    Q_EMIT actionRoomChanged();
}

QVariant View::place() const
{
    const QList<QObject *> children = findChildren<QObject *>();
    for (const QObject *child : children) {
        // Keeper is a second base beside QQuickItem, so reaching it from a QObject takes a
        // dynamic_cast. Keepers with no valid place are passed over, and the first valid one wins.
        const auto *keeper = dynamic_cast<const ListPlace::Keeper *>(child);
        if (!keeper)
            continue;
        if (QVariant place = keeper->place(); place.isValid())
            return place;
    }
    return {};
}

void View::redraw()
{
    polish();
    update();
    Q_EMIT redrawRequested();
}

void View::goBack()
{
    Q_EMIT backRequested();
}

void View::activate()
{
    // The navigator may call this twice in a row: select() activates a side screen that
    // arrangeSideView() has just made and activated. The guard keeps viewActivate() to one per
    // showing.
    if (m_active)
        return;
    m_active = true;
    Q_EMIT isActiveChanged();
    Q_EMIT viewActivate();
}

void View::deactivate()
{
    if (!m_active)
        return;
    // Set before the signals, so handlers already read the new value and a nested call returns at
    // once.
    m_active = false;
    Q_EMIT isActiveChanged();
    Q_EMIT viewDeactivate();
}

void View::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged)
        fillParent();
}

void View::fillParent()
{
    // The navigator moves a screen between its host and side host, and without this the old one's
    // resizing would still set the size. With no parent, the last size stays.
    disconnect(m_parentWidth);
    disconnect(m_parentHeight);
    QQuickItem *parent = parentItem();
    if (!parent)
        return;
    // The connections report only later changes, so the current size is taken here.
    setSize(parent->size());
    m_parentWidth = connect(parent, &QQuickItem::widthChanged, this,
                            [this, parent] { setWidth(parent->width()); });
    m_parentHeight = connect(parent, &QQuickItem::heightChanged, this,
                             [this, parent] { setHeight(parent->height()); });
}
