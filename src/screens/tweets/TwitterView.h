#pragma once

#include "TweetSearch.h"
#include "View.h"

#include <QVariant>

class MultiDensityImage;
class TweetFeed;

// The tweets for one search term or handle: its feed asks at once whenever the screen is
// shown and again on every tick of its timer while it stays shown.
class TwitterView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    Q_MOC_INCLUDE("TweetFeed.h")
    QML_ELEMENT
    Q_PROPERTY(TweetFeed *feed READ feed CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *info READ info CONSTANT FINAL)
    // The first screen of a tab has nowhere to go back to.
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged FINAL)
    // Handed by the application: the screen the info button opens, none when empty.
    Q_PROPERTY(QString aboutTwitterView READ aboutTwitterView WRITE setAboutTwitterView NOTIFY hasAboutTwitterChanged FINAL)
    Q_PROPERTY(bool hasAboutTwitter READ hasAboutTwitter NOTIFY hasAboutTwitterChanged FINAL)
    // Handed by the application: the search service the feed asks.
    Q_PROPERTY(TweetSearch tweetSearch READ tweetSearch WRITE setTweetSearch FINAL)

public:
    explicit TwitterView(QQuickItem *parent = nullptr);
    ~TwitterView() override;

    TweetFeed *feed() const { return m_feed; }
    MultiDensityImage *info() const { return m_info; }
    bool canGoBack() const;
    QString aboutTwitterView() const { return m_aboutTwitterView; }
    void setAboutTwitterView(const QString &viewClass);
    bool hasAboutTwitter() const { return !m_aboutTwitterView.isEmpty(); }
    TweetSearch tweetSearch() const;
    void setTweetSearch(const TweetSearch &search);

    Q_INVOKABLE void changeTwitter(const QString &handle);
    Q_INVOKABLE void showAboutTwitter();
    Q_INVOKABLE void goBack();
    // The tweet's text as its row shows it: stripped of markup, without blanks around it.
    Q_INVOKABLE QString stripHTML(const QVariant &tweet) const;

Q_SIGNALS:
    void canGoBackChanged();
    void hasAboutTwitterChanged();

private:
    void show();
    void followNavigator();

    TweetFeed *m_feed;
    MultiDensityImage *m_info;
    QString m_aboutTwitterView;
    QMetaObject::Connection m_navigatorLength;
    QMetaObject::Connection m_navigatorSide;
};
