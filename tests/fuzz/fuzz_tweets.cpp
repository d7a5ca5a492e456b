// Any bytes as a tweet search reply: reading never fails, and what it keeps stays within
// what the feed shows (a number of tweets, texts of a bounded length, web pictures only).

#include "HTML.h"
#include "TweetFeed.h"

#include <QByteArray>
#include <QUrl>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QVariantList> tweets = TweetFeed::readTweets(reply);
    if (!tweets)
        return 0;
    if (tweets->size() > TweetFeed::maxTweets)
        std::abort();
    for (const QVariant &tweet : *tweets) {
        const QVariantMap fields = tweet.toMap();
        const QString text = fields.value(QStringLiteral("text")).toString();
        const QString author = fields.value(QStringLiteral("from_user")).toString();
        const QString picture = fields.value(QStringLiteral("profile_image_url")).toString();
        if (text.size() > TweetFeed::maxTextLength || author.size() > TweetFeed::maxTermLength)
            std::abort();
        if (!picture.isEmpty() && !picture.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
            std::abort();
        HTML::stripTags(text);
        TweetFeed::searchAddress(QUrl(QStringLiteral("https://search.example")), author);
    }
    return 0;
}
