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
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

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

    auto feed = std::make_unique<ConvertedFeed>();
    QXmlStreamReader reader(&file);
    Model::Programme programme;
    const bool read = Model::readFeed(Model::Days::of(*feed->conference), reader, programme,
                                      &feed->notes);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    if (!read) {
        *error = QStringLiteral("%1:%2:%3: %4")
                     .arg(path, QString::number(reader.lineNumber()),
                          QString::number(reader.columnNumber()), reader.errorString().simplified());
        return nullptr;
    }

    feed->version = programme.version;
    Model::install(std::move(programme), *feed->sessions, *feed->schedule, *feed->speakers);

    const QVariantList &feedSlots = feed->schedule->source();
    for (int i = 0; i < feedSlots.size(); ++i) {
        const auto *slot = objectOf<Scheduled>(feedSlots.at(i));
        feed->slotPosition.insert(slot, i);
        feed->sessionPosition.insert(slot->session(), i);
    }
    return feed;
}

namespace {

void put(FILE *out, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
}

// One element of a top-level array, indented as a whole document would indent it.
void putElement(FILE *out, const QJsonObject &element, bool first)
{
    QByteArray text = QJsonDocument(element).toJson(QJsonDocument::Indented);
    text.chop(1); // the final line feed
    text.replace('\n', "\n        ");
    put(out, first ? QByteArray("\n        ") : QByteArray(",\n        "));
    put(out, text);
}

template<typename Record, typename ToJson>
void putArray(FILE *out, const char *name, const ListCollection &items, ToJson toJson, bool last)
{
    put(out, QByteArray("    \"") + name + "\": [");
    bool first = true;
    for (const QVariant &item : items) {
        putElement(out, toJson(*objectOf<Record>(item)), first);
        first = false;
    }
    put(out, first ? QByteArray("]") : QByteArray("\n    ]"));
    put(out, last ? QByteArray("\n") : QByteArray(",\n"));
}

} // namespace

void writeJson(const ConvertedFeed &feed, FILE *out)
{
    // Objects keep their keys sorted, as QJsonObject writes them.
    put(out, "{\n");
    putArray<Scheduled>(out, "schedule", *feed.schedule,
                        [&](const Scheduled &slot) { return slotJson(feed, slot); }, false);
    putArray<Session>(out, "sessions", *feed.sessions,
                      [&](const Session &session) { return sessionJson(feed, session); }, false);
    putArray<Speaker>(out, "speakers", *feed.speakers,
                      [&](const Speaker &speaker) { return speakerJson(feed, speaker); }, false);
    const QByteArray version = QJsonDocument(QJsonArray{feed.version}).toJson(QJsonDocument::Compact);
    put(out, "    \"version\": " + version.mid(1, version.size() - 2) + "\n}\n");
}
