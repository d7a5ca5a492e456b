/*
 * Opens the detail screen of a picked session: the constructor listens for the change event, and
 * the handler pushes the screen, or does nothing without a navigator.
 */
#include "SessionsView.h"

#include "Session.h"
#include "SessionEvent.h"
#include "ViewNavigator.h"

SessionsView::SessionsView(QQuickItem *parent) : View(parent)
{
    setTitle(tr("Sessions"));
    addEventListener(SessionEvent::CHANGE, [this](const Event &event) {
        sessionChange(static_cast<const SessionEvent &>(event));
    });
}

void SessionsView::sessionChange(const SessionEvent &event)
{
    if (navigator())
        navigator()->pushView(QStringLiteral("SessionView"),
                              QVariant::fromValue<QObject *>(event.session()), this);
}
