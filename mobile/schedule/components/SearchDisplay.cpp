/*
 * Turns the text of a search input into a filter on a collection and words the line shown when no
 * rows are left. Each edit, the set-up and a collection that arrives later go through
 * filterSessions(), which stores the text, builds a fresh SearchFilter and applies it.
 */
#include "SearchDisplay.h"

#include "ListCollection.h"

SearchDisplay::SearchDisplay(SearchFilter::Records records, QQuickItem *parent)
    : UIComponent(parent), m_records(records)
{
}

void SearchDisplay::setup()
{
    m_setUp = true;
    filterSessions(m_searchFor);
}

bool SearchDisplay::setCollection(ListCollection *collection)
{
    if (m_collection == collection)
        return false;
    m_collection = collection;
    // The former collection may live on, and its length changes must no longer signal here.
    disconnect(m_lengthChanges);
    if (collection)
        m_lengthChanges = connect(collection, &ListCollection::lengthChanged, this,
                                  &SearchDisplay::emptyTextChanged);
    Q_EMIT emptyTextChanged();
    // A collection handed over by a refresh comes without a filter; the list must still
    // agree with what the search input shows.
    if (m_setUp)
        filterSessions(m_searchFor);
    return true;
}

void SearchDisplay::setSearchFor(const QString &text)
{
    if (m_searchFor == text)
        return;
    const QString old = std::exchange(m_searchFor, text);
    Q_EMIT searchForChanged();
    Q_EMIT emptyTextChanged();
    Q_EMIT propertyChange(QStringLiteral("searchFor"), old, m_searchFor);
}

void SearchDisplay::filterSessions(const QString &text)
{
    setSearchFor(text);
    m_search = std::make_shared<SearchFilter>(m_records, m_searchFor);
    if (m_collection)
        SearchFilter::apply(*m_collection, m_search);
    // Read after apply(), since a pattern can run out of steps only while records are being
    // tested.
    if (m_patternTooSlow != m_search->ranAway()) {
        m_patternTooSlow = m_search->ranAway();
        Q_EMIT patternTooSlowChanged();
    }
}

bool SearchDisplay::filterList(const QVariant &item)
{
    return !m_search || m_search->accepts(item);
}

QString SearchDisplay::emptyText() const
{
    // Without a collection the line stays empty rather than claiming that there are no records.
    if (!m_collection || m_collection->length() > 0)
        return {};
    const bool sessions = m_records == SearchFilter::Records::Sessions;
    if (m_searchFor.isEmpty())
        return sessions ? tr("No sessions") : tr("No speakers");
    return sessions ? tr("No sessions match") : tr("No speakers match");
}
