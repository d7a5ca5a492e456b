#pragma once

#include "Event.h"

class Speaker;

// A speaker picked in a list; the screen that holds the list opens it.
class SpeakerEvent : public Event
{
public:
    static const QString CHANGE;

    SpeakerEvent(const QString &type, Speaker *speaker, bool bubbles = true)
        : Event(type, bubbles), m_speaker(speaker)
    {
    }

    Speaker *speaker() const { return m_speaker; }

private:
    Speaker *m_speaker;
};
