#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

// What the UI tests share: their fixtures, the app's window, and its items found by object
// name.

inline QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QUORVEX_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first visible item of that name at or below root, depth first.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

inline QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// Loads the app's window into engine for application; null when it does not load.
inline QQuickWindow *loadWindow(QQmlApplicationEngine &engine, QObject *application)
{
    engine.setInitialProperties(
        {{QStringLiteral("application"), QVariant::fromValue<QObject *>(application)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    return engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
}

#ifdef QUORVEX_SCREENSHOTS
// Saves what the window shows, once slides and fades have settled, as NAME.png in the
// build's screenshots folder.
inline bool saveScreenshot(QQuickWindow *window, const QString &name)
{
    QTest::qWait(300);
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
    return window->grabWindow().save(QStringLiteral(QUORVEX_SCREENSHOTS "/") + name
                                     + QStringLiteral(".png"));
}
#endif
