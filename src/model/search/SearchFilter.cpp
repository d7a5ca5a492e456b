/*
 * Judges which records of a list match a search text, as an ECMAScript pattern where the text is a
 * valid one and as plain text otherwise. The records' fields are copied lower-cased into a table
 * that stays with the collection and is remade when it goes stale; a search runs over that table
 * and gives one verdict per row. Patterns draw on a budget of steps: a field that needs more than
 * its share waits for a second round, and a search that spends the budget in the first is judged
 * again as plain text.
 */
#include "SearchFilter.h"

#include "FilteredCollection.h"
#include "ListCollection.h"
#include "SearchTexts.h"
#include "Session.h"
#include "Speaker.h"

#include <algorithm>
#include <functional>

namespace {

// Characters that mean something in a pattern outside a class or group; a text with none
// of them matches only itself.
bool isPlainText(const QString &text)
{
    static const QString syntax = QStringLiteral("^$\\.*+?()[]{}|");
    for (QChar c : text) {
        if (syntax.contains(c))
            return false;
    }
    return true;
}

// The field lower-cased, as the next of the record's fields.
void appendLowered(SearchFilter::Fields &fields, const QString &field)
{
    if (!fields.ends.isEmpty())
        fields.joined += SearchTexts::separator;
    const qsizetype i = fields.ends.size();
    // The append stands first in the condition because it must happen for each field, past the
    // 64th too. The mask has 64 bits, and a shift by 64 or more is undefined, so later fields are
    // left unmarked, which is allowed even for ASCII text.
    if (SearchTexts::appendLowered(fields.joined, field) && i < 64)
        fields.ascii |= quint64(1) << i;
    fields.ends.append(fields.joined.size());
}

} // namespace

// A null record, or one of another type than records asks for, gives no fields, so no text or
// pattern is found in it.
SearchFilter::Fields SearchFilter::fieldsOf(Records records, const QObject *record)
{
    // The fields first, so that the joined text is given its size once: a table holds one
    // for every record, and slack left in each would add up over a whole programme.
    QVarLengthArray<QString, 8> texts;
    if (records == Records::Speakers) {
        if (const auto *speaker = qobject_cast<const Speaker *>(record))
            texts = {speaker->name(), speaker->bio(), speaker->twitter()};
    } else if (const auto *session = qobject_cast<const Session *>(record)) {
        texts = {session->title(), session->description(), session->stream()};
        if (const ListCollection *speakers = session->speakers()) {
            for (const QVariant &item : *speakers) {
                if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                    texts.append(speaker->name());
            }
        }
    }
    Fields fields;
    qsizetype size = texts.size();
    for (const QString &text : texts)
        size += text.size();
    fields.joined.reserve(size);
    for (const QString &text : texts)
        appendLowered(fields, text);
    return fields;
}

SearchTable::SearchTable(ListCollection &collection, SearchFilter::Records records)
    : QObject(&collection), m_records(records)
{
    make(collection);
}

std::shared_ptr<const SearchFilter::Table> SearchTable::of(ListCollection &collection,
                                                           SearchFilter::Records records)
{
    auto *table = collection.findChild<SearchTable *>(QString(), Qt::FindDirectChildrenOnly);
    if (table && table->m_records == records) {
        if (!table->holds(collection))
            table->make(collection);
        return table->m_table;
    }
    // A table for another kind of record is replaced, so a collection keeps one at a time. Whoever
    // still holds the old shared pointer goes on with the old data.
    delete table;
    return (new SearchTable(collection, records))->m_table;
}

bool SearchTable::holds(const ListCollection &collection) const
{
    // The table's items share storage with the collection's rows until one side is written to, so
    // equal address and size show unchanged rows without comparing them. A change inside a record
    // does not touch that storage, which is why both counters are compared as well.
    return m_table->items.constData() == collection.rows().constData()
        && m_table->items.size() == collection.rows().size()
        && m_textRevision == SearchTexts::revision()
        && m_itemChanges == ListCollection::itemChanges();
}

void SearchTable::make(const ListCollection &collection)
{
    // The counters first: a change while the copies are made shows at the next search.
    m_textRevision = SearchTexts::revision();
    m_itemChanges = ListCollection::itemChanges();
    // A new table, not the old one changed: a search under way keeps reading the old.
    auto table = std::make_shared<SearchFilter::Table>();
    table->items = collection.rows();
    table->fields.reserve(size_t(table->items.size()));
    for (const QVariant &item : std::as_const(table->items))
        table->fields.push_back(SearchFilter::fieldsOf(m_records, item.value<QObject *>()));
    m_table = std::move(table);
}

SearchFilter::SearchFilter(Records records, const QString &searchText, qint64 budget,
                           qint64 fieldBudget)
    : m_records(records), m_pattern(jsLowerCase(searchText)), m_budget(budget),
      m_fieldBudget(fieldBudget)
{
    if (m_pattern.isEmpty())
        return;
    // Plain text is the starting point and stays in force when the pattern is invalid: "c++" is
    // not a valid ECMAScript pattern, so it is searched for as it stands.
    m_method = Method::Text;
    // A text that holds the separator could match across the border of two fields in the joined
    // text, so byText searches it field by field.
    m_joinable = !m_pattern.contains(SearchTexts::separator);
    m_matcher.setPattern(m_pattern);
    if (isPlainText(m_pattern))
        return;
    auto regExp = std::make_unique<EcmaRegExp>(m_pattern);
    if (!regExp->isValid())
        return;
    m_regExp = std::move(regExp);
    m_method = Method::Pattern;
}

SearchFilter::~SearchFilter() = default;

// Searches the fields from first on and takes the steps used off the shared budget. With 1000
// steps left and a cap of 300, a field that uses up its 300 is put in later and 700 remain; with
// 200 left, running out means the whole budget is spent, and the answer is OutOfSteps.
SearchFilter::Found SearchFilter::byPattern(const Fields &fields, qsizetype first, qint64 &steps,
                                            qint64 cap, const std::atomic<bool> *stop,
                                            std::vector<qsizetype> *later) const
{
    bool left = false;
    for (qsizetype i = first; i < fields.ends.size(); ++i) {
        const qint64 given = std::min(steps, cap);
        qint64 rest = given;
        const EcmaRegExp::Outcome outcome
            = m_regExp->search(fields.field(i), rest, stop, fields.units(i));
        steps -= given - rest;
        switch (outcome) {
        case EcmaRegExp::Outcome::Match:
            return Found::Yes;
        case EcmaRegExp::Outcome::NoMatch:
            break;
        case EcmaRegExp::Outcome::OutOfSteps:
            if (given < cap || !later)
                return Found::OutOfSteps;
            later->push_back(i);
            left = true;
            break;
        case EcmaRegExp::Outcome::Stopped:
            return Found::Stopped;
        }
    }
    return left ? Found::Later : Found::No;
}

// Second round for one costly field: no cap applies, so it may take everything that is left. If
// even that is too little, the pattern's own characters are looked for as plain text and asText
// goes up.
SearchFilter::Found SearchFilter::byPatternAlone(const Fields &fields, qsizetype i,
                                                 qint64 &steps, const std::atomic<bool> *stop,
                                                 int &asText) const
{
    const QStringView field = fields.field(i);
    qint64 rest = steps;
    const EcmaRegExp::Outcome outcome = m_regExp->search(field, rest, stop, fields.units(i));
    steps = rest;
    switch (outcome) {
    case EcmaRegExp::Outcome::Match:
        return Found::Yes;
    case EcmaRegExp::Outcome::NoMatch:
        return Found::No;
    case EcmaRegExp::Outcome::Stopped:
        return Found::Stopped;
    case EcmaRegExp::Outcome::OutOfSteps:
        break;
    }
    ++asText;
    return m_matcher.indexIn(field) >= 0 ? Found::Yes : Found::No;
}

bool SearchFilter::byText(const Fields &fields) const
{
    if (m_method == Method::Everything)
        return true;
    if (m_joinable)
        return m_matcher.indexIn(fields.joined) >= 0;
    for (qsizetype i = 0; i < fields.ends.size(); ++i) {
        if (m_matcher.indexIn(fields.field(i)) >= 0)
            return true;
    }
    return false;
}

// Follows the same two rounds as run, but for one record with the whole budget to itself. A costly
// pattern can therefore still be judged as a pattern here where a long list in run has fallen back
// to plain text.
bool SearchFilter::accepts(const QVariant &item) const
{
    const Fields fields = fieldsOf(m_records, item.value<QObject *>());
    if (m_method != Method::Pattern)
        return byText(fields);
    qint64 steps = m_budget;
    std::vector<qsizetype> later;
    const Found found = byPattern(fields, 0, steps, m_fieldBudget, nullptr, &later);
    if (found == Found::OutOfSteps)
        return byText(fields);
    if (found != Found::Later)
        return found == Found::Yes;
    int asText = 0;
    for (const qsizetype i : later) {
        if (byPatternAlone(fields, i, steps, nullptr, asText) == Found::Yes)
            return true;
    }
    return false;
}

std::shared_ptr<const SearchFilter::Verdicts>
SearchFilter::run(const std::shared_ptr<const SearchFilter> &search, const Table &table,
                  const std::atomic<bool> *stop)
{
    auto verdicts = std::make_shared<Verdicts>();
    verdicts->m_items = table.items;
    std::vector<bool> &accepted = verdicts->m_accepted;
    accepted.reserve(table.fields.size());
    if (search->m_method == Method::Pattern) {
        // Compiling counts as work of the edit too.
        qint64 steps = search->m_budget - search->m_regExp->compileSteps();
        // The fields that needed more than their share, by record, in order.
        std::vector<std::pair<size_t, std::vector<qsizetype>>> later;
        std::vector<qsizetype> costly;
        for (const Fields &fields : table.fields) {
            // Each search of a short field is over before the engine looks at stop itself.
            if (stop && stop->load(std::memory_order_relaxed))
                return nullptr;
            costly.clear();
            const Found found
                = search->byPattern(fields, 0, steps, search->m_fieldBudget, stop, &costly);
            if (found == Found::Stopped)
                return nullptr;
            if (found == Found::OutOfSteps) {
                // The verdicts so far are dropped and the loop at the end judges all records again
                // as plain text, including those the pattern had already settled.
                verdicts->m_ranAway = true;
                accepted.clear();
                break;
            }
            // Must come before the push below: accepted.size() is still this record's own index.
            // The record is entered as false and turned true only if the second round finds a
            // match.
            if (found == Found::Later)
                later.emplace_back(accepted.size(), costly);
            accepted.push_back(found == Found::Yes);
        }
        if (!verdicts->m_ranAway) {
            // Every other record has its verdict: the costly fields share what is left,
            // in order, and those it does not cover are searched as plain text.
            for (const auto &[record, fields] : later) {
                for (const qsizetype i : fields) {
                    const Found found = search->byPatternAlone(table.fields[record], i, steps,
                                                               stop, verdicts->m_fieldsAsText);
                    if (found == Found::Stopped)
                        return nullptr;
                    if (found == Found::Yes) {
                        accepted[record] = true;
                        break;
                    }
                }
            }
            return verdicts;
        }
    }
    for (const Fields &fields : table.fields)
        accepted.push_back(search->byText(fields));
    return verdicts;
}

std::shared_ptr<const SearchFilter::Verdicts>
SearchFilter::apply(FilteredCollection &rows, const std::shared_ptr<const SearchFilter> &search)
{
    ListCollection *searched = rows.sourceCollection();
    if (!searched)
        return nullptr;
    // No stop flag is given, so the run is not cut short and verdicts is set. The shared pointer
    // to the table lives until the end of this statement and keeps the table alive meanwhile.
    std::shared_ptr<const Verdicts> verdicts
        = run(search, *SearchTable::of(*searched, search->records()));
    rows.setVerdicts(verdicts->items(), verdicts->accepted());
    return verdicts;
}
