/*
 * Turns the interface list Qt reports into the short names the app tests for. interfaces() reads
 * the list afresh, has kindOf() sort each entry by its type and, failing that, by its name, and
 * passes the result to named(), which does the renaming without touching the platform. Callers
 * reach the one shared instance through current(), and setCurrent() swaps it.
 */
#include "NetworkInfo.h"

#include <QHash>

namespace {

std::unique_ptr<NetworkInfo> &installed()
{
    static std::unique_ptr<NetworkInfo> info = std::make_unique<NetworkInfo>();
    return info;
}

bool looksCellular(const QString &name)
{
    // Matched from the start and case-sensitively: "rmnet" covers "rmnet0" but not "usb_rmnet0",
    // hence its own entry.
    for (const char *prefix : {"rmnet", "ccmni", "pdp", "wwan", "usb_rmnet"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

} // namespace

NetworkInfo::PlatformInterface::Kind NetworkInfo::kindOf(QNetworkInterface::InterfaceType type,
                                                       const QString &name)
{
    switch (type) {
    case QNetworkInterface::Wifi:
        return PlatformInterface::Wifi;
    case QNetworkInterface::Ethernet:
        return PlatformInterface::Ethernet;
    case QNetworkInterface::Ppp:
    case QNetworkInterface::Phonet:
    case QNetworkInterface::Ieee80216:
        return PlatformInterface::Cellular;
    default:
        // The name counts only when the type settles nothing: a "wwan0" reported as Ethernet stays
        // Ethernet.
        return looksCellular(name) ? PlatformInterface::Cellular : PlatformInterface::Other;
    }
}

bool NetworkInfo::isSupported() const
{
    return !QNetworkInterface::allInterfaces().isEmpty();
}

QList<NetworkInfo::Interface> NetworkInfo::interfaces() const
{
    QList<PlatformInterface> platform;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        // Both flags are needed: an interface that is enabled but not running is listed as
        // inactive.
        platform.append({interface.name(), kindOf(interface.type(), interface.name()),
                         flags.testFlag(QNetworkInterface::IsUp)
                             && flags.testFlag(QNetworkInterface::IsRunning)});
    }
    return named(platform);
}

QList<NetworkInfo::Interface> NetworkInfo::named(const QList<PlatformInterface> &platform)
{
    // Wired ports that are up come first, so that an idle or virtual port listed before the
    // one in use (ifb0, a docked adapter) does not push it past "en0" and "en1".
    QHash<qsizetype, int> ethernetNumber;
    int ethernet = 0;
    // Numbers are keyed by position, so the result keeps the platform's order: eth0 down and eth1
    // up come out as "en1", "en0".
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
            // Not numbered, so two Wi-Fi interfaces give two entries called "wifi".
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
    // The previous instance is destroyed here, so a reference taken from current() must not be
    // kept across this call.
    installed() = info ? std::move(info) : std::make_unique<NetworkInfo>();
}
