/*
 * Turns what is tapped on the schedule tab into pushed screens: a picked session arrives as an
 * event and opens SessionView, and gotoAbout opens the view the application names.
 */
#include "ScheduleView.h"

#include "CommonApplication.h"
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
    // The cast is unchecked, so whatever is dispatched under this type must be a SessionEvent.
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

void ScheduleView::gotoAbout()
{
    const auto *app = qobject_cast<CommonApplication *>(application());
    if (navigator() && app)
        navigator()->pushView(app->aboutView(), {}, this);
}
