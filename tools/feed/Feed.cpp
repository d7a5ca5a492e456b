#include "Feed.h"

#include "Conference.h"
#include "ListCollection.h"
#include "Model.h"
#include "QuorvexAndroidPhone.h"
#include "Scheduled.h"
#include "Session.h"
#include "Speaker.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

namespace {

template<typename T>
T *objectOf(const QVariant &item)
{
    return qobject_cast<T *>(item.value<QObject *>());
}

QJsonArray speakerNames(const Session *session)
{
    QJsonArray names;
    if (session && session->speakers()) {
        for (const QVariant &item : *session->speakers())
            names.append(objectOf<Speaker>(item)->name());
    }
    return names;
}

// "FXIcon.png" → "FX": the group is what the icon table chose, not a guess from the stream.
QString streamGroup(const Scheduled &slot)
{
    return QFileInfo(slot.viewIcon().path()).fileName().left(2);
}

QJsonObject slotJson(const ConvertedFeed &feed, const Scheduled &slot)
{
    const Session *session = slot.session();
    return {
        {QStringLiteral("position"), feed.slotPosition.value(&slot)},
        {QStringLiteral("day"), slot.day().isNull() ? QJsonValue() : QJsonValue(slot.day())},
        {QStringLiteral("time"), slot.time()},
        {QStringLiteral("room"), slot.room()},
        {QStringLiteral("linked"), slot.linked()},
        {QStringLiteral("title"), session ? session->title() : QString()},
        {QStringLiteral("stream"), session ? session->stream() : QString()},
        {QStringLiteral("streamGroup"), streamGroup(slot)},
        {QStringLiteral("timeAndLocation"), slot.timeAndLocation()},
        {QStringLiteral("details"), slot.details()},
        {QStringLiteral("speakers"), speakerNames(session)},
    };
}

QJsonObject sessionJson(const ConvertedFeed &feed, const Session &session)
{
    return {
        {QStringLiteral("position"), feed.sessionPosition.value(&session)},
        {QStringLiteral("title"), session.title()},
        {QStringLiteral("stream"), session.stream()},
        {QStringLiteral("description"), session.description()},
        {QStringLiteral("speakers"), speakerNames(&session)},
    };
}

QJsonObject speakerJson(const ConvertedFeed &feed, const Speaker &speaker)
{
    QJsonArray positions;
    for (const QVariant &item : *speaker.schedule())
        positions.append(feed.slotPosition.value(item.value<QObject *>()));
    return {
        {QStringLiteral("name"), speaker.name()},
        {QStringLiteral("twitter"), speaker.twitter()},
        {QStringLiteral("email"), speaker.email()},
        {QStringLiteral("photo"), speaker.photo()},
        {QStringLiteral("bio"), speaker.bio()},
        {QStringLiteral("slots"), positions},
    };
}

} // namespace

ConvertedFeed::ConvertedFeed()
    : conference(QuorvexAndroidPhone::makeConferenceInfo()),
      sessions(ListCollection::create()),
      schedule(ListCollection::create()),
      speakers(ListCollection::create())
{
}

ConvertedFeed::~ConvertedFeed() = default;

std::unique_ptr<ConvertedFeed> convertFeed(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }

    auto feed = std::make_unique<ConvertedFeed>();
    QString message;
    int line = 0, column = 0;
    if (!feed->document.setContent(bytes, &message, &line, &column)) {
        *error = QStringLiteral("%1:%2:%3: %4")
                     .arg(path, QString::number(line), QString::number(column),
                          message.simplified());
        return nullptr;
    }

    Model::convertData(*feed->conference, feed->document, *feed->sessions, *feed->schedule,
                       *feed->speakers);

    const QVariantList &feedSlots = feed->schedule->source();
    for (int i = 0; i < feedSlots.size(); ++i) {
        const auto *slot = objectOf<Scheduled>(feedSlots.at(i));
        feed->slotPosition.insert(slot, i);
        feed->sessionPosition.insert(slot->session(), i);
    }
    return feed;
}

QJsonObject toJson(const ConvertedFeed &feed)
{
    QJsonArray schedule, sessions, speakers;
    for (const QVariant &item : *feed.schedule)
        schedule.append(slotJson(feed, *objectOf<Scheduled>(item)));
    for (const QVariant &item : *feed.sessions)
        sessions.append(sessionJson(feed, *objectOf<Session>(item)));
    for (const QVariant &item : *feed.speakers)
        speakers.append(speakerJson(feed, *objectOf<Speaker>(item)));

    return {
        {QStringLiteral("version"),
         feed.document.documentElement().attribute(QStringLiteral("version"))},
        {QStringLiteral("schedule"), schedule},
        {QStringLiteral("sessions"), sessions},
        {QStringLiteral("speakers"), speakers},
    };
}
