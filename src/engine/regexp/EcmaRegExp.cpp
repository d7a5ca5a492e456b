#include "EcmaRegExp.h"

#include "regexp/RegExpMachine.h"
#include "regexp/RegExpSyntax.h"

#include <algorithm>
#include <initializer_list>

EcmaRegExp::EcmaRegExp(const QString &pattern) : m_pattern(pattern)
{
    regexp::Syntax syntax;
    if (!regexp::parseRegExp(pattern, syntax, m_error))
        return;
    auto program = std::make_unique<regexp::Program>();
    regexp::compile(syntax, *program);
    m_program = std::move(program);
}

EcmaRegExp::~EcmaRegExp() = default;

qint64 EcmaRegExp::compileSteps() const
{
    return m_program ? m_program->compileSteps : 0;
}

EcmaRegExp::Outcome EcmaRegExp::search(QStringView text, qint64 &steps,
                                       const std::atomic<bool> *stop, Units units) const
{
    if (!m_program)
        return Outcome::NoMatch;
    if (units == Units::Ascii && m_program->scans.needsWide) {
        steps = std::max<qint64>(steps - 1, 0);
        return steps > 0 ? Outcome::NoMatch : Outcome::OutOfSteps;
    }
    // Scratch memory of each thread, reused by every search on it, so a search allocates
    // nothing in the common case and searches on two threads share nothing.
    thread_local regexp::Machine machine;
    switch (machine.search(*m_program, text, steps, stop)) {
    case regexp::Machine::Result::Matched:
        return Outcome::Match;
    case regexp::Machine::Result::Failed:
        return Outcome::NoMatch;
    case regexp::Machine::Result::OutOfSteps:
        break;
    case regexp::Machine::Result::Stopped:
        return Outcome::Stopped;
    }
    return Outcome::OutOfSteps;
}

bool EcmaRegExp::search(QStringView text) const
{
    qint64 steps = defaultSteps;
    return search(text, steps) == Outcome::Match;
}

namespace {

char32_t codePointBefore(QStringView text, qsizetype &at)
{
    const char16_t unit = text[--at].unicode();
    if (QChar::isLowSurrogate(unit) && at > 0 && QChar::isHighSurrogate(text[at - 1].unicode())) {
        --at;
        return QChar::surrogateToUcs4(text[at].unicode(), unit);
    }
    return unit;
}

char32_t codePointAt(QStringView text, qsizetype &at)
{
    const char16_t unit = text[at++].unicode();
    if (QChar::isHighSurrogate(unit) && at < text.size()
        && QChar::isLowSurrogate(text[at].unicode()))
        return QChar::surrogateToUcs4(unit, text[at++].unicode());
    return unit;
}

bool inRanges(char32_t c, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const auto &range) { return c >= range.first && c <= range.second; });
}

// Unicode's Cased: the letters with case, and the symbols and modifiers that count as
// lower or upper case (Other_Lowercase, Other_Uppercase).
bool isCased(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Lowercase:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Titlecase:
        return true;
    default:
        break;
    }
    return inRanges(c,
                    {{0x00aa, 0x00aa}, {0x00ba, 0x00ba},   {0x02b0, 0x02b8},   {0x02c0, 0x02c1},
                     {0x02e0, 0x02e4}, {0x0345, 0x0345},   {0x037a, 0x037a},   {0x10fc, 0x10fc},
                     {0x1d2c, 0x1d6a}, {0x1d78, 0x1d78},   {0x1d9b, 0x1dbf},   {0x2071, 0x2071},
                     {0x207f, 0x207f}, {0x2090, 0x209c},   {0x2160, 0x217f},   {0x24b6, 0x24e9},
                     {0x2c7c, 0x2c7d}, {0xa69c, 0xa69d},   {0xa770, 0xa770},   {0xa7f8, 0xa7f9},
                     {0xab5c, 0xab5f}, {0x1f130, 0x1f149}, {0x1f150, 0x1f169}, {0x1f170, 0x1f189}});
}

// Unicode's Case_Ignorable: marks, format characters, modifiers and the apostrophes and
// full stops that may sit inside a word.
bool isCaseIgnorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    return inRanges(c,
                    {{0x0027, 0x0027},
                     {0x002e, 0x002e},
                     {0x003a, 0x003a},
                     {0x00b7, 0x00b7},
                     {0x0387, 0x0387},
                     {0x055f, 0x055f},
                     {0x05f4, 0x05f4},
                     {0x2018, 0x2019},
                     {0x2024, 0x2024},
                     {0x2027, 0x2027},
                     {0xfe13, 0xfe13},
                     {0xfe52, 0xfe52},
                     {0xfe55, 0xfe55},
                     {0xff07, 0xff07},
                     {0xff0e, 0xff0e},
                     {0xff1a, 0xff1a}});
}

// A capital sigma at at ends a word: a cased letter before it, past anything ignorable,
// and none after it.
bool isFinalSigma(QStringView text, qsizetype at)
{
    bool casedBefore = false;
    for (qsizetype i = at; i > 0;) {
        const char32_t c = codePointBefore(text, i);
        if (isCaseIgnorable(c))
            continue;
        casedBefore = isCased(c);
        break;
    }
    if (!casedBefore)
        return false;
    for (qsizetype i = at + 1; i < text.size();) {
        const char32_t c = codePointAt(text, i);
        if (isCaseIgnorable(c))
            continue;
        return !isCased(c);
    }
    return true;
}

bool isLoneSurrogate(QStringView text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    if (QChar::isHighSurrogate(unit))
        return at + 1 >= text.size() || !QChar::isLowSurrogate(text[at + 1].unicode());
    if (QChar::isLowSurrogate(unit))
        return at == 0 || !QChar::isHighSurrogate(text[at - 1].unicode());
    return false;
}

bool hasLoneSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (QChar::isSurrogate(text[i].unicode()) && isLoneSurrogate(text, i))
            return true;
    }
    return false;
}

// Qt's lower-casing, but a surrogate without its other half stays as it is, as in
// JavaScript: Qt turns it into U+FFFD once it has changed a character before it.
void appendLower(QString &out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!QChar::isSurrogate(text[i].unicode()) || !isLoneSurrogate(text, i))
            continue;
        out += text.sliced(from, i - from).toString().toLower();
        out += text[i];
        from = i + 1;
    }
    if (from == 0)
        out += text.toString().toLower();
    else
        out += text.sliced(from).toString().toLower();
}

} // namespace

QString jsLowerCase(QStringView text)
{
    constexpr char16_t capitalSigma = 0x03a3;
    // Qt's lower-casing is JavaScript's but for the one mapping that depends on context.
    qsizetype sigma = text.indexOf(QChar(capitalSigma));
    if (sigma < 0 && !hasLoneSurrogate(text))
        return text.toString().toLower();
    QString lower;
    lower.reserve(text.size());
    qsizetype from = 0;
    for (; sigma >= 0; sigma = text.indexOf(QChar(capitalSigma), from)) {
        appendLower(lower, text.sliced(from, sigma - from));
        lower += QChar(isFinalSigma(text, sigma) ? char16_t(0x03c2) : char16_t(0x03c3));
        from = sigma + 1;
    }
    appendLower(lower, text.sliced(from));
    return lower;
}
