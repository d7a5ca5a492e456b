/*
 * Keeps a screen's speaker and schedule, derives the view state and heading from the schedule's
 * length, and dispatches an event when a session is chosen.
 */
#include "SpeakerDisplay.h"

#include "ListCollection.h"
#include "SessionEvent.h"
#include "Speaker.h"

namespace {

const QString singleTalk = QStringLiteral("SingleTalk");
const QString multipleTalks = QStringLiteral("MultipleTalks");

} // namespace

SpeakerDisplay::SpeakerDisplay(QQuickItem *parent) : UIComponent(parent)
{
    setViewStates({singleTalk, multipleTalks});
}

void SpeakerDisplay::setSpeaker(Speaker *speaker)
{
    if (m_speaker == speaker)
        return;
    m_speaker = speaker;
    Q_EMIT speakerChanged();
}

void SpeakerDisplay::setSchedule(ListCollection *schedule)
{
    if (m_schedule == schedule)
        return;
    m_schedule = schedule;
    // Set before scheduleChanged, so talksHeading() already follows the new state when listeners
    // react; null, empty and one-item schedules all give singleTalk.
    setCurrentState(schedule && schedule->length() > 1 ? multipleTalks : singleTalk);
    Q_EMIT scheduleChanged();
}

QString SpeakerDisplay::talksHeading() const
{
    return currentState() == multipleTalks ? tr("Talks") : tr("Talk");
}

void SpeakerDisplay::gotoSession(Session *session)
{
    dispatchEvent(SessionEvent(SessionEvent::CHANGE, session));
}
