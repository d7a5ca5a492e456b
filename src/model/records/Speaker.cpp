/*
 * Stores a speaker's fields and passes each change through assign. Name, Twitter handle and bio
 * are what a search reads, so changing one of them also raises the SearchTexts revision; e-mail,
 * photo and schedule do not.
 */
#include "Speaker.h"

#include "ListCollection.h"

Speaker::Speaker(const QString &name, const QString &twitter, const QString &email,
                 const QString &bio, const QString &photo, ListCollection *schedule,
                 QObject *parent)
    : Observable(parent), m_name(name), m_twitter(twitter), m_email(email), m_bio(bio),
      m_photo(photo)
{
    // Goes through the setter so that a collection without a parent is adopted here as well;
    // m_schedule is still null at this point.
    setSchedule(schedule);
}

void Speaker::setName(const QString &name)
{
    if (assign(m_name, name, "name", &Speaker::nameChanged))
        SearchTexts::noteChange(); // a field the lists search
}

void Speaker::setTwitter(const QString &twitter)
{
    if (assign(m_twitter, twitter, "twitter", &Speaker::twitterChanged))
        SearchTexts::noteChange(); // a field the lists search
}

void Speaker::setEmail(const QString &email)
{
    assign(m_email, email, "email", &Speaker::emailChanged);
}

void Speaker::setBio(const QString &bio)
{
    if (assign(m_bio, CompactText(bio), "bio", &Speaker::bioChanged))
        SearchTexts::noteChange(); // a field the lists search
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
