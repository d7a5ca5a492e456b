#pragma once

#include <QList>
#include <QString>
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
    };

    // Slots of the newer programme, in its schedule order.
    QList<Move> moved;
    QList<Scheduled *> added;
    // Slots of the older programme without a match, in its schedule order.
    QList<Scheduled *> gone;
    int olderItems = 0;

    // Both lists hold slots in any order. Time and memory are linear in the programmes'
    // size: items are looked up by hashed keys, never compared pairwise.
    static ProgrammeDiff compare(const QVariantList &older, const QVariantList &newer);

    // Marks the newer programme's sessions "Moved", with where each was, or "New".
    void markSessions() const;

    // Where an item was, as the schedule screen names days and writes times and rooms:
    // "Thursday 10:00 AM in Room 3".
    static QString placeText(const Place &place);
};
