/*
 * Holds one timetable slot's values and works out its display text and icons from them at each
 * call. The setters pass the member, the new value and the change signal to assign, and the
 * constructor relays some of those signals to the derived properties. Title, speaker names and
 * icons come from the session, which may be null: while a feed is read, a slot exists before its
 * session does.
 */
#include "Scheduled.h"

#include "ListCollection.h"
#include "Session.h"
#include "Speaker.h"

Scheduled::Scheduled(const QString &day, const QString &room, const QString &time,
                     Session *session, bool linked, QObject *parent)
    : Observable(parent), m_day(day), m_room(room), m_time(time), m_session(session),
      m_linked(linked)
{
    // The derived properties store nothing, so these relays tell bindings to read them again;
    // without them a new room would leave the old timeAndLocation showing.
    connect(this, &Scheduled::timeChanged, this, &Scheduled::timeAndLocationChanged);
    connect(this, &Scheduled::roomChanged, this, &Scheduled::timeAndLocationChanged);
    connect(this, &Scheduled::sessionChanged, this, &Scheduled::iconsChanged);
    connect(this, &Scheduled::linkedChanged, this, &Scheduled::iconsChanged);
}

void Scheduled::setDay(const QString &day)
{
    assign(m_day, day, "day", &Scheduled::dayChanged);
}

void Scheduled::setRoom(const QString &room)
{
    assign(m_room, room, "room", &Scheduled::roomChanged);
}

void Scheduled::setTime(const QString &time)
{
    assign(m_time, time, "time", &Scheduled::timeChanged);
}

void Scheduled::setSession(Session *session)
{
    assign(m_session, session, "session", &Scheduled::sessionChanged);
}

void Scheduled::setLinked(bool linked)
{
    assign(m_linked, linked, "linked", &Scheduled::linkedChanged);
}

void Scheduled::setInProgress(bool inProgress)
{
    assign(m_inProgress, inProgress, "inProgress", &Scheduled::inProgressChanged);
}

QString Scheduled::timeAndLocation() const
{
    return m_room.isEmpty() ? m_time : m_time + QStringLiteral(" in ") + m_room;
}

QString Scheduled::details() const
{
    if (!m_session)
        return {};
    QString text = m_session->title();
    if (const ListCollection *speakers = m_session->speakers()) {
        for (const QVariant &item : *speakers) {
            // An item that is not a Speaker adds no line.
            if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                text += u'\n' + speaker->name();
        }
    }
    return text;
}

QUrl Scheduled::listIcon() const
{
    // An unlinked slot gives an empty URL even with a session; viewIcon ignores the flag.
    return m_linked && m_session ? m_session->listIcon() : QUrl();
}

QUrl Scheduled::viewIcon() const
{
    return m_session ? m_session->viewIcon() : QUrl();
}
