// The app as main.cpp starts it, with the splash's minimum time at 0 and a probe that
// reports when the schedule's rows are first on screen and how much memory it took.

#include "NetworkInfo.h"
#include "QuorvexApplication.h"
#include "StartupProbe.h"
#include "WarmUp.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// No link up: the update check would measure the network and the TLS library, not the
// app. QUORVEX_BENCH_ONLINE=1 keeps the machine's own interfaces.
class Offline : public NetworkInfo
{
public:
    bool isSupported() const override { return true; }
    QList<Interface> interfaces() const override { return {}; }
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    WarmUp::start();
    QQuickStyle::setStyle(QStringLiteral("Material"));

    if (qEnvironmentVariableIntValue("QUORVEX_BENCH_ONLINE") == 0)
        NetworkInfo::setCurrent(std::make_unique<Offline>());
    QuorvexApplication phone;
    // QUORVEX_BENCH_SPLASH=MS keeps the splash up that long and reports the first frame on
    // which the rows are no longer covered at all, not even by the fading splash.
    const int splash = qEnvironmentVariableIntValue("QUORVEX_BENCH_SPLASH");
    phone.setSplashScreenMinimumDisplayTime(splash);
    // QUORVEX_BENCH_UNPREPARED=1: the other tabs' screens are not made while idle, so the
    // settled memory is what the first screen alone takes.
    phone.setPreparesTabsWhenIdle(qEnvironmentVariableIntValue("QUORVEX_BENCH_UNPREPARED") == 0);
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *object, const QUrl &) {
            if (auto *window = qobject_cast<QQuickWindow *>(object))
                new StartupProbe(window, QStringLiteral("scheduleList"),
                                 QStringLiteral("splashScreen"), std::chrono::milliseconds(1000),
                                 qEnvironmentVariableIsSet("QUORVEX_BENCH_SPLASH"));
        });
    engine.setInitialProperties({{QStringLiteral("application"), QVariant::fromValue(&phone)}});
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    return app.exec();
}
