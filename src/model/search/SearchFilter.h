#pragma once

#include "EcmaRegExp.h"

#include <QObject>
#include <QPointer>
#include <QStringMatcher>
#include <QVarLengthArray>
#include <QVariant>

#include <atomic>
#include <memory>
#include <vector>

class FilteredCollection;
class ListCollection;
class SearchTable;

// One search text of the Sessions or the Speakers list, made ready once per edit and
// then run over a whole collection's records at once, on any thread. Text and fields are
// lower-cased as JavaScript lower-cases; the text is then a regular expression
// (JavaScript syntax, no flags) searched for anywhere in each field. A text without
// pattern syntax is searched as plain text, which finds exactly what the pattern would;
// a text that is not a valid pattern is searched as plain text too.
//
// A pattern gets one budget of matching steps for the whole edit, as a last guard
// against a runaway (a back-reference after nested repetitions over a long field can
// take longer than anyone waits): about two seconds of matching on a desktop core, far
// more than any other pattern needs over a 10,000-session programme. A field is judged
// alone: one that needs more than a tenth of the budget waits until every other record
// has its verdict, and then has what is left; past that, that field alone is searched as
// plain text. Only when the records between them spend the whole budget before each has
// had its share is the whole list of that edit the plain-text search.
class SearchFilter
{
public:
    enum class Records { Sessions, Speakers };
    enum class Method { Everything, Text, Pattern };

    static constexpr qint64 budgetMilliseconds = 2'000;
    static constexpr qint64 budgetSteps = budgetMilliseconds * EcmaRegExp::stepsPerMillisecond;
    // What a field may spend before it waits for the others.
    static constexpr qint64 fieldSteps = budgetSteps / 10;

    // A record's searched fields, lower-cased, joined by a noncharacter, with where each
    // field ends.
    struct Fields
    {
        QString joined;
        QVarLengthArray<qsizetype, 6> ends;
        // Bit i: field i is all ASCII, which rules out a pattern that needs more at no cost.
        quint64 ascii = 0;

        EcmaRegExp::Units units(qsizetype i) const
        {
            return i < 64 && (ascii >> i) & 1 ? EcmaRegExp::Units::Ascii
                                              : EcmaRegExp::Units::Unknown;
        }

        QStringView field(qsizetype i) const
        {
            const qsizetype start = i == 0 ? 0 : ends[i - 1] + 1;
            return QStringView(joined).sliced(start, ends[i] - start);
        }
    };
    static Fields fieldsOf(Records records, const QObject *record);

    // The searched fields of a collection's rows, side by side in the rows' order.
    struct Table
    {
        QVariantList items;
        std::vector<Fields> fields;
    };

    // One edit's answer: a verdict for each item of the table it was found over.
    class Verdicts
    {
    public:
        // The whole list is the plain-text search.
        bool ranAway() const { return m_ranAway; }
        // How many fields were searched as plain text, each on its own.
        int fieldsAsText() const { return m_fieldsAsText; }
        // The items searched, and the verdict on each, side by side.
        const QVariantList &items() const { return m_items; }
        const std::vector<bool> &accepted() const { return m_accepted; }

    private:
        friend class SearchFilter;
        QVariantList m_items;
        std::vector<bool> m_accepted;
        bool m_ranAway = false;
        int m_fieldsAsText = 0;
    };

    SearchFilter(Records records, const QString &searchText, qint64 budget = budgetSteps,
                 qint64 fieldBudget = fieldSteps);
    ~SearchFilter();
    SearchFilter(const SearchFilter &) = delete;
    SearchFilter &operator=(const SearchFilter &) = delete;

    Records records() const { return m_records; }
    // The lower-cased search text.
    QString pattern() const { return m_pattern; }
    Method method() const { return m_method; }

    // The verdicts on every record of table, each record's fields tested in their order
    // until one holds the pattern. When stop becomes true the search gives up soon after
    // and returns null. Any thread.
    static std::shared_ptr<const Verdicts> run(const std::shared_ptr<const SearchFilter> &search,
                                               const Table &table,
                                               const std::atomic<bool> *stop = nullptr);
    // One record on its own, searched on the calling thread.
    bool accepts(const QVariant &item) const;

    // The whole edit on the calling thread: run over the rows of rows' source, then shown in
    // rows (refreshed once; later refreshes keep the verdicts without searching again).
    static std::shared_ptr<const Verdicts> apply(FilteredCollection &rows,
                                                 const std::shared_ptr<const SearchFilter> &search);

private:
    enum class Found { No, Yes, OutOfSteps, Stopped, Later };
    // The pattern over the fields from first on, each given at most cap of steps. A field
    // that needs more is left for later, its place added to later: Later when no other
    // field holds the pattern. OutOfSteps when steps run out before cap.
    Found byPattern(const Fields &fields, qsizetype first, qint64 &steps, qint64 cap,
                    const std::atomic<bool> *stop, std::vector<qsizetype> *later) const;
    // A field left for later, given what steps are left; searched as plain text when they
    // are not enough, which asText counts.
    Found byPatternAlone(const Fields &fields, qsizetype i, qint64 &steps,
                         const std::atomic<bool> *stop, int &asText) const;
    bool byText(const Fields &fields) const;

    Records m_records;
    QString m_pattern;
    Method m_method = Method::Everything;
    bool m_joinable = true;
    QStringMatcher m_matcher; // the plain-text search, its skip table made once per edit
    std::unique_ptr<EcmaRegExp> m_regExp;
    qint64 m_budget = 0;
    qint64 m_fieldBudget = 0;
};

// The searched fields of one collection's records, copied side by side in the order of its
// rows, so that a search reads one run of memory rather than records scattered over the
// heap, and can read it on another thread while the records stay on theirs. Made when a
// list first shows the collection, and again only when a record's searched fields, a
// session's speakers or the collection's items may have changed, which counters tell at
// no cost: nothing is watched.
class SearchTable : public QObject
{
    Q_OBJECT

public:
    // The table of collection, up to date; it lives as long as whoever holds it.
    static std::shared_ptr<const SearchFilter::Table> of(ListCollection &collection,
                                                         SearchFilter::Records records);

private:
    SearchTable(ListCollection &collection, SearchFilter::Records records);
    bool holds(const ListCollection &collection) const;
    void make(const ListCollection &collection);

    SearchFilter::Records m_records;
    quint64 m_textRevision = 0;
    quint64 m_itemChanges = 0;
    std::shared_ptr<const SearchFilter::Table> m_table;
};
