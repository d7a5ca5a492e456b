#include "ListPlace.h"

#include "ListCollection.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Positioners and layouts work out their sizes only when polished for the next frame: a
// row made just now has the height of its first guess until then.
void layOutNow(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        layOutNow(child);
    if (item->inherits("QQuickBasePositioner") || item->inherits("QQuickLayout"))
        item->ensurePolished();
}

// The list's rows laid out as they will be drawn, and the list laid out over them.
void layOutRows(QQuickItem *list)
{
    if (auto *content = list->property("contentItem").value<QQuickItem *>())
        layOutNow(content);
    list->ensurePolished();
}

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
    // Rows made for the place have their heights only once laid out, and moving the list to
    // the place makes more rows: laid out here, before the place is measured, rather than
    // over the frames to come, which gave a place that depended on how soon they came.
    auto place = [list, index, offset] {
        for (int pass = 0; pass < 8; ++pass) {
            if (!rowAt(list, index)) {
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, index),
                                          Q_ARG(int, 0 /* ListView.Beginning */));
                layOutRows(list);
                continue;
            }
            if (settle(list, index, offset))
                return true;
            layOutRows(list);
        }
        return false;
    };
    place();
    // Anything that still finds its size later (a picture, say) is followed.
    followLayout(list, place);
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
    return false;
}

void ListPlace::followLayout(QQuickItem *list, std::function<bool()> inPlace)
{
    if (!list->window())
        return;
    struct Following
    {
        QMetaObject::Connection frames;
        int count = 0;
        bool done = false;
    };
    auto following = std::make_shared<Following>();
    auto stop = [following] {
        following->done = true;
        QObject::disconnect(following->frames);
    };
    following->frames = QObject::connect(list->window(), &QQuickWindow::afterAnimating, list, [=] {
        // The user takes the list; or, against a layout that never settles, a bound.
        if (following->done || list->property("moving").toBool() || ++following->count > 600)
            return stop();
        if (!inPlace())
            return; // moved: the layout of this frame comes next
        // In place before this frame's layout; done when the layout leaves it there, else
        // what the layout moved asks for another frame.
        QTimer::singleShot(0, list, [=] {
            if (!following->done && !list->property("moving").toBool() && inPlace())
                stop();
        });
    });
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
    auto follow = [scroller, distance = place.m_offset] {
        // A long content is laid out as it comes into view: laid out as far as the place,
        // then followed over the frames to come.
        auto place = [scroller, distance] {
            for (int pass = 0; pass < 8; ++pass) {
                layOutRows(scroller);
                if (scrollTo(scroller, distance))
                    return true;
            }
            return false;
        };
        place();
        followLayout(scroller, place);
    };
    if (scroller->height() > 0) {
        follow();
        return true;
    }
    // A new screen gets its size when it is put on show.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(scroller, &QQuickItem::heightChanged, scroller,
                                   [scroller, connection, follow] {
                                       if (scroller->height() <= 0)
                                           return;
                                       QObject::disconnect(*connection);
                                       follow();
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
    if (!qFuzzyCompare(scroller->property("contentY").toReal() + 1, target + 1)) {
        scroller->setProperty("contentY", target);
        return false;
    }
    return qFuzzyCompare(target - origin + 1, distance + 1);
}
