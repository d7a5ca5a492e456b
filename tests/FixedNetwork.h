/*
 * Answers network queries from a list fixed at construction; install() hands NetworkInfo a new
 * instance as the current one, so a test changes the network by installing again.
 */
#pragma once

#include "NetworkInfo.h"

// A network of interfaces that the test chooses.
class FixedNetwork : public NetworkInfo
{
public:
    FixedNetwork(QList<Interface> interfaces, bool supported = true)
        : m_interfaces(std::move(interfaces)), m_supported(supported)
    {
    }
    bool isSupported() const override { return m_supported; }
    QList<Interface> interfaces() const override { return m_interfaces; }

    // An empty list with supported left true is how AppWindow goes offline.
    static void install(QList<Interface> interfaces, bool supported = true)
    {
        NetworkInfo::setCurrent(std::make_unique<FixedNetwork>(std::move(interfaces), supported));
    }
    static void online() { install({{QStringLiteral("wifi"), true}}); }

private:
    QList<Interface> m_interfaces;
    bool m_supported;
};
