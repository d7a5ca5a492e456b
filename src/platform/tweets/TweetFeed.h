#pragma once

#include "TweetSearch.h"

#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class ListCollection;
class QTimer;
struct HttpFault;

// The tweets for one search term, asked of the search service at once whenever the feed
// starts and again on every tick of its timer while it runs. Each search has a request of
// its own, never cancelled: its reply still counts after the feed has stopped, and its
// failure is still told. A reply is read on a pooled thread; what the reading gives is
// handed to the feed only while the feed exists.
class TweetFeed : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("ListCollection.h")
    QML_ELEMENT
    QML_UNCREATABLE("Made by the screen that shows it")
    Q_PROPERTY(QString term READ term NOTIFY termChanged FINAL)
    // Empty until the first usable reply; then replaced whole by each one.
    Q_PROPERTY(ListCollection *tweets READ tweets NOTIFY tweetsChanged FINAL)
    // The quiet line in the list's place while it has no tweets: that they are on their way,
    // that the search found none, or that none could be had. Empty while tweets show.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged FINAL)

public:
    // What one reply may put on screen: a search service that answers with megabytes of
    // tweets, or one tweet of megabytes, still gives a list a phone scrolls through.
    static constexpr int maxTweets = 100;
    static constexpr int maxTextLength = 1000;
    static constexpr int maxTermLength = 500;
    static constexpr qint64 maxReplySize = 2 * 1024 * 1024;

    explicit TweetFeed(QObject *parent = nullptr);
    ~TweetFeed() override;

    const TweetSearch &search() const { return m_search; }
    // Read as each search is made; the timer takes the interval when it next starts.
    void setSearch(TweetSearch search);
    QString term() const { return m_term; }
    // Anything longer is cut to maxTermLength.
    void setTerm(const QString &term);
    ListCollection *tweets() const { return m_tweets.get(); }
    QString emptyText() const;
    QTimer *timer() const { return m_timer; }

    // A search now, then one on every tick; without a connection, an alert instead.
    void start();
    // No more ticks; a running timer keeps its cadence for the next start.
    void stop();

    // The tweets of a reply, each a map of "from_user", "profile_image_url" and "text"
    // (texts, empty when the reply has none) and the "message" its row shows; a tweet with
    // neither an author nor a text is left out. Nothing when the reply is not JSON. Safe on
    // any thread.
    static std::optional<QVariantList> readTweets(const QByteArray &reply);
    // The search request for term at the service's scheme and host: the term is one query
    // value, whatever it holds.
    static QUrl searchAddress(const QUrl &service, const QString &term);
    // A tweet's text as its row shows it: stripped of markup, without blanks around it.
    static QString messageOf(const QString &text);

Q_SIGNALS:
    void termChanged();
    void tweetsChanged();
    void emptyTextChanged();

private:
    void searchTweets();
    void decodeTweets(const QByteArray &reply);
    void takeTweets(quint64 reply, std::optional<QVariantList> tweets);
    void searchFailed();
    static void tellFailure(const HttpFault &fault);
    void setTweets(std::shared_ptr<ListCollection> tweets);

    TweetSearch m_search;
    QString m_term;
    std::shared_ptr<ListCollection> m_tweets;
    QTimer *m_timer;
    QMetaObject::Connection m_tick;
    int m_searching = 0;
    // Replies arrived so far: only the last one's tweets are shown, however long the
    // reading of an earlier one takes.
    quint64 m_replies = 0;
    // The last search, or the lack of a connection, gave nothing that could be shown.
    bool m_unavailable = false;
};
