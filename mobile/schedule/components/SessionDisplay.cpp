/*
 * Holds the session on show and turns a picked speaker into a dispatched change event.
 */
#include "SessionDisplay.h"

#include "Session.h"
#include "SpeakerEvent.h"

SessionDisplay::SessionDisplay(QQuickItem *parent) : UIComponent(parent) {}

void SessionDisplay::setSession(Session *session)
{
    if (m_session == session)
        return;
    m_session = session;
    Q_EMIT sessionChanged();
}

void SessionDisplay::gotoSpeaker(Speaker *speaker)
{
    dispatchEvent(SpeakerEvent(SpeakerEvent::CHANGE, speaker));
}
