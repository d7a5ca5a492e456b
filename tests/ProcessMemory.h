#pragma once

#include <QFile>
#include <QRegularExpression>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// This process's memory as the kernel counts it, in bytes.
namespace ProcessMemory {

// AddressSanitizer keeps what is freed in a quarantine and pools of its own, so resident
// memory says little about the app's there (nor about a child built the same way).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool tellsTheAppsOwn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool tellsTheAppsOwn = false;
#else
inline constexpr bool tellsTheAppsOwn = true;
#endif
#else
inline constexpr bool tellsTheAppsOwn = true;
#endif

inline qint64 status(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s*(\\d+) kB").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(file.readAll())).captured(1).toLongLong() * 1024;
}

// Resident now, and the most that has been resident since the process began.
inline qint64 resident()
{
    return status("VmRSS");
}
inline qint64 peak()
{
    return status("VmHWM");
}

// Starts peak() again from what is resident now, free pages handed back first so that an
// earlier peak's leftovers do not count. False where the kernel does not allow it.
inline bool resetPeak()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

} // namespace ProcessMemory
