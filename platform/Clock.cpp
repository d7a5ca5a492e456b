/*
 * Answers from s_fixed while it is valid, otherwise from the system clock.
 */
#include "Clock.h"

namespace {
QDateTime s_fixed;
}

QDateTime Clock::now()
{
    return s_fixed.isValid() ? s_fixed : QDateTime::currentDateTime();
}

int Clock::weekday()
{
    // Qt numbers Sunday 7, which wraps to 0.
    return now().date().dayOfWeek() % 7;
}

void Clock::setNow(const QDateTime &moment)
{
    s_fixed = moment;
}
