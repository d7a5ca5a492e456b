#pragma once

#include <QString>

// The modal alert: a title, a message and one "OK" button that closes it, centred over the
// whole app. Several can be up at once; they close one by one.
class Alert
{
public:
    Alert() = delete;

    static void show(const QString &message, const QString &title);
};
