/*
 * Runs the app: one application object is handed to the QML root as its initial property, and the
 * event loop then runs until exit.
 */
#include "QuorvexAndroidPhone.h"
#include "WarmUp.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    WarmUp::start();
    QQuickStyle::setStyle(QStringLiteral("Material"));
#ifdef Q_OS_ANDROID
    // Light or dark as the phone is set; a desktop takes the style's own variable, or light.
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_MATERIAL_THEME"))
        qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "System");
#endif

    // Declared before the engine, so it is destroyed after the QML objects that hold a pointer to
    // it.
    QuorvexAndroidPhone phone;
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("application"), QVariant::fromValue(&phone)}});
    // Queued because load() can fail before exec() starts, when a direct exit() would have no
    // effect.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    return app.exec();
}
