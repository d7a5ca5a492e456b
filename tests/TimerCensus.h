#pragma once

#include <QAbstractEventDispatcher>
#include <QAnimationDriver>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>

// Qt's table of hooks for object inspectors, exported by QtCore but declared only in its
// private headers.
Q_DECL_IMPORT extern quintptr qtHookData[];

// Every timer registered on the calling thread's event dispatcher, by the object it belongs
// to: Qt's own objects (network replies, caches, animation drivers) as much as the app's.
// It learns of every QObject through Qt's object hooks (the ones object inspectors use,
// exported by QtCore), so an instance must exist before the application object is built.
// A timer of any length shows here, however long a test watches.
class TimerCensus
{
public:
    struct Timer
    {
        QObject *object;
        int interval;
        QString description; // class, object name and parent classes, for the failure text
    };

    TimerCensus()
    {
        Q_ASSERT(!s_census);
        s_census = this;
        m_previousAdd = qtHookData[AddQObject];
        m_previousRemove = qtHookData[RemoveQObject];
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }
    ~TimerCensus()
    {
        qtHookData[AddQObject] = m_previousAdd;
        qtHookData[RemoveQObject] = m_previousRemove;
        s_census = nullptr;
    }
    TimerCensus(const TimerCensus &) = delete;
    TimerCensus &operator=(const TimerCensus &) = delete;

    // The timers of this thread, at this moment.
    QList<Timer> timers() const
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QList<Timer> found;
        if (!dispatcher)
            return found;
        // Held throughout: an object of another thread cannot finish its destruction while
        // it is looked up, and objects of this thread cannot come or go meanwhile.
        QMutexLocker lock(&m_mutex);
        for (QObject *object : m_objects) {
            const QList<QAbstractEventDispatcher::TimerInfo> registered
                = dispatcher->registeredTimers(object);
            for (const QAbstractEventDispatcher::TimerInfo &info : registered)
                found.append({object, info.interval, describe(object, info.interval)});
        }
        return found;
    }

    // Whether any animation of this thread runs, whichever of Qt's animation clocks drives
    // it (the threaded renderer brings one of its own).
    bool animating() const
    {
        QMutexLocker lock(&m_mutex);
        for (QObject *object : m_objects) {
            if (object->thread() == QThread::currentThread()
                && object->inherits("QAnimationDriver")
                && static_cast<const QAnimationDriver *>(object)->isRunning())
                return true;
        }
        return false;
    }

private:
    // The slots of Qt's hook table (qhooks_p.h), stable since Qt 5.4.
    enum { AddQObject = 3, RemoveQObject = 4 };

    static void added(QObject *object)
    {
        if (TimerCensus *census = s_census) {
            {
                QMutexLocker lock(&census->m_mutex);
                census->m_objects.insert(object);
            }
            if (auto previous = reinterpret_cast<void (*)(QObject *)>(census->m_previousAdd))
                previous(object);
        }
    }
    static void removed(QObject *object)
    {
        if (TimerCensus *census = s_census) {
            {
                QMutexLocker lock(&census->m_mutex);
                census->m_objects.remove(object);
            }
            if (auto previous = reinterpret_cast<void (*)(QObject *)>(census->m_previousRemove))
                previous(object);
        }
    }

    static QString describe(const QObject *object, int interval)
    {
        QStringList chain;
        for (const QObject *o = object; o; o = o->parent()) {
            QString part = QString::fromLatin1(o->metaObject()->className());
            if (!o->objectName().isEmpty())
                part += QStringLiteral(" \"") + o->objectName() + u'"';
            chain.append(part);
        }
        return u"%1 ms on %2"_qs.arg(interval).arg(chain.join(u" in "));
    }

    static inline TimerCensus *s_census = nullptr;
    mutable QMutex m_mutex;
    QSet<QObject *> m_objects;
    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
};
