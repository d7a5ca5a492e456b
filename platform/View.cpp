/*
 * A screen that fills its parent item, carries the data it shows and announces when it becomes
 * active or inactive. Its setters signal only real changes, so bindings are not run for nothing.
 * Replaced data is held until the event loop has let go of what was bound to it.
 */
#include "View.h"

#include "SharedStore.h"
#include "TabbedApplication.h"
#include "UIComponent.h"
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
    // Variants of different types can compare equal, as int 1 and double 1.0 do, so the type is
    // compared too.
    if (m_data == data && m_data.metaType() == data.metaType())
        return;
    m_data = data;
    // The records a screen shows stay valid while it shows them, whatever replaces them.
    std::shared_ptr<const void> previous = std::exchange(m_dataHolder, SharedStore::holderOf(data));
    // The new data and its holder are both in place before handlers run, while the former holder
    // still lives in a local variable.
    Q_EMIT viewDataChanged();
    // Rows bound to the old records are let go of later, in the event loop; so are they.
    if (previous)
        SharedStore::releaseLater(std::move(previous));
}

void View::setNavigator(ViewNavigator *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    Q_EMIT navigatorChanged();
}

TabbedApplication *View::application() const
{
    return TabbedApplication::instance();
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

QQmlListProperty<QObject> View::viewMenuItems()
{
    return QQmlListProperty<QObject>(this, &m_menuItems);
}

QVariant View::place() const
{
    // The search covers nested children as well, and the first component that returns a valid
    // place answers for the whole screen.
    const QList<UIComponent *> components = findChildren<UIComponent *>();
    for (const UIComponent *component : components) {
        if (QVariant place = component->place(); place.isValid())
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

void View::activate()
{
    if (m_active)
        return;
    // Set before the signals, so handlers read the new value and a repeated call from one of them
    // returns at once.
    m_active = true;
    Q_EMIT isActiveChanged();
    Q_EMIT viewActivate();
}

void View::deactivate()
{
    if (!m_active)
        return;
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
    // The former parent must be let go first, or its later resizes would still change this view.
    // With no new parent, the view keeps its last size.
    disconnect(m_parentWidth);
    disconnect(m_parentHeight);
    QQuickItem *parent = parentItem();
    if (!parent)
        return;
    // The connections below report only later changes, so the present size is copied here.
    setSize(parent->size());
    m_parentWidth = connect(parent, &QQuickItem::widthChanged, this,
                            [this, parent] { setWidth(parent->width()); });
    m_parentHeight = connect(parent, &QQuickItem::heightChanged, this,
                             [this, parent] { setHeight(parent->height()); });
}
