#include "NowRule.h"

#include <algorithm>
#include <optional>

QDateTime NowRule::instant(QDate date, int minuteOfDay, const QTimeZone &zone)
{
    if (!date.isValid() || !zone.isValid())
        return {};
    // The wall-clock reading written as if it were UTC; each offset the zone has around
    // it gives a candidate moment, real when the zone has that offset at that moment.
    const QDateTime reading
        = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(minuteOfDay) * 60);
    const int before = zone.offsetFromUtc(reading.addDays(-1));
    const int after = zone.offsetFromUtc(reading.addDays(1));
    std::optional<QDateTime> first;
    for (const int offset : {before, after, zone.offsetFromUtc(reading)}) {
        const QDateTime moment = reading.addSecs(-offset);
        if (zone.offsetFromUtc(moment) == offset && (!first || moment < *first))
            first = moment;
    }
    // In the gap the clocks jump over: read with the offset from before the jump, which
    // lands on the first moment after it.
    return (first ? *first : reading.addSecs(-before)).toTimeZone(zone);
}

NowRule::Answer NowRule::at(const QDateTime &now, QDate date, const QList<int> &starts,
                            const QTimeZone &zone)
{
    Answer answer;
    QList<QDateTime> moments;
    moments.reserve(starts.size());
    for (const int start : starts)
        moments.append(instant(date, start, zone));
    if (moments.isEmpty() || !moments.constFirst().isValid() || !now.isValid())
        return answer;
    QList<QDateTime> distinct = moments;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    const auto startingAt = [&moments](const QDateTime &moment) {
        QList<int> slots;
        for (int i = 0; i < moments.size(); ++i) {
            if (moments.at(i) == moment)
                slots.append(i);
        }
        return slots;
    };

    // The last start at or before now.
    const auto later = std::upper_bound(distinct.cbegin(), distinct.cend(), now);
    if (later == distinct.cbegin()) {
        // The first slots are next from the day's first moment; until then the day's start
        // is the next change.
        const QDateTime dayStart = instant(date, 0, zone);
        if (now < dayStart) {
            answer.next = std::min(dayStart, distinct.constFirst());
        } else {
            answer.upNext = startingAt(distinct.constFirst());
            answer.next = distinct.constFirst();
        }
        return answer;
    }
    const QDateTime started = *(later - 1);
    const QDateTime end = later != distinct.cend() ? *later : started.addSecs(60 * 60);
    if (now >= end)
        return answer; // the day is over
    answer.inProgress = startingAt(started);
    if (later != distinct.cend())
        answer.upNext = startingAt(*later);
    answer.next = end;
    return answer;
}
