#pragma once

#include "View.h"

class MultiDensityImage;
class SessionEvent;

// The Schedule tab's first screen: one conference day at a time.
class ScheduleView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    QML_ELEMENT
    Q_PROPERTY(MultiDensityImage *info READ info CONSTANT FINAL)

public:
    explicit ScheduleView(QQuickItem *parent = nullptr);

    MultiDensityImage *info() const { return m_info; }

    void changeSession(const SessionEvent &event);
    Q_INVOKABLE void gotoAbout();

private:
    MultiDensityImage *m_info;
};
