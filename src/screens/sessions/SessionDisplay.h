#pragma once

#include "UIComponent.h"

#include <QStringList>

class Scheduled;
class Session;
class Speaker;

// The body of a session's screen; a tap on one of its speakers raises "speakerChange",
// on its stream or its room "sessionStream" or "sessionRoom".
class SessionDisplay : public UIComponent
{
    Q_OBJECT
    Q_MOC_INCLUDE("Scheduled.h")
    Q_MOC_INCLUDE("Session.h")
    Q_MOC_INCLUDE("Speaker.h")
    QML_ELEMENT
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged FINAL)
    // The slot that holds the session: where and when it takes place.
    Q_PROPERTY(Scheduled *slot READ slot NOTIFY sessionChanged FINAL)
    // The title as far as a screen shows it, and the description in pieces that are laid
    // out as they scroll into view: a long one opens as fast as a short one.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged FINAL)
    Q_PROPERTY(
        QStringList descriptionPieces READ descriptionPieces NOTIFY descriptionPiecesChanged FINAL)

public:
    explicit SessionDisplay(QQuickItem *parent = nullptr);

    Session *session() const { return m_session; }
    void setSession(Session *session);
    Scheduled *slot() const;
    QString title() const;
    QStringList descriptionPieces() const { return m_descriptionPieces; }

    Q_INVOKABLE void gotoSpeaker(Speaker *speaker);
    // The links of the session's stream and room: what else runs there.
    Q_INVOKABLE void gotoStream();
    Q_INVOKABLE void gotoRoom();

Q_SIGNALS:
    void sessionChanged();
    void titleChanged();
    void descriptionPiecesChanged();

private:
    void cutDescription();

    Session *m_session = nullptr;
    QMetaObject::Connection m_titleChanges, m_descriptionChanges;
    QStringList m_descriptionPieces;
};
