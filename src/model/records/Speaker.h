/*
 * Makes one speaker's details available to QML as properties, each with its own change signal. The
 * text fields are plain strings except the bio, which is kept as a CompactText and turned into a
 * string on request. The schedule is a collection the speaker points to and owns only if it came
 * without a parent.
 */
#pragma once

#include "Observable.h"

#include "CompactText.h"
#include "ListCollection.h"
#include "SearchTexts.h"

// A person whom the feed names as a speaker; recognised again by name.
class Speaker : public Observable
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Speakers come from the schedule feed")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString twitter READ twitter WRITE setTwitter NOTIFY twitterChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged FINAL)
    Q_PROPERTY(QString bio READ bio WRITE setBio NOTIFY bioChanged FINAL)
    Q_PROPERTY(QString photo READ photo WRITE setPhoto NOTIFY photoChanged FINAL)
    // The slots that list this speaker, in feed order.
    Q_PROPERTY(ListCollection *schedule READ schedule WRITE setSchedule NOTIFY scheduleChanged FINAL)

public:
    // Takes ownership of a schedule collection that has no parent.
    Speaker(const QString &name, const QString &twitter, const QString &email, const QString &bio,
            const QString &photo, ListCollection *schedule, QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString twitter() const { return m_twitter; }
    void setTwitter(const QString &twitter);
    QString email() const { return m_email; }
    void setEmail(const QString &email);
    // Converts on each call; code that can work with the compact form takes bioText.
    QString bio() const { return m_bio.toString(); }
    const CompactText &bioText() const { return m_bio; }
    void setBio(const QString &bio);
    QString photo() const { return m_photo; }
    void setPhoto(const QString &photo);
    // Null when the speaker was given no schedule, so check it before use.
    ListCollection *schedule() const { return m_schedule; }
    void setSchedule(ListCollection *schedule);

Q_SIGNALS:
    void nameChanged();
    void twitterChanged();
    void emailChanged();
    void bioChanged();
    void photoChanged();
    void scheduleChanged();

private:
    QString m_name;
    QString m_twitter;
    QString m_email;
    CompactText m_bio;
    QString m_photo;
    // Either a child of this speaker or a collection that another object owns.
    ListCollection *m_schedule = nullptr;
};
