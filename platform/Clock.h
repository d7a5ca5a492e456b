#pragma once

#include <QDateTime>

// The local clock, which tests set to a day of their choosing.
class Clock
{
public:
    Clock() = delete;

    static QDateTime now();
    // Today's weekday, 0 = Sunday … 6 = Saturday.
    static int weekday();
    // Fixes the clock at moment; an invalid moment lets it run again.
    static void setNow(const QDateTime &moment);
};
