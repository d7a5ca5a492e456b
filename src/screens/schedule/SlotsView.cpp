#include "SlotsView.h"

#include "CommonApplication.h"
#include "FilteredCollection.h"
#include "Scheduled.h"
#include "ViewNavigator.h"

namespace {

const QString fieldKey = QStringLiteral("field");
const QString valueKey = QStringLiteral("value");
const QString streamField = QStringLiteral("stream");

} // namespace

SlotsView::SlotsView(QQuickItem *parent) : View(parent), m_rows(new FilteredCollection(this))
{
    connect(m_rows, &ListCollection::lengthChanged, this, &SlotsView::emptyTextChanged);
    connect(this, &View::viewDataChanged, this, &SlotsView::followData);
    // The programme the application holds, now and after each refresh.
    if (auto *app = qobject_cast<CommonApplication *>(TabbedApplication::instance())) {
        connect(app, &CommonApplication::scheduleChanged, this,
                [this, app] { setSchedule(app->schedule()); });
        setSchedule(app->schedule());
    }
}

QVariant SlotsView::dataFor(const QString &field, const QString &value)
{
    return QVariantMap{{fieldKey, field}, {valueKey, value}};
}

void SlotsView::setSchedule(ListCollection *schedule)
{
    m_rows->setSourceCollection(schedule);
}

void SlotsView::followData()
{
    const QVariantMap data = viewData().toMap();
    m_field = data.value(fieldKey).toString();
    m_value = data.value(valueKey).toString();
    m_rows->setFieldFilter(m_field.toLatin1(), m_value);
    setTitle(m_field == streamField ? tr("%1 stream").arg(m_value) : m_value);
    Q_EMIT emptyTextChanged();
}

QString SlotsView::emptyText() const
{
    if (m_rows->length() > 0 || !m_rows->sourceCollection())
        return {};
    return m_field == streamField ? tr("No talks in this stream") : tr("Nothing in this room");
}

void SlotsView::changeSession(QObject *item)
{
    const auto *slot = qobject_cast<const Scheduled *>(item);
    if (!slot || !slot->linked() || !navigator())
        return;
    navigator()->pushView(QStringLiteral("SessionView"),
                          QVariant::fromValue<QObject *>(slot->session()));
}
