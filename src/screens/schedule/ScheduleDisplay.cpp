#include "ScheduleDisplay.h"

#include "Clock.h"
#include "Conference.h"
#include "FilteredCollection.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "MultiDensityImage.h"
#include "NowRule.h"
#include "Scheduled.h"
#include "SessionEvent.h"

#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

const QStringList dayStates = {QStringLiteral("Mon"),   QStringLiteral("Tues"),
                               QStringLiteral("Wed"),   QStringLiteral("Thurs"),
                               QStringLiteral("Fri"),   QStringLiteral("Satur"),
                               QStringLiteral("Sun")};

} // namespace

ScheduleDisplay::ScheduleDisplay(QQuickItem *parent)
    : UIComponent(parent), m_rows(new FilteredCollection(this)),
      m_previousIcon(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/arrowleft%1x%1.png"),
                                           {24, 48, 64}, this)),
      m_nextIcon(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/arrowright%1x%1.png"),
                                       {24, 48, 64}, this)),
      m_boundary(new QTimer(this))
{
    setViewStates(dayStates);
    m_boundary->setObjectName(QStringLiteral("nowBoundaryTimer"));
    m_boundary->setSingleShot(true);
    // A coarse timer may fire up to a twentieth of its interval early, minutes before a
    // slot starts.
    m_boundary->setTimerType(Qt::PreciseTimer);
    connect(m_boundary, &QTimer::timeout, this, &ScheduleDisplay::markNow);
    // The clock set by hand, a new zone, or back from the background: the marks and the
    // next boundary are worked out again.
    connect(Clock::changes(), &ClockChanges::changed, this, &ScheduleDisplay::markNow);
}

ScheduleDisplay::~ScheduleDisplay()
{
    // The records outlive the screen; no other screen keeps their mark up to date.
    clearMarks();
}

void ScheduleDisplay::setSchedule(ListCollection *schedule)
{
    if (m_schedule == schedule)
        return;
    m_schedule = schedule;
    m_rows->setSourceCollection(schedule);
    Q_EMIT scheduleChanged();
    // A refreshed programme opens where the talks under way are, as the screen does.
    if (m_setUp) {
        markNow();
        requestOpeningRow();
    }
}

ListCollection *ScheduleDisplay::placedRows() const
{
    return m_rows;
}

void ScheduleDisplay::setConference(Conference *conference)
{
    if (m_conference == conference)
        return;
    m_conference = conference;
    Q_EMIT conferenceChanged();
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
    return m_conference && m_conference->days() ? m_conference->days()->length() : 0;
}

QString ScheduleDisplay::dayTitle() const
{
    return Conference::dayTitle(currentState());
}

int ScheduleDisplay::todayIndex() const
{
    if (!m_conference)
        return -1;
    const int today = Clock::weekday();
    int index = -1;
    const QList<int> weekdays = m_conference->weekdays();
    for (int i = 0; i < weekdays.size(); ++i) {
        if (weekdays.at(i) == today)
            index = i; // the last match wins
    }
    return index;
}

void ScheduleDisplay::setup()
{
    if (!m_conference)
        return;
    const int dayno = std::max(0, todayIndex());
    setDayno(dayno);
    setCurrentState(m_conference->dayName(dayno));
    m_setUp = true;
    filterDay();
    requestOpeningRow();
}

void ScheduleDisplay::clearMarks()
{
    for (const QPointer<Scheduled> &slot : std::as_const(m_marked)) {
        if (slot)
            slot->setInProgress(false);
    }
    m_marked.clear();
    for (const QPointer<Scheduled> &slot : std::as_const(m_markedNext)) {
        if (slot)
            slot->setUpNext(false);
    }
    m_markedNext.clear();
}

namespace {

// Takes the mark off the slots that lose it and puts it on the rest, each once: a slot that
// keeps it notifies nobody.
void remark(QList<QPointer<Scheduled>> &held, QList<QPointer<Scheduled>> marked,
            void (Scheduled::*set)(bool))
{
    // A set, as a feed may put any number of slots at one time.
    QSet<const Scheduled *> staying;
    for (const QPointer<Scheduled> &slot : std::as_const(marked))
        staying.insert(slot.data());
    for (const QPointer<Scheduled> &slot : std::as_const(held)) {
        if (slot && !staying.contains(slot.data()))
            (slot->*set)(false);
    }
    for (const QPointer<Scheduled> &slot : std::as_const(marked))
        (slot->*set)(true);
    held = std::move(marked);
}

} // namespace

QDate ScheduleDisplay::dateShown() const
{
    // The conference's dates are written as the feed writes them, day first.
    return m_conference ? QDate::fromString(m_conference->dates().value(m_dayno), u"dd/MM/yyyy")
                        : QDate();
}

void ScheduleDisplay::markNow()
{
    m_boundary->stop();
    QList<Scheduled *> slots;
    QList<int> starts;
    if (m_setUp) {
        for (const QVariant &item : *m_rows) {
            if (auto *slot = qobject_cast<Scheduled *>(item.value<QObject *>())) {
                slots.append(slot);
                starts.append(ProgrammeFeed::minuteOfDay(slot->time()));
            }
        }
    }
    const QDateTime now = Clock::now();
    const NowRule::Answer answer
        = NowRule::at(now, dateShown(), starts, QTimeZone::systemTimeZone());
    const auto slotsAt = [&slots](const QList<int> &indexes) {
        QList<QPointer<Scheduled>> marked;
        for (const int index : indexes)
            marked.append(slots.at(index));
        return marked;
    };
    remark(m_marked, slotsAt(answer.inProgress), &Scheduled::setInProgress);
    remark(m_markedNext, slotsAt(answer.upNext), &Scheduled::setUpNext);

    if (!answer.next.isValid())
        return;
    // A boundary beyond what one timer holds (a day shown weeks ahead) is looked at again
    // when the timer runs out.
    const qint64 wait
        = std::clamp<qint64>(now.msecsTo(answer.next), 1, std::numeric_limits<int>::max());
    m_boundary->start(int(wait));
}

void ScheduleDisplay::placeTakenUp()
{
    m_openingRow = -1;
    Q_EMIT openingRowChanged();
}

void ScheduleDisplay::requestOpeningRow()
{
    int row = -1;
    if (!m_marked.isEmpty()) {
        int index = 0;
        for (const QVariant &item : *m_rows) {
            if (item.value<QObject *>() == m_marked.first().data()) {
                row = std::max(0, index - 1);
                break;
            }
            ++index;
        }
    }
    m_openingRow = row;
    Q_EMIT openingRowChanged();
}

void ScheduleDisplay::filterDay()
{
    m_rows->setFieldFilter(QByteArrayLiteral("day"), currentState());
    markNow();
}

void ScheduleDisplay::showDay(int dayno)
{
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
