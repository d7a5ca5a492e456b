#pragma once

#include "Model.h"

#include <QHash>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <memory>

class Conference;
class ListCollection;

// One feed converted exactly as the app converts it, plus where each slot stood in the feed.
struct ConvertedFeed
{
    QString version;
    std::unique_ptr<Conference> conference;
    std::shared_ptr<ListCollection> sessions;
    std::shared_ptr<ListCollection> schedule;
    std::shared_ptr<ListCollection> speakers;
    QList<Model::SlotNotes> notes;               // per slot, in feed order
    QHash<const QObject *, int> slotPosition;    // a slot's index among the feed's slots
    QHash<const QObject *, int> sessionPosition; // the index of the slot a session belongs to

    ConvertedFeed();
    ~ConvertedFeed();
};

// Reads and converts the feed at path as it is read; on failure returns null and sets
// error to a one-line message that names the file (and, for XML faults, line and column).
std::unique_ptr<ConvertedFeed> convertFeed(const QString &path, QString *error);

// Writes the conversion as one JSON object, an element at a time.
void writeJson(const ConvertedFeed &feed, FILE *out);

// The titles and names that the Sessions and Speakers tabs list for a search text.
QJsonObject searchJson(const ConvertedFeed &feed, const QString &text);

// What moved, what is new and what is gone from older to newer, as the app marks it.
QJsonObject diffJson(const ConvertedFeed &older, const ConvertedFeed &newer);

// Warnings an organiser can act on, one line each, in feed order.
QStringList check(const ConvertedFeed &feed);
