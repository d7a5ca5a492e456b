#pragma once

#include "SearchDisplay.h"

// Every session, by title, with a search input that narrows the list as the user types.
// A tap on a row raises a bubbling "sessionChange" for the session in that row.
class SessionsDisplay : public SearchDisplay
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ListCollection *sessions READ sessions WRITE setSessions NOTIFY sessionsChanged FINAL)

public:
    explicit SessionsDisplay(QQuickItem *parent = nullptr);

    ListCollection *sessions() const { return collection(); }
    void setSessions(ListCollection *sessions);

    Q_INVOKABLE void changeSession(QObject *session);
    // The row's second line: the session's speakers, in their order.
    Q_INVOKABLE QString speakerNames(QObject *session) const;

Q_SIGNALS:
    void sessionsChanged();
};
