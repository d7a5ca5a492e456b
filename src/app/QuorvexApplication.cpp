/*
 * Sets up the conference app for Quorvex: the constructor hands its base class the splash
 * pictures, the packaged feed, the request for newer data and the conference definition.
 */
#include "QuorvexApplication.h"

#include "HttpRequest.h"
#include "QuorvexConference.h"
#include "QuorvexConfig.h"

QuorvexApplication::QuorvexApplication(QObject *parent) : ConferenceTabs(parent)
{
    setSplashScreenScaleMode(QStringLiteral("zoom"));
    setSplashScreenPortraitImage(QUrl(QStringLiteral("qrc:/branding/splash-portrait.png")));
    setSplashScreenLandscapeImage(QUrl(QStringLiteral("qrc:/branding/splash-landscape.png")));

    setInitialDataFile(embeddedFeedPath());
    // The macro must expand to a string literal, as QStringLiteral puts a prefix on it.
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
