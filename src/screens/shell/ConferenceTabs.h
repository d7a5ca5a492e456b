/*
 * Builds the tabbed application from four navigators, each given an icon, the class name of its
 * first screen and the name of a property of this object that matches the data shown. The
 * constructor makes the icons first, because the navigators take them, and then registers the
 * navigators in tab order. Nothing is replaced afterwards, so the properties are constant and have
 * no change signal.
 */
#pragma once

#include "ProgrammeApplication.h"

class MultiDensityImage;
class ViewNavigator;

// The four tabs, Schedule, Sessions, Speakers and Tweets, each showing one of the
// application's collections (or the search term the Tweets tab opens with).
class ConferenceTabs : public ProgrammeApplication
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    Q_MOC_INCLUDE("ViewNavigator.h")
    QML_ELEMENT
    QML_UNCREATABLE("The application object is made by main()")
    Q_PROPERTY(ViewNavigator *scheduleTab READ scheduleTab CONSTANT FINAL)
    Q_PROPERTY(ViewNavigator *sessionsView READ sessionsView CONSTANT FINAL)
    Q_PROPERTY(ViewNavigator *speakersView READ speakersView CONSTANT FINAL)
    Q_PROPERTY(ViewNavigator *twitterView READ twitterView CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *calendar READ calendar CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *session READ session CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *speaker READ speaker CONSTANT FINAL)
    Q_PROPERTY(MultiDensityImage *twitter READ twitter CONSTANT FINAL)
    // The search term the Tweets tab opens with.
    Q_PROPERTY(QString firstTweets READ firstTweets CONSTANT FINAL)

public:
    explicit ConferenceTabs(QObject *parent = nullptr);

    ViewNavigator *scheduleTab() const { return m_scheduleTab; }
    ViewNavigator *sessionsView() const { return m_sessionsView; }
    ViewNavigator *speakersView() const { return m_speakersView; }
    ViewNavigator *twitterView() const { return m_twitterView; }
    MultiDensityImage *calendar() const { return m_calendar; }
    MultiDensityImage *session() const { return m_session; }
    MultiDensityImage *speaker() const { return m_speaker; }
    MultiDensityImage *twitter() const { return m_twitter; }
    QString firstTweets() const { return m_firstTweets; }

private:
    // The constructor gives the Tweets navigator the property's name, firstTweets, and not this
    // text, so the two names have to stay alike.
    QString m_firstTweets = QStringLiteral("qvxlive");
    MultiDensityImage *m_calendar;
    MultiDensityImage *m_session;
    MultiDensityImage *m_speaker;
    MultiDensityImage *m_twitter;
    // Assigned in the constructor's body, after the icons, so these hold no usable pointer while
    // the base class is being constructed.
    ViewNavigator *m_scheduleTab;
    ViewNavigator *m_sessionsView;
    ViewNavigator *m_speakersView;
    ViewNavigator *m_twitterView;
};
