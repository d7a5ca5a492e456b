#pragma once

#include "UIComponent.h"

class Conference;
class ListCollection;
class MultiDensityImage;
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

public:
    explicit ScheduleDisplay(QQuickItem *parent = nullptr);

    ListCollection *schedule() const { return m_schedule; }
    void setSchedule(ListCollection *schedule);
    Conference *conference() const { return m_conference; }
    int dayno() const { return m_dayno; }
    QString dayTitle() const;
    bool hasPreviousDay() const { return m_dayno > 0; }
    bool hasNextDay() const { return m_dayno < dayCount() - 1; }
    MultiDensityImage *previousIcon() const { return m_previousIcon; }
    MultiDensityImage *nextIcon() const { return m_nextIcon; }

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

protected:
    void setup() override;
    ListCollection *placedRows() const override { return m_schedule; }

private:
    void setConference(Conference *conference);
    void setDayno(int dayno);
    void showDay(int dayno);
    int dayCount() const;

    ListCollection *m_schedule = nullptr;
    Conference *m_conference = nullptr;
    int m_dayno = 0;
    bool m_setUp = false;
    MultiDensityImage *m_previousIcon;
    MultiDensityImage *m_nextIcon;
};
