#pragma once

#include "ProgrammeFeed.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <memory>

class Conference;
class ListCollection;
class QIODevice;
class Scheduled;

// One feed converted exactly as the app converts it, plus where each slot stood in the feed.
struct ConvertedFeed
{
    QString version;
    std::unique_ptr<Conference> conference;
    std::shared_ptr<ListCollection> sessions;
    std::shared_ptr<ListCollection> schedule;
    std::shared_ptr<ListCollection> speakers;
    QList<ProgrammeFeed::SlotNotes> notes;               // per slot, in feed order, when gathered
    QHash<const QObject *, int> slotPosition;    // a slot's index among the feed's slots
    QHash<const QObject *, int> sessionPosition; // the index of the slot a session belongs to

    ConvertedFeed();
    ~ConvertedFeed();
};

// Whether a conversion keeps the notes that only the check reads: they hold every text as
// written, as large as the records' own texts.
enum class Notes { Skip, Gather };

// Reads and converts the feed at path as it is read; on failure returns null and sets
// error to a one-line message that names the file (and, for XML faults, line and column).
std::unique_ptr<ConvertedFeed> convertFeed(const QString &path, QString *error,
                                           Notes notes = Notes::Skip);
// The same from an open device; name stands for it in the message.
std::unique_ptr<ConvertedFeed> convertFeed(QIODevice &source, const QString &name, QString *error,
                                           Notes notes = Notes::Skip);

// Writes the conversion as one JSON object, an element at a time.
void writeJson(const ConvertedFeed &feed, FILE *out);

// The titles and names that the Sessions and Speakers tabs list for a search text.
QJsonObject searchJson(const ConvertedFeed &feed, const QString &text);

// NEW met as the app meets the reply to its update check while it holds OLD: whether it
// takes NEW, and if so each change it brings, matched as the app matches items.
struct FeedDiff
{
    enum class Verdict { Taken, TooLarge, NotWellFormed, NotNewer, NoSlots };
    struct Change
    {
        QString field; // title, speakers, stream, description, time, room
        QStringList from, to; // one text each, or the speakers' names
    };
    struct Entry
    {
        enum class Kind { Moved, New, Gone, Changed } kind;
        const Scheduled *slot; // NEW's; OLD's for a gone one
        const Scheduled *was; // OLD's slot of a moved or changed one
        QList<Change> changes; // of a moved or changed one
        QString badge; // what the app's row says: "Moved", "New" or nothing
    };

    Verdict verdict = Verdict::Taken;
    QString summary; // the first line: taken or refused, and why
    QString olderVersion, newerVersion;
    // Moved, new and changed in NEW's schedule order, gone in OLD's.
    QList<Entry> entries;
    std::unique_ptr<ConvertedFeed> newer; // holds NEW's records for the entries

    FeedDiff();
    ~FeedDiff();
};

// Reads NEW at newerPath as the app reads an update. False, with error set, only when the
// file cannot be read at all.
bool diffFeeds(const ConvertedFeed &older, const QString &newerPath, FeedDiff &diff,
               QString *error);
// The summary line, then one line for each entry.
QString diffText(const FeedDiff &diff);
QJsonObject diffJson(const FeedDiff &diff);

// Warnings an organiser can act on, one line each, in feed order; feed converted with notes.
QStringList check(const ConvertedFeed &feed);
