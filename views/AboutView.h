#pragma once

#include "View.h"

// Credits and contacts of the conference.
class AboutView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit AboutView(QQuickItem *parent = nullptr);
};
