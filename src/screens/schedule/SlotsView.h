#pragma once

#include "View.h"

#include <QPointer>

class Conference;
class FilteredCollection;
class ListCollection;
class QTimer;

// What runs in one stream or one room, over both days, by day and time: the application's
// slots narrowed in this screen's own rows, so a newer programme shows here as soon as it
// is taken. A tap on a talk opens its session. Its data names the slots' field and the
// value they must hold, as made by dataFor.
class SlotsView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("FilteredCollection.h")
    Q_MOC_INCLUDE("Conference.h")
    QML_ELEMENT
    Q_PROPERTY(FilteredCollection *rows READ rows CONSTANT FINAL)
    // The quiet line in the list's place when nothing runs there any more; empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged FINAL)
    // Counts the changes of the marks below, so that a binding that reads it asks again.
    Q_PROPERTY(int marks READ marks NOTIFY marksChanged FINAL)
    // The programme's slots and days, handed by the application as the screen is made and
    // again after each refresh.
    Q_PROPERTY(ListCollection *schedule READ schedule WRITE setSchedule NOTIFY scheduleChanged FINAL)
    Q_PROPERTY(Conference *conference READ conference WRITE setConference NOTIFY conferenceChanged FINAL)

public:
    explicit SlotsView(QQuickItem *parent = nullptr);

    // field: "stream" or "room".
    static QVariant dataFor(const QString &field, const QString &value);

    FilteredCollection *rows() const { return m_rows; }
    QString emptyText() const;
    // The slots narrowed; the application's own when the screen is shown in the app.
    ListCollection *schedule() const;
    void setSchedule(ListCollection *schedule);
    Conference *conference() const;
    void setConference(Conference *conference);
    int marks() const { return m_marks; }
    // Of the rows, the slots under way and those next, by the schedule's rule over each
    // whole day; kept here, not on the slots, which the schedule screen marks for its day.
    Q_INVOKABLE bool underWay(QObject *slot) const { return m_inProgress.contains(slot); }
    Q_INVOKABLE bool comingNext(QObject *slot) const { return m_upNext.contains(slot); }
    // Armed for the next start or end of a slot on the rows' days; stopped when there is none.
    QTimer *boundaryTimer() const { return m_boundary; }

    // A tap on a row: a talk's slot opens its session; any other slot nothing.
    Q_INVOKABLE void changeSession(QObject *slot);

Q_SIGNALS:
    void scheduleChanged();
    void conferenceChanged();
    void emptyTextChanged();
    void marksChanged();

private:
    void followData();
    void markNow();

    FilteredCollection *m_rows;
    QPointer<Conference> m_conference;
    QTimer *m_boundary;
    QList<QObject *> m_inProgress;
    QList<QObject *> m_upNext;
    int m_marks = 0;
    QString m_field;
    QString m_value;
};
