#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QtQuickTest/quicktest.h>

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

// How long a test waits for the window to do what it was asked: far past what the slowest
// machine takes, under load and the sanitizers, yet within a test function's time.
constexpr int settleDeadline = 2 * 60 * 1000;

// Whether object, or anything it holds or shows, is still on the move: an animation or a
// transition running (a slide, a fade, a menu opening), a list flicked or springing back,
// work put off to the next turn of the event loop.
inline bool isMoving(QObject *object, QSet<QObject *> &seen)
{
    if (!object || seen.contains(object))
        return false;
    seen.insert(object);
    if ((object->inherits("QQuickAbstractAnimation") || object->inherits("QQuickTransition"))
        && object->property("running").toBool())
        return true;
    if (object->inherits("QQuickFlickable") && object->property("moving").toBool())
        return true;
    // A timer of no interval puts work off to the next turn of the event loop.
    if (object->inherits("QQmlTimer") && object->property("running").toBool()
        && !object->property("repeat").toBool() && object->property("interval").toInt() == 0)
        return true;
    for (QObject *child : object->children()) {
        if (isMoving(child, seen))
            return true;
    }
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (isMoving(child, seen))
                return true;
        }
        // A popup's item is shown in the window's overlay; its transitions belong to the
        // popup itself.
        if (item->parent() && item->parent()->inherits("QQuickPopup")
            && isMoving(item->parent(), seen))
            return true;
    }
    return false;
}

// The window at rest: nothing on the move and no item waiting to be laid out.
inline bool isSettled(QQuickWindow *window)
{
    QSet<QObject *> seen;
    return !QQuickTest::qIsPolishScheduled(window) && !isMoving(window, seen);
}

// Waits until the window is at rest, what was posted to it handled first; false when it
// still is not after settleDeadline.
inline bool waitUntilSettled(QQuickWindow *window)
{
    QCoreApplication::processEvents();
    return QTest::qWaitFor([window] { return isSettled(window); }, settleDeadline);
}

// Waits until the window is at rest and has drawn what it shows: a frame asked for once
// nothing moves takes in whatever was still to be drawn, and after it a window at rest draws
// nothing more.
inline bool waitUntilDrawn(QQuickWindow *window)
{
    if (!waitUntilSettled(window))
        return false;
    QSignalSpy drawn(window, &QQuickWindow::frameSwapped);
    window->update();
    return drawn.wait(settleDeadline);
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
    if (!waitUntilSettled(window))
        return false;
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
    return window->grabWindow().save(QStringLiteral(QUORVEX_SCREENSHOTS "/") + name
                                     + QStringLiteral(".png"));
}
#endif
