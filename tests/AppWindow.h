#pragma once

#include "Clock.h"
#include "QuickItems.h"
#include "FixedNetwork.h"
#include "TestApplication.h"
#include "UrlOpener.h"

#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Takes the addresses the app hands to the phone's mail and web handlers.
class RecordingOpener : public UrlOpener
{
public:
    explicit RecordingOpener(QStringList *opened) : m_opened(opened) {}
    bool open(const QString &address) override
    {
        m_opened->append(address);
        return true;
    }

private:
    QStringList *m_opened;
};

// The app's real window on a test programme, offline, with its clock set by the test.
class AppWindow
{
public:
    AppWindow(const QDateTime &today, const char *feed, QSize size = QSize(360, 640),
              qreal fontScale = 1)
        : AppWindow(today, fixture(feed), size, fontScale)
    {
    }
    // The same on a programme made by the test.
    AppWindow(const QDateTime &today, const QByteArray &programme, QSize size = QSize(360, 640),
              qreal fontScale = 1)
    {
        Clock::setNow(today);
        FixedNetwork::install({});
        UrlOpener::setCurrent(std::make_unique<RecordingOpener>(&opened));
        app = std::make_unique<TestApplication>(QString::fromUtf8(programme), QUrl());
        app->setFontScale(fontScale);
        window = loadWindow(engine, app.get());
        if (window)
            window->resize(size);
    }
    ~AppWindow()
    {
        UrlOpener::setCurrent(nullptr);
        Clock::setNow({});
        NetworkInfo::setCurrent(nullptr);
    }

    QQuickItem *item(const QString &name) const
    {
        return window ? findItem(window->contentItem(), name) : nullptr;
    }

    void tapAt(QPointF scenePoint) const
    {
        QTest::mouseClick(window, Qt::LeftButton, {}, scenePoint.toPoint());
    }
    // Taps the middle of an item once the screen has settled.
    bool tap(const QString &name) const
    {
        QQuickItem *target = nullptr;
        if (!QTest::qWaitFor([&] { return (target = item(name)) != nullptr; }))
            return false;
        if (!waitUntilSettled(window))
            return false;
        tapAt(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
        return true;
    }

    bool screenshot(const QString &name) const { return saveScreenshot(window, name); }

    QStringList opened;
    std::unique_ptr<TestApplication> app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};
