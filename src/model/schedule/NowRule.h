#pragma once

#include <QDateTime>
#include <QList>
#include <QTimeZone>

// What is on at a moment among the slots of one day: a slot runs from its start until the
// day's next later start, parallel slots together, the day's last for an hour; what starts
// next after it is coming, and on the day itself before its first start, the first. Worked out
// on absolute moments, so that a day whose clocks go forward or back, or that has no
// midnight, changes exactly when its wall clock says.
class NowRule
{
public:
    NowRule() = delete;

    struct Answer
    {
        // Positions in the starts given of the slots under way; none when nothing is.
        QList<int> inProgress;
        // Positions of the slots that start next, on the slots' own date only.
        QList<int> upNext;
        // The next moment the answer changes; invalid when it never will again.
        QDateTime next;
    };

    // starts: each slot's start in minutes after midnight of date, as the zone's clocks
    // read; in any order. Slots follow one another in the order of their readings: after
    // the clocks jump over some starts, the last of them is under way.
    static Answer at(const QDateTime &now, QDate date, const QList<int> &starts,
                     const QTimeZone &zone);
    // The moment the zone's clocks read minuteOfDay on date. A time read twice (the clocks
    // go back) is its first moment; a time the clocks skip is the moment of the jump.
    static QDateTime instant(QDate date, int minuteOfDay, const QTimeZone &zone);
};
