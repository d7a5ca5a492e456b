#include "ViewNavigator.h"

#include "MultiDensityImage.h"
#include "SharedStore.h"
#include "View.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

ViewNavigator::ViewNavigator(const QString &label, MultiDensityImage *icon,
                             const QString &firstView, DataSource firstViewData, QObject *parent)
    : Observable(parent), m_label(label), m_icon(icon), m_firstView(firstView),
      m_firstViewData(std::move(firstViewData))
{
    if (m_icon)
        m_icon->setParent(this);
}

ViewNavigator::Entry::Entry(const QString &viewClass, const QVariant &data)
    : viewClass(viewClass), data(data), holder(SharedStore::holderOf(data))
{
}

void ViewNavigator::Entry::setData(const QVariant &value)
{
    data = value;
    holder = SharedStore::holderOf(value);
}

ViewNavigator::~ViewNavigator()
{
    delete m_activeView;
}

void ViewNavigator::setHost(QQuickItem *host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT hostChanged();
    if (m_selected && !m_activeView)
        select();
}

void ViewNavigator::select()
{
    m_selected = true;
    if (m_stack.isEmpty()) {
        if (!m_host)
            return;
        m_stack.append(Entry(m_firstView, m_firstViewData ? m_firstViewData() : QVariant()));
        Q_EMIT lengthChanged();
    }
    if (!m_activeView)
        install(create(m_stack.last()), true);
    else
        m_activeView->activate();
}

void ViewNavigator::deselect()
{
    m_selected = false;
    if (m_activeView)
        m_activeView->deactivate();
}

bool ViewNavigator::pushView(const QString &viewClass, const QVariant &data)
{
    Entry entry(viewClass, data);
    View *view = nullptr;
    if (m_host) {
        view = create(entry);
        if (!view)
            return false; // nothing to open
    }
    if (m_activeView && !m_stack.isEmpty())
        m_stack.last().place = m_activeView->place();
    dropActiveView();
    m_stack.append(std::move(entry));
    Q_EMIT lengthChanged();
    install(view, true);
    return true;
}

void ViewNavigator::popView()
{
    if (m_stack.size() < 2)
        return;
    dropActiveView();
    m_stack.removeLast();
    Q_EMIT lengthChanged();
    // The first screen is the tab's own view of what it shows: made anew, it takes that as
    // it is now (a refresh may have replaced it), while screens above it keep their data.
    if (m_stack.size() == 1 && m_firstViewData)
        m_stack.first().setData(m_firstViewData());
    install(m_host ? create(m_stack.last()) : nullptr, false);
}

void ViewNavigator::dropActiveView()
{
    if (!m_activeView)
        return;
    View *leaving = m_activeView;
    leaving->disconnect(this);
    leaving->deactivate();
    leaving->setVisible(false);
    leaving->setParentItem(nullptr);
    // The screen may be in the middle of handling the tap that led here.
    leaving->deleteLater();
    m_activeView = nullptr;
}

void ViewNavigator::install(View *view, bool forward)
{
    m_activeView = view;
    Q_EMIT activeViewChanged();
    if (!view)
        return;
    view->setParentItem(m_host);
    // What the screen holds is what it is made from again (a hand-over may give it new
    // data); the old data is let go of as soon as nothing shows it.
    connect(view, &View::viewDataChanged, this, [this, view] {
        if (view == m_activeView && !m_stack.isEmpty())
            m_stack.last().setData(view->viewData());
    });
    Q_EMIT viewShown(view, forward);
    if (m_selected)
        view->activate();
}

QQmlComponent *ViewNavigator::componentFor(const QString &viewClass)
{
    if (QQmlComponent *known = m_components.value(viewClass))
        return known;
    QQmlEngine *engine = qmlEngine(m_host);
    // Screens are found by module name, wherever the window itself was loaded from.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto *component = new QQmlComponent(engine, this);
    component->setData("import Quorvex\n" + viewClass.toUtf8() + " {}\n", QUrl());
    m_components.insert(viewClass, component);
    return component;
}

// A screen of a class that the app does not have (yet) is no screen: nullptr.
View *ViewNavigator::create(const Entry &entry)
{
    if (entry.viewClass.isEmpty() || !m_host || !qmlEngine(m_host))
        return nullptr;
    QQmlComponent *component = componentFor(entry.viewClass);
    if (!component->isReady())
        return nullptr;
    QObject *object = component->beginCreate(qmlContext(m_host));
    auto *view = qobject_cast<View *>(object);
    if (!view) {
        component->completeCreate();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(view, QQmlEngine::CppOwnership);
    view->setNavigator(this);
    view->setViewData(entry.data);
    view->setKeptPlace(entry.place);
    component->completeCreate();
    return view;
}
