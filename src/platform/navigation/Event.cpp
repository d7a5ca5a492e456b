#include "Event.h"

#include <QPointer>
#include <QQuickItem>

void EventTarget::addEventListener(const QString &type, Listener listener)
{
    m_listeners[type].push_back(std::move(listener));
}

void EventTarget::deliver(const Event &event) const
{
    // A listener may add listeners; go through a copy.
    const std::vector<Listener> listeners = m_listeners.value(event.type());
    for (const Listener &listener : listeners)
        listener(event);
}

void EventTarget::dispatch(QQuickItem *origin, const Event &event)
{
    // Collect the chain first: a listener may change the item tree (a screen that pushes
    // another one is taken off the window).
    std::vector<QPointer<QQuickItem>> chain;
    for (QQuickItem *item = origin; item; item = item->parentItem()) {
        chain.emplace_back(item);
        if (!event.bubbles())
            break;
    }
    for (const QPointer<QQuickItem> &item : chain) {
        if (const auto *target = dynamic_cast<const EventTarget *>(item.data()))
            target->deliver(event);
    }
}
