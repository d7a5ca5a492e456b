/*
 * Defines the type string under which SearchDisplay dispatches a picked speaker.
 */
#include "SpeakerEvent.h"

const QString SpeakerEvent::CHANGE = QStringLiteral("speakerChange");
