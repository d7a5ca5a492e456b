/*
 * Goes through a converted feed once, slot by slot, and returns a line of text for each thing the
 * app would show or sort wrongly. Each slot is paired with the note at the same index, which holds
 * what the slot itself no longer tells, such as the date as written. The speaker names met so far
 * carry over from slot to slot, so the speaker warnings depend on visiting the slots in feed
 * order. Nothing is corrected, only reported.
 */
#include "Feed.h"

#include "Conference.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "Speaker.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// The streams that have an icon of their own; any other stream shows the "other" icon.
const QStringList iconStreams = {
    QStringLiteral("Flex"),    QStringLiteral("ColdFusion"), QStringLiteral("CFML"),
    QStringLiteral("Process"), QStringLiteral("Mobile"),     QStringLiteral("Frameworks"),
};

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Positions count from 0, so the fourth slot reads: slot 3 "Keynote", or slot 3 (untitled) if it
// has no session or an empty title.
QString slotName(int position, const Scheduled &slot)
{
    const QString title = slot.session() ? slot.session()->title() : QString();
    return QStringLiteral("slot %1 %2").arg(position).arg(title.isEmpty() ? QStringLiteral("(untitled)")
                                                                          : quoted(title));
}

// A stream that was surely meant to be one of the icon streams: other streams such as
// "Design" are deliberate and rightly get the "other" icon.
QString meantIconStream(const QString &stream)
{
    // Trimmed and compared without case, " flex" gives "Flex". An exact "Flex" gives itself too,
    // so the caller must still compare the result with the stream.
    const QString bare = stream.trimmed();
    for (const QString &known : iconStreams) {
        if (bare.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    }
    return {};
}

} // namespace

QStringList check(const ConvertedFeed &feed)
{
    // The ordering reads the digits at fixed places; [0-9] because it reads ASCII digits only.
    static const QRegularExpression timeForm(QStringLiteral("^[0-9][0-9]:[0-9][0-9] (AM|PM)$"));

    const QStringList dates = feed.conference->dates();
    const QVariantList &feedSlots = feed.schedule->source();
    QSet<QString> talkSpeakers;           // names the app will recognise again
    QHash<QString, int> namedInOtherSlot; // name → the non-talk slot that named it first
    QStringList warnings;

    // Without slots the loop below does not run, so this is then the only warning.
    if (feedSlots.isEmpty()) {
        warnings.append(QStringLiteral("feed: no <scheduled> slot at all; the app takes such a "
                                       "feed for a broken export, shows its \"out of date\" "
                                       "alert and keeps the programme it has"));
    }
    for (int position = 0; position < feedSlots.size(); ++position) {
        const auto &slot = *qobject_cast<Scheduled *>(feedSlots.at(position).value<QObject *>());
        const Model::SlotNotes &note = feed.notes.at(position);
        const QString name = slotName(position, slot);
        const bool isTalk = slot.linked();

        if (slot.day().isNull()) {
            const QString fault = note.date.isEmpty()
                ? QStringLiteral("has no date")
                : QStringLiteral("date %1 is neither conference date (%2)")
                      .arg(quoted(note.date), dates.join(QStringLiteral(", ")));
            // Given several arguments, arg() fills them in one pass, so a "%2" inside a title or
            // date from the feed stays as it is.
            warnings.append(QStringLiteral("%1: %2, so the slot has no day and sorts among "
                                           "the first day's slots")
                                .arg(name, fault));
        }
        // Both "9:30 AM" (one digit for the hour) and "09:30 am" (lower case) are reported.
        if (!timeForm.match(slot.time()).hasMatch()) {
            warnings.append(QStringLiteral("%1: time %2 is not written as \"hh:mm AM\" or "
                                           "\"hh:mm PM\", so the slot may sort at the wrong time")
                                .arg(name, quoted(slot.time())));
        }
        if (isTalk && !note.hasSession) {
            warnings.append(QStringLiteral("%1: talk has no session element, so it shows no "
                                           "title, stream or description")
                                .arg(name));
        }
        if (isTalk && slot.session()) {
            const QString stream = slot.session()->stream();
            const QString meant = meantIconStream(stream);
            // For "flex" the two differ and the talk is reported; for "Design" the meant stream is
            // empty and nothing is said.
            if (!meant.isEmpty() && meant != stream) {
                warnings.append(QStringLiteral("%1: stream %2 is not exactly %3, so the talk "
                                               "gets the \"other\" icon")
                                    .arg(name, quoted(stream), quoted(meant)));
            }
        }

        const ListCollection &slotSpeakers = *slot.session()->speakers();
        // The notes run parallel to the session's speakers: entry i tells whether speaker i has a
        // name.
        for (int i = 0; i < note.speakerNamed.size(); ++i) {
            // Without a name the app never recognises a speaker again, so there is no twin.
            if (!note.speakerNamed.at(i))
                continue;
            const QString speaker = slotSpeakers.objectAt<Speaker>(i)->name();
            if (talkSpeakers.contains(speaker))
                continue;
            if (!isTalk) {
                // Keeps the earliest slot, which is the one the warning below points to.
                if (!namedInOtherSlot.contains(speaker))
                    namedInOtherSlot.insert(speaker, position);
                continue;
            }
            // Recorded before the test below, so a name is reported at most once. With the same
            // name in slot 0 (not a talk) and in talks 2 and 5, slot 2 gives the warning and slot
            // 5 is skipped by the talkSpeakers test above. If a talk names the speaker first,
            // there is no warning.
            talkSpeakers.insert(speaker);
            if (namedInOtherSlot.contains(speaker)) {
                const int first = namedInOtherSlot.value(speaker);
                const auto &other =
                    *qobject_cast<Scheduled *>(feedSlots.at(first).value<QObject *>());
                warnings.append(QStringLiteral("%1: speaker %2 was first named in %3, which is "
                                               "not a talk, so the app shows them as two "
                                               "speakers; name them in a talk before any other slot")
                                    .arg(name, quoted(speaker), slotName(first, other)));
            }
        }
    }
    return warnings;
}
