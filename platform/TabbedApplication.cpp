/*
 * Keeps the one application object reachable through a static pointer and sorts the screen's pixel
 * density into one of six classes. The constructor registers the object and classifies the primary
 * screen; once it is destroyed, density queries fall back to the static default.
 */
#include "TabbedApplication.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
TabbedApplication *s_instance = nullptr;
int s_defaultDensity = 160;
} // namespace

TabbedApplication::TabbedApplication(QObject *parent) : Observable(parent)
{
    Q_ASSERT_X(!s_instance, "TabbedApplication", "one application object per run");
    s_instance = this;
    // Without a screen the class keeps its initial value of 160.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_runtimeDPI = classifyDensity(screen->physicalDotsPerInch());
}

TabbedApplication::~TabbedApplication()
{
    s_instance = nullptr;
}

TabbedApplication *TabbedApplication::instance()
{
    return s_instance;
}

void TabbedApplication::setRuntimeDPI(int dpi)
{
    assign(m_runtimeDPI, dpi, "runtimeDPI", &TabbedApplication::runtimeDPIChanged);
}

int TabbedApplication::densityClass()
{
    return s_instance ? s_instance->runtimeDPI() : s_defaultDensity;
}

void TabbedApplication::setDefaultDensityClass(int dpi)
{
    s_defaultDensity = dpi;
}

int TabbedApplication::classifyDensity(qreal physicalDpi)
{
    // Each bound belongs to the class above it: 140 gives 160, and 326 gives 320.
    if (physicalDpi < 140)
        return 120;
    if (physicalDpi < 200)
        return 160;
    if (physicalDpi < 280)
        return 240;
    if (physicalDpi < 400)
        return 320;
    if (physicalDpi < 560)
        return 480;
    return 640;
}
