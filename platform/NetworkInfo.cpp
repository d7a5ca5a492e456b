#include "NetworkInfo.h"

#include <QNetworkInterface>

namespace {

std::unique_ptr<NetworkInfo> &installed()
{
    static std::unique_ptr<NetworkInfo> info = std::make_unique<NetworkInfo>();
    return info;
}

bool looksCellular(const QString &name)
{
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
    QList<Interface> result;
    int ethernet = 0;
    for (const PlatformInterface &interface : platform) {
        QString name = interface.name;
        switch (interface.kind) {
        case PlatformInterface::Wifi:
            name = QStringLiteral("wifi");
            break;
        case PlatformInterface::Cellular:
            name = QStringLiteral("mobile");
            break;
        case PlatformInterface::Ethernet:
            name = QStringLiteral("en%1").arg(ethernet++);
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
    installed() = info ? std::move(info) : std::make_unique<NetworkInfo>();
}
