#include "ListCollection.h"

#include "Observable.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QMetaProperty>

#include <algorithm>
#include <numeric>

namespace {

// The C locale has no collation rules of its own; readers of this app expect English ones.
const QCollator &collator()
{
    thread_local const QCollator instance(QLocale::system().language() == QLocale::C
                                              ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                              : QLocale::system());
    return instance;
}

} // namespace

ListCollection::ListCollection(QObject *parent) : QAbstractListModel(parent) {}

ListCollection::ListCollection(QVariantList items, QObject *parent)
    : QAbstractListModel(parent), m_source(items), m_view(std::move(items))
{
}

ListCollection::~ListCollection() = default;

std::shared_ptr<ListCollection> ListCollection::create(QVariantList items)
{
    return std::make_shared<ListCollection>(std::move(items));
}

void ListCollection::loadCollation()
{
    collator().sortKey(QString());
}

void ListCollection::setSource(QVariantList items, std::shared_ptr<const void> owner)
{
    m_source = std::move(items);
    m_owner = std::move(owner);
    s_itemChanges.fetch_add(1, std::memory_order_relaxed);
    refresh();
}

void ListCollection::takeRows(QVariantList rows)
{
    m_source = std::move(rows);
    m_owner.reset();
    refresh();
}

void ListCollection::addItem(const QVariant &item)
{
    m_source.append(item);
    s_itemChanges.fetch_add(1, std::memory_order_relaxed);
    if (hasSort()) {
        refresh();
    } else if (passes(item)) {
        beginInsertRows({}, length(), length());
        m_view.append(item);
        endInsertRows();
        Q_EMIT lengthChanged();
    }
}

ListCollection::Ordering &ListCollection::ordering()
{
    if (!m_ordering)
        m_ordering = std::make_unique<Ordering>();
    return *m_ordering;
}

void ListCollection::setSortField(const QString &field)
{
    Ordering &o = ordering();
    o.sortCompare = {};
    o.sortKey = {};
    o.sortField = field;
}

void ListCollection::setSortCompare(Compare compare)
{
    Ordering &o = ordering();
    o.sortField.clear();
    o.sortKey = {};
    o.sortCompare = std::move(compare);
}

void ListCollection::setSortKey(SortKey key)
{
    Ordering &o = ordering();
    o.sortField.clear();
    o.sortCompare = {};
    o.sortKey = std::move(key);
}

void ListCollection::clearSort()
{
    if (!m_ordering)
        return;
    m_ordering->sortField.clear();
    m_ordering->sortCompare = {};
    m_ordering->sortKey = {};
}

bool ListCollection::hasSort() const
{
    return m_ordering
        && (!m_ordering->sortField.isEmpty() || m_ordering->sortCompare || m_ordering->sortKey);
}

std::vector<qint64> ListCollection::keysOf(const QVariantList &items, const SortKey &key)
{
    std::vector<qint64> keys;
    keys.reserve(size_t(items.size()));
    for (const QVariant &item : items)
        keys.push_back(key(item));
    return keys;
}

std::vector<qsizetype> ListCollection::keyOrder(const std::vector<qint64> &keys)
{
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[size_t(a)] < keys[size_t(b)];
    });
    return order;
}

ListCollection::Presorted ListCollection::presortByKey(const QVariantList &items,
                                                       const SortKey &key)
{
    Presorted presorted;
    presorted.items = items;
    presorted.keys = keysOf(items, key);
    presorted.order = keyOrder(presorted.keys);
    return presorted;
}

ListCollection::Presorted ListCollection::presortByField(const QVariantList &items,
                                                         const QString &field)
{
    Presorted presorted;
    presorted.field = field;
    presorted.items = items;
    SortText sortText{field.toLatin1()};
    presorted.texts.reserve(items.size());
    for (const QVariant &item : items)
        presorted.texts.append(sortText.of(item));
    presorted.order = collatedOrder(presorted.texts);
    return presorted;
}

std::vector<qsizetype> ListCollection::collatedOrder(const QStringList &texts)
{
    // One collation key per item, not one collation per comparison.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString &text : texts)
        keys.push_back(collator().sortKey(text));
    std::vector<qsizetype> order(size_t(texts.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    return order;
}

void ListCollection::adopt(Presorted presorted)
{
    if (!presorted.field.isEmpty())
        ordering().sorted = {std::move(presorted.field), std::move(presorted.items),
                             std::move(presorted.texts), std::move(presorted.order)};
    else
        ordering().keyed
            = {std::move(presorted.items), std::move(presorted.keys), std::move(presorted.order)};
}

void ListCollection::setFilter(Filter filter)
{
    if (filter || m_ordering)
        ordering().filter = std::move(filter);
}

QString ListCollection::SortText::of(const QVariant &item)
{
    const QObject *object = item.value<QObject *>();
    if (!object)
        return item.toString();
    // Items are mostly of one class: look the property up once per class, not per item.
    if (object->metaObject() != known) {
        known = object->metaObject();
        index = known->indexOfProperty(name.constData());
        isText = index >= 0 && known->property(index).metaType() == QMetaType::fromType<QString>();
    }
    if (isText) {
        // Straight into a QString: a read through QMetaProperty and QVariant costs several
        // times more, and checking a sorted order reads every shown item's text.
        QString text;
        void *arguments[] = {&text};
        QMetaObject::metacall(const_cast<QObject *>(object), QMetaObject::ReadProperty, index,
                              arguments);
        return text;
    }
    return index >= 0 ? known->property(index).read(object).toString()
                      : object->property(name.constData()).toString();
}

bool ListCollection::sortedOrderHolds(const QVariantList &items, const std::vector<bool> &shown)
{
    // The same sequence (shared, not merely equal), and every item to be shown still has
    // the very text that was collated. Items left out may have changed: the order among
    // the others is the same either way.
    SortedOrder &sorted = m_ordering->sorted;
    const QString &sortField = m_ordering->sortField;
    if (sorted.field != sortField || sorted.items.constData() != items.constData()
        || sorted.items.size() != items.size())
        return false;
    // Reading every shown item's text touches every record: skipped while no field of any
    // observable has changed. When one has, every item is read, hidden ones too, so that
    // the check can count for all of them until the next change.
    const quint64 changes = Observable::fieldChanges();
    if (sorted.observable && sorted.fieldChanges == changes)
        return true;
    SortText sortText{sortField.toLatin1()};
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!sorted.observable && !shown[size_t(i)])
            continue;
        const QString text = sortText.of(items[i]);
        const QString &collated = sorted.texts[i];
        if (text.constData() != collated.constData() || text.size() != collated.size())
            return false;
    }
    sorted.fieldChanges = changes;
    return true;
}

QVariantList ListCollection::viewOf(const QVariantList &items)
{
    // Neither sort nor filter: the view is the sequence itself, shared.
    if (!m_ordering || (!hasSort() && !m_ordering->filter))
        return items;
    Ordering &o = *m_ordering;
    // The filter first: only the items it lets through need their sort texts read.
    std::vector<bool> shown(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        shown[size_t(i)] = passes(items[i]);

    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);

    if (!o.sortField.isEmpty()) {
        if (!sortedOrderHolds(items, shown)) {
            const quint64 changes = Observable::fieldChanges();
            SortText sortText{o.sortField.toLatin1()};
            QStringList texts;
            texts.reserve(items.size());
            bool observable = true;
            for (const QVariant &item : items) {
                texts.append(sortText.of(item));
                const QObject *object = item.value<QObject *>();
                observable = observable && (!object || qobject_cast<const Observable *>(object));
            }
            std::vector<qsizetype> sorted = collatedOrder(texts);
            o.sorted
                = {o.sortField, items, std::move(texts), std::move(sorted), observable, changes};
        }
        order = o.sorted.order;
    } else if (o.sortKey) {
        // Every key is read again, so a record that has changed since is sorted by what it
        // is now; the sort itself is spared when none has.
        std::vector<qint64> keys = keysOf(items, o.sortKey);
        if (o.keyed.items.constData() != items.constData() || o.keyed.items.size() != items.size()
            || o.keyed.keys != keys) {
            std::vector<qsizetype> sorted = keyOrder(keys);
            o.keyed = {items, std::move(keys), std::move(sorted)};
        }
        order = o.keyed.order;
    } else if (o.sortCompare) {
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return o.sortCompare(items[a], items[b]) < 0;
        });
    }

    QVariantList view;
    view.reserve(items.size());
    for (qsizetype i : order) {
        if (shown[size_t(i)])
            view.append(items[i]);
    }
    return view;
}

void ListCollection::refresh()
{
    QVariantList view = viewOf(m_source);
    // Told as the one run of rows that went and the one that came in their place, not as a
    // reset: a list view that is still making a row below the fold when it is reset cancels
    // that row by its old place, which the shorter list no longer has (Qt 6.4 warns). Rows
    // kept at either end also keep their delegates.
    const qsizetype oldLength = m_view.size();
    const qsizetype shorter = std::min(oldLength, view.size());
    qsizetype head = 0;
    while (head < shorter && m_view.at(head) == view.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head
           && m_view.at(oldLength - 1 - tail) == view.at(view.size() - 1 - tail))
        ++tail;
    if (head + tail < oldLength) {
        beginRemoveRows({}, int(head), int(oldLength - tail - 1));
        m_view.remove(head, oldLength - tail - head);
        endRemoveRows();
    }
    if (head + tail < view.size()) {
        beginInsertRows({}, int(head), int(view.size() - tail - 1));
        m_view = std::move(view);
        endInsertRows();
    } else {
        m_view = std::move(view);
    }
    if (m_view.size() != oldLength)
        Q_EMIT lengthChanged();
    Q_EMIT refreshed();
}

QVariant ListCollection::at(int index) const
{
    return index >= 0 && index < length() ? m_view.at(index) : QVariant();
}

int ListCollection::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : length();
}

QVariant ListCollection::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == ItemRole || role == Qt::DisplayRole)
        return m_view.at(index.row());
    return {};
}

QHash<int, QByteArray> ListCollection::roleNames() const
{
    return {{ItemRole, "item"}};
}
