#pragma once

#include <QMetaType>
#include <QPointer>
#include <QVariant>

class ListCollection;
class QQuickItem;

// Where a list of a screen stood when another screen covered it: the row at its top and
// how far that row sat from the top. Taken up again only over the very same rows, so a
// list made anew opens where the user left it, and a list that shows anything else opens
// at its start.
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

private:
    static void apply(QQuickItem *list, int index, qreal offset);
    // Puts the row at index offset from the list's top; false when the row is not there.
    static bool settle(QQuickItem *list, int index, qreal offset);

    QPointer<const ListCollection> m_rows;
    int m_count = 0;
    int m_index = -1;
    QPointer<QObject> m_record;
    qreal m_offset = 0;
};

Q_DECLARE_METATYPE(ListPlace)
