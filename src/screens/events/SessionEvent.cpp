#include "SessionEvent.h"

const QString SessionEvent::CHANGE = QStringLiteral("sessionChange");
const QString SessionEvent::RATE = QStringLiteral("sessionRate");
