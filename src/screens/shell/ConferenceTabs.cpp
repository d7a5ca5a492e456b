#include "ConferenceTabs.h"

#include "MultiDensityImage.h"
#include "ViewNavigator.h"

namespace {

MultiDensityImage *tabIcon(const char *name)
{
    return new MultiDensityImage(
        QStringLiteral("qrc:/assets/icons/%1%2x%2.png").arg(QLatin1String(name), QStringLiteral("%1")),
        {24, 48, 64});
}

} // namespace

ConferenceTabs::ConferenceTabs(QObject *parent)
    : ProgrammeApplication(parent), m_calendar(tabIcon("calendar")),
      m_session(tabIcon("sessions")), m_speaker(tabIcon("speakers")),
      m_twitter(tabIcon("twitter"))
{
    setAboutView(QStringLiteral("AboutView"));

    // A tab's first screen shows the application's collection; a refresh reaches it on show,
    // and a first screen made later takes the collection as it is then.
    m_scheduleTab = new ViewNavigator(tr("Schedule"), m_calendar, QStringLiteral("ScheduleView"),
                                        this, "schedule");
    m_sessionsView = new ViewNavigator(tr("Sessions"), m_session, QStringLiteral("SessionsView"),
                                       this, "sessions");
    m_speakersView = new ViewNavigator(tr("Speakers"), m_speaker, QStringLiteral("SpeakersView"),
                                       this, "speakers");
    m_twitterView = new ViewNavigator(tr("Tweets"), m_twitter, QStringLiteral("TwitterView"),
                                      this, "firstTweets");
    setNavigators({m_scheduleTab, m_sessionsView, m_speakersView, m_twitterView});
}
