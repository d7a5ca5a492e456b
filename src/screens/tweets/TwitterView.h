#pragma once

#include "View.h"

#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class ListCollection;
class MultiDensityImage;
class QTimer;
struct HttpFault;

// The tweets for one search term or handle, fetched at once whenever the screen is shown
// and again on every tick of its timer while it stays shown.
class TwitterView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("ListCollection.h")
    Q_MOC_INCLUDE("MultiDensityImage.h")
    QML_ELEMENT
    Q_PROPERTY(QString twitterHandle READ twitterHandle NOTIFY twitterHandleChanged FINAL)
    // Empty until the first usable reply; then replaced whole by each one.
    Q_PROPERTY(ListCollection *tweets READ tweets NOTIFY tweetsChanged FINAL)
    Q_PROPERTY(MultiDensityImage *info READ info CONSTANT FINAL)
    // The first screen of a tab has nowhere to go back to.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged FINAL)
    // Whether the application names a screen for the info button to open.
    Q_PROPERTY(bool hasAboutTwitter READ hasAboutTwitter NOTIFY hasAboutTwitterChanged FINAL)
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

    explicit TwitterView(QQuickItem *parent = nullptr);
    ~TwitterView() override;

    void componentComplete() override;

    QString twitterHandle() const { return m_twitterHandle; }
    ListCollection *tweets() const { return m_tweets.get(); }
    MultiDensityImage *info() const { return m_info; }
    QTimer *timer() const { return m_timer; }
    bool canGoBack() const;
    bool hasAboutTwitter() const;
    QString emptyText() const;

    void getTweets();
    void removeTimer();
    void onTimer();
    void searchTweet();
    // Reads the reply on a pooled thread; only the finished list is made on this one.
    void decodeTweets(const QByteArray &reply);
    static void twitterFail(const HttpFault &fault);
    Q_INVOKABLE void changeTwitter(const QString &handle);
    Q_INVOKABLE void showAboutTwitter();
    Q_INVOKABLE void goBack();
    // The tweet's text as its row shows it: stripped of markup, without blanks around it.
    Q_INVOKABLE QString stripHTML(const QVariant &tweet) const;

    // The tweets of a reply, each a map of "from_user", "profile_image_url" and "text"
    // (texts, empty when the reply has none) and the "message" its row shows; a tweet with
    // neither an author nor a text is left out. Nothing when the reply is not JSON. Safe on
    // any thread.
    static std::optional<QVariantList> readTweets(const QByteArray &reply);
    // The search request for term at the service's scheme and host: the term is one query
    // value, whatever it holds.
    static QUrl searchAddress(const QUrl &service, const QString &term);

Q_SIGNALS:
    void twitterHandleChanged();
    void tweetsChanged();
    void canGoBackChanged();
    void hasAboutTwitterChanged();
    void emptyTextChanged();

private:
    static QString messageOf(const QString &text);
    void setTweets(std::shared_ptr<ListCollection> tweets);
    void followNavigator();
    void searchFailed();
    void takeTweets(quint64 reply, std::optional<QVariantList> tweets);

    QString m_twitterHandle;
    std::shared_ptr<ListCollection> m_tweets;
    MultiDensityImage *m_info;
    QTimer *m_timer;
    QMetaObject::Connection m_tick;
    QMetaObject::Connection m_navigatorLength;
    QMetaObject::Connection m_navigatorSide;
    int m_searching = 0;
    // Replies arrived so far: only the last one's tweets are shown, however long the
    // reading of an earlier one takes.
    quint64 m_replies = 0;
    // The last search, or the lack of a connection, gave nothing that could be shown.
    bool m_unavailable = false;
};
