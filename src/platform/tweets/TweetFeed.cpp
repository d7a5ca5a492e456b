#include "TweetFeed.h"

#include "Alert.h"
#include "HTML.h"
#include "HttpRequest.h"
#include "ListCollection.h"
#include "Mobile.h"
#include "SharedStore.h"

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

namespace {

QString textMember(const QJsonObject &tweet, QLatin1String name, qsizetype limit)
{
    const QJsonValue value = tweet.value(name);
    return value.isString() ? value.toString().left(limit) : QString();
}

// Only pictures from the web: an address from a reply must not make the app read its own
// files or resources.
QString pictureAddress(const QJsonObject &tweet)
{
    const QString address = textMember(tweet, QLatin1String("profile_image_url"), 2048);
    const QString scheme = QUrl(address).scheme().toLower();
    return scheme == u"http" || scheme == u"https" ? address : QString();
}

} // namespace

TweetFeed::TweetFeed(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(m_search.interval);
}

TweetFeed::~TweetFeed()
{
    // Rows may still be bound to the list for a moment after the feed goes.
    if (m_tweets)
        SharedStore::releaseLater(std::move(m_tweets));
}

void TweetFeed::setSearch(TweetSearch search)
{
    m_search = std::move(search);
    m_timer->setInterval(m_search.interval);
}

void TweetFeed::setTerm(const QString &term)
{
    const QString cut = term.left(maxTermLength);
    if (m_term == cut)
        return;
    m_term = cut;
    Q_EMIT termChanged();
    Q_EMIT emptyTextChanged();
}

void TweetFeed::start()
{
    if (!Mobile::hasConnection()) {
        m_unavailable = true;
        Q_EMIT emptyTextChanged();
        Alert::show(tr("You need an internet connection to view tweets."),
                    tr("No Internet Connection"));
        return;
    }
    searchTweets();
    if (!m_tick)
        m_tick = connect(m_timer, &QTimer::timeout, this, &TweetFeed::searchTweets);
    // A timer that already runs keeps the cadence of its first start.
    if (!m_timer->isActive())
        m_timer->start();
}

void TweetFeed::stop()
{
    disconnect(m_tick);
    m_tick = {};
}

void TweetFeed::searchTweets()
{
    // Each search has a request of its own, never cancelled: its reply still counts when the
    // feed has stopped, and its failure is still told. It lives until it is answered; the
    // feed, as the receiver, hears of it only while it exists.
    auto *request = new HttpRequest(searchAddress(m_search.address, m_term),
                                    HttpRequest::Format::Json, QCoreApplication::instance());
    request->setTimeout(m_search.deadline);
    request->setDeadline(m_search.deadline);
    request->setMaxBodySize(maxReplySize);
    ++m_searching;
    Q_EMIT emptyTextChanged();
    connect(request, &HttpRequest::result, this,
            [this](const HttpResult &result) { decodeTweets(result.body); });
    connect(request, &HttpRequest::fault, this, &TweetFeed::searchFailed);
    connect(request, &HttpRequest::fault, request, &TweetFeed::tellFailure);
    connect(request, &HttpRequest::result, request, &QObject::deleteLater);
    connect(request, &HttpRequest::fault, request, &QObject::deleteLater);
    request->send();
}

void TweetFeed::decodeTweets(const QByteArray &reply)
{
    // Up to 2 MB of JSON, however it is built, never holds the window up. The reading thread
    // touches only the promise; what it gives reaches this object through a watcher that
    // is its child, in its thread: once the feed is gone, so is the watcher, and the tweets
    // are dropped.
    const quint64 ticket = ++m_replies;
    using Tweets = std::optional<QVariantList>;
    auto promise = std::make_shared<QPromise<Tweets>>();
    auto *watcher = new QFutureWatcher<Tweets>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, ticket] {
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0)
            takeTweets(ticket, watcher->result());
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, reply, hook = m_search.beforeReading] {
        promise->start();
        if (hook)
            hook(reply);
        promise->addResult(readTweets(reply));
        promise->finish();
    });
}

void TweetFeed::takeTweets(quint64 reply, std::optional<QVariantList> tweets)
{
    --m_searching;
    // A reply that arrived later decides what the list shows.
    if (reply != m_replies) {
        Q_EMIT emptyTextChanged();
        return;
    }
    if (!tweets) {
        m_unavailable = true;
        Q_EMIT emptyTextChanged();
        return;
    }
    m_unavailable = false;
    setTweets(ListCollection::create(std::move(*tweets)));
}

void TweetFeed::searchFailed()
{
    --m_searching;
    m_unavailable = true;
    Q_EMIT emptyTextChanged();
}

void TweetFeed::tellFailure(const HttpFault &)
{
    Alert::show(tr("Twitter is not currently working. No tweets can be displayed."),
                tr("Fail Whale Sighted!"));
}

QString TweetFeed::emptyText() const
{
    if (m_tweets && m_tweets->length() > 0)
        return {};
    // A reply that had no tweets says so until another brings some, refreshes included.
    if (m_tweets)
        return m_term.isEmpty() ? tr("No tweets") : tr("No tweets for %1").arg(m_term);
    if (m_searching > 0)
        return tr("Loading tweets…");
    return m_unavailable ? tr("Tweets could not be loaded") : QString();
}

void TweetFeed::setTweets(std::shared_ptr<ListCollection> tweets)
{
    std::shared_ptr<ListCollection> previous = std::exchange(m_tweets, std::move(tweets));
    Q_EMIT tweetsChanged();
    Q_EMIT emptyTextChanged();
    if (previous)
        SharedStore::releaseLater(std::move(previous));
}

QString TweetFeed::messageOf(const QString &text)
{
    return HTML::stripTags(text).trimmed();
}

std::optional<QVariantList> TweetFeed::readTweets(const QByteArray &reply)
{
    // The reply is text: bytes that are no UTF-8 read as replacement characters, not as a
    // reply that is no JSON.
    const QByteArray bytes
        = QUtf8StringView(reply).isValidUtf8() ? reply : QString::fromUtf8(reply).toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // A bare value (a text, a number, true, false, null) is JSON too, though no document:
        // it has no results.
        const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &error);
        if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
            return std::nullopt;
        return QVariantList();
    }

    QVariantList tweets;
    const QJsonValue results = document.object().value(QLatin1String("results"));
    for (const QJsonValue value : results.toArray()) {
        if (tweets.size() == maxTweets)
            break;
        if (!value.isObject())
            continue;
        const QJsonObject tweet = value.toObject();
        const QString author = textMember(tweet, QLatin1String("from_user"), maxTermLength);
        const QString text = textMember(tweet, QLatin1String("text"), maxTextLength);
        // Stripped here, off the user-interface thread, rather than row by row as shown.
        QString message = messageOf(text);
        // Neither an author nor a word: a row would show nothing and open nothing.
        if (author.isEmpty() && message.isEmpty())
            continue;
        tweets.append(QVariantMap{
            {QStringLiteral("from_user"), author},
            {QStringLiteral("profile_image_url"), pictureAddress(tweet)},
            {QStringLiteral("text"), text},
            {QStringLiteral("message"), std::move(message)},
        });
    }
    return tweets;
}

QUrl TweetFeed::searchAddress(const QUrl &service, const QString &term)
{
    // "@" may stand in a query value as it is; everything that could end the value, start
    // another key or the fragment, or read as an encoding is escaped.
    QUrl address = service;
    address.setPath(QStringLiteral("/search.json"));
    address.setQuery(QStringLiteral("q=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(term, "@")));
    return address;
}
