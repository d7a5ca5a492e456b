#pragma once

#include "View.h"

class MultiDensityImage;
class Session;
class Speaker;

// One session: its title, stream, description and speakers, each of whom opens on a
// speaker screen.
class SessionView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    Q_MOC_INCLUDE("Session.h")
    Q_MOC_INCLUDE("Speaker.h")
    QML_ELEMENT
    // The screen's data, as the session it is.
    Q_PROPERTY(Session *session READ session NOTIFY viewDataChanged FINAL)
    // The icon of the speaker buttons.
    Q_PROPERTY(MultiDensityImage *speaker READ speaker CONSTANT FINAL)

public:
    explicit SessionView(QQuickItem *parent = nullptr);

    Session *session() const;
    MultiDensityImage *speaker() const { return m_speaker; }

    Q_INVOKABLE void showSpeaker(Speaker *speaker);
    // The menu entry: the first speaker, or nothing for a session without speakers.
    Q_INVOKABLE void showFirstSpeaker();

private:
    MultiDensityImage *m_speaker;
};
