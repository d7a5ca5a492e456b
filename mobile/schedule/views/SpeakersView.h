#pragma once

#include "View.h"

// The Speakers tab's first screen: every speaker, by name.
class SpeakersView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SpeakersView(QQuickItem *parent = nullptr);
};
