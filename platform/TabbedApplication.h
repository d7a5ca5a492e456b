#pragma once

#include "Observable.h"

// The application object's base: one navigator per tab, the splash screen, the alert
// layer and the screen density class. There is one per run; every screen reaches it.
class TabbedApplication : public Observable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application object is made by main()")
    // Screen density class in dots per inch: 120, 160, 240, 320, 480 or 640.
    Q_PROPERTY(int runtimeDPI READ runtimeDPI WRITE setRuntimeDPI NOTIFY runtimeDPIChanged)

public:
    explicit TabbedApplication(QObject *parent = nullptr);
    ~TabbedApplication() override;

    static TabbedApplication *instance();

    int runtimeDPI() const { return m_runtimeDPI; }
    void setRuntimeDPI(int dpi);

    // The application's density class, or the default while there is no application.
    static int densityClass();
    static void setDefaultDensityClass(int dpi);
    // The class a screen of physicalDpi dots per inch belongs to.
    static int classifyDensity(qreal physicalDpi);

Q_SIGNALS:
    void runtimeDPIChanged();

private:
    int m_runtimeDPI = 160;
};
