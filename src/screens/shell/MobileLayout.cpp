#include "MobileLayout.h"

#include "MultiDensityImage.h"
#include "ScheduleView.h"
#include "SessionsView.h"
#include "SpeakersView.h"
#include "ViewNavigator.h"

namespace {

MultiDensityImage *tabIcon(const char *name)
{
    return new MultiDensityImage(
        QStringLiteral("qrc:/assets/icons/%1%2x%2.png").arg(QLatin1String(name), QStringLiteral("%1")),
        {24, 48, 64});
}

QVariant item(QObject *object)
{
    return QVariant::fromValue(object);
}

} // namespace

MobileLayout::MobileLayout(QObject *parent)
    : CommonApplication(parent), m_calendar(tabIcon("calendar")),
      m_session(tabIcon("sessions")), m_speaker(tabIcon("speakers")),
      m_twitter(tabIcon("twitter"))
{
    setAboutView(QStringLiteral("AboutView"));

    // A first screen takes the collections as they are whenever it is made: when its tab is
    // first shown, and when it is uncovered again.
    m_secheduleView = new ViewNavigator(tr("Schedule"), m_calendar, QStringLiteral("ScheduleView"),
                                        [this] { return item(schedule()); });
    m_sessionsView = new ViewNavigator(tr("Sessions"), m_session, QStringLiteral("SessionsView"),
                                       [this] { return item(sessions()); });
    m_speakersView = new ViewNavigator(tr("Speakers"), m_speaker, QStringLiteral("SpeakersView"),
                                       [this] { return item(speakers()); });
    m_twitterView = new ViewNavigator(tr("Tweets"), m_twitter, QStringLiteral("TwitterView"),
                                      [this] { return QVariant(m_firstTweets); });
    setNavigators({m_secheduleView, m_sessionsView, m_speakersView, m_twitterView});
}

void MobileLayout::updateViewData()
{
    for (ViewNavigator *navigator : navigators()) {
        // On a wide window the tab's first screen is on show beside the active one, and is
        // handed its new collection too.
        for (View *view : {navigator->sideView(), navigator->activeView()}) {
            if (!view)
                continue;
            if (qobject_cast<ScheduleView *>(view))
                view->setViewData(item(schedule()));
            else if (qobject_cast<SessionsView *>(view))
                view->setViewData(item(sessions()));
            else if (qobject_cast<SpeakersView *>(view))
                view->setViewData(item(speakers()));
            view->redraw();
        }
    }
}
