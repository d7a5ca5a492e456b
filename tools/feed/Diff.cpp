/*
 * Compares the schedules of two converted feeds and turns the result into a JSON object with the
 * moved, new and gone slots, each identified by its session's title.
 */
#include "Feed.h"

#include "ListCollection.h"
#include "ProgrammeDiff.h"
#include "Scheduled.h"
#include "Session.h"

#include <QJsonArray>

namespace {

// The null is made explicitly because a null QString would become an empty JSON string.
QJsonObject placeJson(const ProgrammeDiff::Place &place)
{
    // A slot on neither conference day has no day, as in the conversion's JSON.
    return {{QStringLiteral("day"), place.day.isNull() ? QJsonValue() : QJsonValue(place.day)},
            {QStringLiteral("time"), place.time},
            {QStringLiteral("room"), place.room}};
}

QJsonArray titles(const QList<Scheduled *> &slots)
{
    QJsonArray list;
    for (const Scheduled *slot : slots)
        list.append(slot->session()->title());
    return list;
}

} // namespace

QJsonObject diffJson(const ConvertedFeed &older, const ConvertedFeed &newer)
{
    const ProgrammeDiff diff
        = ProgrammeDiff::compare(older.schedule->source(), newer.schedule->source());
    QJsonArray moved;
    for (const ProgrammeDiff::Move &move : diff.moved) {
        // The move carries only the old place; the new one is read from the slot itself.
        moved.append(
            QJsonObject{{QStringLiteral("title"), move.slot->session()->title()},
                        {QStringLiteral("from"), placeJson(move.from)},
                        {QStringLiteral("to"), placeJson(ProgrammeDiff::Place::of(*move.slot))}});
    }
    return {{QStringLiteral("moved"), moved},
            {QStringLiteral("new"), titles(diff.added)},
            {QStringLiteral("gone"), titles(diff.gone)}};
}
