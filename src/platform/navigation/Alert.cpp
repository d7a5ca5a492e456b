/*
 * Passes a message to the application object; without one nothing is shown.
 */
#include "Alert.h"

#include "TabbedApplication.h"

void Alert::show(const QString &message, const QString &title)
{
    if (TabbedApplication *application = TabbedApplication::instance())
        application->showAlert(message, title);
}
