#pragma once

#include "View.h"

class SpeakerEvent;

// The Speakers tab's first screen: every speaker, by name, searchable. A picked speaker
// opens their detail screen on this tab.
class SpeakersView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SpeakersView(QQuickItem *parent = nullptr);

    void showSpeaker(const SpeakerEvent &event);
};
