#pragma once

#include <QDateTime>
#include <QObject>

// Tells when the wall clock may have been set or the zone changed under the app: the
// kernel's word that the clock was set, and the app coming back to the front, where it may
// have been a while and the phone's settings changed. Nothing polls.
class ClockChanges : public QObject
{
    Q_OBJECT

public:
    explicit ClockChanges(QObject *parent = nullptr);
    ~ClockChanges() override;

Q_SIGNALS:
    void changed();

private:
    void arm();
    void kernelSaid();

    int m_fd = -1;
};

// The local clock, which tests set to a moment of their choosing.
class Clock
{
public:
    Clock() = delete;

    static QDateTime now();
    // Today's weekday, 0 = Sunday … 6 = Saturday.
    static int weekday();
    // Fixes the clock at moment; an invalid moment lets it run again.
    static void setNow(const QDateTime &moment);
    // Lets the clock run on from moment at the real clock's pace.
    static void setRunningFrom(const QDateTime &moment);
    // The one watch on the clock, made on first use.
    static ClockChanges *changes();
};
