/*
 * Narrows the searchable list to sessions: a picked row is sent on as a session event, and a row's
 * second line is joined from the names of its speakers.
 */
#include "SessionsDisplay.h"

#include "ListCollection.h"
#include "Session.h"
#include "SessionEvent.h"
#include "Speaker.h"

SessionsDisplay::SessionsDisplay(QQuickItem *parent)
    : SearchDisplay(SearchFilter::Records::Sessions, parent)
{
}

void SessionsDisplay::setSessions(ListCollection *sessions)
{
    if (setCollection(sessions))
        Q_EMIT sessionsChanged();
}

void SessionsDisplay::changeSession(QObject *session)
{
    // A null or an object of another type raises no event.
    if (auto *picked = qobject_cast<Session *>(session))
        dispatchEvent(SessionEvent(SessionEvent::CHANGE, picked));
}

QString SessionsDisplay::speakerNames(QObject *session) const
{
    const auto *picked = qobject_cast<const Session *>(session);
    // A session without a speaker list gets an empty line.
    if (!picked || !picked->speakers())
        return {};
    QStringList names;
    for (const QVariant &item : *picked->speakers()) {
        if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
            names.append(speaker->name());
    }
    return names.join(QStringLiteral(", "));
}
