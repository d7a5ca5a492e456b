#include "UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

std::unique_ptr<UrlOpener> &installed()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<UrlOpener>();
    return opener;
}

// A Linux desktop hands an address to xdg-open, which is started whether or not anything
// takes the address; for mail the desktop's own record says whether a mail app would.
bool desktopHasMailApp()
{
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (mime.isEmpty())
        return true; // no way to tell: left to xdg-open
    QProcess query;
    query.start(mime, {QStringLiteral("query"), QStringLiteral("default"),
                       QStringLiteral("x-scheme-handler/mailto")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}

} // namespace

bool UrlOpener::open(const QString &address)
{
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) && !desktopHasMailApp())
        return false;
    // Tolerant, so a mail address with characters a strict URL would refuse still reaches
    // the mail app rather than nothing.
    return QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

UrlOpener &UrlOpener::current()
{
    return *installed();
}

void UrlOpener::setCurrent(std::unique_ptr<UrlOpener> opener)
{
    installed() = opener ? std::move(opener) : std::make_unique<UrlOpener>();
}
