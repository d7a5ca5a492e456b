#pragma once

#include "ListCollection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Conference;
class QXmlStreamReader;
class FeedReader;
class ListCollection;
class Scheduled;
class SharedStore;

// Converts the schedule feed into the three collections that the screens show.
class ProgrammeFeed
{
public:
    ProgrammeFeed() = delete;

    // What the conversion needs of the conference, as plain values, so that a feed can be
    // read away from the thread that owns the conference.
    struct Days
    {
        QString firstDate, secondDate, firstDay, secondDay;
        static Days of(const Conference &conference);
        bool operator==(const Days &) const = default;
    };

    // The records of one feed, before any collection holds them, in feed order.
    struct Programme
    {
        std::shared_ptr<SharedStore> store;
        QVariantList sessions, schedule, speakers;
        QString version; // the root's version attribute as written; empty when it has none
        // Their orders, worked out where the feed was read (by title, by time, by name).
        ListCollection::Presorted sessionsOrder, scheduleOrder, speakersOrder;
    };

    // What the feed tool reports beyond the records: per slot, as the feed wrote it.
    struct SlotNotes
    {
        QString date;
        bool hasSession = false;
        QList<bool> speakerNamed; // per speaker element: whether it has a name attribute
        // The texts as written, before the markup is stripped: the session's, and per
        // speaker element the biography of a speaker made there (null for one met again).
        QString sessionText;
        QStringList speakerTexts;
    };

    // Each slot and each speaker is a few records of some kilobytes, whatever the few bytes
    // that make it: a feed holding more than these is refused, so that any feed the size
    // limits let in converts within a known amount of memory. Both are far above any real
    // programme's.
    static constexpr int maxSlots = 20000;
    static constexpr int maxSpeakers = 20000; // records made; a name met again makes none

    // Reads a whole feed in one pass over its bytes, in time and memory linear in its
    // size whatever its depth. Fails when the document is not well-formed XML, or holds
    // more than maxSlots slots or maxSpeakers speakers; then programme is left as it was
    // and the reader tells where and why.
    static bool readFeed(const Days &days, FeedReader &feed, Programme &programme,
                         QList<SlotNotes> *notes = nullptr);

    // Replaces the items of sessions, schedule and speakers with the programme's talks,
    // slots and talk speakers, sorted by title, by day and time, and by name.
    static void install(Programme programme, ListCollection &sessions, ListCollection &schedule,
                        ListCollection &speakers);

    // readFeed, then install. The collections are left as they are when the feed is not
    // well-formed (error then names line and column). Never fails on content.
    static bool convertData(const Conference &conference, const QByteArray &feed,
                            ListCollection &sessions, ListCollection &schedule,
                            ListCollection &speakers, QString *error = nullptr);

    // The root element's version attribute as written (null when it has none), reading
    // no further than the root's start tag. ok is false when no root start tag can be read.
    static QString versionText(const QByteArray &feed, bool *ok = nullptr);
    // A version text as a number: optional sign, digits, optional fraction and exponent,
    // blanks around it ignored; empty is 0 and anything else NaN, which never compares.
    static double versionNumber(const QString &text);
    // The largest update the app takes; a larger reply ends as the fault.
    static constexpr qint64 updateSizeLimit = 8 * 1024 * 1024;

    // Minutes from the start of the first day; the key by which slots are ordered.
    static int minuteKey(const Scheduled &slot);
    // A slot's time as minutes after midnight, read as the ordering reads it.
    static int minuteOfDay(const QString &time);
    // minuteKey of a slot held as a collection item.
    static qint64 slotKey(const QVariant &slot);

private:
    static int timeSort(const Scheduled &a, const Scheduled &b);
};
