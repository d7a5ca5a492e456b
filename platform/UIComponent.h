#pragma once

#include "Event.h"

#include <QQuickItem>
#include <QStringList>

class TabbedApplication;

// The base of the components that fill screens. A component sets itself up once its QML
// children exist, raises events that bubble up to its screen, and may have named states
// that say what it currently shows.
class UIComponent : public QQuickItem, public EventTarget
{
    Q_OBJECT
    Q_MOC_INCLUDE("TabbedApplication.h")
    QML_ELEMENT
    Q_PROPERTY(TabbedApplication *application READ application CONSTANT FINAL)
    Q_PROPERTY(QStringList viewStates READ viewStates CONSTANT FINAL)
    Q_PROPERTY(QString currentState READ currentState NOTIFY currentStateChanged FINAL)

public:
    explicit UIComponent(QQuickItem *parent = nullptr);

    TabbedApplication *application() const;
    QStringList viewStates() const { return m_states; }
    QString currentState() const { return m_currentState; }

    void dispatchEvent(const Event &event) { EventTarget::dispatch(this, event); }

Q_SIGNALS:
    void currentStateChanged();
    void initialized();

protected:
    // Runs once, when the component and its children are complete.
    virtual void setup() {}
    void setViewStates(const QStringList &states);
    // Only a declared state can become the current one.
    void setCurrentState(const QString &state);
    void componentComplete() override;

private:
    QStringList m_states;
    QString m_currentState;
};
