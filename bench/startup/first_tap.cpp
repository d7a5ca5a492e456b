// Opening each tab after start-up: the time from a tap on a tab to the first frame that
// shows it, on the first tap (its screens were made while the app was idle, or are made
// then) and on a later one (they have been shown), in one process. Prints "key value"
// lines, one pair a tab:
//   firstMs.N  laterMs.N
// bench/first-tap.sh runs it several times and prints the medians.

#include "NetworkInfo.h"
#include "QuorvexApplication.h"
#include "WarmUp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

class Offline : public NetworkInfo
{
public:
    bool isSupported() const override { return true; }
    QList<Interface> interfaces() const override { return {}; }
};

// Milliseconds from selecting the tab, as its button does, to the next frame on screen.
double open(QQuickWindow *window, QuorvexApplication &phone, int tab)
{
    QEventLoop loop;
    const auto swapped = QObject::connect(window, &QQuickWindow::frameSwapped, &loop,
                                          &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    phone.setSelectedIndex(tab);
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    QObject::disconnect(swapped);
    return ms;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    WarmUp::start();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    NetworkInfo::setCurrent(std::make_unique<Offline>());
    QuorvexApplication phone;
    phone.setSplashScreenMinimumDisplayTime(0);
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("application"), QVariant::fromValue(&phone)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    settle(1500); // the splash gone, the first rows drawn, the warm-up done
    // --reverse taps the tabs from the last: the script alternates the order from one start
    // to the next, so no tab's first tap always follows the same others.
    QList<int> order;
    for (int tab = 1; tab < int(phone.navigators().size()); ++tab)
        order.append(tab);
    if (app.arguments().contains(QStringLiteral("--reverse")))
        std::reverse(order.begin(), order.end());
    for (const int tab : std::as_const(order)) {
        const double first = open(window, phone, tab);
        settle(300);
        open(window, phone, 0);
        settle(300);
        const double later = open(window, phone, tab);
        settle(300);
        open(window, phone, 0);
        settle(300);
        std::printf("firstMs.%d %.2f\nlaterMs.%d %.2f\n", tab, first, tab, later);
    }
    std::fflush(stdout);
    return 0;
}
