#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// How long the thread it is made on went without running its event loop: a tick every
// 10 ms there, and the longest gap between two of them. What the thread spent ready to run
// but waiting for a core (a busy machine, other programs) is not the app's hold and is left
// out, where the system tells it; the time it worked or waited for something itself stays in.
class HoldMeter
{
public:
    // Under AddressSanitizer, in a debug build, everything runs several times slower, so a
    // hold there says little about the app's own (as resident memory says little there).
#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool tellsTheAppsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool tellsTheAppsOwn = false;
#else
    static constexpr bool tellsTheAppsOwn = true;
#endif
#else
    static constexpr bool tellsTheAppsOwn = true;
#endif

    HoldMeter()
    {
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const qint64 waited = waitedForACore();
            const qint64 gap = m_sinceTick.nsecsElapsed() - (waited - m_waited);
            m_sinceTick.restart();
            m_waited = waited;
            m_longest = std::max(m_longest, gap / 1'000'000);
        });
        m_waited = waitedForACore();
        m_sinceTick.start();
        m_ticks.start(10);
    }

    void stop() { m_ticks.stop(); }
    qint64 longest() const { return m_longest; }

    // Nanoseconds the calling thread has waited for a core since it started, as Linux counts
    // them (its scheduler statistics); 0 where they cannot be read.
    static qint64 waitedForACore()
    {
        const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return 0;
        char text[128];
        const ssize_t size = ::read(file, text, sizeof text - 1);
        ::close(file);
        if (size <= 0)
            return 0;
        text[size] = '\0';
        unsigned long long ran = 0, waited = 0;
        return std::sscanf(text, "%llu %llu", &ran, &waited) == 2 ? qint64(waited) : 0;
    }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_waited = 0;
    qint64 m_longest = 0;
};
