/*
 * Runs a search text over the converted sessions and speakers and returns the strings of the rows
 * that remain as one JSON object. Both lists go through one helper, which is told the collection,
 * the kind of record and the property to print.
 */
#include "Feed.h"

#include "FilteredCollection.h"
#include "ListCollection.h"
#include "SearchFilter.h"

#include <QJsonArray>

namespace {

// The rows one tab lists for text: its collection filtered exactly as the tab filters it.
QJsonArray listed(ListCollection &collection, SearchFilter::Records records, const QString &text,
                  const char *label)
{
    FilteredCollection shown;
    shown.setSourceCollection(&collection);
    SearchFilter::apply(shown, std::make_shared<SearchFilter>(records, text));
    QJsonArray rows;
    // Rows keep the filtered collection's order, and each item must hold a QObject pointer.
    for (const QVariant &item : shown)
        rows.append(item.value<QObject *>()->property(label).toString());
    return rows;
}

} // namespace

QJsonObject searchJson(const ConvertedFeed &feed, const QString &text)
{
    return {
        {QStringLiteral("sessions"),
         listed(*feed.sessions, SearchFilter::Records::Sessions, text, "title")},
        {QStringLiteral("speakers"),
         listed(*feed.speakers, SearchFilter::Records::Speakers, text, "name")},
    };
}
