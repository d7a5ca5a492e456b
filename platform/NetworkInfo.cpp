/*
 * Lists the network interfaces of the device under uniform names such as "wifi", "mobile" and
 * "en0". Each interface Qt reports is first reduced to a name, a kind and an active flag, and the
 * naming step then works on that plain list alone, without asking the system. Callers reach the
 * object through one shared instance, which can be replaced while the program runs.
 */
#include "NetworkInfo.h"

#include <QHash>
#include <QNetworkInterface>

namespace {

// Returns the owning pointer itself by reference, so that setCurrent() can replace what current()
// hands out.
std::unique_ptr<NetworkInfo> &installed()
{
    static std::unique_ptr<NetworkInfo> info = std::make_unique<NetworkInfo>();
    return info;
}

bool looksCellular(const QString &name)
{
    // Only the start of the name counts, so "rmnet_data0" matches "rmnet", while "usb_rmnet0"
    // needs the entry of its own.
    for (const char *prefix : {"rmnet", "ccmni", "pdp", "wwan", "usb_rmnet"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

NetworkInfo::PlatformInterface describe(const QNetworkInterface &interface)
{
    NetworkInfo::PlatformInterface result;
    result.name = interface.name();
    const auto flags = interface.flags();
    result.active = flags.testFlag(QNetworkInterface::IsUp)
        && flags.testFlag(QNetworkInterface::IsRunning);
    switch (interface.type()) {
    case QNetworkInterface::Wifi:
        result.kind = NetworkInfo::PlatformInterface::Wifi;
        break;
    case QNetworkInterface::Ethernet:
        result.kind = NetworkInfo::PlatformInterface::Ethernet;
        break;
    case QNetworkInterface::Ppp:
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee80216:
        result.kind = NetworkInfo::PlatformInterface::Cellular;
        break;
    default:
        // The name decides only where Qt's type does not: a port typed as Ethernet stays Ethernet
        // even if it is called "wwan0".
        if (looksCellular(result.name))
            result.kind = NetworkInfo::PlatformInterface::Cellular;
        break;
    }
    return result;
}

} // namespace

bool NetworkInfo::isSupported() const
{
    return !QNetworkInterface::allInterfaces().isEmpty();
}

QList<NetworkInfo::Interface> NetworkInfo::interfaces() const
{
    QList<PlatformInterface> platform;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces())
        platform.append(describe(interface));
    return named(platform);
}

QList<NetworkInfo::Interface> NetworkInfo::named(const QList<PlatformInterface> &platform)
{
    // Wired ports that are up come first, so that an idle or virtual port listed before the
    // one in use (ifb0, a docked adapter) does not push it past "en0" and "en1".
    QHash<qsizetype, int> ethernetNumber;
    // For eth0 (down), wlan0 and eth1 (up), eth1 gets number 0 and eth0 number 1. The result keeps
    // the order of the input: "en1", "wifi", "en0".
    int ethernet = 0;
    for (bool active : {true, false}) {
        for (qsizetype i = 0; i < platform.size(); ++i) {
            if (platform[i].kind == PlatformInterface::Ethernet && platform[i].active == active)
                ethernetNumber.insert(i, ethernet++);
        }
    }

    QList<Interface> result;
    for (qsizetype i = 0; i < platform.size(); ++i) {
        const PlatformInterface &interface = platform[i];
        QString name = interface.name;
        switch (interface.kind) {
        case PlatformInterface::Wifi:
            name = QStringLiteral("wifi");
            break;
        case PlatformInterface::Cellular:
            name = QStringLiteral("mobile");
            break;
        case PlatformInterface::Ethernet:
            name = QStringLiteral("en%1").arg(ethernetNumber.value(i));
            break;
        case PlatformInterface::Other:
            break;
        }
        result.append({name, interface.active});
    }
    return result;
}

const NetworkInfo &NetworkInfo::current()
{
    return *installed();
}

void NetworkInfo::setCurrent(std::unique_ptr<NetworkInfo> info)
{
    // Null puts the standard implementation back, so current() has an object to return. The former
    // object is destroyed here, and references taken from current() before this call dangle.
    installed() = info ? std::move(info) : std::make_unique<NetworkInfo>();
}
