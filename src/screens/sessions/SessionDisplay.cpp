/*
 * Gives a session screen's body a shortened title and a description cut into pieces, keeps both up
 * to date with the session shown, and turns taps into events that SessionView answers by opening
 * screens.
 */
#include "SessionDisplay.h"

#include "Scheduled.h"
#include "Session.h"
#include "SessionEvent.h"
#include "ShownText.h"
#include "SpeakerEvent.h"

SessionDisplay::SessionDisplay(QQuickItem *parent) : UIComponent(parent) {}

Scheduled *SessionDisplay::slot() const
{
    return m_session ? m_session->slot() : nullptr;
}

void SessionDisplay::setSession(Session *session)
{
    if (m_session == session)
        return;
    // The former session is let go of first; otherwise its later changes would still refresh a
    // display that shows another one.
    disconnect(m_titleChanges);
    disconnect(m_descriptionChanges);
    m_session = session;
    if (m_session) {
        m_titleChanges
            = connect(m_session, &Session::titleChanged, this, &SessionDisplay::titleChanged);
        m_descriptionChanges = connect(m_session, &Session::descriptionChanged, this,
                                       &SessionDisplay::cutDescription);
    }
    Q_EMIT sessionChanged();
    Q_EMIT titleChanged();
    cutDescription();
}

QString SessionDisplay::title() const
{
    return m_session ? ShownText::screenful(m_session->title()) : QString();
}

void SessionDisplay::cutDescription()
{
    QStringList pieces = m_session ? ShownText::pieces(m_session->description()) : QStringList();
    // Equal pieces send no signal, so whatever is bound to them is left as it is.
    if (pieces == m_descriptionPieces)
        return;
    m_descriptionPieces = std::move(pieces);
    Q_EMIT descriptionPiecesChanged();
}

void SessionDisplay::gotoSpeaker(Speaker *speaker)
{
    dispatchEvent(SpeakerEvent(SpeakerEvent::CHANGE, speaker));
}

void SessionDisplay::gotoStream()
{
    if (m_session && !m_session->stream().isEmpty())
        dispatchEvent(SessionEvent(SessionEvent::STREAM, m_session));
}

void SessionDisplay::gotoRoom()
{
    // slot() is null without a session too, so this test also covers m_session.
    if (slot() && !slot()->room().isEmpty())
        dispatchEvent(SessionEvent(SessionEvent::ROOM, m_session));
}
