#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QStringMatcher>
#include <QVariant>

#include <memory>

class EcmaRegExp;
class ListCollection;
class LowerCaseCache;

// One search text of the Sessions or the Speakers list, made ready once per edit and
// then asked about each record. Text and fields are lower-cased; the text is then a
// regular expression (JavaScript syntax, no flags) searched for anywhere in each field.
// A text without pattern syntax is searched as plain text, which finds exactly what the
// pattern would; a text that is not a valid pattern is searched as plain text too, and
// so is a pattern that could run away (see isCheap in the source) or that runs past its
// time budget: nothing typed holds the list up for long.
class SearchFilter
{
public:
    enum class Records { Sessions, Speakers };
    enum class Method { Everything, Text, Pattern };

    // A record's searched fields, lower-cased, in the order they are tested, and the same
    // joined by a character that no plain search text may hold, so that one scan of the
    // joined text finds what a scan of each field would.
    struct Texts
    {
        QStringList fields;
        QString joined;
    };
    static constexpr QChar separator = QChar(0xFFFF); // a noncharacter: not in any text
    static Texts textsOf(Records records, const QObject *record);

    // Time a pattern may take over one collection before the edit counts as runaway: a
    // fixed allowance plus a little per field, so a long programme is not cut short.
    static constexpr qint64 budgetNs = 4'000'000;
    static constexpr qint64 budgetPerFieldNs = 5'000;

    SearchFilter(Records records, const QString &searchText,
                 std::shared_ptr<LowerCaseCache> cache = {});
    ~SearchFilter();

    Records records() const { return m_records; }
    // The lower-cased search text.
    QString pattern() const { return m_pattern; }
    Method method() const { return m_method; }
    // The pattern ran past its budget; the rest of the edit searches the text as plain text.
    bool ranAway() const { return m_ranAway; }

    bool accepts(const QVariant &item);

    // Installs search as collection's filter and refreshes the collection. An edit whose
    // pattern runs away is finished as plain text, so the whole list agrees with itself.
    static void apply(ListCollection &collection, const std::shared_ptr<SearchFilter> &search);

private:
    bool found(const Texts &texts);
    bool foundByPattern(const QString &field);

    Records m_records;
    QString m_pattern;
    Method m_method = Method::Everything;
    bool m_joinable = true;
    QStringMatcher m_matcher; // the plain-text search, its skip table made once per edit
    std::unique_ptr<EcmaRegExp> m_regExp;
    std::shared_ptr<LowerCaseCache> m_cache;
    QElapsedTimer m_clock;
    qint64 m_spentNs = 0;
    qint64 m_tests = 0;
    bool m_ranAway = false;
};

// The lower-cased texts of the records one list searches, so that an edit does not
// lower-case the whole programme again. Anything that could change what a record's texts
// are (a field set anew, a speaker renamed, a session's speakers changed, a record gone)
// empties the cache, so a search never reads a stale text. It holds one entry per record
// of the list, about twice the size of the texts searched.
class LowerCaseCache : public QObject
{
public:
    const SearchFilter::Texts &textsOf(SearchFilter::Records records, const QObject *record);

private:
    void watch(const QObject *object);
    void forgetAll() { m_texts.clear(); }

    QHash<const QObject *, SearchFilter::Texts> m_texts;
    QSet<const QObject *> m_watched;
};
