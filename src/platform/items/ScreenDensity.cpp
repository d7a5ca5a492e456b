/*
 * Keeps two density values in atomics, a nonzero application class winning over the default, and
 * signals only when a write changes what current() gives.
 */
#include "ScreenDensity.h"

#include <atomic>

namespace {

// Records read the class on any thread; only the UI thread sets it.
std::atomic<int> s_default{160};
// 0 stands for no application class, so that the default counts.
std::atomic<int> s_application{0};

} // namespace

int ScreenDensity::current()
{
    const int application = s_application.load(std::memory_order_relaxed);
    return application ? application : s_default.load(std::memory_order_relaxed);
}

void ScreenDensity::setDefault(int dpi)
{
    const int before = current();
    s_default.store(dpi, std::memory_order_relaxed);
    announce(before);
}

void ScreenDensity::setApplicationClass(int dpi)
{
    const int before = current();
    s_application.store(dpi, std::memory_order_relaxed);
    announce(before);
}

void ScreenDensity::clearApplicationClass()
{
    setApplicationClass(0);
}

ScreenDensity *ScreenDensity::notifier()
{
    static ScreenDensity *const instance = new ScreenDensity;
    return instance;
}

void ScreenDensity::announce(int before)
{
    // With an application class of 320, a default changed to 240 leaves current() at 320, and
    // nothing is announced.
    if (current() != before)
        Q_EMIT notifier()->changed();
}
