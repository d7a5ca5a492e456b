#pragma once

#include "ConferenceTabs.h"

class Conference;

// The Quorvex conference itself: its days, its embedded programme and where a newer one is.
class QuorvexApplication : public ConferenceTabs
{
    Q_OBJECT

public:
    explicit QuorvexApplication(QObject *parent = nullptr);

    // A new copy of the conference definition on every call: two days, 1 and 2 November 2012.
    static Conference *makeConferenceInfo(QObject *parent = nullptr);
    // The programme packaged with the app.
    static QString embeddedFeedPath();

protected:
    Conference *conferenceInfo() const { return makeConferenceInfo(); }
};
