#pragma once

#include <QString>

#include <memory>

// Hands a web or "mailto:" address to the phone's own handlers (browser, mail app). Tests
// put a recorder in its place.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // The address goes on exactly as given. False when there is surely nothing to take it
    // (a desktop with no mail app set up); true does not promise that a handler opened it.
    virtual bool open(const QString &address);

    static bool openUrl(const QString &address) { return current().open(address); }

    static UrlOpener &current();
    // nullptr restores the system's handlers.
    static void setCurrent(std::unique_ptr<UrlOpener> opener);
};
