/*
 * Fills in the layout on construction: splash images, the packaged programme, a request for a
 * newer one, then the conference definition.
 */
#include "QuorvexAndroidPhone.h"

#include "Conference.h"
#include "HttpRequest.h"
#include "ListCollection.h"

#include <QFile>

QuorvexAndroidPhone::QuorvexAndroidPhone(QObject *parent) : MobileLayout(parent)
{
    setSplashScreenScaleMode(QStringLiteral("zoom"));
    setSplashScreenPortraitImage(QUrl(QStringLiteral("qrc:/branding/splash-portrait.png")));
    setSplashScreenLandscapeImage(QUrl(QStringLiteral("qrc:/branding/splash-landscape.png")));

    QFile feed(embeddedFeedPath());
    // If the resource cannot be opened, no initial data is set and the setup goes on.
    if (feed.open(QIODevice::ReadOnly))
        setInitialData(feed.readAll());
    setNewData(new HttpRequest(QUrl(QStringLiteral(QUORVEX_UPDATE_URL)), HttpRequest::Format::Xml));
    setConference(conferenceInfo());
}

Conference *QuorvexAndroidPhone::makeConferenceInfo(QObject *parent)
{
    auto *conference = new Conference(parent);
    // Dates, day names and day numbers match by position: 01/11/2012 is Thurs and 4.
    conference->setDates({QStringLiteral("01/11/2012"), QStringLiteral("02/11/2012")});
    conference->setDays(new ListCollection({QStringLiteral("Thurs"), QStringLiteral("Fri")}));
    conference->setDaynos({4, 5});
    return conference;
}

QString QuorvexAndroidPhone::embeddedFeedPath()
{
    return QStringLiteral(":/data/quorvex.xml");
}
