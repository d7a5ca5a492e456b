/*
 * Narrows the programme's slots to one stream or room and works out which of them are running or
 * next. New view data sets the filter through followData; that, changed rows, another conference,
 * a clock change and the boundary timer all lead to markNow, which rebuilds both mark lists and
 * arms the timer again.
 */
#include "SlotsView.h"

#include "Clock.h"
#include "Conference.h"
#include "FilteredCollection.h"
#include "ProgrammeFeed.h"
#include "NowRule.h"
#include "Scheduled.h"
#include "ViewNavigator.h"

#include <QSet>
#include <QTimeZone>
#include <QTimer>

#include <limits>

namespace {

// Keys shared by dataFor, which writes the map, and followData, which reads it back.
const QString fieldKey = QStringLiteral("field");
const QString valueKey = QStringLiteral("value");
const QString streamField = QStringLiteral("stream");

} // namespace

SlotsView::SlotsView(QQuickItem *parent)
    : View(parent), m_rows(new FilteredCollection(this)), m_boundary(new QTimer(this))
{
    m_boundary->setSingleShot(true);
    // A coarse timer may fire minutes early, as on the schedule.
    m_boundary->setTimerType(Qt::PreciseTimer);
    connect(m_boundary, &QTimer::timeout, this, &SlotsView::markNow);
    connect(Clock::changes(), &ClockChanges::changed, this, &SlotsView::markNow);
    connect(m_rows, &ListCollection::lengthChanged, this, &SlotsView::emptyTextChanged);
    connect(m_rows, &FilteredCollection::sourceRowsChanged, this, &SlotsView::markNow);
    connect(m_rows, &ListCollection::refreshed, this, &SlotsView::markNow);
    connect(this, &View::viewDataChanged, this, &SlotsView::followData);
}

Conference *SlotsView::conference() const
{
    return m_conference;
}

void SlotsView::setConference(Conference *conference)
{
    if (m_conference == conference)
        return;
    m_conference = conference;
    Q_EMIT conferenceChanged();
    markNow();
}

// Asks NowRule about each listed day in turn, then keeps only the answers that are among the rows.
// Without a schedule or a conference the loop never runs, so the marks come out empty and the
// timer stays stopped.
void SlotsView::markNow()
{
    m_boundary->stop();
    QSet<QString> daysShown;
    for (const QVariant &item : *m_rows) {
        if (const auto *slot = qobject_cast<const Scheduled *>(item.value<QObject *>()))
            daysShown.insert(slot->day());
    }
    QSet<const QObject *> shown;
    for (const QVariant &item : *m_rows)
        shown.insert(item.value<QObject *>());

    QList<QObject *> inProgress, upNext;
    QDateTime next;
    const QDateTime now = Clock::now();
    const ListCollection *schedule = m_rows->sourceCollection();
    const int days = m_conference ? int(m_conference->dates().size()) : 0;
    for (int dayno = 0; schedule && dayno < days; ++dayno) {
        const QString day = m_conference->dayName(dayno);
        // A day with no row here is skipped, so its slots cannot wake the timer: a room used only
        // on the second day ignores the first.
        if (!daysShown.contains(day))
            continue;
        // What is on follows from the whole day's slots, not only those listed here.
        QList<QObject *> slots;
        QList<int> starts;
        for (const QVariant &item : *schedule) {
            if (auto *slot = qobject_cast<Scheduled *>(item.value<QObject *>());
                slot && slot->day() == day) {
                // Both lists grow in step, so an index in the answer to starts names the right
                // entry in slots.
                slots.append(slot);
                starts.append(ProgrammeFeed::minuteOfDay(slot->time()));
            }
        }
        // The conference's dates are written as the feed writes them, day first.
        const QDate date = QDate::fromString(m_conference->dates().at(dayno), u"dd/MM/yyyy");
        const NowRule::Answer answer = NowRule::at(now, date, starts, QTimeZone::systemTimeZone());
        for (const int index : answer.inProgress) {
            if (shown.contains(slots.at(index)))
                inProgress.append(slots.at(index));
        }
        for (const int index : answer.upNext) {
            if (shown.contains(slots.at(index)))
                upNext.append(slots.at(index));
        }
        // The earliest boundary of all the days wins: 10:30 on the first day beats 09:00 on the
        // second.
        if (answer.next.isValid() && (!next.isValid() || answer.next < next))
            next = answer.next;
    }
    // The timer also runs out for slots in other rooms, which may change nothing here, so bindings
    // are told only when a list differs. The lists hold plain pointers, used for comparison and
    // not followed.
    if (inProgress != m_inProgress || upNext != m_upNext) {
        m_inProgress = std::move(inProgress);
        m_upNext = std::move(upNext);
        ++m_marks;
        Q_EMIT marksChanged();
    }
    if (next.isValid())
        m_boundary->start(
            int(std::clamp<qint64>(now.msecsTo(next), 1, std::numeric_limits<int>::max())));
}

QVariant SlotsView::dataFor(const QString &field, const QString &value)
{
    return QVariantMap{{fieldKey, field}, {valueKey, value}};
}

ListCollection *SlotsView::schedule() const
{
    return m_rows->sourceCollection();
}

void SlotsView::setSchedule(ListCollection *schedule)
{
    if (m_rows->sourceCollection() == schedule)
        return;
    m_rows->setSourceCollection(schedule);
    Q_EMIT scheduleChanged();
}

void SlotsView::followData()
{
    // Data that is not such a map leaves both the field and the value empty.
    const QVariantMap data = viewData().toMap();
    m_field = data.value(fieldKey).toString();
    m_value = data.value(valueKey).toString();
    m_rows->setFieldFilter(m_field.toLatin1(), m_value);
    // Which rows and days count depends on the filter, so the marks are worked out after it is
    // set.
    markNow();
    setTitle(m_field == streamField ? tr("%1 stream").arg(m_value) : m_value);
    Q_EMIT emptyTextChanged();
}

QString SlotsView::emptyText() const
{
    // Until a programme has been handed over nothing is known about the room, so the line stays
    // empty.
    if (m_rows->length() > 0 || !m_rows->sourceCollection())
        return {};
    return m_field == streamField ? tr("No talks in this stream") : tr("Nothing in this room");
}

void SlotsView::changeSession(QObject *item)
{
    const auto *slot = qobject_cast<const Scheduled *>(item);
    if (!slot || !slot->linked() || !navigator())
        return;
    navigator()->pushView(QStringLiteral("SessionView"),
                          QVariant::fromValue<QObject *>(slot->session()));
}
