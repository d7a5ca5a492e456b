#pragma once

#include "View.h"

class SessionEvent;

// The Sessions tab's first screen: every talk, by title, searchable. A picked session
// opens its detail screen on this tab.
class SessionsView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SessionsView(QQuickItem *parent = nullptr);

    void sessionChange(const SessionEvent &event);
};
