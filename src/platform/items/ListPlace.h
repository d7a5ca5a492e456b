#pragma once

#include <QMetaType>
#include <QPointer>
#include <QVariant>

#include <functional>

class ListCollection;
class QQuickItem;

// Where a list of a screen stood when another screen covered it: the row at its top and
// how far that row sat from the top. Taken up again only over the very same rows, so a
// list made anew opens where the user left it, and a list that shows anything else opens
// at its start. A screen of one record that scrolls as a whole keeps how far down it was,
// taken up again over the same record.
class ListPlace
{
public:
    // What a screen asks the components it holds for, when another screen covers it.
    class Keeper
    {
    public:
        virtual ~Keeper() = default;
        virtual QVariant place() const = 0;
    };

    // Nothing to keep when list is at its start or shows no rows.
    static QVariant of(QQuickItem *list, const ListCollection *rows);
    // Once list has its size; nothing when it shows other rows than the place was taken of.
    // True when the place is taken up.
    static bool restore(QQuickItem *list, const ListCollection *rows, const QVariant &place);
    static QVariant ofScroller(QQuickItem *scroller, const QObject *record);
    // As its content grows to the place, until the user moves it.
    static bool restoreScroller(QQuickItem *scroller, const QObject *record, const QVariant &place);

private:
    static void apply(QQuickItem *list, int index, qreal offset);
    // Puts the row at index offset from the list's top; true when it already was there,
    // false when it had to move or the row is not there.
    static bool settle(QQuickItem *list, int index, qreal offset);
    // Puts the scroller distance below its top, as far as its content reaches; true when it
    // already stood there.
    static bool scrollTo(QQuickItem *scroller, qreal distance);
    // Asks inPlace, which puts the list back where it is not, on the frames that follow,
    // until a frame's layout leaves the list in place or the user moves it.
    static void followLayout(QQuickItem *list, std::function<bool()> inPlace);

    QPointer<const ListCollection> m_rows;
    int m_count = 0;
    int m_index = -1;
    QPointer<const QObject> m_record;
    bool m_scroller = false;
    qreal m_offset = 0;
};

Q_DECLARE_METATYPE(ListPlace)
