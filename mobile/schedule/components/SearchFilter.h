#pragma once

#include "EcmaRegExp.h"

#include <QObject>
#include <QPointer>
#include <QStringMatcher>
#include <QVarLengthArray>
#include <QVariant>

#include <memory>
#include <vector>

class ListCollection;

// One search text of the Sessions or the Speakers list, made ready once per edit and
// then asked about each record. Text and fields are lower-cased; the text is then a
// regular expression (JavaScript syntax, no flags) searched for anywhere in each field.
// A text without pattern syntax is searched as plain text, which finds exactly what the
// pattern would; a text that is not a valid pattern is searched as plain text too. A
// pattern gets one budget of matching steps for the whole edit; when it runs out on some
// field, the whole list of that edit is the plain-text search, so that the list agrees
// with itself and no text holds the list up for long.
class SearchFilter
{
public:
    enum class Records { Sessions, Speakers };
    enum class Method { Everything, Text, Pattern };

    // About 30 ms of matching on a desktop core: with the list's own work, an edit stays
    // well within a frame budget of 50 ms, whatever is typed. Counted in steps, not in
    // time, so that the outcome is the same on every machine.
    static constexpr qint64 budgetMilliseconds = 30;
    static constexpr qint64 budgetSteps = budgetMilliseconds * EcmaRegExp::stepsPerMillisecond;

    // A record's searched fields, lower-cased, joined by a noncharacter, with where each
    // field ends.
    struct Fields
    {
        QString joined;
        QVarLengthArray<qsizetype, 6> ends;

        QStringView field(qsizetype i) const
        {
            const qsizetype start = i == 0 ? 0 : ends[i - 1] + 1;
            return QStringView(joined).sliced(start, ends[i] - start);
        }
    };
    static Fields fieldsOf(Records records, const QObject *record);

    SearchFilter(Records records, const QString &searchText, qint64 budget = budgetSteps);
    ~SearchFilter();
    SearchFilter(const SearchFilter &) = delete;
    SearchFilter &operator=(const SearchFilter &) = delete;

    Records records() const { return m_records; }
    // The lower-cased search text.
    QString pattern() const { return m_pattern; }
    Method method() const { return m_method; }
    // The pattern ran out of its budget: the text is searched as plain text instead.
    bool ranAway() const { return m_ranAway; }

    bool accepts(const QVariant &item);

    // Installs search as collection's filter and refreshes the collection once. A pattern
    // is first tried on every item; if it runs out of its budget on any, every item is
    // tested as plain text.
    static void apply(ListCollection &collection, const std::shared_ptr<SearchFilter> &search);

private:
    bool found(const QVariant &item);
    bool found(const Fields &fields);
    bool foundByPattern(QStringView field);
    void settle(const QVariantList &items);

    Records m_records;
    QString m_pattern;
    Method m_method = Method::Everything;
    bool m_joinable = true;
    QStringMatcher m_matcher; // the plain-text search, its skip table made once per edit
    std::unique_ptr<EcmaRegExp> m_regExp;
    qint64 m_budget = 0;
    qint64 m_steps = 0;
    bool m_ranAway = false;
    QPointer<const class SearchTable> m_table;
    // The verdicts of the pattern on the items of the refresh that apply() runs, tried
    // before the refresh so that a runaway is known before any row is shown.
    QVariantList m_settledItems;
    std::vector<bool> m_settled;
    qsizetype m_next = 0;
};

// The searched fields of one collection's records, copied side by side in the collection's
// order, so that a search reads one run of memory rather than records scattered over the
// heap (several times faster over a large programme). Made when a list first shows the
// collection, and again only when a record's searched fields, a session's speakers or the
// collection's items may have changed, which counters tell at no cost: nothing is watched.
class SearchTable : public QObject
{
    Q_OBJECT

public:
    // The table of collection, up to date; it lives as long as the collection.
    static const SearchTable &of(ListCollection &collection, SearchFilter::Records records);

    // The fields of the item at that very place in the collection's items, or none.
    const SearchFilter::Fields *fieldsAt(const QVariant &item) const;

private:
    SearchTable(ListCollection &collection, SearchFilter::Records records);
    bool holds(const ListCollection &collection) const;
    void make(const ListCollection &collection);

    SearchFilter::Records m_records;
    QVariantList m_items;
    quint64 m_textRevision = 0;
    quint64 m_itemChanges = 0;
    std::vector<SearchFilter::Fields> m_fields;
};
