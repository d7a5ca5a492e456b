#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// How long the thread it is made on went without running its event loop: a tick every
// 10 ms there, and the longest gap between two of them.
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
        QObject::connect(&m_ticks, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
        m_sinceTick.start();
        m_ticks.start(10);
    }

    void stop() { m_ticks.stop(); }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};
