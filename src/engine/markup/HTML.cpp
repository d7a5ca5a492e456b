#include "HTML.h"

#include "EntityPass.h"

#include <QSet>

#include <algorithm>
#include <vector>

// Each pass collects every match of its pattern ("<[^>]+>", then "&[^;]+;") first and then
// replaces, match by match, the first occurrence of that match's characters in the text as
// it stands by then. Done literally that costs a search from the start per match. Here:
//
// - A replacement that contains neither the opening nor the closing character of its
//   pattern cannot form an earlier occurrence of a later match, so every match is replaced
//   where it was found: one left-to-right pass. That holds for every tag, and for every
//   entity when no "&amp;" is among the matches.
// - An "&amp;" may form, with the text after it, an earlier occurrence of a later match;
//   when it can, the entity pass (EntityPass.cpp) replaces match by match as written.
namespace {

using HTMLStrip::Match;

// The matches of "<open>[^<close>]+<close>", left to right and without overlap.
std::vector<Match> collect(QStringView text, QChar open, QChar close)
{
    std::vector<Match> matches;
    qsizetype at = 0;
    while (true) {
        const qsizetype from = text.indexOf(open, at);
        if (from < 0)
            break;
        const qsizetype end = text.indexOf(close, from + 1);
        if (end < 0)
            break; // no later opening character has a closing one after it either
        if (end == from + 1) {
            at = from + 1; // "<>": the body needs one character at least
            continue;
        }
        matches.push_back({from, end + 1});
        at = end + 1;
    }
    return matches;
}

// Every replacement is shorter than its match, so the result fits in the text's size and
// is written straight into one buffer.
template<typename Replace>
QString replaceInPlace(QStringView text, const std::vector<Match> &matches, Replace replacement)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    const auto put
        = [&out](QStringView piece) { out = std::copy(piece.begin(), piece.end(), out); };
    qsizetype at = 0;
    for (const Match &match : matches) {
        put(text.mid(at, match.from - at));
        const QStringView replaced = replacement(text.mid(match.from, match.to - match.from));
        Q_ASSERT(replaced.size() < match.to - match.from);
        put(replaced);
        at = match.to;
    }
    put(text.mid(at));
    result.truncate(out - result.constData());
    return result;
}

QStringView tagReplacement(QStringView tag)
{
    return tag == u"</p>" || tag == u"<br />" ? QStringView(u"\n") : QStringView();
}

} // namespace

QStringView HTMLStrip::entityReplacement(QStringView entity)
{
    if (entity == u"&nbsp;")
        return u" ";
    if (entity == u"&amp;")
        return u"&";
    return {};
}

namespace {

// Whether no "&" that an "&amp;" leaves can ever be taken for a later match, so that every
// match is replaced where it was found. The text after such an "&" is the gap up to the
// next match, then that match's replacement (it is replaced before any later match looks),
// and so on; the "&" takes part only once a semicolon closes it, and only if the closed
// stretch equals some match. A stretch longer than every match never can, so the walk
// stops there. Texts that fail this take the full entity pass.
bool formsNothing(QStringView text, const std::vector<Match> &matches)
{
    qsizetype longest = 0;
    QSet<QStringView> written;
    for (const Match &m : matches) {
        longest = std::max(longest, m.to - m.from);
        written.insert(text.mid(m.from, m.to - m.from));
    }
    const auto n = qsizetype(matches.size());
    QString formed;
    for (qsizetype i = 0; i < n; ++i) {
        if (text.mid(matches[size_t(i)].from, matches[size_t(i)].to - matches[size_t(i)].from)
            != u"&amp;")
            continue;
        formed = QStringLiteral("&");
        for (qsizetype k = i;; ++k) {
            const qsizetype from = matches[size_t(k)].to;
            const qsizetype to = k + 1 < n ? matches[size_t(k + 1)].from : text.size();
            const QStringView gap = text.mid(from, to - from);
            const qsizetype semicolon = gap.indexOf(u';');
            if (semicolon >= 0) {
                formed += gap.left(semicolon + 1);
                if (formed.size() <= longest && written.contains(formed))
                    return false;
                break;
            }
            formed += gap;
            if (formed.size() >= longest || k + 1 == n)
                break; // too long for any match to equal, or never closed
            const Match &next = matches[size_t(k + 1)];
            formed += HTMLStrip::entityReplacement(text.mid(next.from, next.to - next.from));
            if (formed.size() >= longest)
                break;
        }
    }
    return true;
}

} // namespace

QString HTML::stripTags(const QString &text)
{
    const QString tagged = text.isNull() ? QStringLiteral("") : text;
    const QString untagged = replaceInPlace(tagged, collect(tagged, u'<', u'>'), tagReplacement);

    const std::vector<Match> entities = collect(untagged, u'&', u';');
    const bool formsEntities = std::any_of(entities.begin(), entities.end(), [&](const Match &m) {
        return QStringView(untagged).mid(m.from, m.to - m.from) == u"&amp;";
    });
    QString plain = formsEntities && !formsNothing(untagged, entities)
        ? HTMLStrip::entityPass(untagged, entities)
        : replaceInPlace(untagged, entities, HTMLStrip::entityReplacement);
    plain.remove(u'\t');
    return plain;
}
