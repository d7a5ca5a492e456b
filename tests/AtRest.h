#pragma once

#include "QuickItems.h"
#include "TabbedApplication.h"

// Settled and drawn, and no tab left to prepare: what a watch of the window at rest needs,
// since preparing a tab wakes the app and may draw.
inline bool waitUntilAtRest(const TabbedApplication &app, QQuickWindow *window)
{
    return QTest::qWaitFor([&app] { return !app.preparingTabs(); }, settleDeadline)
        && waitUntilDrawn(window);
}
