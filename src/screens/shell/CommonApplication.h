#pragma once

#include "ListCollection.h"
#include "Model.h"
#include "TabbedApplication.h"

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
class CommonApplication : public TabbedApplication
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
    explicit CommonApplication(QObject *parent = nullptr);
    ~CommonApplication() override;

    Conference *conference() const { return m_conference; }
    QString aboutView() const { return m_aboutView; }
    void setAboutView(const QString &viewClass);
    QString aboutTwitterView() const { return m_aboutTwitterView; }
    void setAboutTwitterView(const QString &viewClass);
    ListCollection *sessions() const { return m_sessions.get(); }
    ListCollection *schedule() const { return m_schedule.get(); }
    ListCollection *speakers() const { return m_speakers.get(); }

    // The embedded feed as shipped; only its version is read again after start-up.
    const QByteArray &initialData() const { return m_initialData; }
    HttpRequest *newData() const { return m_newData; }

    // The limits the update request gets: a larger reply, or one still not finished
    // after this long, ends as the fault, with the programme kept.
    static constexpr qint64 updateSizeLimit = Model::updateSizeLimit;
    static constexpr std::chrono::milliseconds updateDeadline{60000};

    // The tweet search service the tweet screens ask, and how: its scheme and host, how
    // often a shown screen asks again and how long one search may take.
    struct TweetSearch
    {
        TweetSearch(QUrl address = {},
                    std::chrono::milliseconds interval = std::chrono::milliseconds(60000))
            : address(std::move(address)), interval(interval)
        {
        }

        QUrl address;
        std::chrono::milliseconds interval;
        std::chrono::milliseconds deadline{30000};
        // Given each reply on the reading thread before it is read; for tests.
        std::function<void(const QByteArray &reply)> beforeReading;
    };
    const TweetSearch &tweetSearch() const { return m_tweetSearch; }
    // Read by each tweet screen as it is made and as it searches.
    void setTweetSearch(TweetSearch search) { m_tweetSearch = std::move(search); }

    static double versionNumber(const QString &text) { return Model::versionNumber(text); }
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
    // Called once a newer feed has been converted into new collections.
    virtual void updateViewData() {}
    virtual void onResize() {}

    // Set while the object is built, never after.
    void setConference(Conference *conference);
    void setInitialData(const QByteArray &feed);
    // Takes the request and gives it the update limits above.
    void setNewData(HttpRequest *request);

private:
    void readInitialDataAhead();
    void installInitialData();
    void setup();
    void convertNewData(const HttpResult &result);
    void dataError(const HttpFault &fault);
    struct Update;
    struct ReadAhead;
    void takeUpdate(const std::shared_ptr<Update> &update);
    void swipeLeftOrRight(int offsetX);
    void replace(std::shared_ptr<ListCollection> &collection, const char *name,
                 void (CommonApplication::*notify)());

    Conference *m_conference = nullptr;
    QString m_aboutView;
    QString m_aboutTwitterView;
    TweetSearch m_tweetSearch;
    QByteArray m_initialData;
    // The embedded feed, read on the reader thread while the window is being built.
    std::unique_ptr<ReadAhead> m_readAhead;
    HttpRequest *m_newData = nullptr;
    std::shared_ptr<ListCollection> m_sessions = ListCollection::create();
    std::shared_ptr<ListCollection> m_schedule = ListCollection::create();
    std::shared_ptr<ListCollection> m_speakers = ListCollection::create();
    // Reads a fetched feed away from the user-interface thread, one at a time.
    QThreadPool m_reader;
};
