#pragma once

#include "Alert.h"
#include "AppWindow.h"
#include "FixedNetwork.h"
#include "HeldReply.h"
#include "ListCollection.h"
#include "QuickItems.h"
#include "Scheduled.h"
#include "Session.h"
#include "SessionView.h"
#include "SlotsView.h"
#include "SpeakerView.h"
#include "ViewNavigator.h"

#include <QTest>

// Every screen of the detail-screens programme, opened as a user opens it, for the tests
// that read each screen whole (names and contrast, the screen reader's walk).

inline Session *sessionTitled(AppWindow &app, const QString &title)
{
    for (int i = 0; i < app.app->schedule()->length(); ++i) {
        auto *slot = qobject_cast<Scheduled *>(app.app->schedule()->at(i).value<QObject *>());
        if (slot && slot->session() && slot->session()->title() == title)
            return slot->session();
    }
    return nullptr;
}

// From the schedule on show: "schedule", "menu", "about", "alert", "session", "room",
// "stream", "speaker", "tweets" (answered from tweets), "changed" and "moved session"
// (after a newer programme moved the panel), or a tab ("tab1"…). Fails the test otherwise.
inline void openScreen(AppWindow &app, const QString &screen, HeldReply &tweets)
{
    ViewNavigator *schedule = app.app->scheduleTab();
    if (screen == u"schedule") {
    } else if (screen == u"menu") {
        QVERIFY(app.tap(QStringLiteral("menuButton")));
        QTRY_VERIFY(app.item(QStringLiteral("menuItem0")));
    } else if (screen == u"about") {
        QVERIFY(app.tap(QStringLiteral("infoButton")));
        QTRY_VERIFY(app.item(QStringLiteral("conferenceLogo")));
    } else if (screen == u"alert") {
        Alert::show(QStringLiteral("Unable to check if new schedule information is "
                                   "available. Schedule may be out of date."),
                    QStringLiteral("Schedule may be out of date"));
        QTRY_VERIFY(app.item(QStringLiteral("alertOk")));
    } else if (screen == u"changed" || screen == u"moved session") {
        // As after a newer programme: the panel has moved, the signing is new.
        const QList<QPair<QString, Session::Change>> changes
            = {{u"Three-speaker panel"_qs, Session::Change::Moved},
               {u"Book signing"_qs, Session::Change::New}};
        for (const auto &[title, change] : changes) {
            Session *session = sessionTitled(app, title);
            QVERIFY2(session, qPrintable(title));
            session->setChange(change, u"Wednesday 09:00 AM in Room 9"_qs);
        }
        QTRY_VERIFY(app.item(QStringLiteral("changeBadge")));
        if (screen == u"moved session") {
            QVERIFY(app.tap(QStringLiteral("slot1")));
            QTRY_VERIFY(qobject_cast<SessionView *>(schedule->activeView()));
        }
    } else if (screen == u"session") {
        QVERIFY(app.tap(QStringLiteral("slot1"))); // the three-speaker panel
        QTRY_VERIFY(qobject_cast<SessionView *>(schedule->activeView()));
        QTRY_VERIFY(app.item(QStringLiteral("speakerButton2")));
    } else if (screen == u"room" || screen == u"stream") {
        QVERIFY(app.tap(QStringLiteral("slot1"))); // the three-speaker panel
        QTRY_VERIFY(qobject_cast<SessionView *>(schedule->activeView()));
        QVERIFY(app.tap(screen + u"Link"_qs));
        QTRY_VERIFY(qobject_cast<SlotsView *>(schedule->activeView()));
        QTRY_VERIFY(app.item(QStringLiteral("slot0")));
    } else if (screen == u"speaker") {
        QVERIFY(app.tap(QStringLiteral("slot1")));
        QVERIFY(app.tap(QStringLiteral("speakerButton0")));
        QTRY_VERIFY(qobject_cast<SpeakerView *>(schedule->activeView()));
    } else if (screen == u"tweets") {
        // Online only now, so that the start-up check stays quiet.
        FixedNetwork::online();
        app.app->setTweetSearch({tweets.url().adjusted(QUrl::RemovePath)});
        QVERIFY(app.tap(QStringLiteral("tab3")));
        QTRY_COMPARE(tweets.waiting(), 1);
        tweets.answer(fixture("two-tweets.json"));
        QTRY_VERIFY(app.item(QStringLiteral("tweet1")));
    } else if (screen.startsWith(u"tab")) {
        QVERIFY(app.tap(screen));
        QTRY_VERIFY(app.app->activeNavigator()->activeView());
    } else {
        QFAIL("no such screen");
    }
    QVERIFY(waitUntilSettled(app.window)); // slides and fades settle
}
