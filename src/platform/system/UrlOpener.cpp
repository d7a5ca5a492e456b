#include "UrlOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::unique_ptr<UrlOpener> &installed()
{
    static std::unique_ptr<UrlOpener> opener = std::make_unique<UrlOpener>();
    return opener;
}

} // namespace

void UrlOpener::open(const QString &address)
{
    // Tolerant, so a mail address with characters a strict URL would refuse still reaches
    // the mail app rather than nothing.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

UrlOpener &UrlOpener::current()
{
    return *installed();
}

void UrlOpener::setCurrent(std::unique_ptr<UrlOpener> opener)
{
    installed() = opener ? std::move(opener) : std::make_unique<UrlOpener>();
}
