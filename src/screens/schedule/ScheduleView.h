#pragma once

#include "View.h"

class Conference;
class MultiDensityImage;
class SessionEvent;

// The Schedule tab's first screen: one conference day at a time.
class ScheduleView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("Conference.h")
    Q_MOC_INCLUDE("MultiDensityImage.h")
    QML_ELEMENT
    Q_PROPERTY(MultiDensityImage *info READ info CONSTANT FINAL)
    // Handed by the application: the conference whose days the screen pages through, and
    // the screen the info button opens.
    Q_PROPERTY(Conference *conference READ conference WRITE setConference NOTIFY conferenceChanged FINAL)
    Q_PROPERTY(QString aboutView READ aboutView WRITE setAboutView NOTIFY aboutViewChanged FINAL)

public:
    explicit ScheduleView(QQuickItem *parent = nullptr);

    MultiDensityImage *info() const { return m_info; }
    Conference *conference() const { return m_conference; }
    void setConference(Conference *conference);
    QString aboutView() const { return m_aboutView; }
    void setAboutView(const QString &viewClass);

    void changeSession(const SessionEvent &event);
    Q_INVOKABLE void gotoAbout();

Q_SIGNALS:
    void conferenceChanged();
    void aboutViewChanged();

private:
    MultiDensityImage *m_info;
    Conference *m_conference = nullptr;
    QString m_aboutView;
};
