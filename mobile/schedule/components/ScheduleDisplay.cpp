/*
 * Narrows a list of slots to one conference day and pages between days. setup() picks the opening
 * day from the conference, and showDay() moves on from there. Both set the day's index first, then
 * the current state to its short name, and then call filterDay(), which reads the day from that
 * state. A schedule assigned before setup() has finished is only stored, since no day is chosen
 * yet.
 */
#include "ScheduleDisplay.h"

#include "Clock.h"
#include "CommonApplication.h"
#include "Conference.h"
#include "ListCollection.h"
#include "MultiDensityImage.h"
#include "Scheduled.h"
#include "SessionEvent.h"

namespace {

// The order must match fullNames in dayTitle(), which looks names up by position: "Wed" is at 2,
// giving "Wednesday". The spelling must match the conference's day names, which become the current
// state.
const QStringList dayStates = {QStringLiteral("Mon"),   QStringLiteral("Tues"),
                               QStringLiteral("Wed"),   QStringLiteral("Thurs"),
                               QStringLiteral("Fri"),   QStringLiteral("Satur"),
                               QStringLiteral("Sun")};

} // namespace

ScheduleDisplay::ScheduleDisplay(QQuickItem *parent)
    : UIComponent(parent),
      m_previousIcon(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/arrowleft%1x%1.png"),
                                           {24, 48, 64}, this)),
      m_nextIcon(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/arrowright%1x%1.png"),
                                       {24, 48, 64}, this))
{
    setViewStates(dayStates);
}

void ScheduleDisplay::setSchedule(ListCollection *schedule)
{
    if (m_schedule == schedule)
        return;
    m_schedule = schedule;
    Q_EMIT scheduleChanged();
    // A refreshed collection arrives without the day filter.
    if (m_setUp)
        filterDay();
}

void ScheduleDisplay::setConference(Conference *conference)
{
    if (m_conference == conference)
        return;
    m_conference = conference;
    Q_EMIT conferenceChanged();
    // hasNextDay depends on the conference's day count, so it can change while the index stays the
    // same.
    Q_EMIT pagingChanged();
}

void ScheduleDisplay::setDayno(int dayno)
{
    if (m_dayno == dayno)
        return;
    m_dayno = dayno;
    Q_EMIT daynoChanged();
    Q_EMIT pagingChanged();
}

int ScheduleDisplay::dayCount() const
{
    // With 0 days and index 0, hasNextDay tests 0 < -1, so paging is off.
    return m_conference && m_conference->days() ? m_conference->days()->length() : 0;
}

QString ScheduleDisplay::dayTitle() const
{
    static const QStringList fullNames = {tr("Monday"), tr("Tuesday"),  tr("Wednesday"),
                                          tr("Thursday"), tr("Friday"), tr("Saturday"),
                                          tr("Sunday")};
    // A state outside dayStates gives index -1, for which value() returns an empty title.
    return fullNames.value(dayStates.indexOf(currentState()));
}

void ScheduleDisplay::setup()
{
    const int today = Clock::weekday();
    if (const auto *app = qobject_cast<CommonApplication *>(application()))
        setConference(app->conference());
    if (!m_conference)
        return;
    // Stays at the first day when none falls on today's weekday. With daynos 4, 5, 6 and today 5,
    // the index becomes 1.
    int dayno = 0;
    const QList<int> daynos = m_conference->daynos();
    for (int i = 0; i < daynos.size(); ++i) {
        if (daynos.at(i) == today)
            dayno = i; // the last match wins
    }
    setDayno(dayno);
    setCurrentState(m_conference->dayName(dayno));
    m_setUp = true;
    filterDay();
}

void ScheduleDisplay::filterDay()
{
    if (!m_schedule)
        return;
    // Copied, so the filter stays sound when the collection outlives this display.
    const QString day = currentState();
    m_schedule->setFilter([day](const QVariant &item) {
        const auto *slot = qobject_cast<const Scheduled *>(item.value<QObject *>());
        // Items that are not Scheduled objects are dropped along with the other days' slots.
        return slot && slot->day() == day;
    });
    m_schedule->refresh();
}

void ScheduleDisplay::showDay(int dayno)
{
    // Stops paging at both ends: prevDay() on day 0 asks for -1 and changes nothing. Without a
    // conference the count is 0, so the pointer is not used below.
    if (dayno < 0 || dayno >= dayCount())
        return;
    setDayno(dayno);
    setCurrentState(m_conference->dayName(dayno));
    filterDay();
}

void ScheduleDisplay::prevDay()
{
    showDay(m_dayno - 1);
}

void ScheduleDisplay::nextDay()
{
    showDay(m_dayno + 1);
}

void ScheduleDisplay::changeSession(QObject *item)
{
    const auto *slot = qobject_cast<const Scheduled *>(item);
    if (!slot || !slot->linked())
        return;
    dispatchEvent(SessionEvent(SessionEvent::CHANGE, slot->session()));
}
