#include "Speaker.h"

#include "ListCollection.h"

Speaker::Speaker(const QString &name, const QString &twitter, const QString &email,
                 const QString &bio, const QString &photo, ListCollection *schedule,
                 QObject *parent)
    : Observable(parent), m_name(name), m_twitter(twitter), m_email(email), m_bio(bio),
      m_photo(photo), m_searchTexts(m_name, m_bio, m_twitter)
{
    setSchedule(schedule);
}

void Speaker::setName(const QString &name)
{
    if (assign(m_name, name, "name", &Speaker::nameChanged))
        m_searchTexts.set(m_name, m_bio, m_twitter);
}

void Speaker::setTwitter(const QString &twitter)
{
    if (assign(m_twitter, twitter, "twitter", &Speaker::twitterChanged))
        m_searchTexts.set(m_name, m_bio, m_twitter);
}

void Speaker::setEmail(const QString &email)
{
    assign(m_email, email, "email", &Speaker::emailChanged);
}

void Speaker::setBio(const QString &bio)
{
    if (assign(m_bio, bio, "bio", &Speaker::bioChanged))
        m_searchTexts.set(m_name, m_bio, m_twitter);
}

void Speaker::setPhoto(const QString &photo)
{
    assign(m_photo, photo, "photo", &Speaker::photoChanged);
}

void Speaker::setSchedule(ListCollection *schedule)
{
    if (schedule && !schedule->parent())
        schedule->setParent(this);
    assign(m_schedule, schedule, "schedule", &Speaker::scheduleChanged);
}
