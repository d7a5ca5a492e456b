#pragma once

#include "UIComponent.h"

#include <QPointer>

class Conference;
class ListCollection;
class MultiDensityImage;
class QTimer;
class Scheduled;

// The timetable of one conference day, with paging to the previous and next day. Its
// current state is the short name of the day it shows.
class ScheduleDisplay : public UIComponent
{
    Q_OBJECT
    Q_MOC_INCLUDE("Conference.h")
    Q_MOC_INCLUDE("ListCollection.h")
    Q_MOC_INCLUDE("MultiDensityImage.h")
    QML_ELEMENT
    Q_PROPERTY(ListCollection *schedule READ schedule WRITE setSchedule NOTIFY scheduleChanged FINAL)
    Q_PROPERTY(Conference *conference READ conference NOTIFY conferenceChanged FINAL)
    Q_PROPERTY(int dayno READ dayno NOTIFY daynoChanged FINAL)
    // The current day's name in full, for the header.
    Q_PROPERTY(QString dayTitle READ dayTitle NOTIFY currentStateChanged FINAL)
    Q_PROPERTY(bool hasPreviousDay READ hasPreviousDay NOTIFY pagingChanged FINAL)
    Q_PROPERTY(bool hasNextDay READ hasNextDay NOTIFY pagingChanged FINAL)
    Q_PROPERTY(MultiDensityImage *previousIcon READ previousIcon CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *nextIcon READ nextIcon CONSTANT FINAL)
    // The row the list brings to its top when it opens or takes a new programme: the one
    // above the first slot in progress, so that the list still shows what came before.
    // -1 while nothing is in progress on the day shown.
    Q_PROPERTY(int openingRow READ openingRow NOTIFY openingRowChanged FINAL)

public:
    explicit ScheduleDisplay(QQuickItem *parent = nullptr);
    ~ScheduleDisplay() override;

    ListCollection *schedule() const { return m_schedule; }
    void setSchedule(ListCollection *schedule);
    Conference *conference() const { return m_conference; }
    int dayno() const { return m_dayno; }
    QString dayTitle() const;
    bool hasPreviousDay() const { return m_dayno > 0; }
    bool hasNextDay() const { return m_dayno < dayCount() - 1; }
    MultiDensityImage *previousIcon() const { return m_previousIcon; }
    MultiDensityImage *nextIcon() const { return m_nextIcon; }
    int openingRow() const { return m_openingRow; }
    // Armed, single-shot, for the next start or end of a slot on the day shown, also when
    // that day is still to come; stopped once it is over.
    QTimer *boundaryTimer() const { return m_boundary; }

    Q_INVOKABLE void filterDay();
    Q_INVOKABLE void prevDay();
    Q_INVOKABLE void nextDay();
    // A tap on a row: a talk's slot opens its session; any other slot nothing.
    Q_INVOKABLE void changeSession(QObject *slot);

Q_SIGNALS:
    void scheduleChanged();
    void conferenceChanged();
    void daynoChanged();
    void pagingChanged();
    // Also emitted when the row stays the same: the list is asked to go there again.
    void openingRowChanged();

protected:
    void setup() override;
    ListCollection *placedRows() const override { return m_schedule; }
    // Back where the user left the list, it does not jump to the talks under way.
    void placeTakenUp() override;

private:
    void setConference(Conference *conference);
    void setDayno(int dayno);
    void showDay(int dayno);
    int dayCount() const;
    // The conference day that today's weekday is, by the same rule that picks the day the
    // screen opens on; -1 on any other weekday.
    int todayIndex() const;
    // The date of the day shown; invalid when the conference gives none.
    QDate dateShown() const;
    // Marks the slots under way on the day shown and those next, and sets the timer for the
    // next change.
    void markNow();
    void clearMarks();
    void requestOpeningRow();

    ListCollection *m_schedule = nullptr;
    Conference *m_conference = nullptr;
    int m_dayno = 0;
    bool m_setUp = false;
    MultiDensityImage *m_previousIcon;
    MultiDensityImage *m_nextIcon;
    // Single-shot, set for the next start or end of a slot: a screen at rest wakes only
    // when what is on changes.
    QTimer *m_boundary;
    QList<QPointer<Scheduled>> m_marked;
    QList<QPointer<Scheduled>> m_markedNext;
    int m_openingRow = -1;
};
