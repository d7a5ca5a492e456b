#pragma once

#include "Event.h"

class Session;

// A session picked in a list; the screen that holds the list opens it.
class SessionEvent : public Event
{
public:
    static const QString CHANGE;
    static const QString RATE;
    // The session's stream or its room picked on its screen: the screen lists what else
    // runs there.
    static const QString STREAM;
    static const QString ROOM;

    SessionEvent(const QString &type, Session *session, bool bubbles = true)
        : Event(type, bubbles), m_session(session)
    {
    }

    Session *session() const { return m_session; }

private:
    Session *m_session;
};
