#include "QuorvexApplication.h"

#include "HttpRequest.h"
#include "QuorvexConference.h"
#include "QuorvexConfig.h"

#include <QFile>

QuorvexApplication::QuorvexApplication(QObject *parent) : ConferenceTabs(parent)
{
    setSplashScreenScaleMode(QStringLiteral("zoom"));
    setSplashScreenPortraitImage(QUrl(QStringLiteral("qrc:/branding/splash-portrait.png")));
    setSplashScreenLandscapeImage(QUrl(QStringLiteral("qrc:/branding/splash-landscape.png")));

    QFile feed(embeddedFeedPath());
    if (feed.open(QIODevice::ReadOnly))
        setInitialData(feed.readAll());
    setNewData(new HttpRequest(QUrl(QStringLiteral(QUORVEX_UPDATE_URL)), HttpRequest::Format::Xml));
    setConference(conferenceInfo());
}

Conference *QuorvexApplication::makeConferenceInfo(QObject *parent)
{
    return QuorvexConference::make(parent);
}

QString QuorvexApplication::embeddedFeedPath()
{
    return QuorvexConference::embeddedFeedPath();
}
