#pragma once

#include "View.h"

// The Tweets tab's first screen: the tweets for a search term.
class TwitterView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TwitterView(QQuickItem *parent = nullptr);
};
