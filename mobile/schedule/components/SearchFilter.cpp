#include "SearchFilter.h"

#include "ListCollection.h"
#include "SearchTexts.h"
#include "Session.h"
#include "Speaker.h"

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

const SearchTable &SearchTable::of(ListCollection &collection, SearchFilter::Records records)
{
    auto *table = collection.findChild<SearchTable *>(QString(), Qt::FindDirectChildrenOnly);
    if (table && table->m_records == records) {
        if (!table->holds(collection))
            table->make(collection);
        return *table;
    }
    delete table;
    return *new SearchTable(collection, records);
}

bool SearchTable::holds(const ListCollection &collection) const
{
    return m_items.constData() == collection.source().constData()
        && m_items.size() == collection.source().size()
        && m_textRevision == SearchTexts::revision()
        && m_itemChanges == ListCollection::itemChanges();
}

void SearchTable::make(const ListCollection &collection)
{
    // The counters first: a change while the copies are made shows at the next search.
    m_textRevision = SearchTexts::revision();
    m_itemChanges = ListCollection::itemChanges();
    m_items = collection.source();
    m_fields.clear();
    m_fields.reserve(size_t(m_items.size()));
    for (const QVariant &item : std::as_const(m_items))
        m_fields.push_back(SearchFilter::fieldsOf(m_records, item.value<QObject *>()));
}

const SearchFilter::Fields *SearchTable::fieldsAt(const QVariant &item) const
{
    const QVariant *first = m_items.constData();
    const std::less_equal<const QVariant *> atOrBefore;
    if (!atOrBefore(first, &item) || atOrBefore(first + m_items.size(), &item))
        return nullptr;
    return &m_fields[size_t(&item - first)];
}

SearchFilter::SearchFilter(Records records, const QString &searchText, qint64 budget)
    : m_records(records), m_pattern(searchText.toLower()), m_budget(budget), m_steps(budget)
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

bool SearchFilter::foundByPattern(QStringView field)
{
    switch (m_regExp->search(field, m_steps)) {
    case EcmaRegExp::Outcome::Match:
        return true;
    case EcmaRegExp::Outcome::NoMatch:
        return false;
    case EcmaRegExp::Outcome::OutOfSteps:
        break;
    }
    m_ranAway = true;
    m_method = Method::Text;
    return false;
}

bool SearchFilter::found(const Fields &fields)
{
    if (m_method == Method::Pattern) {
        for (qsizetype i = 0; i < fields.ends.size(); ++i) {
            if (foundByPattern(fields.field(i)))
                return true;
            if (m_ranAway)
                break;
        }
        if (!m_ranAway)
            return false;
    }
    if (m_joinable)
        return m_matcher.indexIn(fields.joined) >= 0;
    for (qsizetype i = 0; i < fields.ends.size(); ++i) {
        if (m_matcher.indexIn(fields.field(i)) >= 0)
            return true;
    }
    return false;
}

bool SearchFilter::found(const QVariant &item)
{
    if (const Fields *fields = m_table ? m_table->fieldsAt(item) : nullptr)
        return found(*fields);
    return found(fieldsOf(m_records, item.value<QObject *>()));
}

bool SearchFilter::accepts(const QVariant &item)
{
    if (m_method == Method::Everything)
        return true;
    // The refresh that apply() runs asks about the very items settled, in their order.
    if (m_next < m_settledItems.size()) {
        if (&m_settledItems.at(m_next) == &item)
            return m_settled[size_t(m_next++)];
        m_next = m_settledItems.size();
    }
    // A pattern that runs out of steps here (in a refresh after the edit's own) finishes
    // its record as plain text rather than counting it out.
    return found(item);
}

void SearchFilter::settle(const QVariantList &items)
{
    m_settled.clear();
    m_settled.reserve(size_t(items.size()));
    for (const QVariant &item : items) {
        m_settled.push_back(found(item));
        if (m_ranAway) {
            m_settled.clear();
            return;
        }
    }
    m_settledItems = items;
    m_next = 0;
    // Later refreshes, without an edit, have a budget of their own.
    m_steps = m_budget;
}

void SearchFilter::apply(ListCollection &collection, const std::shared_ptr<SearchFilter> &search)
{
    // Made, if need be, even for an empty text: the list's first showing pays for the
    // copies rather than the first keystroke.
    search->m_table = &SearchTable::of(collection, search->m_records);
    if (search->m_method == Method::Pattern)
        search->settle(collection.source());
    // The filter holds the search itself, so it stays sound after whoever made it is gone.
    // A later refresh, not settled in advance, may be the one the pattern runs out in: the
    // rows before that got the pattern's verdict, so the collection is refreshed once more,
    // wholly as plain text, as soon as the refresh under way is over.
    collection.setFilter([search, target = QPointer<ListCollection>(&collection)](
                             const QVariant &item) {
        const bool wasPattern = search->method() == Method::Pattern;
        const bool accepted = search->accepts(item);
        if (wasPattern && search->ranAway() && target)
            QMetaObject::invokeMethod(target, &ListCollection::refresh, Qt::QueuedConnection);
        return accepted;
    });
    collection.refresh();
    search->m_settledItems.clear();
    search->m_settled.clear();
    search->m_next = 0;
}
