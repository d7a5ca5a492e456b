/*
 * Sets a component up once its QML children exist, then tries to put its list back where the
 * enclosing View remembers it, and signals initialized() last, whether or not a place was
 * restored. Taking a place and restoring it consult the same hooks in the same order, placedRows()
 * before placedRecord(), so a place is read back by the kind of list that wrote it.
 */
#include "UIComponent.h"

#include "View.h"

UIComponent::UIComponent(QQuickItem *parent) : QQuickItem(parent) {}

void UIComponent::setViewStates(const QStringList &states)
{
    m_states = states;
    // An empty list gives an empty string here, which setCurrentState() refuses with a warning, so
    // the previous state stays.
    setCurrentState(states.value(0));
}

void UIComponent::setCurrentState(const QString &state)
{
    if (!m_states.contains(state)) {
        qWarning("%s has no state named \"%s\"", metaObject()->className(), qPrintable(state));
        return;
    }
    if (m_currentState == state)
        return;
    m_currentState = state;
    Q_EMIT currentStateChanged();
}

void UIComponent::componentComplete()
{
    QQuickItem::componentComplete();
    setup();
    // Set up, the list shows the rows it will show; made anew, its screen may have kept
    // the place the list stood at.
    ListCollection *rows = placedRows();
    const QObject *record = rows ? nullptr : placedRecord();
    if (rows || record) {
        for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
            if (auto *view = qobject_cast<View *>(item)) {
                if (rows ? ListPlace::restore(placedList(), rows, view->keptPlace())
                         : ListPlace::restoreScroller(placedList(), record, view->keptPlace()))
                    placeTakenUp();
                // Only the nearest View counts; the search ends there even if nothing was
                // restored.
                break;
            }
        }
    }
    Q_EMIT initialized();
}

QVariant UIComponent::place() const
{
    if (ListCollection *rows = placedRows())
        return ListPlace::of(placedList(), rows);
    if (const QObject *record = placedRecord())
        return ListPlace::ofScroller(placedList(), record);
    return {};
}

QQuickItem *UIComponent::placedList() const
{
    const QList<QQuickItem *> items = findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        // Matched by class name because QQuickListView is private to Qt Quick; the first one found
        // at any depth wins.
        if (item->inherits("QQuickListView"))
            return item;
    }
    return nullptr;
}

void UIComponent::readInPlace(QQuickItem *piece, int index, QQuickItem *footer)
{
    if (!piece || !piece->parentItem())
        return;
    const QList<QQuickItem *> siblings = piece->parentItem()->childItems();
    for (QQuickItem *sibling : siblings) {
        if (sibling == piece)
            continue;
        const QVariant at = sibling->property("index");
        // Siblings without an index, the footer aside, are passed over. With siblings 1, 2, 5 and
        // the footer, a piece of index 3 goes before 5.
        if (sibling == footer || (at.isValid() && at.toInt() > index)) {
            piece->stackBefore(sibling);
            return;
        }
    }
}
