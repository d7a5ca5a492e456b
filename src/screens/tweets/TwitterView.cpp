#include "TwitterView.h"

#include "Alert.h"
#include "CommonApplication.h"
#include "HTML.h"
#include "HttpRequest.h"
#include "ListCollection.h"
#include "Mobile.h"
#include "MultiDensityImage.h"
#include "QuorvexConfig.h"
#include "SharedStore.h"
#include "ViewNavigator.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {

// The application's service, or the app's own where there is no application.
CommonApplication::TweetSearch searchOf(QObject *application)
{
    if (const auto *app = qobject_cast<CommonApplication *>(application))
        return app->tweetSearch();
    return {QUrl(QStringLiteral(QUORVEX_TWITTER_URL))};
}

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

TwitterView::TwitterView(QQuickItem *parent)
    : View(parent), m_info(new MultiDensityImage(
                        QStringLiteral("qrc:/assets/icons/info-white%1x%1.png"), {24, 48}, this)),
      m_timer(new QTimer(this))
{
    setTitle(tr("Tweets"));
    connect(this, &View::viewActivate, this, &TwitterView::getTweets);
    connect(this, &View::viewDeactivate, this, &TwitterView::removeTimer);
    connect(this, &View::navigatorChanged, this, &TwitterView::followNavigator);
}

void TwitterView::componentComplete()
{
    View::componentComplete();
    // The navigator hands the screen its application between construction and here.
    m_timer->setInterval(searchOf(application()).interval);
    if (auto *app = qobject_cast<CommonApplication *>(application()))
        connect(app, &CommonApplication::aboutTwitterViewChanged, this,
                &TwitterView::hasAboutTwitterChanged);
}

TwitterView::~TwitterView()
{
    // Rows may still be bound to the list for a moment after the screen goes.
    if (m_tweets)
        SharedStore::releaseLater(std::move(m_tweets));
}

bool TwitterView::canGoBack() const
{
    // Beside an open screen the first one has nothing to go back from.
    return navigator() && navigator()->length() > 1 && navigator()->sideView() != this;
}

bool TwitterView::hasAboutTwitter() const
{
    const auto *app = qobject_cast<CommonApplication *>(application());
    return app && !app->aboutTwitterView().isEmpty();
}

void TwitterView::followNavigator()
{
    disconnect(m_navigatorLength);
    disconnect(m_navigatorSide);
    if (navigator()) {
        m_navigatorLength = connect(navigator(), &ViewNavigator::lengthChanged, this,
                                    &TwitterView::canGoBackChanged);
        m_navigatorSide = connect(navigator(), &ViewNavigator::sideViewChanged, this,
                                  &TwitterView::canGoBackChanged);
    }
    Q_EMIT canGoBackChanged();
}

void TwitterView::getTweets()
{
    // Anything but a text (a tapped tweet without an author, say) reads as no term.
    const QVariant data = viewData();
    const QString term = data.metaType() == QMetaType::fromType<QString>()
        ? data.toString().left(maxTermLength)
        : QString();
    if (m_twitterHandle != term) {
        m_twitterHandle = term;
        Q_EMIT twitterHandleChanged();
        Q_EMIT emptyTextChanged();
    }
    setTitle(term.startsWith(u'@') ? tr("%1's tweets").arg(term) : tr("%1 tweets").arg(term));

    if (!Mobile::hasConnection()) {
        m_unavailable = true;
        Q_EMIT emptyTextChanged();
        Alert::show(tr("You need an internet connection to view tweets."),
                    tr("No Internet Connection"));
        return;
    }
    searchTweet();
    if (!m_tick)
        m_tick = connect(m_timer, &QTimer::timeout, this, &TwitterView::onTimer);
    // A timer that already runs keeps the cadence of its first start.
    if (!m_timer->isActive())
        m_timer->start();
}

void TwitterView::removeTimer()
{
    disconnect(m_tick);
    m_tick = {};
}

void TwitterView::onTimer()
{
    searchTweet();
}

void TwitterView::searchTweet()
{
    // Each search has a request of its own, never cancelled: its reply still counts when the
    // screen has been left, and its failure is still told. It lives until it is answered.
    const CommonApplication::TweetSearch search = searchOf(application());
    auto *request = new HttpRequest(searchAddress(search.address, m_twitterHandle),
                                    HttpRequest::Format::Json, QCoreApplication::instance());
    request->setTimeout(search.deadline);
    request->setDeadline(search.deadline);
    request->setMaxBodySize(maxReplySize);
    ++m_searching;
    Q_EMIT emptyTextChanged();
    connect(request, &HttpRequest::result, this,
            [this](const HttpResult &result) { decodeTweets(result.body); });
    connect(request, &HttpRequest::fault, this, &TwitterView::searchFailed);
    connect(request, &HttpRequest::fault, request, &TwitterView::twitterFail);
    connect(request, &HttpRequest::result, request, &QObject::deleteLater);
    connect(request, &HttpRequest::fault, request, &QObject::deleteLater);
    request->send();
}

void TwitterView::decodeTweets(const QByteArray &reply)
{
    // Up to 2 MB of JSON, however it is built, never holds the window up. The screen may be
    // gone when the reading ends: its tweets are then dropped.
    // The application object outlives the pool's threads, so it takes what they post.
    const quint64 ticket = ++m_replies;
    QObject *const home = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([reply, ticket, home, view = QPointer(this),
                                          hook = searchOf(application()).beforeReading] {
        if (hook)
            hook(reply);
        std::optional<QVariantList> tweets = readTweets(reply);
        QMetaObject::invokeMethod(
            home,
            [view, ticket, tweets = std::move(tweets)]() mutable {
                if (view)
                    view->takeTweets(ticket, std::move(tweets));
            },
            Qt::QueuedConnection);
    });
}

void TwitterView::takeTweets(quint64 reply, std::optional<QVariantList> tweets)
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

void TwitterView::searchFailed()
{
    --m_searching;
    m_unavailable = true;
    Q_EMIT emptyTextChanged();
}

QString TwitterView::emptyText() const
{
    if (m_tweets && m_tweets->length() > 0)
        return {};
    // A reply that had no tweets says so until another brings some, refreshes included.
    if (m_tweets)
        return m_twitterHandle.isEmpty() ? tr("No tweets")
                                         : tr("No tweets for %1").arg(m_twitterHandle);
    if (m_searching > 0)
        return tr("Loading tweets…");
    return m_unavailable ? tr("Tweets could not be loaded") : QString();
}

void TwitterView::setTweets(std::shared_ptr<ListCollection> tweets)
{
    std::shared_ptr<ListCollection> previous = std::exchange(m_tweets, std::move(tweets));
    Q_EMIT tweetsChanged();
    Q_EMIT emptyTextChanged();
    if (previous)
        SharedStore::releaseLater(std::move(previous));
}

void TwitterView::twitterFail(const HttpFault &)
{
    Alert::show(tr("Twitter is not currently working. No tweets can be displayed."),
                tr("Fail Whale Sighted!"));
}

void TwitterView::changeTwitter(const QString &handle)
{
    // A tweet without an author has no feed to open.
    if (handle.isEmpty() || !navigator())
        return;
    navigator()->pushView(QStringLiteral("TwitterView"), handle, this);
}

void TwitterView::showAboutTwitter()
{
    const auto *app = qobject_cast<CommonApplication *>(application());
    if (navigator() && app && !app->aboutTwitterView().isEmpty())
        navigator()->pushView(app->aboutTwitterView(), {}, this);
}

void TwitterView::goBack()
{
    if (navigator())
        navigator()->popView();
}

QString TwitterView::stripHTML(const QVariant &tweet) const
{
    const QVariantMap members = tweet.toMap();
    if (const auto shown = members.constFind(QStringLiteral("message")); shown != members.cend())
        return shown->toString();
    return messageOf(members.value(QStringLiteral("text")).toString());
}

QString TwitterView::messageOf(const QString &text)
{
    return HTML::stripTags(text).trimmed();
}

std::optional<QVariantList> TwitterView::readTweets(const QByteArray &reply)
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

QUrl TwitterView::searchAddress(const QUrl &service, const QString &term)
{
    // "@" may stand in a query value as it is; everything that could end the value, start
    // another key or the fragment, or read as an encoding is escaped.
    QUrl address = service;
    address.setPath(QStringLiteral("/search.json"));
    address.setQuery(QStringLiteral("q=")
                     + QString::fromLatin1(QUrl::toPercentEncoding(term, "@")));
    return address;
}
