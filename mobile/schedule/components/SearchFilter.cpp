#include "SearchFilter.h"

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

template <typename Each> bool anySpeaker(const Session &session, Each each)
{
    if (const ListCollection *speakers = session.speakers()) {
        for (const QVariant &item : *speakers) {
            const auto *speaker = qobject_cast<const Speaker *>(item.value<QObject *>());
            if (speaker && each(speaker->searchTexts().field(0)))
                return true;
        }
    }
    return false;
}

} // namespace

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

bool SearchFilter::foundAsText(QStringView field) const
{
    return m_matcher.indexIn(field) >= 0;
}

bool SearchFilter::foundAsText(const SearchTexts &texts)
{
    if (m_joinable)
        return foundAsText(texts.joined());
    for (int i = 0; i < SearchTexts::count; ++i) {
        if (foundAsText(texts.field(i)))
            return true;
    }
    return false;
}

bool SearchFilter::foundByPattern(QStringView field)
{
    if (m_ranAway)
        return false;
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

bool SearchFilter::foundByPattern(const SearchTexts &texts)
{
    for (int i = 0; i < SearchTexts::count; ++i) {
        if (foundByPattern(texts.field(i)))
            return true;
    }
    return false;
}

bool SearchFilter::found(const QObject *record)
{
    const bool byPattern = m_method == Method::Pattern;
    if (m_records == Records::Speakers) {
        const auto *speaker = qobject_cast<const Speaker *>(record);
        if (!speaker)
            return false;
        return byPattern ? foundByPattern(speaker->searchTexts())
                         : foundAsText(speaker->searchTexts());
    }
    const auto *session = qobject_cast<const Session *>(record);
    if (!session)
        return false;
    if (byPattern) {
        return foundByPattern(session->searchTexts())
            || anySpeaker(*session, [this](QStringView name) { return foundByPattern(name); });
    }
    return foundAsText(session->searchTexts())
        || anySpeaker(*session, [this](QStringView name) { return foundAsText(name); });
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
    const bool wasPattern = m_method == Method::Pattern;
    const bool accepted = found(item.value<QObject *>());
    // A pattern that runs out of steps here (a refresh after the edit's own) finishes its
    // record as plain text rather than counting it out.
    if (wasPattern && m_ranAway)
        return found(item.value<QObject *>());
    return accepted;
}

void SearchFilter::settle(const QVariantList &items)
{
    m_settled.clear();
    m_settled.reserve(size_t(items.size()));
    for (const QVariant &item : items) {
        m_settled.push_back(found(item.value<QObject *>()));
        if (m_ranAway)
            break;
    }
    if (m_ranAway) {
        m_settled.clear();
        return;
    }
    m_settledItems = items;
    m_next = 0;
    // Later refreshes, without an edit, have a budget of their own.
    m_steps = m_budget;
}

void SearchFilter::apply(ListCollection &collection, const std::shared_ptr<SearchFilter> &search)
{
    if (search->m_method == Method::Pattern)
        search->settle(collection.source());
    // The filter holds the search itself, so it stays sound after whoever made it is gone.
    collection.setFilter([search](const QVariant &item) { return search->accepts(item); });
    collection.refresh();
    search->m_settledItems.clear();
    search->m_settled.clear();
    search->m_next = 0;
}
