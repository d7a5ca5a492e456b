#pragma once

#include "QuickItems.h"
#include "SearchDisplay.h"
#include "TabbedApplication.h"

// Settled and drawn, and no tab left to prepare: what a watch of the window at rest needs,
// since preparing a tab wakes the app and may draw.
inline bool waitUntilAtRest(const TabbedApplication &app, QQuickWindow *window)
{
    return QTest::qWaitFor([&app] { return !app.preparingTabs(); }, settleDeadline)
        && waitUntilDrawn(window);
}

// Waits until the search list on view has been searched for text, shows the outcome and
// has settled: a search runs after the key that asked for it, not within it.
inline bool waitUntilSearched(const QObject *view, const QString &text, QQuickWindow *window)
{
    const auto *display = view ? view->findChild<SearchDisplay *>() : nullptr;
    return display
        && QTest::qWaitFor(
               [display, &text] { return display->searchFor() == text && !display->searching(); },
               settleDeadline)
        && waitUntilSettled(window);
}
