#pragma once

#include "HttpRequest.h"
#include "ConferenceTabs.h"
#include "QuorvexApplication.h"

// The application with an embedded feed and an update address of the test's choosing.
class TestApplication : public ConferenceTabs
{
public:
    TestApplication(const QString &embedded, const QUrl &updateUrl,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(500))
    {
        setInitialData(embedded.toUtf8());
        auto *request = new HttpRequest(updateUrl, HttpRequest::Format::Xml);
        request->setTimeout(timeout);
        setNewData(request);
        setConference(QuorvexApplication::makeConferenceInfo());
        setSplashScreenMinimumDisplayTime(0);
        // A taken update replaces every collection at once.
        connect(this, &ProgrammeApplication::scheduleChanged, this, [this] { ++updates; });
    }
    // The same with the embedded feed read from a file, as the app reads its resource.
    struct File
    {
        QString path;
    };
    TestApplication(const File &embedded, const QUrl &updateUrl)
        : TestApplication(QString(), updateUrl)
    {
        setInitialDataFile(embedded.path);
    }

    // Calls made by the base constructor are not counted, since virtual dispatch reaches the
    // override only afterwards.
    int updates = 0;
};
