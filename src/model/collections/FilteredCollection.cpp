/*
 * Narrows another collection's rows by a field's text and by verdicts reached elsewhere. Changes
 * of the source arrive through follow(), which keeps a shared copy of its rows; that path and the
 * setters end in narrow(), which rebuilds the shown list and hands it to takeRows(). Row lists
 * count as the same when they share storage and size, so no items are compared.
 */
#include "FilteredCollection.h"

#include "SharedStore.h"


FilteredCollection::FilteredCollection(QObject *parent) : ListCollection(parent) {}

FilteredCollection::~FilteredCollection()
{
    // Rows may still be bound to the source's records for a moment after this goes.
    if (m_sourceHolder)
        SharedStore::releaseLater(std::move(m_sourceHolder));
}

void FilteredCollection::setSourceCollection(ListCollection *source)
{
    if (m_sourceCollection == source)
        return;
    disconnect(m_refreshed);
    disconnect(m_inserted);
    disconnect(m_reset);
    m_sourceCollection = source;
    // The old holder stays in a local until the new rows are in and the change is announced: m_all
    // and the shown rows still point to the old source's records until follow() replaces them.
    std::shared_ptr<const void> previous
        = std::exchange(m_sourceHolder, SharedStore::holderOf(QVariant::fromValue<QObject *>(source)));
    if (source) {
        m_refreshed = connect(source, &ListCollection::refreshed, this, &FilteredCollection::follow);
        m_inserted = connect(source, &QAbstractItemModel::rowsInserted, this,
                             &FilteredCollection::follow);
        m_reset = connect(source, &QAbstractItemModel::modelReset, this, &FilteredCollection::follow);
    }
    // Verdicts were reached on the old source's rows, so they go before follow() narrows the new
    // ones.
    clearVerdicts();
    follow();
    Q_EMIT sourceCollectionChanged();
    if (previous)
        SharedStore::releaseLater(std::move(previous));
}

const ListCollection *FilteredCollection::origin() const
{
    return m_sourceCollection ? m_sourceCollection->origin() : this;
}

void FilteredCollection::follow()
{
    const QVariantList rows = m_sourceCollection ? m_sourceCollection->rows() : QVariantList();
    // The same rows (the insertion a refresh announces before it says it is done) need no
    // second pass.
    if (rows.constData() != m_all.constData() || rows.size() != m_all.size()) {
        // Holding the list also keeps its storage from being freed, so a different list cannot
        // turn up later at the same address and pass for this one.
        m_all = rows;
        narrow();
    }
    Q_EMIT sourceRowsChanged();
}

void FilteredCollection::setFieldFilter(const QByteArray &field, const QString &value)
{
    m_field = field;
    m_value = value;
    m_fieldText = SortText{field};
    narrow();
}

void FilteredCollection::setVerdicts(QVariantList rows, std::vector<bool> shown)
{
    m_judged = true;
    m_judgedRows = std::move(rows);
    m_shown = std::move(shown);
    m_byRecord.clear();
    narrow();
}

void FilteredCollection::clearVerdicts()
{
    const bool wasJudged = std::exchange(m_judged, false);
    m_judgedRows.clear();
    m_shown.clear();
    m_byRecord.clear();
    if (wasJudged)
        narrow();
}

void FilteredCollection::narrow()
{
    // Verdicts reached on these very rows are read by position.
    const bool aligned = m_judged && m_judgedRows.constData() == m_all.constData()
        && m_judgedRows.size() == m_all.size();
    // Once the source's rows have moved on, positions no longer match, so verdicts are looked up
    // by record. If three rows were judged and a fourth is added, the three keep their verdicts
    // and the fourth gets the default, true. The map then serves until the verdicts are replaced
    // or cleared.
    if (m_judged && !aligned && m_byRecord.isEmpty()) {
        for (qsizetype i = 0; i < m_judgedRows.size(); ++i)
            m_byRecord.insert(m_judgedRows.at(i).value<QObject *>(), m_shown[size_t(i)]);
    }
    QVariantList shown;
    shown.reserve(m_all.size());
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        const QVariant &item = m_all.at(i);
        if (!m_field.isEmpty() && m_fieldText.of(item) != m_value)
            continue;
        // A row the verdicts do not know is shown.
        if (m_judged
            && !(aligned ? m_shown[size_t(i)] : m_byRecord.value(item.value<QObject *>(), true)))
            continue;
        shown.append(item);
    }
    takeRows(std::move(shown));
}
