/*
 * Ties a session to its place in the timetable and derives the texts that describe it. Slot and
 * session point at each other, and the constructor, setSession and the destructor keep the
 * session's side in step. The derived texts are worked out on each call from the stored fields, so
 * the setters send their change signals when a field they depend on has changed.
 */
#include "Scheduled.h"

#include "Conference.h"
#include "ListCollection.h"
#include "Session.h"
#include "Speaker.h"

Scheduled::Scheduled(const QString &day, const QString &room, const QString &time,
                     Session *session, bool linked, QObject *parent)
    : Observable(parent), m_day(day), m_room(room), m_time(time), m_session(session),
      m_linked(linked)
{
    if (m_session)
        m_session->setSlot(this);
}

Scheduled::~Scheduled()
{
    // The session may have been given to another slot since; then its link belongs to that slot
    // and must stay.
    if (m_session && m_session->slot() == this)
        m_session->setSlot(nullptr);
}

// The derived values' signals are sent from the setters rather than through connections of
// each slot to itself: a connection costs more than the slot's own fields.
void Scheduled::setDay(const QString &day)
{
    // timeAndLocation does not name the day, so only place follows.
    if (assign(m_day, day, "day", &Scheduled::dayChanged))
        Q_EMIT placeChanged();
}

void Scheduled::setRoom(const QString &room)
{
    if (assign(m_room, room, "room", &Scheduled::roomChanged)) {
        Q_EMIT timeAndLocationChanged();
        Q_EMIT placeChanged();
    }
}

void Scheduled::setTime(const QString &time)
{
    if (assign(m_time, time, "time", &Scheduled::timeChanged)) {
        Q_EMIT timeAndLocationChanged();
        Q_EMIT placeChanged();
    }
}

void Scheduled::setSession(Session *session)
{
    if (m_session == session)
        return;
    if (m_session && m_session->slot() == this)
        m_session->setSlot(nullptr);
    if (session)
        session->setSlot(this);
    if (assign(m_session, session, "session", &Scheduled::sessionChanged))
        Q_EMIT streamChanged();
}

void Scheduled::setLinked(bool linked)
{
    if (assign(m_linked, linked, "linked", &Scheduled::linkedChanged))
        Q_EMIT streamChanged();
}

QString Scheduled::stream() const
{
    // A slot that is not linked gives no stream even if its session has one.
    return m_linked && m_session ? m_session->stream() : QString();
}

void Scheduled::setInProgress(bool inProgress)
{
    assign(m_inProgress, inProgress, "inProgress", &Scheduled::inProgressChanged);
}

void Scheduled::setUpNext(bool upNext)
{
    assign(m_upNext, upNext, "upNext", &Scheduled::upNextChanged);
}

QString Scheduled::timeAndLocation() const
{
    return m_room.isEmpty() ? m_time : m_time + QStringLiteral(" in ") + m_room;
}

QString Scheduled::place() const
{
    return placeText(m_day, m_time, m_room);
}

QString Scheduled::placeText(const QString &day, const QString &time, const QString &room)
{
    QStringList parts;
    if (const QString name = Conference::dayTitle(day); !name.isEmpty())
        parts.append(name);
    if (!time.isEmpty())
        parts.append(time);
    QString text = parts.join(u' ');
    // Without a day and a time the room stands alone: "Room 3". With "Thurs" and no time the text
    // is "Thursday in Room 3".
    if (!room.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" in ")) + room;
    return text;
}

QString Scheduled::details() const
{
    if (!m_session)
        return {};
    QString text = m_session->title();
    if (const ListCollection *speakers = m_session->speakers()) {
        for (const QVariant &item : *speakers) {
            // An item that holds no Speaker is skipped and leaves no empty line.
            if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                text += u'\n' + speaker->name();
        }
    }
    return text;
}
