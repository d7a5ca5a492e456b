#include "QuorvexAndroidPhone.h"
#include "WarmUp.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// The text sizes a phone offers, and a little either side.
constexpr double minFontScale = 0.5;
constexpr double maxFontScale = 3.0;

const QCommandLineOption fontScaleOption(
    QStringLiteral("font-scale"),
    QStringLiteral("Shows every text at F times its size, as a phone set to that text size does "
                   "(1 is normal; from %1 to %2). Ignored on Android, which reads the phone's "
                   "own setting.")
        .arg(minFontScale)
        .arg(maxFontScale),
    QStringLiteral("F"));

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("The Quorvex pocket programme."));
    parser.addHelpOption();
    parser.addOption(fontScaleOption);
}

bool asksForHelp(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")
            || !std::strcmp(argv[i], "-?") || !std::strcmp(argv[i], "--help-all"))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Help needs no window, so it is given where there is no display too.
    if (asksForHelp(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        describe(parser);
        parser.process(app);
        return 0;
    }

    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app); // reports an unknown option and exits
    double fontScale = 0;
    if (parser.isSet(fontScaleOption)) {
        bool ok = false;
        fontScale = parser.value(fontScaleOption).toDouble(&ok);
        if (!ok || !(fontScale >= minFontScale && fontScale <= maxFontScale)) {
            std::fprintf(stderr, "quorvex: --font-scale takes a number from %g to %g, not \"%s\"\n",
                         minFontScale, maxFontScale, qPrintable(parser.value(fontScaleOption)));
            return 1;
        }
    }

    WarmUp::start();
    QQuickStyle::setStyle(QStringLiteral("Material"));
#ifdef Q_OS_ANDROID
    // Light or dark as the phone is set; a desktop takes the style's own variable, or light.
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_MATERIAL_THEME"))
        qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "System");
#endif

    QuorvexAndroidPhone phone;
#ifndef Q_OS_ANDROID
    if (fontScale > 0)
        phone.setFontScale(fontScale);
#endif
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{QStringLiteral("application"), QVariant::fromValue(&phone)}});
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    return app.exec();
}
