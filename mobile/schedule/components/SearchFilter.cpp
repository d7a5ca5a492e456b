#include "SearchFilter.h"

#include "EcmaRegExp.h"
#include "ListCollection.h"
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

} // namespace

const QString &LowerCaseCache::lower(const QString &text)
{
    ++m_lookups;
    auto it = m_entries.find(text.constData());
    if (it != m_entries.end() && it->original.constData() == text.constData()
        && it->original.size() == text.size())
        return it->lowered;
    it = m_entries.insert(text.constData(), {text, text.toLower()});
    return it->lowered;
}

void LowerCaseCache::trim()
{
    if (m_entries.size() > 2 * m_lookups + 1024)
        m_entries.clear();
    m_lookups = 0;
}

SearchFilter::SearchFilter(
    Records records, const QString &searchText, std::shared_ptr<LowerCaseCache> cache)
    : m_records(records), m_pattern(searchText.toLower()), m_cache(std::move(cache))
{
    if (m_pattern.isEmpty())
        return;
    m_method = Method::Text;
    if (isPlainText(m_pattern))
        return;
    auto regExp = std::make_unique<EcmaRegExp>(m_pattern);
    if (!regExp->isValid())
        return;
    m_regExp = std::move(regExp);
    m_method = Method::Pattern;
    m_clock.start();
}

SearchFilter::~SearchFilter() = default;

const QString &SearchFilter::lower(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (m_cache)
        return m_cache->lower(text);
    m_lowered = text.toLower();
    return m_lowered;
}

bool SearchFilter::found(const QString &field)
{
    const QString &text = lower(field);
    if (m_method == Method::Text)
        return text.contains(m_pattern);

    const qint64 start = m_clock.nsecsElapsed();
    const bool match = m_regExp->search(text);
    m_spentNs += m_clock.nsecsElapsed() - start;
    ++m_tests;
    if (m_spentNs > budgetNs && m_spentNs > budgetPerFieldNs * m_tests) {
        m_ranAway = true;
        m_method = Method::Text;
    }
    return match;
}

bool SearchFilter::accepts(const QVariant &item)
{
    if (m_method == Method::Everything)
        return true;
    const QObject *record = item.value<QObject *>();
    if (m_records == Records::Sessions) {
        const auto *session = qobject_cast<const Session *>(record);
        if (!session)
            return false;
        if (found(session->title()) || found(session->description()) || found(session->stream()))
            return true;
        if (const ListCollection *speakers = session->speakers()) {
            for (const QVariant &entry : *speakers) {
                const auto *speaker = qobject_cast<const Speaker *>(entry.value<QObject *>());
                if (speaker && found(speaker->name()))
                    return true;
            }
        }
        return false;
    }
    const auto *speaker = qobject_cast<const Speaker *>(record);
    return speaker
        && (found(speaker->name()) || found(speaker->bio()) || found(speaker->twitter()));
}

void SearchFilter::apply(ListCollection &collection, const std::shared_ptr<SearchFilter> &search)
{
    if (search->m_cache)
        search->m_cache->trim();
    // The filter holds the search itself, so it stays sound after whoever made it is gone.
    collection.setFilter([search](const QVariant &item) { return search->accepts(item); });
    collection.refresh();
    if (search->ranAway())
        collection.refresh(); // the items tested before the pattern ran away, now as text
}
