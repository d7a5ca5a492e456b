#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QQuickItem;

// Something that happened in a component, raised on it and, when it bubbles, passed on to
// every enclosing screen or component that listens for its type.
class Event
{
public:
    explicit Event(const QString &type, bool bubbles = true) : m_type(type), m_bubbles(bubbles) {}
    virtual ~Event() = default;

    QString type() const { return m_type; }
    bool bubbles() const { return m_bubbles; }
    bool cancelable() const { return false; }

private:
    QString m_type;
    bool m_bubbles;
};

// The listening half of screens and components.
class EventTarget
{
public:
    using Listener = std::function<void(const Event &)>;

    virtual ~EventTarget() = default;

    void addEventListener(const QString &type, Listener listener);

    // Delivers event to origin's listeners and, when it bubbles, to those of every
    // enclosing item that is an event target, innermost first.
    static void dispatch(QQuickItem *origin, const Event &event);

private:
    void deliver(const Event &event) const;

    QHash<QString, std::vector<Listener>> m_listeners;
};
