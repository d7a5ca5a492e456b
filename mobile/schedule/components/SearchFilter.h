#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

class EcmaRegExp;
class ListCollection;

// Lower-cased copies of the texts that searches read, so that an edit does not lower-case
// the whole programme again. A copy is found by the text's own storage and used only while
// that storage is the text's: a record whose field is set anew is lower-cased anew. The
// cache holds at most about twice what one search reads; past that it starts again empty.
class LowerCaseCache {
public:
    const QString &lower(const QString &text);
    // Called before each search over the collection: drops copies nothing reads any more.
    void trim();

private:
    struct Entry {
        QString original; // keeps the storage alive, so its address names only this text
        QString lowered;
    };
    QHash<const QChar *, Entry> m_entries;
    qsizetype m_lookups = 0;
};

// One search text of the Sessions or the Speakers list, made ready once per edit and
// then asked about each record. Text and fields are lower-cased; the text is then a
// regular expression (JavaScript syntax, no flags) searched for anywhere in each field.
// A text without pattern syntax is searched as plain text, which finds exactly what the
// pattern would; a text that is not a valid pattern is searched as plain text too.
class SearchFilter {
public:
    enum class Records { Sessions, Speakers };
    enum class Method { Everything, Text, Pattern };

    // Time a pattern may take over one collection before the edit counts as runaway: a
    // fixed allowance plus a little per field, so a long programme is not cut short.
    static constexpr qint64 budgetNs = 20'000'000;
    static constexpr qint64 budgetPerFieldNs = 5'000;

    SearchFilter(
        Records records, const QString &searchText, std::shared_ptr<LowerCaseCache> cache = {});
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
    bool found(const QString &field);
    const QString &lower(const QString &text);

    Records m_records;
    QString m_pattern;
    Method m_method = Method::Everything;
    std::unique_ptr<EcmaRegExp> m_regExp;
    std::shared_ptr<LowerCaseCache> m_cache;
    QString m_lowered;
    QElapsedTimer m_clock;
    qint64 m_spentNs = 0;
    qint64 m_tests = 0;
    bool m_ranAway = false;
};
