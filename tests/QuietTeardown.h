#pragma once

// Catches what is warned as a test's screens and application go in cleanup(): once a test
// function has returned, QTest::failOnWarning no longer turns a warning into a failure.
//
//     QuietTeardown teardown;
//     m_engine.reset();
//     m_app.reset();
//     QVERIFY2(teardown.warnings().isEmpty(), qPrintable(teardown.warnings().join(u'\n')));

#include <QCoreApplication>
#include <QStringList>

class QuietTeardown
{
public:
    QuietTeardown()
    {
        seen().clear();
        s_previous = qInstallMessageHandler(&QuietTeardown::collect);
    }
    ~QuietTeardown() { qInstallMessageHandler(s_previous); }
    QuietTeardown(const QuietTeardown &) = delete;
    QuietTeardown &operator=(const QuietTeardown &) = delete;

    // Every warning since this was made, once the deletions still posted have run.
    QStringList warnings() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return seen();
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            seen().append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static QStringList &seen()
    {
        static QStringList warnings;
        return warnings;
    }
    static inline QtMessageHandler s_previous = nullptr;
};
