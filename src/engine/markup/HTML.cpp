#include "HTML.h"

#include "EntityPass.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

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

// The passes look only for ASCII characters, which UTF-8 never uses inside a character of
// several bytes: a text's UTF-8 bytes hold the same matches as its UTF-16 units, at other
// offsets, and strip alike. Each helper below takes either view.
qsizetype find(QStringView text, char c, qsizetype from)
{
    return text.indexOf(QLatin1Char(c), from);
}

qsizetype find(std::string_view text, char c, qsizetype from)
{
    const size_t at = text.find(c, size_t(from));
    return at == std::string_view::npos ? -1 : qsizetype(at);
}

bool is(QStringView text, QLatin1StringView ascii)
{
    return text == ascii;
}

bool is(std::string_view text, QLatin1StringView ascii)
{
    return text == std::string_view(ascii.data(), size_t(ascii.size()));
}

// Adds one ASCII character.
void add(QString &text, char c)
{
    text += QLatin1Char(c);
}

void add(std::string &text, char c)
{
    text += c;
}

void put(QChar *&out, char c)
{
    *out++ = QLatin1Char(c);
}

void put(char *&out, char c)
{
    *out++ = c;
}

template <typename View>
View piece(View text, qsizetype from, qsizetype to)
{
    return text.substr(size_t(from), size_t(to - from));
}

template <>
QStringView piece(QStringView text, qsizetype from, qsizetype to)
{
    return text.mid(from, to - from);
}

// What a match becomes: one character, or nothing (0).
char tagReplacement(auto tag)
{
    return is(tag, "</p>"_L1) || is(tag, "<br />"_L1) ? '\n' : 0;
}

char entityReplacement(auto entity)
{
    return is(entity, "&nbsp;"_L1) ? ' ' : is(entity, "&amp;"_L1) ? '&' : 0;
}

// Replaces every match of "<open>[^<close>]+<close>", found left to right and without
// overlap, where it is found, and gives the matches in matches when asked for them. Every
// replacement is shorter than its match, so the result fits in the text's size and is
// written straight into one buffer (QString for UTF-16, std::string for UTF-8).
template <typename Text, typename View, typename Replace>
Text replaceInPlace(View text, char open, char close, Replace replacement,
                    std::vector<Match> *matches = nullptr)
{
    Text result;
    result.resize(qsizetype(text.size()));
    auto *out = result.data();
    const auto copy = [&out](View part) { out = std::copy(part.begin(), part.end(), out); };
    qsizetype at = 0; // copied up to here
    for (qsizetype from = find(text, open, 0); from >= 0;) {
        const qsizetype end = find(text, close, from + 1);
        if (end < 0)
            break; // no later opening character has a closing one after it either
        if (end == from + 1) {
            from = find(text, open, from + 1); // "<>": the body needs one character at least
            continue;
        }
        copy(piece(text, at, from));
        if (const char replaced = replacement(piece(text, from, end + 1)))
            put(out, replaced);
        if (matches)
            matches->push_back({from, end + 1});
        at = end + 1;
        from = find(text, open, at);
    }
    copy(piece(text, at, qsizetype(text.size())));
    result.resize(out - result.data());
    return result;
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

template <typename View> struct Form;
template <> struct Form<QStringView>
{
    using Text = QString;
    using Set = QSet<QStringView>;
};
template <> struct Form<std::string_view>
{
    using Text = std::string;
    using Set = std::unordered_set<std::string_view>;
};

// Whether no "&" that an "&amp;" leaves can ever be taken for a later match, so that every
// match is replaced where it was found. The text after such an "&" is the gap up to the
// next match, then that match's replacement (it is replaced before any later match looks),
// and so on; the "&" takes part only once a semicolon closes it, and only if the closed
// stretch equals some match. A stretch longer than every match never can, so the walk
// stops there. Texts that fail this take the full entity pass.
template <typename View>
bool formsNothing(View text, const std::vector<Match> &matches)
{
    using Text = typename Form<View>::Text;
    qsizetype longest = 0;
    for (const Match &m : matches)
        longest = std::max(longest, m.to - m.from);
    // The matches as written, gathered only once a closed stretch is short enough to be one.
    std::optional<typename Form<View>::Set> written;
    const auto isWritten = [&](View stretch) {
        if (!written) {
            written.emplace();
            for (const Match &m : matches)
                written->insert(piece(text, m.from, m.to));
        }
        return written->find(stretch) != written->end();
    };
    const auto n = qsizetype(matches.size());
    Text formed;
    for (qsizetype i = 0; i < n; ++i) {
        if (!is(piece(text, matches[size_t(i)].from, matches[size_t(i)].to), "&amp;"_L1))
            continue;
        formed.clear();
        add(formed, '&');
        for (qsizetype k = i;; ++k) {
            const qsizetype from = matches[size_t(k)].to;
            const qsizetype to = k + 1 < n ? matches[size_t(k + 1)].from : qsizetype(text.size());
            const View gap = piece(text, from, to);
            const qsizetype semicolon = find(gap, ';', 0);
            if (semicolon >= 0) {
                formed += piece(gap, 0, semicolon + 1);
                if (qsizetype(formed.size()) <= longest && isWritten(View(formed)))
                    return false;
                break;
            }
            formed += gap;
            if (qsizetype(formed.size()) >= longest || k + 1 == n)
                break; // too long for any match to equal, or never closed
            const Match &next = matches[size_t(k + 1)];
            if (const char replaced = entityReplacement(piece(text, next.from, next.to)))
                add(formed, replaced);
            if (qsizetype(formed.size()) >= longest)
                break;
        }
    }
    return true;
}

// The three passes on either form of a text. The entity pass for texts where an "&amp;"
// may form new entities works on UTF-16 alone: a UTF-8 text that needs it gives null, and
// is stripped as UTF-16.
template <typename View>
std::optional<typename Form<View>::Text> strip(View tagged)
{
    using Text = typename Form<View>::Text;
    const Text untagged = replaceInPlace<Text>(tagged, '<', '>', tagReplacement<View>);
    const View text(untagged);
    std::vector<Match> entities;
    Text plain = replaceInPlace<Text>(text, '&', ';', entityReplacement<View>, &entities);
    const bool formsEntities = std::any_of(entities.begin(), entities.end(), [&](const Match &m) {
        return is(piece(text, m.from, m.to), "&amp;"_L1);
    });
    if (formsEntities && !formsNothing(text, entities)) {
        if constexpr (std::is_same_v<View, QStringView>)
            plain = HTMLStrip::entityPass(text, entities);
        else
            return std::nullopt;
    }
    if constexpr (std::is_same_v<View, QStringView>)
        plain.remove(u'\t');
    else if (plain.find('\t') != std::string::npos)
        plain.erase(std::remove(plain.begin(), plain.end(), '\t'), plain.end());
    return plain;
}

// UTF-8 as text, every character kept: QString::fromUtf8() would drop a leading U+FEFF.
// Never null, as no stripped text is.
QString fromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return QStringLiteral("");
    if (utf8.starts_with("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(utf8.data() + 3, qsizetype(utf8.size()) - 3);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

QString HTML::stripTags(const QString &text)
{
    return *strip(QStringView(text.isNull() ? QStringLiteral("") : text));
}

QString HTML::stripUtf8Tags(std::string_view utf8)
{
    if (const std::optional<std::string> plain = strip(utf8))
        return fromUtf8(*plain);
    return stripTags(fromUtf8(utf8));
}
