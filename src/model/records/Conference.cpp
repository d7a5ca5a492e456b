/*
 * Holds a conference's dates and days, handing each new value to assign with its change signal,
 * and turns short day names into translated titles.
 */
#include "Conference.h"

#include "ListCollection.h"

Conference::Conference(QObject *parent) : Observable(parent) {}

void Conference::setDates(const QStringList &dates)
{
    assign(m_dates, dates, "dates", &Conference::datesChanged);
}

void Conference::setDays(ListCollection *days)
{
    // A list that already has a parent keeps it; an orphan is deleted with this object.
    if (days && !days->parent())
        days->setParent(this);
    assign(m_days, days, "days", &Conference::daysChanged);
}

void Conference::setDaynos(const QList<int> &weekdays)
{
    assign(m_daynos, weekdays, "weekdays", &Conference::daynosChanged);
}

QString Conference::dayName(int index) const
{
    return m_days ? m_days->at(index).toString() : QString();
}

QString Conference::dayTitle(const QString &dayName)
{
    static const QStringList shortNames
        = {QStringLiteral("Mon"),   QStringLiteral("Tues"), QStringLiteral("Wed"),
           QStringLiteral("Thurs"), QStringLiteral("Fri"),  QStringLiteral("Satur"),
           QStringLiteral("Sun")};
    // Same order as shortNames, since the index links them; not static, so tr follows a language
    // change.
    const QStringList fullNames = {tr("Monday"), tr("Tuesday"),  tr("Wednesday"), tr("Thursday"),
                                   tr("Friday"), tr("Saturday"), tr("Sunday")};
    // "Thurs" is index 3, giving Thursday; an unknown name gives -1, for which value returns a
    // null string.
    return dayName.isEmpty() ? QString() : fullNames.value(shortNames.indexOf(dayName));
}
