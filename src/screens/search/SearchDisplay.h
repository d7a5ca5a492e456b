#pragma once

#include "SearchFilter.h"
#include "UIComponent.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class FilteredCollection;
class ListCollection;

// The Sessions and the Speakers lists: every record of a collection, with a search input
// that narrows the list at each edit of its text; a tap on a row raises a bubbling
// "sessionChange" or "speakerChange" for the record in that row. The search runs on a
// worker thread: each edit stops the one before, the list keeps its rows until the new
// verdicts are in, and they are installed in one step, in the component's own rows: the
// collection it is handed is never changed.
class SearchDisplay : public UIComponent
{
    Q_OBJECT
    Q_MOC_INCLUDE("FilteredCollection.h")
    QML_ELEMENT
    // What the list holds and searches; set once, as the list is made.
    Q_PROPERTY(Records records READ records WRITE setRecords NOTIFY recordsChanged FINAL)
    // The whole collection, as the application holds it; never changed here.
    Q_PROPERTY(ListCollection *collection READ collection WRITE setCollection NOTIFY collectionChanged FINAL)
    Q_PROPERTY(QString searchFor READ searchFor NOTIFY searchForChanged FINAL)
    // The rows the list shows: the collection's, narrowed by the search.
    Q_PROPERTY(FilteredCollection *rows READ rows CONSTANT FINAL)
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
    // The streams the sessions belong to, in alphabetical order; none for speakers.
    Q_PROPERTY(QStringList streams READ streams NOTIFY streamsChanged FINAL)
    // The one stream the list is narrowed to, together with the search; empty for all.
    Q_PROPERTY(QString stream READ stream NOTIFY streamChanged FINAL)

public:
    enum Records { Sessions, Speakers };
    Q_ENUM(Records)

    explicit SearchDisplay(QQuickItem *parent = nullptr);
    explicit SearchDisplay(Records records, QQuickItem *parent = nullptr);

    Records records() const;
    void setRecords(Records records);
    ListCollection *collection() const { return m_collection; }
    void setCollection(ListCollection *collection);
    QString searchFor() const { return m_searchFor; }
    FilteredCollection *rows() const { return m_rows; }
    int maximumSearchLength() const { return 256; }
    bool patternTooSlow() const { return m_patternTooSlow; }
    QString emptyText() const;
    bool searching() const { return bool(m_job); }
    QString note() const;
    QStringList streams() const { return m_streams; }
    QString stream() const { return m_stream; }
    ~SearchDisplay() override;

    // Every edit of the search input: the text becomes the filter of the whole collection.
    Q_INVOKABLE void filterSessions(const QString &text);
    // A tap on a row: the record's event.
    Q_INVOKABLE void pick(QObject *record);
    // A tap on a stream's chip: the list narrows to that stream, or, for the stream it is
    // narrowed to already, to none again. The search text stays as it is.
    Q_INVOKABLE void chooseStream(const QString &stream);
    // The row's second line: a session's speakers, in their order; a speaker's handle as the
    // feed gives it, which is what the search looks in, or nothing for one without.
    Q_INVOKABLE QString secondLine(QObject *record) const;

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
    void recordsChanged();
    void collectionChanged();
    void streamsChanged();
    void streamChanged();

protected:
    void setup() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    ListCollection *placedRows() const override;

private:
    void setSearchFor(const QString &text);
    // The streams of the rows the collection holds now; a stream chosen that is no longer
    // among them is let go of, so no list is narrowed by a chip that is not there.
    void collectStreams();
    void setStream(const QString &stream);

    SearchFilter::Records m_records;
    QPointer<ListCollection> m_collection;
    FilteredCollection *m_rows;
    QString m_searchFor;
    QStringList m_streams;
    QString m_stream;
    struct Job
    {
        std::atomic<bool> stop = false;
    };
    void search();
    // The lower-cased copies a search reads, made once the list is on show and has drawn,
    // so that its first keystroke finds them ready; a list made ahead and still hidden holds
    // none, and one searched before they are made makes them then.
    void readyTable();
    void stopSearch();
    void finish(const std::shared_ptr<Job> &job, std::shared_ptr<const SearchFilter::Verdicts> verdicts);
    void setPatternTooSlow(bool tooSlow);

    std::shared_ptr<Job> m_job;
    // Started with each search: past it, a search still under way says so.
    QTimer m_slowSearch;
    bool m_setUp = false;
    bool m_patternTooSlow = false;
    qint64 m_stepBudget = SearchFilter::budgetSteps;
};
