#pragma once

#include "View.h"

// The Sessions tab's first screen: every talk, by title.
class SessionsView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SessionsView(QQuickItem *parent = nullptr);
};
