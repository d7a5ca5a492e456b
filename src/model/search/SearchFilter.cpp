#include "SearchFilter.h"

#include "FilteredCollection.h"
#include "ListCollection.h"
#include "SearchTexts.h"
#include "Session.h"
#include "Speaker.h"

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

void append(SearchFilter::Fields &fields, QStringView field)
{
    if (!fields.ends.isEmpty())
        fields.joined += SearchTexts::separator;
    fields.joined += field;
    fields.ends.append(fields.joined.size());
}

} // namespace

SearchFilter::Fields SearchFilter::fieldsOf(Records records, const QObject *record)
{
    Fields fields;
    const auto own = [&](const SearchTexts &texts) {
        fields.joined.reserve(texts.joined().size() + 64);
        for (int i = 0; i < SearchTexts::count; ++i)
            append(fields, texts.field(i));
    };
    if (records == Records::Speakers) {
        if (const auto *speaker = qobject_cast<const Speaker *>(record))
            own(speaker->searchTexts());
    } else if (const auto *session = qobject_cast<const Session *>(record)) {
        own(session->searchTexts());
        if (const ListCollection *speakers = session->speakers()) {
            for (const QVariant &item : *speakers) {
                if (const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>()))
                    append(fields, speaker->searchTexts().field(0));
            }
        }
    }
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
    delete table;
    return (new SearchTable(collection, records))->m_table;
}

bool SearchTable::holds(const ListCollection &collection) const
{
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

SearchFilter::SearchFilter(Records records, const QString &searchText, qint64 budget)
    : m_records(records), m_pattern(jsLowerCase(searchText)), m_budget(budget)
{
    if (m_pattern.isEmpty())
        return;
    m_method = Method::Text;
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

SearchFilter::Found SearchFilter::byPattern(const Fields &fields, qint64 &steps,
                                            const std::atomic<bool> *stop) const
{
    for (qsizetype i = 0; i < fields.ends.size(); ++i) {
        switch (m_regExp->search(fields.field(i), steps, stop)) {
        case EcmaRegExp::Outcome::Match:
            return Found::Yes;
        case EcmaRegExp::Outcome::NoMatch:
            break;
        case EcmaRegExp::Outcome::OutOfSteps:
            return Found::OutOfSteps;
        case EcmaRegExp::Outcome::Stopped:
            return Found::Stopped;
        }
    }
    return Found::No;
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

bool SearchFilter::accepts(const QVariant &item) const
{
    const Fields fields = fieldsOf(m_records, item.value<QObject *>());
    if (m_method != Method::Pattern)
        return byText(fields);
    qint64 steps = m_budget;
    const Found found = byPattern(fields, steps, nullptr);
    return found == Found::OutOfSteps ? byText(fields) : found == Found::Yes;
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
        for (const Fields &fields : table.fields) {
            // Each search of a short field is over before the engine looks at stop itself.
            if (stop && stop->load(std::memory_order_relaxed))
                return nullptr;
            const Found found = search->byPattern(fields, steps, stop);
            if (found == Found::Stopped)
                return nullptr;
            if (found == Found::OutOfSteps) {
                verdicts->m_ranAway = true;
                accepted.clear();
                break;
            }
            accepted.push_back(found == Found::Yes);
        }
        if (!verdicts->m_ranAway)
            return verdicts;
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
    std::shared_ptr<const Verdicts> verdicts
        = run(search, *SearchTable::of(*searched, search->records()));
    rows.setVerdicts(verdicts->items(), verdicts->accepted());
    return verdicts;
}
