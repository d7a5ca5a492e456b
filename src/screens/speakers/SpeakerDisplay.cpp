/*
 * Feeds a speaker's screen from two inputs, the speaker and the list of talks. Setting the speaker
 * moves the signal connections to the new record and announces the derived values again; photo and
 * name are worked out on each read, while the bio is kept as cut pieces. Setting the schedule
 * picks the state that the heading reads.
 */
#include "SpeakerDisplay.h"

#include "ListCollection.h"
#include "SessionEvent.h"
#include "ShownText.h"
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
    // The former speaker may live on, so its signals are cut off first; disconnecting a handle
    // that was never connected does nothing.
    disconnect(m_photoChanges);
    disconnect(m_nameChanges);
    disconnect(m_bioChanges);
    m_speaker = speaker;
    if (speaker) {
        m_photoChanges
            = connect(speaker, &Speaker::photoChanged, this, &SpeakerDisplay::photoChanged);
        m_nameChanges = connect(speaker, &Speaker::nameChanged, this, &SpeakerDisplay::nameChanged);
        m_bioChanges = connect(speaker, &Speaker::bioChanged, this, &SpeakerDisplay::cutBio);
    }
    Q_EMIT speakerChanged();
    Q_EMIT photoChanged();
    Q_EMIT nameChanged();
    cutBio();
}

void SpeakerDisplay::setSchedule(ListCollection *schedule)
{
    if (m_schedule == schedule)
        return;
    m_schedule = schedule;
    // Two slots give MultipleTalks; one slot, an empty list or null gives SingleTalk.
    setCurrentState(schedule && schedule->length() > 1 ? multipleTalks : singleTalk);
    Q_EMIT scheduleChanged();
}

QString SpeakerDisplay::talksHeading() const
{
    return currentState() == multipleTalks ? tr("Talks") : tr("Talk");
}

QUrl SpeakerDisplay::photo() const
{
    if (!m_speaker)
        return {};
    const QUrl address(m_speaker->photo(), QUrl::StrictMode);
    const QString scheme = address.scheme();
    // A bare "ann.jpg" parses as a valid relative address but has no scheme, so it ends as an
    // empty one.
    if (address.isValid() && (scheme == u"http" || scheme == u"https") && !address.host().isEmpty())
        return address;
    return {};
}

const QObject *SpeakerDisplay::placedRecord() const
{
    return m_speaker;
}

void SpeakerDisplay::placeTakenUp()
{
    m_placeKept = true;
    Q_EMIT placeKeptChanged();
}

QString SpeakerDisplay::name() const
{
    return m_speaker ? ShownText::screenful(m_speaker->name()) : QString();
}

void SpeakerDisplay::cutBio()
{
    QStringList pieces = m_speaker ? ShownText::pieces(m_speaker->bio()) : QStringList();
    // Equal pieces send no signal, so a bio that cuts the same leaves its bindings alone.
    if (pieces == m_bioPieces)
        return;
    m_bioPieces = std::move(pieces);
    Q_EMIT bioPiecesChanged();
}

void SpeakerDisplay::gotoSession(Session *session)
{
    dispatchEvent(SessionEvent(SessionEvent::CHANGE, session));
}
