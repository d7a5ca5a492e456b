/*
 * Runs a component's setup after its QML children are complete, and lets its state change only
 * among the declared names.
 */
#include "UIComponent.h"

#include "TabbedApplication.h"

UIComponent::UIComponent(QQuickItem *parent) : QQuickItem(parent) {}

TabbedApplication *UIComponent::application() const
{
    return TabbedApplication::instance();
}

void UIComponent::setViewStates(const QStringList &states)
{
    m_states = states;
    // The first name becomes current. An empty list yields an empty name, which is refused with a
    // warning, leaving the former state.
    setCurrentState(states.value(0));
}

void UIComponent::setCurrentState(const QString &state)
{
    if (!m_states.contains(state)) {
        qWarning("%s has no state named \"%s\"", metaObject()->className(), qPrintable(state));
        return;
    }
    if (m_currentState == state)
        return;
    m_currentState = state;
    Q_EMIT currentStateChanged();
}

void UIComponent::componentComplete()
{
    QQuickItem::componentComplete();
    setup();
    Q_EMIT initialized();
}
