/*
 * Fits the general search list to speakers, checking that a row's object is a Speaker before using
 * it.
 */
#include "SpeakersDisplay.h"

#include "ListCollection.h"
#include "Speaker.h"
#include "SpeakerEvent.h"

SpeakersDisplay::SpeakersDisplay(QQuickItem *parent)
    : SearchDisplay(SearchFilter::Records::Speakers, parent)
{
}

void SpeakersDisplay::setSpeakers(ListCollection *speakers)
{
    if (setCollection(speakers))
        Q_EMIT speakersChanged();
}

void SpeakersDisplay::changeSpeaker(QObject *speaker)
{
    // A null or an object of another type fails the cast, and no event goes out.
    if (auto *picked = qobject_cast<Speaker *>(speaker))
        dispatchEvent(SpeakerEvent(SpeakerEvent::CHANGE, picked));
}

QString SpeakersDisplay::handle(QObject *speaker) const
{
    const auto *picked = qobject_cast<const Speaker *>(speaker);
    return picked ? picked->twitter() : QString();
}
