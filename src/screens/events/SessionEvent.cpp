/*
 * Defines the type strings by which listeners tell apart the ways a session is picked.
 */
#include "SessionEvent.h"

const QString SessionEvent::CHANGE = QStringLiteral("sessionChange");
const QString SessionEvent::RATE = QStringLiteral("sessionRate");
const QString SessionEvent::STREAM = QStringLiteral("sessionStream");
const QString SessionEvent::ROOM = QStringLiteral("sessionRoom");
