#pragma once

#include "SearchFilter.h"
#include "UIComponent.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <memory>

class ListCollection;

// What the Sessions and the Speakers lists share: a search input above a list of
// records, the list narrowed at each edit of the input's text. The search runs on a
// worker thread: each edit stops the one before, the list keeps its rows until the new
// verdicts are in, and they are installed in one step. The filter sits on the
// application's own collection and stays sound after the component is gone.
class SearchDisplay : public UIComponent
{
    Q_OBJECT
    Q_MOC_INCLUDE("ListCollection.h")
    QML_ELEMENT
    QML_UNCREATABLE("The base of the searchable lists")
    Q_PROPERTY(QString searchFor READ searchFor NOTIFY searchForChanged FINAL)
    // The input holds no more than this, so a huge paste cannot stall an edit.
    Q_PROPERTY(int maximumSearchLength READ maximumSearchLength CONSTANT FINAL)
    // The last edit's pattern ran out of its budget and the list shows plain-text matches.
    Q_PROPERTY(bool patternTooSlow READ patternTooSlow NOTIFY patternTooSlowChanged FINAL)
    // The quiet line in the list's place when it has no rows; empty while rows show.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged FINAL)
    // A search is under way: the list still shows the last edit's rows.
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged FINAL)
    // The quiet line under the search input, empty for none: a search that has taken
    // longer than a couple of frames, or a list of plain-text matches.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged FINAL)

public:
    QString searchFor() const { return m_searchFor; }
    int maximumSearchLength() const { return 256; }
    bool patternTooSlow() const { return m_patternTooSlow; }
    QString emptyText() const;
    bool searching() const { return bool(m_job); }
    QString note() const;
    ~SearchDisplay() override;

    // Every edit of the search input: the text becomes the filter of the whole collection.
    Q_INVOKABLE void filterSessions(const QString &text);
    // The filter's verdict on one record, for the current search text.
    bool filterList(const QVariant &item);

    // What each edit's pattern may spend, in the engine's steps, before the list falls back
    // to plain text; a test sets it small to see that happen without waiting for it.
    qint64 stepBudget() const { return m_stepBudget; }
    void setStepBudget(qint64 steps) { m_stepBudget = steps; }
    // Blocks until the search under way, if any, has finished on its thread (its verdicts,
    // if it has any, still come with the event loop); false if it had not after msecs.
    static bool waitForSearchThread(int msecs);

Q_SIGNALS:
    void searchForChanged();
    void patternTooSlowChanged();
    void emptyTextChanged();
    void searchingChanged();
    void noteChanged();
    void propertyChange(const QString &name, const QVariant &oldValue, const QVariant &newValue);

protected:
    SearchDisplay(SearchFilter::Records records, QQuickItem *parent);

    void setup() override;
    ListCollection *placedRows() const override { return m_collection; }
    ListCollection *collection() const { return m_collection; }
    // False when collection is the one already held.
    bool setCollection(ListCollection *collection);
    void setSearchFor(const QString &text);

private:
    SearchFilter::Records m_records;
    QPointer<ListCollection> m_collection;
    QString m_searchFor;
    struct Job
    {
        std::atomic<bool> stop = false;
    };
    void search();
    void stopSearch();
    void finish(const std::shared_ptr<Job> &job, ListCollection *collection,
                std::shared_ptr<const SearchFilter::Verdicts> verdicts);
    void setPatternTooSlow(bool tooSlow);

    std::shared_ptr<const SearchFilter::Verdicts> m_verdicts;
    std::shared_ptr<Job> m_job;
    // Started with each search: past it, a search still under way says so.
    QTimer m_slowSearch;
    bool m_setUp = false;
    bool m_patternTooSlow = false;
    qint64 m_stepBudget = SearchFilter::budgetSteps;
    QMetaObject::Connection m_lengthChanges;
};
