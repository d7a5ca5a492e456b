#pragma once

#include <QString>

class Conference;
class QObject;

// The Quorvex conference's definition, for the app and for the tools that read its feed.
class QuorvexConference
{
public:
    QuorvexConference() = delete;

    // A new copy on every call: two days, 1 and 2 November 2012.
    static Conference *make(QObject *parent = nullptr);
    // The programme packaged with the app.
    static QString embeddedFeedPath();
};
