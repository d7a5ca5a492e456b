#pragma once

#include <QString>

#include <memory>

// Hands a web or "mailto:" address to the phone's own handlers (browser, mail app). Tests
// put a recorder in its place.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // The address goes on exactly as given; whether a handler took it is not reported.
    virtual void open(const QString &address);

    static void openUrl(const QString &address) { current().open(address); }

    static UrlOpener &current();
    // nullptr restores the system's handlers.
    static void setCurrent(std::unique_ptr<UrlOpener> opener);
};
