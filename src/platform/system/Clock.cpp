#include "Clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace {
QDateTime s_fixed;
qint64 s_offset = 0; // ms the running clock is ahead of the real one
} // namespace

QDateTime Clock::now()
{
    if (s_fixed.isValid())
        return s_fixed;
    const QDateTime real = QDateTime::currentDateTime();
    return s_offset ? real.addMSecs(s_offset) : real;
}

int Clock::weekday()
{
    return now().date().dayOfWeek() % 7;
}

void Clock::setNow(const QDateTime &moment)
{
    s_fixed = moment;
    s_offset = 0;
}

void Clock::setRunningFrom(const QDateTime &moment)
{
    s_fixed = {};
    s_offset = QDateTime::currentDateTime().msecsTo(moment);
}

ClockChanges *Clock::changes()
{
    static ClockChanges *watch = new ClockChanges(QCoreApplication::instance());
    return watch;
}

ClockChanges::ClockChanges(QObject *parent) : QObject(parent)
{
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive)
                        Q_EMIT changed();
                });
    }
#ifdef Q_OS_LINUX
    // A timer set for the far future that the kernel cancels whenever the wall clock is set:
    // the file becomes readable then, and only then.
    m_fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        return;
    arm();
    auto *notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ClockChanges::kernelSaid);
#endif
}

ClockChanges::~ClockChanges()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

void ClockChanges::arm()
{
#ifdef Q_OS_LINUX
    // Absolute, as cancelling on a clock change asks, and ten years on from whatever the
    // clock says now, so that it never runs out in use.
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    itimerspec far = {};
    far.it_value.tv_sec = now.tv_sec + 10 * 365 * 24 * 3600;
    timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
#endif
}

void ClockChanges::kernelSaid()
{
#ifdef Q_OS_LINUX
    quint64 expirations = 0;
    // ECANCELED is the clock change; either way the timer is set again.
    [[maybe_unused]] const ssize_t read = ::read(m_fd, &expirations, sizeof expirations);
    arm();
    Q_EMIT changed();
#endif
}
