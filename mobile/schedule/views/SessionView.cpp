/*
 * Routes a speaker choice, whether from a SpeakerEvent, a direct call or the menu entry, through
 * showSpeaker, which pushes the speaker's screen on the navigator.
 */
#include "SessionView.h"

#include "ListCollection.h"
#include "MultiDensityImage.h"
#include "Session.h"
#include "Speaker.h"
#include "SpeakerEvent.h"
#include "ViewNavigator.h"

SessionView::SessionView(QQuickItem *parent)
    : View(parent), m_speaker(new MultiDensityImage(
                        QStringLiteral("qrc:/assets/icons/speakers%1x%1.png"), {24, 48}, this))
{
    setTitle(tr("Session"));
    addEventListener(SpeakerEvent::CHANGE, [this](const Event &event) {
        showSpeaker(static_cast<const SpeakerEvent &>(event).speaker());
    });
}

Session *SessionView::session() const
{
    // Null when the view data holds no QObject or one of another class, so callers check it.
    return qobject_cast<Session *>(viewData().value<QObject *>());
}

void SessionView::showSpeaker(Speaker *speaker)
{
    // Without a navigator the request is dropped; the speaker travels as a plain QObject pointer.
    if (navigator())
        navigator()->pushView(QStringLiteral("SpeakerView"),
                              QVariant::fromValue<QObject *>(speaker));
}

void SessionView::showFirstSpeaker()
{
    const Session *shown = session();
    if (shown && shown->speakers() && shown->speakers()->length() > 0)
        showSpeaker(shown->speakers()->objectAt<Speaker>(0));
}
