#include "ViewNavigator.h"

#include "MultiDensityImage.h"
#include "SharedStore.h"
#include "View.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

ViewNavigator::ViewNavigator(const QString &label, MultiDensityImage *icon,
                             const QString &firstView, QObject *source, const char *property,
                             QObject *parent)
    : Observable(parent), m_label(label), m_icon(icon), m_firstView(firstView), m_source(source),
      m_property(property)
{
    if (m_icon)
        m_icon->setParent(this);
    if (!source || m_property.isEmpty())
        return;
    const QMetaObject *type = source->metaObject();
    const QMetaProperty shown = type->property(type->indexOfProperty(m_property.constData()));
    if (shown.hasNotifySignal())
        QMetaObject::connect(source, shown.notifySignalIndex(), this,
                             staticMetaObject.indexOfSlot("renewFirstView()"));
}

void ViewNavigator::handToScreens(const QString &name, const QVariant &value)
{
    m_handed.insert(name, value);
    // The screens on show take it at once; the others are made with it.
    for (View *view : {m_activeView.data(), m_sideView.data(), m_prepared.data()}) {
        if (view)
            hand(view, name);
    }
}

void ViewNavigator::hand(View *view, const QString &name) const
{
    const QMetaObject *type = view->metaObject();
    const int index = type->indexOfProperty(name.toLatin1().constData());
    if (index >= 0)
        type->property(index).write(view, m_handed.value(name));
}

QVariant ViewNavigator::firstViewData() const
{
    return m_source ? m_source->property(m_property.constData()) : QVariant();
}

void ViewNavigator::renewFirstView()
{
    if (m_stack.isEmpty()) {
        if (m_prepared)
            m_prepared->setViewData(firstViewData());
        return;
    }
    m_stack.first().setData(firstViewData());
    // Covered, the first screen takes it when it is made anew.
    View *first = m_sideView ? m_sideView.data() : m_stack.size() == 1 ? m_activeView.data() : nullptr;
    if (first)
        first->setViewData(m_stack.first().data);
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
    delete m_sideView;
    delete m_prepared;
}

void ViewNavigator::setHost(QQuickItem *host)
{
    if (m_host == host)
        return;
    m_host = host;
    Q_EMIT hostChanged();
    if (m_selected && !m_activeView)
        select();
    else if (m_hostWanted)
        prepare();
}

void ViewNavigator::setSideHost(QQuickItem *host)
{
    if (m_sideHost == host)
        return;
    m_sideHost = host;
    Q_EMIT sideHostChanged();
    arrangeSideView();
}

void ViewNavigator::setWide(bool wide)
{
    if (m_wide == wide)
        return;
    m_wide = wide;
    Q_EMIT wideChanged();
    arrangeSideView();
}

void ViewNavigator::arrangeSideView()
{
    if (!split()) {
        dropSideView();
        return;
    }
    if (m_sideView || !m_host)
        return;
    // Made anew, the first screen takes what it shows as it is now, as when it is uncovered.
    m_stack.first().setData(firstViewData());
    View *view = create(m_stack.first());
    if (!view)
        return;
    m_sideView = view;
    view->setParentItem(m_sideHost);
    follow(view);
    Q_EMIT sideViewChanged();
    if (m_selected)
        view->activate();
}

void ViewNavigator::dropSideView()
{
    if (!m_sideView)
        return;
    View *leaving = m_sideView;
    if (!m_stack.isEmpty())
        m_stack.first().place = leaving->place();
    m_sideView = nullptr;
    leaving->disconnect(this);
    leaving->deactivate();
    leaving->setVisible(false);
    leaving->setParentItem(nullptr);
    leaving->deleteLater();
    Q_EMIT sideViewChanged();
}

void ViewNavigator::select()
{
    m_selected = true;
    if (m_stack.isEmpty()) {
        if (!m_host)
            return;
        m_stack.append(Entry(m_firstView, firstViewData()));
        Q_EMIT lengthChanged();
    }
    if (!m_activeView)
        install(m_stack.size() == 1 && m_prepared ? takePrepared() : create(m_stack.last()), true);
    else
        m_activeView->activate();
    arrangeSideView();
    if (m_sideView)
        m_sideView->activate();
}

void ViewNavigator::prepare()
{
    if (!m_host) {
        if (!m_hostWanted) {
            m_hostWanted = true;
            Q_EMIT hostWantedChanged();
        }
        return;
    }
    if (!m_stack.isEmpty() || m_prepared)
        return;
    m_prepared = create(Entry(m_firstView, firstViewData()));
    if (m_prepared)
        m_prepared->setParentItem(m_host);
}

View *ViewNavigator::takePrepared()
{
    View *view = m_prepared;
    m_prepared = nullptr;
    return view;
}

void ViewNavigator::deselect()
{
    m_selected = false;
    if (m_activeView)
        m_activeView->deactivate();
    if (m_sideView)
        m_sideView->deactivate();
}

bool ViewNavigator::pushView(const QString &viewClass, const QVariant &data, View *from)
{
    // Opened over a tab never shown, the first screen made for it would stand beneath.
    if (m_prepared && m_stack.isEmpty())
        delete takePrepared();
    Entry entry(viewClass, data);
    View *view = nullptr;
    if (m_host) {
        view = create(entry);
        if (!view)
            return false; // nothing to open
    }
    if (from && from == m_sideView) {
        // Another pick in the list beside: what was open beside it closes.
        dropActiveView();
        m_stack.erase(m_stack.begin() + 1, m_stack.end());
    } else if (m_wide && m_stack.size() == 1 && m_activeView && m_sideHost) {
        // The first screen steps aside as it is, where it stood in its list.
        View *first = m_activeView;
        m_activeView = nullptr;
        first->disconnect(this);
        m_sideView = first;
        first->setParentItem(m_sideHost);
        follow(first);
        Q_EMIT sideViewChanged();
    } else {
        if (m_activeView && !m_stack.isEmpty())
            m_stack.last().place = m_activeView->place();
        dropActiveView();
    }
    m_stack.append(std::move(entry));
    Q_EMIT lengthChanged();
    install(view, true);
    arrangeSideView();
    return true;
}

void ViewNavigator::popView()
{
    if (m_stack.size() < 2)
        return;
    dropActiveView();
    m_stack.removeLast();
    if (m_stack.size() == 1 && m_sideView) {
        // Beside the closed screen the first one was on show all along: it takes the room.
        View *first = m_sideView;
        m_sideView = nullptr;
        first->disconnect(this);
        Q_EMIT sideViewChanged();
        Q_EMIT lengthChanged();
        install(first, false);
        return;
    }
    Q_EMIT lengthChanged();
    // The first screen is the tab's own view of what it shows: made anew, it takes that as
    // it is now (a refresh may have replaced it), while screens above it keep their data.
    if (m_stack.size() == 1)
        m_stack.first().setData(firstViewData());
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
    follow(view);
    Q_EMIT viewShown(view, forward);
    if (m_selected)
        view->activate();
}

void ViewNavigator::follow(View *view)
{
    // What the screen holds is what it is made from again (a hand-over may give it new
    // data); the old data is let go of as soon as nothing shows it.
    connect(view, &View::viewDataChanged, this, [this, view] {
        if (m_stack.isEmpty())
            return;
        if (view == m_activeView)
            m_stack.last().setData(view->viewData());
        else if (view == m_sideView)
            m_stack.first().setData(view->viewData());
    });
    connect(view, &View::backRequested, this, &ViewNavigator::popView);
}

QQmlComponent *ViewNavigator::componentFor(const QString &viewClass)
{
    if (QQmlComponent *known = m_components.value(viewClass))
        return known;
    QQmlEngine *engine = qmlEngine(m_host);
    // Screens are found in the application's folder of them, wherever the window itself was
    // loaded from; the modules they import are found beside it.
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto *component = new QQmlComponent(engine, m_screenFolder.resolved(QUrl(viewClass + QStringLiteral(".qml"))),
                                        QQmlComponent::PreferSynchronous, this);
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
    for (auto it = m_handed.cbegin(); it != m_handed.cend(); ++it)
        hand(view, it.key());
    view->setViewData(entry.data);
    view->setKeptPlace(entry.place);
    component->completeCreate();
    return view;
}
