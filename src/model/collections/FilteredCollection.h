#pragma once

#include "ListCollection.h"

#include <QPointer>

#include <memory>
#include <vector>

// One screen's rows of a shared collection: its rows, in its order, narrowed to those whose
// field holds a value (a day) and to those a search let through. The shared collection is
// never changed, so any number of screens narrow it each their own way; as its rows change,
// these follow.
class FilteredCollection : public ListCollection
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the component that shows it")

public:
    explicit FilteredCollection(QObject *parent = nullptr);
    ~FilteredCollection() override;

    ListCollection *sourceCollection() const { return m_sourceCollection; }
    const ListCollection *origin() const override;
    // The collection is held alive, with its records, for as long as it is the source.
    void setSourceCollection(ListCollection *source);

    // Only rows whose text field is value; an empty field lets every row through.
    void setFieldFilter(const QByteArray &field, const QString &value);
    // Only rows shown[i] is true for, where rows[i] are the source's rows the verdicts were
    // reached on; a row they do not know is shown. Refreshes once.
    void setVerdicts(QVariantList rows, std::vector<bool> shown);
    // Every row again, as far as the verdicts go.
    void clearVerdicts();

Q_SIGNALS:
    void sourceCollectionChanged();
    // The source's rows have changed, or it is another collection.
    void sourceRowsChanged();

private:
    void follow();
    // Works out the rows from the source's and takes them, in one step.
    void narrow();

    QPointer<ListCollection> m_sourceCollection;
    std::shared_ptr<const void> m_sourceHolder;
    QMetaObject::Connection m_refreshed, m_inserted, m_reset;
    QVariantList m_all; // the source's rows
    QByteArray m_field;
    QString m_value;
    SortText m_fieldText;
    bool m_judged = false;
    QVariantList m_judgedRows;
    std::vector<bool> m_shown;
    QHash<const QObject *, bool> m_byRecord; // made when first needed
};
