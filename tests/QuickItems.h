#pragma once

#include <QAbstractEventDispatcher>
#include <QAnimationDriver>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSet>
#include <QString>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <atomic>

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
// transition running (a slide, a fade, a menu opening), a list flicked or springing back, a
// picture being read, work put off to the next turn of the event loop.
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
    // A picture still being read.
    if (object->inherits("QQuickImageBase")
        && object->property("status").toInt() == 2 /* Image.Loading */)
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

// Qt's clock for animations, ticking as Qt's own default one does, put in its place so
// that a test can tell whether any animation runs at all: a style's inner ones, and those
// of behaviours and lists, have no object to ask. A window drawn by the software renderer
// has Qt's default clock, which this one replaces; the other renderers bring a clock of
// their own, and the frames they ask for tell of their animations.
class AnimationClock : public QAnimationDriver
{
public:
    static bool animating(QQuickWindow *window)
    {
        const QSGRendererInterface *renderer = window->rendererInterface();
        if (!renderer || renderer->graphicsApi() != QSGRendererInterface::Software)
            return false;
        static AnimationClock *clock = [] {
            auto *made = new AnimationClock;
            made->install();
            return made;
        }();
        return clock->isRunning();
    }

    qint64 elapsed() const override { return m_since.elapsed(); }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_ticks.timerId())
            advance();
    }

private:
    AnimationClock()
    {
        m_since.start();
        connect(this, &QAnimationDriver::started, this,
                [this] { m_ticks.start(16, Qt::PreciseTimer, this); });
        connect(this, &QAnimationDriver::stopped, this, [this] { m_ticks.stop(); });
    }
    QBasicTimer m_ticks;
    QElapsedTimer m_since;
};

// The window at rest: nothing on the move, no object still in the making and no item
// waiting to be laid out.
inline bool isSettled(QQuickWindow *window)
{
    const QQmlEngine *engine = qmlEngine(window);
    const QQmlIncubationController *making = engine ? engine->incubationController() : nullptr;
    if (making && making->incubatingObjectCount() > 0)
        return false;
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

// Waits until the window is at rest and has drawn what it shows: no animation of any kind
// runs, the style's own included, no frame is asked for (one not yet drawn waits on a timer
// of the window's own), and a frame asked for then has been drawn, after any that was still
// on its way (the threaded renderer draws on a thread of its own).
inline bool waitUntilDrawn(QQuickWindow *window)
{
    const auto atRest = [window] {
        return isSettled(window) && !AnimationClock::animating(window)
            && QAbstractEventDispatcher::instance()->registeredTimers(window).isEmpty();
    };
    if (!waitUntilSettled(window) || !QTest::qWaitFor(atRest, settleDeadline))
        return false;
    std::atomic<int> swapped = 0;
    const QMetaObject::Connection counting = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&swapped] { ++swapped; },
        Qt::DirectConnection);
    window->update();
    const bool drawn = QTest::qWaitFor([&swapped] { return swapped > 0; }, settleDeadline);
    QObject::disconnect(counting);
    return drawn && QTest::qWaitFor(atRest, settleDeadline);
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
