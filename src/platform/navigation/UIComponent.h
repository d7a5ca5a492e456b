#pragma once

#include "Event.h"
#include "ListPlace.h"

#include <QQuickItem>
#include <QStringList>

class ListCollection;

// The base of the components that fill screens. A component sets itself up once its QML
// children exist, raises events that bubble up to its screen, and may have named states
// that say what it currently shows.
class UIComponent : public QQuickItem, public EventTarget, public ListPlace::Keeper
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList viewStates READ viewStates CONSTANT FINAL)
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged FINAL)

public:
    explicit UIComponent(QQuickItem *parent = nullptr);

    QStringList viewStates() const { return m_states; }
    QString currentState() const { return m_currentState; }

    void dispatchEvent(const Event &event) { EventTarget::dispatch(this, event); }

    // A screen reader reads a list's items in the order they were made, not as they lie: a
    // piece made after the list's footer, or after pieces below it, goes back before them.
    Q_INVOKABLE static void readInPlace(QQuickItem *piece, int index, QQuickItem *footer);

    // Where the component's list stands (ListPlace), for its screen to be made anew there.
    QVariant place() const override;

Q_SIGNALS:
    void currentStateChanged();
    void initialized();

protected:
    // Runs once, when the component and its children are complete.
    virtual void setup() {}
    // The rows of the list whose place the screen keeps while it is covered; none here.
    virtual ListCollection *placedRows() const { return nullptr; }
    // The record of a screen whose list scrolls as a whole, header and footer included, and
    // is put back as far down as the user left it, over the same record.
    virtual const QObject *placedRecord() const { return nullptr; }
    // The list of placedRows() is put back where the user left it.
    virtual void placeTakenUp() {}
    void setViewStates(const QStringList &states);
    // Only a declared state can become the current one.
    void setCurrentState(const QString &state);
    void componentComplete() override;

private:
    QQuickItem *placedList() const;

    QStringList m_states;
    QString m_currentState;
};
