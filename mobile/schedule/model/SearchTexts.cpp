#include "SearchTexts.h"

#include "EcmaRegExp.h"

SearchTexts::SearchTexts(const QString &first, const QString &second, const QString &third)
{
    make(first, second, third);
}

void SearchTexts::set(const QString &first, const QString &second, const QString &third)
{
    make(first, second, third);
    noteChange();
}

void SearchTexts::make(const QString &first, const QString &second, const QString &third)
{
    // Lower-cased one by one, as JavaScript lower-cases: a lower-case form may be longer
    // than its capital, and a sigma's depends on where it stands in its own field.
    const QString lower[] = {jsLowerCase(first), jsLowerCase(second), jsLowerCase(third)};
    QString joined;
    joined.reserve(lower[0].size() + lower[1].size() + lower[2].size() + count - 1);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            joined += separator;
        joined += lower[i];
        m_ends[i] = joined.size();
    }
    m_joined = std::move(joined);
}
