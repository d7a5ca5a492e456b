#pragma once

#include "UIComponent.h"

class Session;
class Speaker;

// The body of a session's screen; a tap on one of its speakers raises "speakerChange".
class SessionDisplay : public UIComponent
{
    Q_OBJECT
    Q_MOC_INCLUDE("Session.h")
    Q_MOC_INCLUDE("Speaker.h")
    QML_ELEMENT
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged FINAL)

public:
    explicit SessionDisplay(QQuickItem *parent = nullptr);

    Session *session() const { return m_session; }
    void setSession(Session *session);

    Q_INVOKABLE void gotoSpeaker(Speaker *speaker);

Q_SIGNALS:
    void sessionChanged();

private:
    Session *m_session = nullptr;
};
