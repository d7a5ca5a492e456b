/*
 * Defines the conference in code as three lists of equal length, one entry per day, and names the
 * Qt resource that holds its programme.
 */
#include "QuorvexConference.h"

#include "Conference.h"
#include "ListCollection.h"

Conference *QuorvexConference::make(QObject *parent)
{
    auto *conference = new Conference(parent);
    conference->setDates({QStringLiteral("01/11/2012"), QStringLiteral("02/11/2012")});
    conference->setDays(new ListCollection({QStringLiteral("Thurs"), QStringLiteral("Fri")}));
    conference->setDaynos({4, 5});
    return conference;
}

QString QuorvexConference::embeddedFeedPath()
{
    return QStringLiteral(":/data/quorvex.xml");
}
