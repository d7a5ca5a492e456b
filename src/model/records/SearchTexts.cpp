#include "SearchTexts.h"

#include "EcmaRegExp.h"

namespace {

// Lower-cases text onto the end of out when every character of it is ASCII, as most feed
// texts are, without the case tables' lookup per character; false, and out as it was,
// otherwise.
bool appendAsciiLower(QString &out, const QString &text)
{
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + start;
    const char16_t *from = reinterpret_cast<const char16_t *>(text.constData());
    char16_t seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i];
        seen |= c;
        to[i] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    }
    if (seen < 0x80)
        return true;
    out.truncate(start);
    return false;
}

} // namespace

bool SearchTexts::appendLowered(QString &out, const QString &field)
{
    // Field by field, as JavaScript lower-cases: a lower-case form may be longer than its
    // capital, and a sigma's depends on where it stands in its own field.
    if (appendAsciiLower(out, field))
        return true;
    out += jsLowerCase(field);
    return false;
}
