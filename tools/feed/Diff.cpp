/*
 * Decides whether a second programme feed would replace a first one, and lists what would differ.
 * diffFeeds reads and converts NEW, then runs its refusal checks in a fixed order, filling verdict
 * and summary. Only a feed that passes them reaches compareProgrammes, which turns the matches of
 * ProgrammeDiff into sorted entries and a summary of counts. diffText and diffJson then only
 * render the filled FeedDiff. The entries point at slots held by both feeds, so the older feed has
 * to outlive the rendering, while the newer one is kept by the FeedDiff itself.
 */
#include "Feed.h"

#include "Conference.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "ProgrammeDiff.h"
#include "Scheduled.h"
#include "Session.h"
#include "Speaker.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

using Entry = FeedDiff::Entry;
using Kind = FeedDiff::Entry::Kind;

// Ends the summaries for a file too large, not well-formed or without slots. A refusal over the
// version has its own ending, because there nobody is told.
const QString keptAndAlerted
    = QStringLiteral("the app keeps OLD and shows its \"Schedule may be out of date\" alert");

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QStringList speakerNames(const Scheduled &slot)
{
    return ProgrammeDiff::speakerNames(slot);
}

// What differs in the texts the app shows, as written: the match itself ignores case and
// blanks, and never looks at stream or description. Time and room only for an item that
// stayed, whose place the match found the same.
QList<FeedDiff::Change> changesOf(const Scheduled &was, const Scheduled &now, bool samePlace)
{
    QList<FeedDiff::Change> changes;
    // Single texts come in as lists of one, so they share this comparison and the Change type with
    // the speakers. The field names given here are tested again in changeText and entryJson, so a
    // renamed one has to change there too.
    const auto compare
        = [&changes](const char *field, const QStringList &from, const QStringList &to) {
              if (from != to)
                  changes.append({QString::fromLatin1(field), from, to});
          };
    const Session &before = *was.session(), &after = *now.session();
    // The comparison is exact: a title that went from "Qt Basics" to "Qt basics" still matches as
    // the same item, yet gives a title change here.
    compare("title", {before.title()}, {after.title()});
    compare("speakers", speakerNames(was), speakerNames(now));
    compare("stream", {before.stream()}, {after.stream()});
    compare("description", {before.description()}, {after.description()});
    // For an item that went elsewhere the two places are shown whole by entryText and entryJson,
    // so time and room would only repeat them.
    if (samePlace) {
        compare("time", {was.time()}, {now.time()});
        compare("room", {was.room()}, {now.room()});
    }
    return changes;
}

QString badgeOf(const Scheduled &slot)
{
    // Reads the mark that markSessions left on the session, so it says something about the
    // comparison only after that call. Unchanged gives a null string, which the JSON form writes
    // as null.
    switch (slot.session()->change()) {
    case Session::Change::Moved:
        return QStringLiteral("Moved");
    case Session::Change::New:
        return QStringLiteral("New");
    case Session::Change::Changed:
        return QStringLiteral("Changed");
    case Session::Change::Unchanged:
        break;
    }
    return {};
}

// Each slot's place in the schedule as the app lists it.
QHash<const Scheduled *, qsizetype> scheduleOrder(const ConvertedFeed &feed)
{
    QHash<const Scheduled *, qsizetype> order;
    order.reserve(feed.schedule->length());
    // The size before the insertion is the position: the first slot gets 0, the second 1.
    for (const QVariant &item : *feed.schedule)
        order.insert(qobject_cast<const Scheduled *>(item.value<QObject *>()), order.size());
    return order;
}

QString versionShown(const QString &version)
{
    return version.trimmed().isEmpty() ? QStringLiteral("(none, read as 0)") : version.trimmed();
}

QString refusedForVersion(const FeedDiff &diff)
{
    // OLD is tested first, since a version there that is no number blocks whatever NEW carries;
    // when neither is a number, OLD is the one named. What reaches the last branch is two real
    // numbers with NEW equal or smaller, such as 3 over 3.
    const double older = ProgrammeFeed::versionNumber(diff.olderVersion);
    const double newer = ProgrammeFeed::versionNumber(diff.newerVersion);
    QString why;
    if (std::isnan(older)) {
        why = QStringLiteral("OLD's version %1 is not a number, so the app takes no programme "
                             "over it")
                  .arg(quoted(diff.olderVersion));
    } else if (std::isnan(newer)) {
        why = QStringLiteral("NEW's version %1 is not a number").arg(quoted(diff.newerVersion));
    } else {
        // Both versions go in through one arg call, so a "%2" inside the first version's text is
        // not taken for a placeholder.
        why = QStringLiteral("NEW's version %1 is not larger than OLD's %2")
                  .arg(versionShown(diff.newerVersion), versionShown(diff.olderVersion));
    }
    return QStringLiteral("refused: %1; the app keeps OLD and tells nobody").arg(why);
}

void compareProgrammes(const ConvertedFeed &older, FeedDiff &diff)
{
    // Needs diff.newer to be set already; the slots stored in the entries below belong to it or to
    // older.
    const ConvertedFeed &newer = *diff.newer;
    const ProgrammeDiff items
        = ProgrammeDiff::compare(older.schedule->source(), newer.schedule->source());
    // NEW's records are the tool's own: the badges are read back from what the app's marking
    // wrote on them.
    items.markSessions();

    // The entries are gathered by kind of match, in whatever order suits the pairing; the sort
    // further down settles the order shown.
    QList<Entry> &entries = diff.entries;
    for (const ProgrammeDiff::Move &move : items.moved) {
        entries.append({Kind::Moved, move.slot, move.was, changesOf(*move.was, *move.slot, false),
                        badgeOf(*move.slot)});
    }
    // A talk with another line-up is a change where it stays, a move where it went elsewhere.
    for (const ProgrammeDiff::Recast &recast : items.recast) {
        entries.append({recast.samePlace ? Kind::Changed : Kind::Moved, recast.slot, recast.was,
                        changesOf(*recast.was, *recast.slot, recast.samePlace),
                        badgeOf(*recast.slot)});
    }
    // An item replaced in its own place by another title is one change of that place, not
    // one item gone and another new.
    QHash<QString, QList<Scheduled *>> goneByPlace;
    // Several gone items can share a place, so each key holds a list, in the order the match gave
    // them.
    for (Scheduled *slot : items.gone)
        goneByPlace[ProgrammeDiff::placeKey(*slot)].append(slot);
    // Gone items already told as the old half of a change, so that the later loop over items.gone
    // does not list them a second time.
    QSet<const Scheduled *> replaced;
    for (Scheduled *slot : items.added) {
        // The lookup adds an empty list for an unknown place, which then counts as nothing gone
        // there.
        QList<Scheduled *> &there = goneByPlace[ProgrammeDiff::placeKey(*slot)];
        if (there.isEmpty()) {
            entries.append({Kind::New, slot, nullptr, {}, badgeOf(*slot)});
            continue;
        }
        // Each gone item is used up by one added item. With two gone and one added at a place, the
        // first gone is paired as Changed and the second stays Gone; with one gone and two added,
        // the second added is New.
        Scheduled *was = there.takeFirst();
        replaced.insert(was);
        entries.append({Kind::Changed, slot, was, changesOf(*was, *slot, true), badgeOf(*slot)});
    }
    for (Scheduled *slot : items.gone) {
        if (!replaced.contains(slot))
            entries.append({Kind::Gone, slot, nullptr, {}, {}});
    }
    for (const ProgrammeDiff::Kept &kept : items.kept) {
        // A kept item matched in both title and place, so it is worth an entry only when some text
        // is written differently.
        if (QList<FeedDiff::Change> changes = changesOf(*kept.was, *kept.slot, true);
            !changes.isEmpty())
            entries.append({Kind::Changed, kept.slot, kept.was, changes, badgeOf(*kept.slot)});
    }

    const auto newerOrder = scheduleOrder(newer), olderOrder = scheduleOrder(older);
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        // Both entries are of the same kind here, so one table serves both. Gone slots exist only
        // in OLD and are ranked by its schedule; the other kinds hold slots of NEW.
        const auto &order = a.kind == Kind::Gone ? olderOrder : newerOrder;
        return order.value(a.slot) < order.value(b.slot);
    });

    QString summary = QStringLiteral("taken: NEW's version %1 is larger than OLD's %2")
                          .arg(versionShown(diff.newerVersion), versionShown(diff.olderVersion));
    if (items.olderItems == 0)
        summary += QStringLiteral("; OLD has no slots, so the app marks nothing Moved or New");
    if (entries.isEmpty()) {
        summary += QStringLiteral("; no changes");
    } else {
        // Indexed by the number of the Kind, as are names below and the lists in diffJson: a new
        // or reordered Kind has to be carried into all three.
        qsizetype counts[4] = {};
        for (const Entry &entry : entries)
            ++counts[int(entry.kind)];
        const char *const names[4] = {"moved", "new", "gone", "changed in place"};
        QStringList kinds;
        for (int kind = 0; kind < 4; ++kind) {
            if (counts[kind] > 0)
                kinds.append(
                    QStringLiteral("%1 %2").arg(counts[kind]).arg(QLatin1StringView(names[kind])));
        }
        // Two moved and one new give "; 3 changes: 2 moved, 1 new"; kinds with a count of zero are
        // left out.
        summary
            += QStringLiteral("; %1 %2: %3")
                   .arg(entries.size())
                   .arg(entries.size() == 1 ? QStringLiteral("change") : QStringLiteral("changes"),
                        kinds.join(QStringLiteral(", ")));
    }
    diff.summary = summary;
}

// "Thursday 10:00 AM, Room 1", saying so where the feed left a part out.
QString placeText(const Scheduled &slot)
{
    QString day
        = slot.day().isNull() ? QStringLiteral("(no day)") : Conference::dayTitle(slot.day());
    // A day for which dayTitle has no title is shown as the feed wrote it.
    if (day.isEmpty())
        day = slot.day();
    return QStringLiteral("%1 %2, %3")
        .arg(day, slot.time().isEmpty() ? QStringLiteral("(no time)") : slot.time(),
             slot.room().isEmpty() ? QStringLiteral("(no room)") : slot.room());
}

QString itemText(const Scheduled &slot)
{
    const QStringList names = speakerNames(slot);
    return quoted(slot.session()->title())
        + (names.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(names.join(u", ")));
}

QString changeText(const FeedDiff::Change &change)
{
    // Only the fact is told here; the JSON form carries both texts in full.
    if (change.field == u"description")
        return QStringLiteral("description changed");
    // Only the old names are given, since itemText has already put the new ones on the line.
    if (change.field == u"speakers") {
        return QStringLiteral("speakers were %1")
            .arg(change.from.isEmpty() ? QStringLiteral("none") : change.from.join(u", "));
    }
    const QString was = change.from.value(0);
    // Time and room are compared only where the match found the same place, so a difference is one
    // of spelling, and the wording says so.
    if (change.field == u"time" || change.field == u"room")
        return QStringLiteral("%1 was written %2").arg(change.field, quoted(was));
    return QStringLiteral("%1 was %2").arg(change.field, quoted(was));
}

QString entryText(const Entry &entry)
{
    QString text;
    switch (entry.kind) {
    case Kind::Moved:
        text = QStringLiteral("moved: %1 -> %2: ")
                   .arg(placeText(*entry.was), placeText(*entry.slot));
        break;
    case Kind::New:
        text = QStringLiteral("new: %1: ").arg(placeText(*entry.slot));
        break;
    case Kind::Gone:
        text = QStringLiteral("gone: %1: ").arg(placeText(*entry.slot));
        break;
    case Kind::Changed:
        text = QStringLiteral("changed: %1: ").arg(placeText(*entry.slot));
        break;
    }
    text += itemText(*entry.slot);
    QStringList notes;
    for (const FeedDiff::Change &change : entry.changes)
        notes.append(changeText(change));
    // Where the badge is not the kind's own word.
    if (!entry.badge.isEmpty()
        && (entry.kind == Kind::Changed || (entry.kind == Kind::Moved && entry.badge != u"Moved")))
        notes.append(QStringLiteral("the app marks it %1").arg(entry.badge));
    // A Changed line introduces its notes with a colon, as they are its whole point; on other
    // lines they follow as an addition, for example "moved: ... -> ...: "Title"; description
    // changed".
    if (!notes.isEmpty())
        text += (entry.kind == Kind::Changed ? QStringLiteral(": ") : QStringLiteral("; "))
            + notes.join(QStringLiteral("; "));
    return text;
}

QJsonValue orNull(const QString &text)
{
    // Keeps a null string apart from an empty one: the first becomes JSON null, the second "".
    return text.isNull() ? QJsonValue() : QJsonValue(text);
}

QJsonObject placeJson(const Scheduled &slot)
{
    // The day as the text form writes it ("Thursday"); a slot on neither conference day
    // has none, as in the conversion's JSON.
    QString day = slot.day().isNull() ? QString() : Conference::dayTitle(slot.day());
    if (day.isEmpty())
        day = slot.day();
    return {{QStringLiteral("day"), orNull(day)},
            {QStringLiteral("time"), slot.time()},
            {QStringLiteral("room"), slot.room()}};
}

QJsonObject entryJson(const Entry &entry)
{
    // A moved item has its two places under "from" and "to" and no day, time or room of its own at
    // the top level.
    QJsonObject json = entry.kind == Kind::Moved ? QJsonObject{} : placeJson(*entry.slot);
    if (entry.kind == Kind::Moved) {
        json.insert(QStringLiteral("from"), placeJson(*entry.was));
        json.insert(QStringLiteral("to"), placeJson(*entry.slot));
    }
    json.insert(QStringLiteral("title"), entry.slot->session()->title());
    json.insert(QStringLiteral("speakers"), QJsonArray::fromStringList(speakerNames(*entry.slot)));
    // The early returns shape the object by kind: a gone item has neither badge nor changes, a new
    // one has a badge only.
    if (entry.kind == Kind::Gone)
        return json;
    json.insert(QStringLiteral("badge"), entry.badge.isEmpty() ? QJsonValue() : entry.badge);
    if (entry.kind == Kind::New)
        return json;
    QJsonArray changes;
    for (const FeedDiff::Change &change : entry.changes) {
        // Speakers stay arrays even with one name or none; the other fields are unpacked from
        // their list of one into a plain string.
        const bool list = change.field == u"speakers";
        changes.append(QJsonObject{
            {QStringLiteral("field"), change.field},
            {QStringLiteral("from"),
             list ? QJsonValue(QJsonArray::fromStringList(change.from)) : change.from.value(0)},
            {QStringLiteral("to"),
             list ? QJsonValue(QJsonArray::fromStringList(change.to)) : change.to.value(0)}});
    }
    json.insert(QStringLiteral("changes"), changes);
    return json;
}

} // namespace

FeedDiff::FeedDiff() = default;
FeedDiff::~FeedDiff() = default;

// Returns false, with error set, only when NEW cannot be opened or read; a refused feed is a
// result and returns true. Expects a fresh FeedDiff: entries are appended without clearing, and
// the path that takes the feed does not set the verdict.
bool diffFeeds(const ConvertedFeed &older, const QString &newerPath, FeedDiff &diff, QString *error)
{
    diff.olderVersion = older.version;
    QFile file(newerPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(newerPath, file.errorString());
        return false;
    }
    // No more than the app reads of an update, so an endless file ends too.
    const qint64 limit = ProgrammeFeed::updateSizeLimit;
    // The one byte beyond the limit tells a file of exactly the limit, which passes, from a larger
    // one.
    QByteArray bytes = file.read(limit + 1);
    // Checked before the bytes are judged, as a read that broke off would otherwise pass for a
    // short or malformed feed.
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(newerPath, file.errorString());
        return false;
    }
    if (bytes.size() > limit) {
        diff.verdict = FeedDiff::Verdict::TooLarge;
        diff.summary = QStringLiteral("refused: NEW is larger than the %1 MiB (%2 bytes) the app "
                                      "reads of an update; %3")
                           .arg(limit >> 20)
                           .arg(limit)
                           .arg(keptAndAlerted);
        return true;
    }

    // The buffer reads from bytes without owning them, so bytes has to stay alive and unchanged
    // during the conversion.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString fault;
    diff.newer = convertFeed(buffer, newerPath, &fault);
    // On this refusal and the one for size diff.newer stays null, which is how diffJson knows that
    // there is no new version to write.
    if (!diff.newer) {
        diff.verdict = FeedDiff::Verdict::NotWellFormed;
        diff.summary = QStringLiteral("refused: NEW is not well-formed XML (%1); %2")
                           .arg(fault, keptAndAlerted);
        return true;
    }
    diff.newerVersion = diff.newer->version;
    // As the app compares them: a version that is no number never compares larger.
    if (!(ProgrammeFeed::versionNumber(older.version)
          < ProgrammeFeed::versionNumber(diff.newerVersion))) {
        // The negated less-than also leads here when either number is NaN; a plain "greater or
        // equal" would let NaN through to the comparison.
        diff.verdict = FeedDiff::Verdict::NotNewer;
        diff.summary = refusedForVersion(diff);
        return true;
    }
    // Comes after the version check, so an empty feed whose version is not larger is refused for
    // its version.
    if (diff.newer->schedule->source().isEmpty()) {
        diff.verdict = FeedDiff::Verdict::NoSlots;
        diff.summary = QStringLiteral("refused: NEW has no <scheduled> slot at all, which the app "
                                      "takes for a broken export; %1")
                           .arg(keptAndAlerted);
        return true;
    }
    compareProgrammes(older, diff);
    return true;
}

QString diffText(const FeedDiff &diff)
{
    // A refused feed has no entries, so its text is the summary line alone.
    QString text = diff.summary + u'\n';
    for (const Entry &entry : diff.entries)
        text += entryText(entry) + u'\n';
    return text;
}

QJsonObject diffJson(const FeedDiff &diff)
{
    // Indexed by the number of the Verdict, so the order has to follow that enum; the null pointer
    // stands for Taken and becomes JSON null.
    static const char *const refusals[]
        = {nullptr, "too large", "not well-formed", "version not larger", "no slots"};
    const char *refusal = refusals[int(diff.verdict)];
    QJsonArray lists[4];
    // The entries arrive sorted, so each list keeps the schedule order. Lists without entries are
    // still written, as empty arrays.
    for (const Entry &entry : diff.entries)
        lists[int(entry.kind)].append(entryJson(entry));
    return {{QStringLiteral("taken"), diff.verdict == FeedDiff::Verdict::Taken},
            {QStringLiteral("refusal"),
             refusal ? QJsonValue(QString::fromLatin1(refusal)) : QJsonValue()},
            {QStringLiteral("summary"), diff.summary},
            {QStringLiteral("oldVersion"), orNull(diff.olderVersion)},
            {QStringLiteral("newVersion"), diff.newer ? orNull(diff.newerVersion) : QJsonValue()},
            {QStringLiteral("moved"), lists[int(Kind::Moved)]},
            {QStringLiteral("new"), lists[int(Kind::New)]},
            {QStringLiteral("gone"), lists[int(Kind::Gone)]},
            {QStringLiteral("changed"), lists[int(Kind::Changed)]}};
}
