#include "ListPlace.h"

#include "ListCollection.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

namespace {

QQuickItem *rowAt(QQuickItem *list, int index)
{
    QQuickItem *row = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row),
                              Q_ARG(int, index));
    return row;
}

} // namespace

QVariant ListPlace::of(QQuickItem *list, const ListCollection *rows)
{
    if (!list || !rows || rows->length() == 0)
        return {};
    const qreal top = list->property("contentY").toReal();
    int index = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index),
                              Q_ARG(qreal, list->width() / 2), Q_ARG(qreal, top + 1));
    QQuickItem *row = index >= 0 ? rowAt(list, index) : nullptr;
    if (!row || index >= rows->length())
        return {};
    ListPlace place;
    place.m_rows = rows;
    place.m_count = rows->length();
    place.m_index = index;
    place.m_record = rows->at(index).value<QObject *>();
    place.m_offset = row->y() - top;
    if (index == 0 && place.m_offset >= 0)
        return {}; // at the start, where a new list opens anyway
    return QVariant::fromValue(place);
}

bool ListPlace::restore(QQuickItem *list, const ListCollection *rows, const QVariant &kept)
{
    if (!list || !rows || !kept.canConvert<ListPlace>())
        return false;
    const ListPlace place = kept.value<ListPlace>();
    if (place.m_scroller)
        return false;
    // The same rows: the same collection, as long, with the same record at the top row.
    if (place.m_rows != rows || rows->length() != place.m_count || !place.m_record
        || rows->at(place.m_index).value<QObject *>() != place.m_record)
        return false;
    if (list->height() > 0) {
        apply(list, place.m_index, place.m_offset);
        return true;
    }
    // A new screen gets its size when it is put on show.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection
        = QObject::connect(list, &QQuickItem::heightChanged, list,
                           [list, connection, index = place.m_index, offset = place.m_offset] {
                               if (list->height() <= 0)
                                   return;
                               QObject::disconnect(*connection);
                               apply(list, index, offset);
                           });
    return true;
}

void ListPlace::apply(QQuickItem *list, int index, qreal offset)
{
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index),
                              Q_ARG(int, 0 /* ListView.Beginning */));
    if (!settle(list, index, offset) || !list->window())
        return;
    // Rows made for the place may still be finding their heights in the frames that follow,
    // which moves the rows below the top one: it is put back over the first frames, unless
    // the user takes the list first.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto frames = std::make_shared<int>(0);
    *connection = QObject::connect(list->window(), &QQuickWindow::afterAnimating, list, [=] {
        if (++*frames > 30 || list->property("moving").toBool() || !settle(list, index, offset))
            QObject::disconnect(*connection);
    });
}

bool ListPlace::settle(QQuickItem *list, int index, qreal offset)
{
    QQuickItem *row = rowAt(list, index);
    if (!row)
        return false;
    const qreal origin = list->property("originY").toReal();
    const qreal end = origin + list->property("contentHeight").toReal() - list->height();
    const qreal target = std::clamp(row->y() - offset, origin, std::max(origin, end));
    if (qFuzzyCompare(list->property("contentY").toReal() + 1, target + 1))
        return true;
    list->setProperty("contentY", target);
    return true;
}

QVariant ListPlace::ofScroller(QQuickItem *scroller, const QObject *record)
{
    if (!scroller || !record)
        return {};
    const qreal distance
        = scroller->property("contentY").toReal() - scroller->property("originY").toReal();
    if (distance <= 0)
        return {}; // at the top, where a new screen opens anyway
    ListPlace place;
    place.m_scroller = true;
    place.m_record = record;
    place.m_offset = distance;
    return QVariant::fromValue(place);
}

bool ListPlace::restoreScroller(QQuickItem *scroller, const QObject *record, const QVariant &kept)
{
    if (!scroller || !record || !kept.canConvert<ListPlace>())
        return false;
    const ListPlace place = kept.value<ListPlace>();
    if (!place.m_scroller || place.m_record != record)
        return false;
    if (scrollTo(scroller, place.m_offset) || !scroller->window())
        return true;
    // The content is laid out in the frames after the screen is made, and a long one as it
    // comes into view: the scroller follows it down to the place, unless the user takes it
    // first.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto frames = std::make_shared<int>(0);
    *connection = QObject::connect(scroller->window(), &QQuickWindow::afterAnimating, scroller,
                                   [scroller, connection, frames, distance = place.m_offset] {
                                       if (++*frames > 120 || scroller->property("moving").toBool()
                                           || scrollTo(scroller, distance))
                                           QObject::disconnect(*connection);
                                   });
    return true;
}

bool ListPlace::scrollTo(QQuickItem *scroller, qreal distance)
{
    if (scroller->height() <= 0)
        return false;
    const qreal origin = scroller->property("originY").toReal();
    const qreal end = origin + scroller->property("contentHeight").toReal() - scroller->height();
    const qreal target = std::clamp(origin + distance, origin, std::max(origin, end));
    if (!qFuzzyCompare(scroller->property("contentY").toReal() + 1, target + 1))
        scroller->setProperty("contentY", target);
    return qFuzzyCompare(target - origin + 1, distance + 1);
}
