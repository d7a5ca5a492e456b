/*
 * Sorts the items of two programmes into kept, moved, recast, added and gone. compare() puts both
 * lists in time order and matches them in passes from strict to loose: same key and place, same
 * key, same title and place, same title. The passes share one record of the older items already
 * used, so each is matched at most once, and what stays unmatched is added or gone. markSessions()
 * then writes the result to the newer sessions through the stored pointers, so the slots of both
 * programmes must still be alive.
 */
#include "ProgrammeDiff.h"

#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "Scheduled.h"
#include "Session.h"
#include "Speaker.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QString folded(const QString &text)
{
    // Inner runs of blanks count too: "  Opening   Talk " and "opening talk" both give "opening
    // talk".
    return text.simplified().toCaseFolded();
}

// Title and speakers, so that a renamed item or a changed line-up is another item.
QString itemKey(const Scheduled &slot)
{
    // Used unchecked below: itemsOf() lets through only slots that have a session.
    const Session *session = slot.session();
    QStringList names;
    if (const ListCollection *speakers = session->speakers()) {
        for (const QVariant &item : speakers->source()) {
            if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                names.append(folded(speaker->name()));
        }
    }
    // Makes the listing order irrelevant; a name listed twice still counts twice.
    names.sort();
    // The control characters keep the parts apart, so title "A" with speaker "B C" differs from
    // title "A B" with speaker "C".
    return folded(session->title()) + QChar(0x1f) + names.join(QChar(0x1e));
}

// Every slot that has an item, breaks and keynotes too: a keynote moved is news as well. In
// time order, each slot's minute worked out once rather than in every comparison.
QList<Scheduled *> itemsOf(const QVariantList &slots)
{
    std::vector<std::pair<int, Scheduled *>> keyed;
    keyed.reserve(size_t(slots.size()));
    for (const QVariant &item : slots) {
        auto *slot = qobject_cast<Scheduled *>(item.value<QObject *>());
        // Friday 09:30 AM gives 1440 + 570 = 2010, which puts it after every Thursday slot.
        if (slot && slot->session())
            keyed.emplace_back(ProgrammeFeed::minuteKey(*slot), slot);
    }
    // Stable, so slots of the same minute keep their given order, which decides which of several
    // equal items is matched first.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<Scheduled *> items;
    items.reserve(qsizetype(keyed.size()));
    for (const auto &[minute, slot] : keyed)
        items.append(slot);
    return items;
}

} // namespace

QString ProgrammeDiff::placeKey(const Scheduled &slot)
{
    const QChar separator(0x1d);
    return slot.day() + separator + folded(slot.time()) + separator + folded(slot.room());
}

ProgrammeDiff::Place ProgrammeDiff::Place::of(const Scheduled &slot)
{
    // Keeps the texts as written, not folded, since they are shown to people.
    return {slot.day(), slot.time(), slot.room()};
}

ProgrammeDiff ProgrammeDiff::compare(const QVariantList &older, const QVariantList &newer)
{
    ProgrammeDiff diff;
    const QList<Scheduled *> before = itemsOf(older);
    const QList<Scheduled *> after = itemsOf(newer);
    diff.olderItems = int(before.size());

    // The older items by key, each list in schedule order, with a cursor past the used.
    struct Candidates
    {
        QList<qsizetype> items;
        qsizetype next = 0;
    };
    QHash<QString, Candidates> byKey;
    QHash<QString, Candidates> byKeyAndPlace;
    QList<QString> keys;
    keys.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        keys.append(itemKey(*before.at(i)));
        byKey[keys.last()].items.append(i);
        byKeyAndPlace[keys.last() + QChar(0x1c) + placeKey(*before.at(i))].items.append(i);
    }
    std::vector<bool> used(size_t(before.size()), false);
    // Gives the first unused older index, or -1 when none is left. An index sits in more than one
    // table, so one taken through another is skipped here: with items 0 and 4 listed and 0 already
    // used, the answer is 4. The cursor never goes back, which keeps the total work linear.
    const auto take = [&used](Candidates &candidates) -> qsizetype {
        while (candidates.next < candidates.items.size()) {
            const qsizetype talk = candidates.items.at(candidates.next++);
            if (!used[size_t(talk)]) {
                used[size_t(talk)] = true;
                return talk;
            }
        }
        return -1;
    };

    // An item that kept its place is matched first, so that one given twice (a break on
    // each day), of which one moved, reads as that one move.
    std::vector<QString> afterKeys;
    afterKeys.reserve(size_t(after.size()));
    std::vector<bool> stayed(size_t(after.size()), false);
    for (qsizetype i = 0; i < after.size(); ++i) {
        afterKeys.push_back(itemKey(*after.at(i)));
        // find() rather than [], which would insert an empty entry for each key the older
        // programme lacks.
        const auto found
            = byKeyAndPlace.find(afterKeys.back() + QChar(0x1c) + placeKey(*after.at(i)));
        const qsizetype was = found == byKeyAndPlace.end() ? -1 : take(*found);
        stayed[size_t(i)] = was >= 0;
        if (was >= 0)
            diff.kept.append(Kept{before.at(was), after.at(i)});
    }
    QList<qsizetype> unmatched;
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (stayed[size_t(i)])
            continue;
        const auto found = byKey.find(afterKeys[size_t(i)]);
        const qsizetype was = found == byKey.end() ? -1 : take(*found);
        if (was >= 0)
            diff.moved.append({after.at(i), Place::of(*before.at(was)), before.at(was)});
        else
            unmatched.append(i);
    }

    // What is left under a title the older programme had is that talk with another line-up:
    // in its own place first, so that two talks of one title each keep theirs. A title
    // alone says nothing when it is empty.
    QHash<QString, Candidates> byTitle;
    QHash<QString, Candidates> byTitleAndPlace;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString title = folded(before.at(i)->session()->title());
        // Only leftovers of the exact passes are indexed, so a title match cannot take an item
        // already kept or moved.
        if (used[size_t(i)] || title.isEmpty())
            continue;
        byTitle[title].items.append(i);
        byTitleAndPlace[title + QChar(0x1c) + placeKey(*before.at(i))].items.append(i);
    }
    // Indexed by position in the newer list, -1 for no match yet.
    std::vector<qsizetype> recastFrom(size_t(after.size()), -1);
    for (qsizetype i : unmatched) {
        const QString title = folded(after.at(i)->session()->title());
        if (title.isEmpty())
            continue;
        const auto found = byTitleAndPlace.find(title + QChar(0x1c) + placeKey(*after.at(i)));
        recastFrom[size_t(i)] = found == byTitleAndPlace.end() ? -1 : take(*found);
    }
    // A separate loop, so that all matches in place are settled before a title alone may claim an
    // older item. Results are appended only here, which keeps both lists in schedule order
    // whichever loop found the match.
    for (qsizetype i : unmatched) {
        const QString title = folded(after.at(i)->session()->title());
        if (recastFrom[size_t(i)] < 0 && !title.isEmpty()) {
            const auto found = byTitle.find(title);
            recastFrom[size_t(i)] = found == byTitle.end() ? -1 : take(*found);
        }
        if (const qsizetype was = recastFrom[size_t(i)]; was >= 0) {
            diff.recast.append(
                {after.at(i), before.at(was), placeKey(*before.at(was)) == placeKey(*after.at(i))});
        } else {
            diff.added.append(after.at(i));
        }
    }
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!used[size_t(i)])
            diff.gone.append(before.at(i));
    }
    return diff;
}

void ProgrammeDiff::markSessions() const
{
    if (olderItems == 0)
        return;
    // Kept items are not touched, so a mark their sessions already carry stays.
    for (const Move &move : moved)
        move.slot->session()->setChange(Session::Change::Moved, placeText(move.from));
    for (Scheduled *slot : added)
        slot->session()->setChange(Session::Change::New);
    // The name after the colon is looked up before the loop variable exists, so it means the
    // member list.
    for (const Recast &recast : recast) {
        recast.slot->session()->setChange(Session::Change::Changed,
                                          recast.samePlace ? QString()
                                                           : placeText(Place::of(*recast.was)),
                                          speakerNames(*recast.was));
    }
}

QStringList ProgrammeDiff::speakerNames(const Scheduled &slot)
{
    QStringList names;
    // Unlike itemKey(), accepts a slot without a session and gives an empty list.
    if (const ListCollection *speakers = slot.session() ? slot.session()->speakers() : nullptr) {
        for (const QVariant &item : speakers->source()) {
            if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                names.append(speaker->name());
        }
    }
    return names;
}

QString ProgrammeDiff::placeText(const Place &place)
{
    return Scheduled::placeText(place.day, place.time, place.room);
}
