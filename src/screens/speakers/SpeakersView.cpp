/*
 * Opens the detail screen when a SpeakerEvent::CHANGE reaches it, passing the speaker along.
 */
#include "SpeakersView.h"

#include "Speaker.h"
#include "SpeakerEvent.h"
#include "ViewNavigator.h"

SpeakersView::SpeakersView(QQuickItem *parent) : View(parent)
{
    setTitle(tr("Speakers"));
    addEventListener(SpeakerEvent::CHANGE, [this](const Event &event) {
        showSpeaker(static_cast<const SpeakerEvent &>(event));
    });
}

void SpeakersView::showSpeaker(const SpeakerEvent &event)
{
    // Wrapped as a plain QObject pointer, the type SpeakerView::speaker asks for.
    if (navigator())
        navigator()->pushView(QStringLiteral("SpeakerView"),
                              QVariant::fromValue<QObject *>(event.speaker()), this);
}
