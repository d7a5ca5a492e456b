/*
 * Answers connectivity by matching names in NetworkInfo's interface list, and device class by
 * turning the primary screen's pixels into inches.
 */
#include "Mobile.h"

#include "NetworkInfo.h"

#include <QGuiApplication>
#include <QScreen>

bool Mobile::hasConnection()
{
    return wifiConnected() || mobileConnected();
}

bool Mobile::wifiConnected()
{
    return interfaceActive(QStringLiteral("wifi")) || interfaceActive(QStringLiteral("en0"))
        || interfaceActive(QStringLiteral("en1"));
}

bool Mobile::mobileConnected()
{
    return interfaceActive(QStringLiteral("mobile"));
}

bool Mobile::interfaceActive(const QString &name)
{
    const NetworkInfo &network = NetworkInfo::current();
    // Without a list, wifiConnected() and mobileConnected() both come out true.
    if (!network.isSupported())
        return true;
    for (const NetworkInfo::Interface &interface : network.interfaces()) {
        if (interface.active && interface.name.toLower() == name)
            return true;
    }
    return false;
}

bool Mobile::isTablet()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    return isTablet(QSizeF(screen->size()) * screen->devicePixelRatio(),
                    screen->physicalDotsPerInch());
}

bool Mobile::isTablet(QSizeF pixels, qreal dotsPerInch)
{
    // Guards the division below; an unknown density counts as a phone.
    if (dotsPerInch <= 0)
        return false;
    // At 320 dots per inch, 2240 pixels make exactly 7 inches, a tablet; 1920 make 6, a phone.
    return pixels.width() / dotsPerInch >= 7 || pixels.height() / dotsPerInch >= 7;
}
