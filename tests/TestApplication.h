#pragma once

#include "HttpRequest.h"
#include "MobileLayout.h"
#include "QuorvexAndroidPhone.h"

// The application with an embedded feed and an update address of the test's choosing.
class TestApplication : public MobileLayout
{
public:
    TestApplication(const QString &embedded, const QUrl &updateUrl,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(500))
    {
        setInitialData(embedded.toUtf8());
        auto *request = new HttpRequest(updateUrl, HttpRequest::Format::Xml);
        request->setTimeout(timeout);
        setNewData(request);
        setConference(QuorvexAndroidPhone::makeConferenceInfo());
        setSplashScreenMinimumDisplayTime(0);
        // A taken update replaces every collection at once.
        connect(this, &CommonApplication::scheduleChanged, this, [this] { ++updates; });
    }

    int updates = 0;
};
