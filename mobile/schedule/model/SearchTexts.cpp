/*
 * Joins a record's three lower-cased fields into one text and notes where each ends; set also
 * raises the shared revision, which construction leaves alone.
 */
#include "SearchTexts.h"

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
    // Lower-cased one by one: a lower-case form may be longer than its capital.
    const QString lower[] = {first.toLower(), second.toLower(), third.toLower()};
    QString joined;
    joined.reserve(lower[0].size() + lower[1].size() + lower[2].size() + count - 1);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            joined += separator;
        joined += lower[i];
        // The end leaves out the separator that follows: "Flex", "" and "AB" give 4, 5 and 8, so
        // field(2) starts at 6.
        m_ends[i] = joined.size();
    }
    m_joined = std::move(joined);
}
