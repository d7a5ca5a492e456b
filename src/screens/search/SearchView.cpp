/*
 * Listens for the events a picked row sends up from the list and pushes the matching screen, with
 * the record as its view data.
 */
#include "SearchView.h"

#include "Session.h"
#include "SessionEvent.h"
#include "Speaker.h"
#include "SpeakerEvent.h"
#include "ViewNavigator.h"

SearchView::SearchView(QQuickItem *parent) : View(parent)
{
    // The record travels as a plain QObject pointer because SessionView::session() reads its view
    // data back as that type.
    addEventListener(SessionEvent::CHANGE, [this](const Event &event) {
        if (navigator())
            navigator()->pushView(
                QStringLiteral("SessionView"),
                QVariant::fromValue<QObject *>(static_cast<const SessionEvent &>(event).session()),
                this);
    });
    addEventListener(SpeakerEvent::CHANGE, [this](const Event &event) {
        if (navigator())
            navigator()->pushView(
                QStringLiteral("SpeakerView"),
                QVariant::fromValue<QObject *>(static_cast<const SpeakerEvent &>(event).speaker()),
                this);
    });
}
