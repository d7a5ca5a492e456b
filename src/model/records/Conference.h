#pragma once

#include "Observable.h"

#include <QList>
#include <QStringList>

#include "ListCollection.h"

// The conference's days: position i of each list describes day i.
class Conference : public Observable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The conference is defined by the application")
    // Dates exactly as the feed writes them; compared as text, never parsed.
    Q_PROPERTY(QStringList dates READ dates WRITE setDates NOTIFY datesChanged FINAL)
    // Short day names ("Thurs"), which become the day of that day's slots.
    Q_PROPERTY(ListCollection *days READ days WRITE setDays NOTIFY daysChanged FINAL)
    // Weekday numbers, 0 = Sunday … 6 = Saturday.
    Q_PROPERTY(QList<int> weekdays READ weekdays WRITE setDaynos NOTIFY daynosChanged FINAL)

public:
    explicit Conference(QObject *parent = nullptr);

    QStringList dates() const { return m_dates; }
    void setDates(const QStringList &dates);
    ListCollection *days() const { return m_days; }
    // Takes ownership of a collection that has no parent.
    void setDays(ListCollection *days);
    QList<int> weekdays() const { return m_daynos; }
    void setDaynos(const QList<int> &weekdays);

    QString dayName(int index) const;
    // A day's short name in full ("Thurs" gives "Thursday"); empty for any other text.
    static QString dayTitle(const QString &dayName);

Q_SIGNALS:
    void datesChanged();
    void daysChanged();
    void daynosChanged();

private:
    QStringList m_dates;
    ListCollection *m_days = nullptr;
    QList<int> m_daynos;
};
