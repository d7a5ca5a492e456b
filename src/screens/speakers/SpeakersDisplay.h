#pragma once

#include "SearchDisplay.h"

// Every speaker, by name, with a search input that narrows the list as the user types.
// A tap on a row raises a bubbling "speakerChange" for the speaker in that row.
class SpeakersDisplay : public SearchDisplay
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ListCollection *speakers READ speakers WRITE setSpeakers NOTIFY speakersChanged FINAL)

public:
    explicit SpeakersDisplay(QQuickItem *parent = nullptr);

    ListCollection *speakers() const { return collection(); }
    void setSpeakers(ListCollection *speakers);

    Q_INVOKABLE void changeSpeaker(QObject *speaker);
    // The row's second line: the handle as the feed gives it, which is what the search
    // looks in, or nothing for a speaker without one.
    Q_INVOKABLE QString handle(QObject *speaker) const;

Q_SIGNALS:
    void speakersChanged();
};
