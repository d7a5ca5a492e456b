#pragma once

#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "TabbedApplication.h"
#include "TweetSearch.h"

#include <QByteArray>
#include <QThreadPool>

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class Conference;
class HttpRequest;
struct HttpFault;
struct HttpResult;

// The schedule app's shell: the collections every screen shows, start-up, the one check
// for a newer programme and swiping between tabs.
class ProgrammeApplication : public TabbedApplication
{
    Q_OBJECT
    Q_MOC_INCLUDE("Conference.h")
    QML_ELEMENT
    QML_UNCREATABLE("The application object is made by main()")
    Q_PROPERTY(Conference *conference READ conference NOTIFY conferenceChanged FINAL)
    // Screen classes that some screens open.
    Q_PROPERTY(QString aboutView READ aboutView WRITE setAboutView NOTIFY aboutViewChanged FINAL)
    Q_PROPERTY(QString aboutTwitterView READ aboutTwitterView WRITE setAboutTwitterView NOTIFY aboutTwitterViewChanged FINAL)
    Q_PROPERTY(ListCollection *sessions READ sessions NOTIFY sessionsChanged FINAL)
    Q_PROPERTY(ListCollection *schedule READ schedule NOTIFY scheduleChanged FINAL)
    Q_PROPERTY(ListCollection *speakers READ speakers NOTIFY speakersChanged FINAL)

public:
    explicit ProgrammeApplication(QObject *parent = nullptr);
    ~ProgrammeApplication() override;

    Conference *conference() const { return m_conference; }
    QString aboutView() const { return m_aboutView; }
    void setAboutView(const QString &viewClass);
    QString aboutTwitterView() const { return m_aboutTwitterView; }
    void setAboutTwitterView(const QString &viewClass);
    ListCollection *sessions() const { return m_sessions.get(); }
    ListCollection *schedule() const { return m_schedule.get(); }
    ListCollection *speakers() const { return m_speakers.get(); }

    HttpRequest *updateRequest() const { return m_newData; }

    // The limits the update request gets: a larger reply, or one still not finished
    // after this long, ends as the fault, with the programme kept.
    static constexpr qint64 updateSizeLimit = ProgrammeFeed::updateSizeLimit;
    static constexpr std::chrono::milliseconds updateDeadline{60000};

    // The tweet search service the tweet screens ask; handed to them as they are made and
    // as it changes.
    const TweetSearch &tweetSearch() const { return m_tweetSearch; }
    void setTweetSearch(TweetSearch search);

    static double versionNumber(const QString &text) { return ProgrammeFeed::versionNumber(text); }
    // The version of a feed's root element, read without converting the feed.
    static double feedVersion(const QByteArray &feed);

Q_SIGNALS:
    void conferenceChanged();
    void aboutViewChanged();
    void aboutTwitterViewChanged();
    void sessionsChanged();
    void scheduleChanged();
    void speakersChanged();

protected:
    // Set while the object is built, never after.
    void setConference(Conference *conference);
    // The embedded programme, held as given;
    void setInitialData(const QByteArray &feed);
    // or read from a file (a resource) each time it is needed, on the reader thread: at
    // start-up, and when a newer programme is compared with it. None of it is kept between,
    // where a copy would cost as much as the feed.
    void setInitialDataFile(const QString &path);
    // Takes the request and gives it the update limits above.
    void setNewData(HttpRequest *request);

private:
    // Gives the embedded feed's bytes (none when there is none), on any one thread at a time.
    using FeedSource = std::function<QByteArray()>;
    void setInitialSource(FeedSource source);
    static QByteArray bytesOf(const std::shared_ptr<const FeedSource> &source);
    void readInitialDataAhead();
    void installInitialData();
    void setup();
    void convertNewData(const HttpResult &result);
    void dataError(const HttpFault &fault);
    struct Update;
    struct ReadAhead;
    void takeUpdate(const std::shared_ptr<Update> &update);
    void swipeLeftOrRight(int offsetX);
    void replace(std::shared_ptr<ListCollection> &collection,
                 std::shared_ptr<ListCollection> replacement, void (ProgrammeApplication::*notify)());

    Conference *m_conference = nullptr;
    QString m_aboutView;
    QString m_aboutTwitterView;
    TweetSearch m_tweetSearch;
    // Replaced, not changed: a read that began with one source knows whether it is still the one.
    std::shared_ptr<const FeedSource> m_initialData;
    // The embedded feed, read on the reader thread while the window is being built.
    std::unique_ptr<ReadAhead> m_readAhead;
    HttpRequest *m_newData = nullptr;
    std::shared_ptr<ListCollection> m_sessions = ListCollection::create();
    std::shared_ptr<ListCollection> m_schedule = ListCollection::create();
    std::shared_ptr<ListCollection> m_speakers = ListCollection::create();
    // Reads a fetched feed away from the user-interface thread, one at a time.
    QThreadPool m_reader;
};
