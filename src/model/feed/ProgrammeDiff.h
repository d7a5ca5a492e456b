#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Scheduled;

// What changed from one programme to another, item by item (talks, keynotes, breaks). An
// item is the same when its title and its speakers' names match, case and blanks aside, in
// any order of the speakers; it has moved when its day, time or room differ. The app marks
// a newer feed's rows with it, and the feed tool prints it for organisers.
class ProgrammeDiff
{
public:
    struct Place
    {
        QString day, time, room;
        static Place of(const Scheduled &slot);
    };
    struct Move
    {
        Scheduled *slot; // of the newer programme
        Place from;
        Scheduled *was; // the same item's slot in the older programme
    };
    struct Kept
    {
        Scheduled *was, *slot; // the older programme's slot and the newer one's
    };
    // A talk under the same title with another line-up, in its place or elsewhere.
    struct Recast
    {
        Scheduled *slot; // of the newer programme
        Scheduled *was;
        bool samePlace;
    };

    // Slots of the newer programme, in its schedule order.
    QList<Move> moved;
    QList<Scheduled *> added;
    QList<Recast> recast;
    // Slots of the older programme without a match, in its schedule order.
    QList<Scheduled *> gone;
    // Items in the same place in both, in the newer schedule order: their texts may differ
    // in what the match ignores, or in what it does not look at (stream, description).
    QList<Kept> kept;
    int olderItems = 0;

    // Both lists hold slots in any order. Time and memory are linear in the programmes'
    // size: items are looked up by hashed keys, never compared pairwise.
    static ProgrammeDiff compare(const QVariantList &older, const QVariantList &newer);

    // Marks the newer programme's sessions "Moved", with where each was, "Changed", with who
    // was listed before, or "New"; nothing when the older programme has no item, against
    // which everything would read as new.
    void markSessions() const;

    // Day, time and room as the match compares them: time and room ignoring case and blanks.
    static QString placeKey(const Scheduled &slot);

    // Where an item was, as the schedule screen names days and writes times and rooms:
    // "Thursday 10:00 AM in Room 3".
    static QString placeText(const Place &place);
    // The speakers' names as the feed lists them.
    static QStringList speakerNames(const Scheduled &slot);
};
