#pragma once

#include <QList>
#include <QNetworkInterface>
#include <QString>

#include <memory>

// The device's network interfaces under the names the app tests for: "wifi" for Wi-Fi,
// "mobile" for cellular data, "en0", "en1", … for wired Ethernet in the platform's order
// (the ports that are up first); every other interface keeps the platform's own name.
class NetworkInfo
{
public:
    struct Interface
    {
        QString name;
        bool active = false;
    };
    // What the platform reports of one interface, before naming.
    struct PlatformInterface
    {
        enum Kind { Wifi, Cellular, Ethernet, Other };
        QString name;
        Kind kind = Other;
        bool active = false;
    };

    virtual ~NetworkInfo() = default;

    // False when the platform cannot list its interfaces at all.
    virtual bool isSupported() const;
    // Fetched anew on every call.
    virtual QList<Interface> interfaces() const;

    static QList<Interface> named(const QList<PlatformInterface> &platform);
    // What kind of link an interface of the platform's type and name is. Phones report
    // their cellular modems (rmnet0, ccmni0, wwan0, …) of unknown type.
    static PlatformInterface::Kind kindOf(QNetworkInterface::InterfaceType type, const QString &name);

    static const NetworkInfo &current();
    // Tests put a fixed list in place; nullptr restores the platform's.
    static void setCurrent(std::unique_ptr<NetworkInfo> info);
};
