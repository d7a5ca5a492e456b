#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// How long the thread it is made on went without running its event loop: a tick every
// 10 ms there, and the longest gap between two of them.
class HoldMeter
{
public:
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
