#include "ScheduleView.h"

#include "MultiDensityImage.h"
#include "Session.h"
#include "SessionEvent.h"
#include "ViewNavigator.h"

ScheduleView::ScheduleView(QQuickItem *parent)
    : View(parent),
      m_info(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/info-white%1x%1.png"),
                                   {24, 48}, this))
{
    setTitle(tr("Schedule"));
    addEventListener(SessionEvent::CHANGE, [this](const Event &event) {
        changeSession(static_cast<const SessionEvent &>(event));
    });
}

void ScheduleView::changeSession(const SessionEvent &event)
{
    if (navigator())
        navigator()->pushView(QStringLiteral("SessionView"),
                              QVariant::fromValue<QObject *>(event.session()), this);
}

void ScheduleView::setConference(Conference *conference)
{
    if (m_conference == conference)
        return;
    m_conference = conference;
    Q_EMIT conferenceChanged();
}

void ScheduleView::setAboutView(const QString &viewClass)
{
    if (m_aboutView == viewClass)
        return;
    m_aboutView = viewClass;
    Q_EMIT aboutViewChanged();
}

void ScheduleView::gotoAbout()
{
    if (navigator())
        navigator()->pushView(m_aboutView, {}, this);
}
