// The yardstick: about the least a Qt Quick Controls app with a list can do at start-up.

#include "StartupProbe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    // Connected before load(), which can create a local document's objects before it returns. The
    // probe is the window's child and is deleted with it; the empty cover name means nothing can
    // hide the list.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [](QObject *object, const QUrl &) {
                         if (auto *window = qobject_cast<QQuickWindow *>(object))
                             new StartupProbe(window, QStringLiteral("list"), QString(),
                                              std::chrono::milliseconds(1000));
                     });
    // Queued because exit() does nothing before exec() has started the event loop.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/StartupBaseline/BareWindow.qml")));
    return app.exec();
}
