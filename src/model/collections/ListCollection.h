#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The one collection type: an item sequence seen through an optional sort and an optional
// filter. Index, length, iteration and the list model all see the sorted, filtered view;
// the sequence underneath keeps its own order. refresh() re-applies sort and filter.
class ListCollection : public QAbstractListModel, public std::enable_shared_from_this<ListCollection>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Collections are made by the application")
    Q_PROPERTY(int length READ length NOTIFY lengthChanged FINAL)

public:
    // A three-way comparison: negative, zero or positive.
    using Compare = std::function<int(const QVariant &, const QVariant &)>;
    using Filter = std::function<bool(const QVariant &)>;
    // A number to sort an item by; read once per item on each refresh, not per comparison.
    using SortKey = std::function<qint64(const QVariant &)>;
    enum Role { ItemRole = Qt::UserRole + 1 };

    explicit ListCollection(QObject *parent = nullptr);
    explicit ListCollection(QVariantList items, QObject *parent = nullptr);
    ~ListCollection() override;

    // A collection that screens may hold beyond the life of whoever made it.
    static std::shared_ptr<ListCollection> create(QVariantList items = {});

    const QVariantList &source() const { return m_source; }
    // The rows as shown, sorted and filtered: what index, length and iteration see.
    const QVariantList &rows() const { return m_view; }
    // The collection whose rows these are: this one, or the one it narrows.
    virtual const ListCollection *origin() const { return this; }
    // Replaces the sequence, keeping sort and filter. owner, when given, is held as long as
    // this collection lives: the store of the objects that the items point to.
    void setSource(QVariantList items, std::shared_ptr<const void> owner = {});
    void addItem(const QVariant &item);
    // Goes up whenever the items of any collection change, on any thread: whoever keeps
    // something made from a collection's items can tell at no cost that it may be stale.
    static quint64 itemChanges() { return s_itemChanges.load(std::memory_order_relaxed); }

    // Sorts by a named field of the items (texts in the locale's collation).
    void setSortField(const QString &field);
    // Reads the collation rules that sorting by field uses, on the calling thread: once
    // read, they are ready for every thread.
    static void loadCollation();
    void setSortCompare(Compare compare);
    // Sorts by key, ascending; items of equal keys keep their order in the sequence.
    void setSortKey(SortKey key);
    void clearSort();
    bool hasSort() const;
    // An empty filter lets every item through.
    void setFilter(Filter filter);
    Q_INVOKABLE void refresh();

    // An order for items worked out ahead, on any thread (a feed's records are sorted where
    // they are read). Handed to adopt() with the very same sequence and sort, it spares the
    // next refresh its sort, as long as every item still sorts by what was read then;
    // otherwise that refresh sorts afresh.
    class Presorted
    {
        friend class ListCollection;
        QString field;
        QVariantList items;
        QStringList texts;
        std::vector<qint64> keys;
        std::vector<qsizetype> order;
    };
    static Presorted presortByField(const QVariantList &items, const QString &field);
    static Presorted presortByKey(const QVariantList &items, const SortKey &key);
    void adopt(Presorted presorted);

    int length() const { return int(m_view.size()); }
    Q_INVOKABLE QVariant at(int index) const;
    Q_INVOKABLE int indexOf(const QVariant &item) const { return int(m_view.indexOf(item)); }
    template<typename T>
    T *objectAt(int index) const
    {
        return qobject_cast<T *>(at(index).value<QObject *>());
    }
    QVariantList::const_iterator begin() const { return m_view.cbegin(); }
    QVariantList::const_iterator end() const { return m_view.cend(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void lengthChanged();
    // After each refresh: a list showing the collection goes back to its first row, as it
    // would after a reset, which refresh() does not announce.
    void refreshed();

protected:
    // Replaces the sequence with rows of other collections: the records themselves are
    // the same, so nothing made from their fields goes stale.
    void takeRows(QVariantList rows);

    // Reads the named text field of items, looked up once per class of item.
    struct SortText
    {
        QByteArray name;
        const QMetaObject *known = nullptr;
        int index = -1;
        bool isText = false; // the property is a QString, read without a QVariant

        QString of(const QVariant &item);
    };

private:
    // The order a sort by field last gave, kept until the items or their sort texts change.
    struct SortedOrder
    {
        QString field;
        QVariantList items;
        QStringList texts; // held, so a text's storage names that text alone
        std::vector<qsizetype> order;
        // Every item is a value or an Observable, and no observable field has changed
        // since the texts were last seen to hold: then none needs to be read again.
        bool observable = false;
        quint64 fieldChanges = 0;
    };
    QVariantList viewOf(const QVariantList &items);
    bool sortedOrderHolds(const QVariantList &items, const std::vector<bool> &shown);
    bool passes(const QVariant &item) const
    {
        return !m_ordering || !m_ordering->filter || m_ordering->filter(item);
    }
    static std::vector<qint64> keysOf(const QVariantList &items, const SortKey &key);
    static std::vector<qsizetype> keyOrder(const std::vector<qint64> &keys);
    // Positions of texts in the locale's collation, equal texts in their order.
    static std::vector<qsizetype> collatedOrder(const QStringList &texts);

    // The order the keys last gave, with the keys it was made from.
    struct KeyedOrder
    {
        QVariantList items;
        std::vector<qint64> keys;
        std::vector<qsizetype> order;
    };
    // Sort and filter, and what they last gave; made for the few collections that have
    // one, not for the many of a programme's records that never do.
    struct Ordering
    {
        QString sortField;
        Compare sortCompare;
        Filter filter;
        SortedOrder sorted;
        SortKey sortKey;
        KeyedOrder keyed;
    };
    Ordering &ordering();

    static inline std::atomic<quint64> s_itemChanges = 0;
    QVariantList m_source;
    QVariantList m_view;
    std::shared_ptr<const void> m_owner;
    std::unique_ptr<Ordering> m_ordering;
};
