#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QUrl>

#include <chrono>
#include <functional>

// The tweet search service a tweet feed asks, and how: its scheme and host, how often a
// feed on show asks again and how long one search may take.
struct TweetSearch
{
    TweetSearch(QUrl address = {},
                std::chrono::milliseconds interval = std::chrono::milliseconds(60000))
        : address(std::move(address)), interval(interval)
    {
    }

    QUrl address;
    std::chrono::milliseconds interval;
    std::chrono::milliseconds deadline{30000};
    // Given each reply on the reading thread before it is read; for tests.
    std::function<void(const QByteArray &reply)> beforeReading;
};
Q_DECLARE_METATYPE(TweetSearch)
