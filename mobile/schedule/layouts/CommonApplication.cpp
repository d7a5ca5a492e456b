/*
 * Fills the session, schedule and speaker lists from the built-in feed at start-up, then asks for
 * a newer one if a request is set and there is a connection. A reply with a higher version gets
 * fresh collections, which are announced before they are filled; a fault only raises an alert and
 * leaves the lists alone. Swipes move between neighbouring tabs.
 */
#include "CommonApplication.h"

#include "Alert.h"
#include "Conference.h"
#include "HttpRequest.h"
#include "Mobile.h"
#include "Model.h"
#include "SwipeRecognizer.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

CommonApplication::CommonApplication(QObject *parent) : TabbedApplication(parent)
{
    setSplashScreenMinimumDisplayTime(2000);
    setPercentWidth(100);
    setPercentHeight(100);
    setBackgroundColor(QColor(0x76ABCA));
    connect(this, &TabbedApplication::initialize, this, &CommonApplication::setup);
}

CommonApplication::~CommonApplication() = default;

void CommonApplication::setAboutView(const QString &viewClass)
{
    if (m_aboutView == viewClass)
        return;
    m_aboutView = viewClass;
    Q_EMIT aboutViewChanged();
}

void CommonApplication::setAboutTwitterView(const QString &viewClass)
{
    if (m_aboutTwitterView == viewClass)
        return;
    m_aboutTwitterView = viewClass;
    Q_EMIT aboutTwitterViewChanged();
}

void CommonApplication::setConference(Conference *conference)
{
    if (conference)
        conference->setParent(this);
    m_conference = conference;
    Q_EMIT conferenceChanged();
}

void CommonApplication::setNewData(HttpRequest *request)
{
    if (request)
        request->setParent(this);
    // The request is connected and sent only in setup(), so it has to be set before initialize is
    // emitted.
    m_newData = request;
}

double CommonApplication::feedVersion(const QDomDocument &feed)
{
    return versionNumber(feed.documentElement().attribute(QStringLiteral("version")));
}

// Empty or blank text, and so a missing version attribute, gives 0; text that is no decimal gives
// NaN. For example, " 1.5 " gives 1.5 and "v2" gives NaN.
double CommonApplication::versionNumber(const QString &text)
{
    // Stricter than the locale's reading, which takes "1,000", "inf" and "0x10".
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const double version = decimal.match(trimmed).hasMatch() ? QLocale::c().toDouble(trimmed, &ok) : 0;
    return ok ? version : std::nan(""); // out of range counts as no number too
}

void CommonApplication::setup()
{
    if (m_conference)
        Model::convertData(*m_conference, m_initialData, *m_sessions, *m_schedule, *m_speakers);
    enableSwipes();
    connect(swipes(), &SwipeRecognizer::swipe, this, &CommonApplication::swipeLeftOrRight);
    if (!m_newData)
        return;
    // Connected before send(), so that no outcome can arrive unheard.
    connect(m_newData, &HttpRequest::result, this, &CommonApplication::convertNewData);
    connect(m_newData, &HttpRequest::fault, this, &CommonApplication::dataError);
    if (Mobile::hasConnection())
        m_newData->send();
}

void CommonApplication::convertNewData(const HttpResult &result)
{
    // Written as a negated "greater" because comparisons with NaN are false: an unreadable version
    // on either side keeps the current lists. Versions compare as numbers, so 1.10 does not
    // replace 1.2.
    if (!(feedVersion(result.document) > feedVersion(m_initialData)))
        return;
    // New collections are put in place first, so the conversion below fills those and leaves the
    // old ones untouched.
    replace(m_sessions, "sessions", &CommonApplication::sessionsChanged);
    replace(m_schedule, "schedule", &CommonApplication::scheduleChanged);
    replace(m_speakers, "speakers", &CommonApplication::speakersChanged);
    Model::convertData(*m_conference, result.document, *m_sessions, *m_schedule, *m_speakers);
    updateViewData();
}

void CommonApplication::replace(std::shared_ptr<ListCollection> &collection, const char *name,
                                void (CommonApplication::*notify)())
{
    // Whoever still shows the old collection keeps it, and its records, alive.
    const std::shared_ptr<ListCollection> old = std::exchange(collection, ListCollection::create());
    Q_EMIT(this->*notify)();
    // The signal carries bare pointers; the local old keeps the previous collection alive until
    // the emit returns.
    Q_EMIT propertyChange(QString::fromLatin1(name), QVariant::fromValue<QObject *>(old.get()),
                          QVariant::fromValue<QObject *>(collection.get()));
}

void CommonApplication::dataError(const HttpFault &)
{
    Alert::show(tr("Unable to check if new schedule information is available. Schedule may be "
                   "out of date."),
                tr("Schedule may be out of date"));
}

void CommonApplication::swipeLeftOrRight(int offsetX)
{
    // An offset of 1 goes back a tab and -1 goes forward, without wrapping: with four tabs, index
    // 3 stays put on -1.
    if (offsetX == 1 && selectedIndex() > 0)
        setSelectedIndex(selectedIndex() - 1);
    else if (offsetX == -1 && selectedIndex() < navigators().size() - 1)
        setSelectedIndex(selectedIndex() + 1);
}
