#pragma once

#include <QSizeF>
#include <QString>

// Connectivity and device class.
class Mobile
{
public:
    Mobile() = delete;

    static bool hasConnection();
    // An active "wifi", else "en0", else "en1" interface.
    static bool wifiConnected();
    static bool mobileConnected();

    // Either side of the screen is 7 inches or more.
    static bool isTablet();
    static bool isPhone() { return !isTablet(); }
    static bool isTablet(QSizeF pixels, qreal dotsPerInch);

private:
    // True when an active interface has this lower-case name, or when the platform cannot
    // list its interfaces at all.
    static bool interfaceActive(const QString &name);
};
