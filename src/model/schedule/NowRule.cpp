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
    if (first)
        return first->toTimeZone(zone);
    // In the gap the clocks jump over: the moment of the jump, when the clocks first read
    // later than this. The zone's offset is the later one from the jump on, so the jump
    // lies after the reading taken with that offset and no later than with the one before.
    if (zone.hasTransitions()) {
        const QTimeZone::OffsetData jump = zone.nextTransition(reading.addSecs(-after));
        if (jump.atUtc.isValid() && jump.atUtc <= reading.addSecs(-before))
            return jump.atUtc.toTimeZone(zone);
    }
    return reading.addSecs(-before).toTimeZone(zone);
}

NowRule::Answer NowRule::at(const QDateTime &now, QDate date, const QList<int> &starts,
                            const QTimeZone &zone)
{
    Answer answer;
    // The day's start times in the order its clocks read them, each with its moment.
    QList<int> readings = starts;
    std::sort(readings.begin(), readings.end());
    readings.erase(std::unique(readings.begin(), readings.end()), readings.end());
    QList<QDateTime> moments;
    moments.reserve(readings.size());
    for (const int reading : std::as_const(readings)) {
        QDateTime moment = instant(date, reading, zone);
        // Later readings are never earlier moments, whatever the zone did: the times the
        // clocks skip all fall on the jump, and a slot there yields to the one after it.
        if (!moments.isEmpty() && moment.isValid() && moment < moments.constLast())
            moment = moments.constLast();
        moments.append(moment);
    }
    if (moments.isEmpty() || !moments.constFirst().isValid() || !now.isValid())
        return answer;

    // Positions in the starts given of the slots at one reading.
    const auto startingAt = [&starts, &readings](qsizetype reading) {
        QList<int> slots;
        for (int i = 0; i < starts.size(); ++i) {
            if (starts.at(i) == readings.at(reading))
                slots.append(i);
        }
        return slots;
    };

    // What comes at a moment is the last reading that falls on it: of the starts the clocks
    // jump over, the last.
    const auto lastAt = [&moments](const QDateTime &moment) {
        return std::upper_bound(moments.cbegin(), moments.cend(), moment) - moments.cbegin() - 1;
    };

    // The latest reading whose moment has come.
    const auto later = std::upper_bound(moments.cbegin(), moments.cend(), now);
    if (later == moments.cbegin()) {
        // The first slots are next from the day's first moment; until then the day's start
        // is the next change.
        const QDateTime dayStart = instant(date, 0, zone);
        if (now < dayStart) {
            answer.next = std::min(dayStart, moments.constFirst());
        } else {
            answer.upNext = startingAt(lastAt(moments.constFirst()));
            answer.next = moments.constFirst();
        }
        return answer;
    }
    const qsizetype current = later - moments.cbegin() - 1;
    const QDateTime end
        = later != moments.cend() ? *later : moments.at(current).addSecs(60 * 60);
    if (now >= end)
        return answer; // the day is over
    answer.inProgress = startingAt(current);
    if (later != moments.cend())
        answer.upNext = startingAt(lastAt(*later));
    answer.next = end;
    return answer;
}
