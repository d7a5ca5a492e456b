#pragma once

#include "Observable.h"


#include "Session.h"

// One slot of the timetable: which session, on which day, at what time, in which room.
class Scheduled : public Observable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Slots come from the schedule feed")
    // A null text while the slot's date is none of the conference's.
    Q_PROPERTY(QString day READ day WRITE setDay NOTIFY dayChanged FINAL)
    Q_PROPERTY(QString room READ room WRITE setRoom NOTIFY roomChanged FINAL)
    Q_PROPERTY(QString time READ time WRITE setTime NOTIFY timeChanged FINAL)
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY sessionChanged FINAL)
    // True for a talk, which opens a detail screen.
    Q_PROPERTY(bool linked READ linked WRITE setLinked NOTIFY linkedChanged FINAL)
    Q_PROPERTY(QString timeAndLocation READ timeAndLocation NOTIFY timeAndLocationChanged FINAL)
    // When and where, with the day named as the schedule's header names it.
    Q_PROPERTY(QString place READ place NOTIFY placeChanged FINAL)
    Q_PROPERTY(QString details READ details NOTIFY sessionChanged FINAL)
    // The stream of the talk the slot holds; empty for any other slot.
    Q_PROPERTY(QString stream READ stream NOTIFY streamChanged FINAL)
    // Set by the schedule screen while the slot is under way; the feed never sets it.
    Q_PROPERTY(bool inProgress READ inProgress WRITE setInProgress NOTIFY inProgressChanged FINAL)
    // Set by the schedule screen on the slots that start next after those under way.
    Q_PROPERTY(bool upNext READ upNext WRITE setUpNext NOTIFY upNextChanged FINAL)

public:
    explicit Scheduled(const QString &day = {}, const QString &room = {}, const QString &time = {},
                       Session *session = nullptr, bool linked = true, QObject *parent = nullptr);
    ~Scheduled() override;

    QString day() const { return m_day; }
    void setDay(const QString &day);
    QString room() const { return m_room; }
    void setRoom(const QString &room);
    QString time() const { return m_time; }
    void setTime(const QString &time);
    Session *session() const { return m_session; }
    void setSession(Session *session);
    bool linked() const { return m_linked; }
    void setLinked(bool linked);
    bool inProgress() const { return m_inProgress; }
    void setInProgress(bool inProgress);
    bool upNext() const { return m_upNext; }
    void setUpNext(bool upNext);

    // "09:30 AM in Room 1", or the time alone when there is no room.
    QString timeAndLocation() const;
    // "Thursday 10:00 AM in Room 3", leaving out what the slot does not have.
    QString place() const;
    static QString placeText(const QString &day, const QString &time, const QString &room);
    // The title, then each speaker's name on a line of its own.
    QString details() const;
    QString stream() const;

Q_SIGNALS:
    void dayChanged();
    void roomChanged();
    void timeChanged();
    void sessionChanged();
    void linkedChanged();
    void timeAndLocationChanged();
    void placeChanged();
    void inProgressChanged();
    void upNextChanged();
    void streamChanged();

private:
    QString m_day;
    QString m_room;
    QString m_time;
    Session *m_session = nullptr;
    bool m_linked = true;
    bool m_inProgress = false;
    bool m_upNext = false;
};
