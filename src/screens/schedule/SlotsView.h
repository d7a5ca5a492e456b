#pragma once

#include "View.h"

#include <QPointer>

class FilteredCollection;
class ListCollection;

// What runs in one stream or one room, over both days, by day and time: the application's
// slots narrowed in this screen's own rows, so a newer programme shows here as soon as it
// is taken. A tap on a talk opens its session. Its data names the slots' field and the
// value they must hold, as made by dataFor.
class SlotsView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("FilteredCollection.h")
    QML_ELEMENT
    Q_PROPERTY(FilteredCollection *rows READ rows CONSTANT FINAL)
    // The quiet line in the list's place when nothing runs there any more; empty otherwise.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY emptyTextChanged FINAL)

public:
    explicit SlotsView(QQuickItem *parent = nullptr);

    // field: "stream" or "room".
    static QVariant dataFor(const QString &field, const QString &value);

    FilteredCollection *rows() const { return m_rows; }
    QString emptyText() const;
    // The slots narrowed; the application's own when the screen is shown in the app.
    void setSchedule(ListCollection *schedule);

    // A tap on a row: a talk's slot opens its session; any other slot nothing.
    Q_INVOKABLE void changeSession(QObject *slot);

Q_SIGNALS:
    void emptyTextChanged();

private:
    void followData();

    FilteredCollection *m_rows;
    QString m_field;
    QString m_value;
};
