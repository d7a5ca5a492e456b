#pragma once

#include <QObject>

// The screen's density class in dots per inch (120, 160, 240, 320, 480 or 640), by which
// records and images pick their pictures. The application object hands its own class down
// here for as long as it exists; before and after it, the default counts.
class ScreenDensity : public QObject
{
    Q_OBJECT

public:
    static int current();
    static void setDefault(int dpi);
    // The application object's class, from its making to its end.
    static void setApplicationClass(int dpi);
    static void clearApplicationClass();

    // Announces every change of current(); made on first use, on the thread using it.
    static ScreenDensity *notifier();

Q_SIGNALS:
    void changed();

private:
    using QObject::QObject;
    static void announce(int before);
};
