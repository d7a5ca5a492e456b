#include "QuorvexApplication.h"
#include "WarmUp.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <optional>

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

// The options Qt's own application object takes out of the command line (-platform,
// -style, ...): known here so that the line can be checked before there is a window.
void acceptQtOptions(QCommandLineParser &parser)
{
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
          "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "display", "style",
          "stylesheet", "session", "name", "qmljsdebugger"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "nograb", "dograb", "sync", "widgetcount"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The command line read without a display: help, or the usage for an option the app does
// not know or an argument it takes none of. Returns the exit code when the app is to end.
std::optional<int> checkCommandLine(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    acceptQtOptions(parser);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QString fault;
    if (!parser.parse(app.arguments()))
        fault = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        fault = QStringLiteral("the app takes no arguments, not \"%1\"")
                    .arg(parser.positionalArguments().first());
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "quorvex: %s\n\n%s", qPrintable(fault), qPrintable(parser.helpText()));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    return std::nullopt;
}
} // namespace

int main(int argc, char *argv[])
{
    // Help and usage need no window, so they are given where there is no display too.
    if (const std::optional<int> end = checkCommandLine(argc, argv))
        return *end;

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

    QuorvexApplication phone;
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
