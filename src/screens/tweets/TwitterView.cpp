#include "TwitterView.h"

#include "MultiDensityImage.h"
#include "QuorvexConfig.h"
#include "TweetFeed.h"
#include "ViewNavigator.h"

TwitterView::TwitterView(QQuickItem *parent)
    : View(parent), m_feed(new TweetFeed(this)),
      m_info(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/info-white%1x%1.png"),
                                   {24, 48}, this))
{
    setTitle(tr("Tweets"));
    // The app's own service until the application hands the screen its own.
    m_feed->setSearch({QUrl(QStringLiteral(QUORVEX_TWITTER_URL))});
    connect(this, &View::viewActivate, this, &TwitterView::show);
    connect(this, &View::viewDeactivate, m_feed, &TweetFeed::stop);
    connect(this, &View::navigatorChanged, this, &TwitterView::followNavigator);
}

TwitterView::~TwitterView() = default;

TweetSearch TwitterView::tweetSearch() const
{
    return m_feed->search();
}

void TwitterView::setTweetSearch(const TweetSearch &search)
{
    m_feed->setSearch(search);
}

void TwitterView::setAboutTwitterView(const QString &viewClass)
{
    if (m_aboutTwitterView == viewClass)
        return;
    m_aboutTwitterView = viewClass;
    Q_EMIT hasAboutTwitterChanged();
}

bool TwitterView::canGoBack() const
{
    // Beside an open screen the first one has nothing to go back from.
    return navigator() && navigator()->length() > 1 && navigator()->sideView() != this;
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

void TwitterView::show()
{
    // Anything but a text (a tapped tweet without an author, say) reads as no term.
    const QVariant data = viewData();
    m_feed->setTerm(data.metaType() == QMetaType::fromType<QString>() ? data.toString()
                                                                      : QString());
    const QString term = m_feed->term();
    setTitle(term.startsWith(u'@') ? tr("%1's tweets").arg(term) : tr("%1 tweets").arg(term));
    m_feed->start();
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
    if (navigator() && !m_aboutTwitterView.isEmpty())
        navigator()->pushView(m_aboutTwitterView, {}, this);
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
    return TweetFeed::messageOf(members.value(QStringLiteral("text")).toString());
}
