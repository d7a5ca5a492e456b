#pragma once

class Conference;
class ListCollection;
class QDomDocument;
class Scheduled;

// Converts the schedule feed into the three collections that the screens show.
class Model
{
public:
    Model() = delete;

    // Replaces the items of sessions, schedule and speakers with the feed's talks, slots and
    // talk speakers, sorted by title, by day and time, and by name. Never fails on content.
    static void convertData(const Conference &conference, const QDomDocument &feed,
                            ListCollection &sessions, ListCollection &schedule,
                            ListCollection &speakers);

    // Minutes from the start of the first day; the key by which slots are ordered.
    static int minuteKey(const Scheduled &slot);

private:
    static int timeSort(const Scheduled &a, const Scheduled &b);
};
