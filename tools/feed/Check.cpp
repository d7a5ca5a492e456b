#include "Feed.h"

#include "Conference.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "Speaker.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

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

// The characters an organiser most often writes as named entities; any other name is only
// told to be written as its character.
QString namedCharacter(QStringView name)
{
    static const QHash<QString, QString> characters = {
        {u"rsquo"_s, u"\u2019"_s},  {u"lsquo"_s, u"\u2018"_s},  {u"rdquo"_s, u"\u201D"_s},
        {u"ldquo"_s, u"\u201C"_s},  {u"quot"_s, u"\""_s},       {u"apos"_s, u"'"_s},
        {u"mdash"_s, u"\u2014"_s},  {u"ndash"_s, u"\u2013"_s},  {u"hellip"_s, u"\u2026"_s},
        {u"lt"_s, u"<"_s},          {u"gt"_s, u">"_s},          {u"copy"_s, u"\u00A9"_s},
        {u"reg"_s, u"\u00AE"_s},    {u"trade"_s, u"\u2122"_s},  {u"euro"_s, u"\u20AC"_s},
        {u"pound"_s, u"\u00A3"_s},  {u"bull"_s, u"\u2022"_s},   {u"middot"_s, u"\u00B7"_s},
        {u"times"_s, u"\u00D7"_s},  {u"deg"_s, u"\u00B0"_s},    {u"eacute"_s, u"\u00E9"_s},
        {u"egrave"_s, u"\u00E8"_s}, {u"aacute"_s, u"\u00E1"_s}, {u"agrave"_s, u"\u00E0"_s},
        {u"iacute"_s, u"\u00ED"_s}, {u"oacute"_s, u"\u00F3"_s}, {u"uacute"_s, u"\u00FA"_s},
        {u"auml"_s, u"\u00E4"_s},   {u"ouml"_s, u"\u00F6"_s},   {u"uuml"_s, u"\u00FC"_s},
        {u"Auml"_s, u"\u00C4"_s},   {u"Ouml"_s, u"\u00D6"_s},   {u"Uuml"_s, u"\u00DC"_s},
        {u"szlig"_s, u"\u00DF"_s},  {u"ccedil"_s, u"\u00E7"_s}, {u"ntilde"_s, u"\u00F1"_s},
        {u"oslash"_s, u"\u00F8"_s}, {u"aring"_s, u"\u00E5"_s},  {u"Eacute"_s, u"\u00C9"_s},
    };
    return characters.value(name.toString());
}

// Where the stripping's patterns ("<([^>]+)>", "&([^;]+);") match in text, left to right
// without overlap: an opening character, at least one other, up to the first closing one.
// A scan rather than the patterns, so that a text of openings without a close takes one
// pass, not one per opening.
struct Stretch
{
    qsizetype at, length;
};
QList<Stretch> stretches(QStringView text, QChar open, QChar close)
{
    QList<Stretch> found;
    for (qsizetype from = 0;;) {
        const qsizetype at = text.indexOf(open, from);
        if (at < 0)
            break;
        const qsizetype end = text.indexOf(close, at + 1);
        if (end < 0)
            break; // no later opening has a close either
        if (end == at + 1) {
            from = at + 1;
            continue;
        }
        found.append({at, end + 1 - at});
        from = end + 1;
    }
    return found;
}

// A stretch shown in a warning, on the warning's one line: a long one by its ends.
QString shown(QString stretch)
{
    constexpr int most = 60;
    if (stretch.size() > most)
        stretch = stretch.left(most / 2) + u'\u2026' + stretch.right(most / 2);
    return quoted(stretch.replace(u'\n', u"\\n"_s).replace(u'\t', u"\\t"_s));
}

// "word&#8217;s" reads "words": the blank-separated words around the stretch at, as written
// and as the phone shows them (no more than a few dozen characters either side).
QString howItReads(QStringView text, qsizetype at, qsizetype length)
{
    constexpr qsizetype most = 30;
    qsizetype from = at, to = at + length;
    while (from > 0 && at - from < most && !text.at(from - 1).isSpace())
        --from;
    while (to < text.size() && to - at - length < most && !text.at(to).isSpace())
        ++to;
    const QString written = text.mid(from, to - from).toString();
    const QString reads
        = text.mid(from, at - from).toString() + text.mid(at + length, to - at - length).toString();
    return QStringLiteral("%1 reads %2").arg(shown(written), shown(reads));
}

// What the markup stripping takes from a text beyond its markup, one line each: a "<" that
// opens no tag takes all up to the next ">", and a "&" all up to the next ";" unless the
// two make "&amp;" or "&nbsp;".
QStringList strippingLosses(const QString &text)
{
    static const QRegularExpression tag(
        QStringLiteral("^<(/?[A-Za-z][A-Za-z0-9]*(\\s[^<>]*)?/?|!--.*--)>$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression numeric(
        QStringLiteral("^&#([0-9]{1,7}|[xX][0-9A-Fa-f]{1,6});$"));
    static const QRegularExpression named(QStringLiteral("^&([A-Za-z][A-Za-z0-9]*);$"));

    // The tags first, as the stripping takes them; what is left is where the entities are
    // looked for. Each match is taken where it was found: the stripping replaces the first
    // occurrence of each, which is the same place but for a match written twice.
    QStringList losses;
    QString plain;
    plain.reserve(text.size());
    qsizetype kept = 0;
    for (const Stretch &stretch : stretches(text, u'<', u'>')) {
        const QStringView match = QStringView(text).mid(stretch.at, stretch.length);
        if (!tag.match(match).hasMatch()) {
            losses.append(
                QStringLiteral("loses %1 (%2): a \"<\" that opens no tag takes all "
                               "up to the next \">\"; write \"less than\" in words, "
                               "or a \"<\" with no \">\" after it")
                    .arg(shown(match.toString()), howItReads(text, stretch.at, stretch.length)));
        }
        plain.append(QStringView(text).mid(kept, stretch.at - kept));
        if (match == u"</p>" || match == u"<br />")
            plain.append(u'\n');
        kept = stretch.at + stretch.length;
    }
    plain.append(QStringView(text).mid(kept));

    for (const Stretch &stretch : stretches(plain, u'&', u';')) {
        const QStringView match = QStringView(plain).mid(stretch.at, stretch.length);
        if (match == u"&amp;" || match == u"&nbsp;")
            continue;
        QString advice;
        if (const auto number = numeric.match(match); number.hasMatch()) {
            const QString digits = number.captured(1);
            bool ok = false;
            const uint code = digits.startsWith(u'x', Qt::CaseInsensitive)
                ? digits.mid(1).toUInt(&ok, 16)
                : digits.toUInt(&ok, 10);
            const char32_t character[] = {char32_t(code)};
            advice = ok && QChar::isPrint(code) && code != '<' && code != '&'
                ? QStringLiteral("write %1 itself, in UTF-8").arg(QString::fromUcs4(character, 1))
                : QStringLiteral("write the character itself, in UTF-8");
            advice.prepend(QStringLiteral("character references are removed, not read; "));
        } else if (const auto entity = named.match(match); entity.hasMatch()) {
            const QString character = namedCharacter(entity.capturedView(1));
            advice = character.isEmpty()
                ? QStringLiteral("entities other than &amp; and &nbsp; are removed, not read; "
                                 "write the character itself, in UTF-8, or \"&amp;\" for an "
                                 "ampersand")
                : QStringLiteral("entities other than &amp; and &nbsp; are removed, not read; "
                                 "write %1 itself, in UTF-8")
                      .arg(character);
        } else {
            advice = QStringLiteral("a \"&\" takes all up to the next \";\"; write \"&amp;\" "
                                    "for an ampersand");
        }
        losses.append(QStringLiteral("loses %1 (%2): %3")
                          .arg(shown(match.toString()),
                               howItReads(plain, stretch.at, stretch.length), advice));
    }
    return losses;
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

    if (feedSlots.isEmpty()) {
        warnings.append(QStringLiteral("feed: no <scheduled> slot at all; the app takes such a "
                                       "feed for a broken export, shows its \"out of date\" "
                                       "alert and keeps the programme it has"));
    }
    for (int position = 0; position < feedSlots.size(); ++position) {
        const auto &slot = *qobject_cast<Scheduled *>(feedSlots.at(position).value<QObject *>());
        const ProgrammeFeed::SlotNotes &note = feed.notes.at(position);
        const QString name = slotName(position, slot);
        const bool isTalk = slot.linked();

        if (slot.day().isNull()) {
            const QString fault = note.date.isEmpty()
                ? QStringLiteral("has no date")
                : QStringLiteral("date %1 is neither conference date (%2)")
                      .arg(quoted(note.date), dates.join(QStringLiteral(", ")));
            warnings.append(QStringLiteral("%1: %2, so the slot has no day and sorts among "
                                           "the first day's slots")
                                .arg(name, fault));
        }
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
            if (!meant.isEmpty() && meant != stream) {
                warnings.append(QStringLiteral("%1: stream %2 is not exactly %3, so the talk "
                                               "gets the \"other\" icon")
                                    .arg(name, quoted(stream), quoted(meant)));
            }
        }

        const ListCollection &slotSpeakers = *slot.session()->speakers();
        for (const QString &loss : strippingLosses(note.sessionText))
            warnings.append(QStringLiteral("%1: description %2").arg(name, loss));
        for (int i = 0; i < note.speakerTexts.size(); ++i) {
            if (note.speakerTexts.at(i).isNull())
                continue;
            const QString speaker = slotSpeakers.objectAt<Speaker>(i)->name();
            for (const QString &loss : strippingLosses(note.speakerTexts.at(i)))
                warnings.append(
                    QStringLiteral("%1: bio of %2 %3").arg(name, quoted(speaker), loss));
        }
        for (int i = 0; i < note.speakerNamed.size(); ++i) {
            // Without a name the app never recognises a speaker again, so there is no twin.
            if (!note.speakerNamed.at(i))
                continue;
            const QString speaker = slotSpeakers.objectAt<Speaker>(i)->name();
            if (talkSpeakers.contains(speaker))
                continue;
            if (!isTalk) {
                if (!namedInOtherSlot.contains(speaker))
                    namedInOtherSlot.insert(speaker, position);
                continue;
            }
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
