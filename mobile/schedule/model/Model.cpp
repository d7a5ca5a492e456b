#include "Model.h"

#include "Conference.h"
#include "FeedReader.h"
#include "HTML.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "SharedStore.h"
#include "Speaker.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace {

QVariant item(QObject *object)
{
    return QVariant::fromValue(object);
}

// The value of a digit character, 0 for anything else and beyond the end.
int digitAt(const QString &text, qsizetype position)
{
    if (position >= text.size())
        return 0;
    const char16_t c = text.at(position).unicode();
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

// A missing attribute reads as the empty text.
QString attribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.qualifiedName() == name)
            return a.value().toString();
    }
    return {};
}

bool hasAttribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.qualifiedName() == name)
            return true;
    }
    return false;
}

// The element's text as a document tree would give it: the character data of every text
// and character-data section inside it, at any depth, in order. Leaves the reader at the
// element's end tag.
QString textOf(QXmlStreamReader &reader)
{
    QString text;
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // A tree keeps no text node that is only blanks.
            if (!reader.isWhitespace())
                text += reader.text();
            break;
        default:
            break;
        }
    }
    return text;
}

// Skips the rest of the element whose start tag was just read.
void skipElement(QXmlStreamReader &reader)
{
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

QString errorText(const QXmlStreamReader &reader)
{
    return QStringLiteral("line %1, column %2: %3")
        .arg(reader.lineNumber())
        .arg(reader.columnNumber())
        .arg(reader.errorString());
}

} // namespace

Model::Days Model::Days::of(const Conference &conference)
{
    const QStringList dates = conference.dates();
    return {dates.value(0), dates.value(1), conference.dayName(0), conference.dayName(1)};
}

bool Model::readFeed(const Days &days, FeedReader &reader, Programme &programme,
                     QList<SlotNotes> *notes)
{
    // Names are matched exactly as written, prefixes included, as a plain tree reads them.
    reader.setNamespaceProcessing(false);
    const auto store = SharedStore::create();

    // Talk speakers by name, the first of each name only: the same answer as looking
    // through them in order, without a scan per speaker element.
    QHash<QString, Speaker *> collected;
    QVariantList talks, slotItems, collectedItems;
    int slotCount = 0, speakerCount = 0;

    auto readSlot = [&](const QXmlStreamAttributes &slotAttributes) {
        const bool isTalk = attribute(slotAttributes, "sessionType"_L1) == u"session";
        auto *slot = new Scheduled({}, {}, {}, nullptr, true, store.get());
        QVariantList slotSpeakers;
        QString title, stream, description = HTML::stripTags(QString());
        SlotNotes note;

        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = reader.qualifiedName();
            if (name == u"speaker") {
                const QXmlStreamAttributes a = reader.attributes();
                const bool named = hasAttribute(a, "name"_L1);
                note.speakerNamed.append(named);
                Speaker *speaker = named ? collected.value(attribute(a, "name"_L1)) : nullptr;
                if (speaker) {
                    skipElement(reader);
                } else if (++speakerCount > maxSpeakers) {
                    reader.raiseError(
                        QCoreApplication::translate("Model", "The feed has more than %1 speakers")
                            .arg(maxSpeakers));
                    break;
                } else {
                    speaker = new Speaker(attribute(a, "name"_L1), attribute(a, "twitter"_L1),
                                          attribute(a, "email"_L1), HTML::stripTags(textOf(reader)),
                                          attribute(a, "photoURL"_L1), new ListCollection,
                                          store.get());
                    if (isTalk) {
                        if (!collected.contains(speaker->name())) // nameless ones may repeat ""
                            collected.insert(speaker->name(), speaker);
                        collectedItems.append(item(speaker));
                    }
                }
                slotSpeakers.append(item(speaker));
            } else if (name == u"session" && !note.hasSession) {
                note.hasSession = true;
                const QXmlStreamAttributes a = reader.attributes();
                title = attribute(a, "title"_L1);
                stream = attribute(a, "stream"_L1);
                description = HTML::stripTags(textOf(reader));
            } else {
                skipElement(reader);
            }
        }

        auto *session = new Session(title, new ListCollection(slotSpeakers), description, stream,
                                    store.get());
        // A slot without a date is on no day, whatever the conference's dates are.
        if (hasAttribute(slotAttributes, "date"_L1)) {
            note.date = attribute(slotAttributes, "date"_L1);
            if (note.date == days.firstDate)
                slot->setDay(days.firstDay);
            else if (note.date == days.secondDate)
                slot->setDay(days.secondDay);
        }
        slot->setTime(attribute(slotAttributes, "time"_L1));
        slot->setRoom(attribute(slotAttributes, "room"_L1));
        slot->setSession(session);

        // Every item was made a Speaker just above: no checked cast per speaker element.
        for (const QVariant &speaker : std::as_const(slotSpeakers))
            static_cast<Speaker *>(speaker.value<QObject *>())->schedule()->addItem(item(slot));

        if (isTalk)
            talks.append(item(session));
        else
            slot->setLinked(false);
        slotItems.append(item(slot));
        if (notes)
            notes->append(std::move(note));
    };

    // Down to the root, then its direct children; everything else is read past unseen.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    const QString version = attribute(reader.attributes(), "version"_L1);
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (reader.qualifiedName() != u"scheduled")
            skipElement(reader);
        else if (++slotCount > maxSlots)
            reader.raiseError(
                QCoreApplication::translate("Model", "The feed has more than %1 slots")
                    .arg(maxSlots));
        else
            readSlot(reader.attributes());
    }

    if (reader.hasError()) {
        reader.explainError();
        if (notes)
            notes->clear();
        return false;
    }
    programme = {};
    programme.store = store;
    programme.sessions = std::move(talks);
    programme.schedule = std::move(slotItems);
    programme.speakers = std::move(collectedItems);
    programme.version = version;
    // Sorted here, so that a feed read away from the user-interface thread is handed over
    // in order and the collections need not sort it there.
    programme.sessionsOrder = ListCollection::presortByField(programme.sessions, u"title"_s);
    programme.scheduleOrder = ListCollection::presortByKey(programme.schedule, &slotKey);
    programme.speakersOrder = ListCollection::presortByField(programme.speakers, u"name"_s);
    return true;
}

void Model::install(Programme programme, ListCollection &sessions, ListCollection &schedule,
                    ListCollection &speakers)
{
    // The sorts first, then the sequences: each collection refreshes once, taking the order
    // that was worked out where the feed was read.
    speakers.setSortField(QStringLiteral("name"));
    speakers.adopt(std::move(programme.speakersOrder));
    speakers.setSource(std::move(programme.speakers), programme.store);
    sessions.setSortField(QStringLiteral("title"));
    sessions.adopt(std::move(programme.sessionsOrder));
    sessions.setSource(std::move(programme.sessions), programme.store);
    schedule.setSortKey(&slotKey);
    schedule.adopt(std::move(programme.scheduleOrder));
    schedule.setSource(std::move(programme.schedule), programme.store);
}

bool Model::convertData(const Conference &conference, const QByteArray &feed,
                        ListCollection &sessions, ListCollection &schedule,
                        ListCollection &speakers, QString *error)
{
    FeedReader reader(feed);
    Programme programme;
    if (!readFeed(Days::of(conference), reader, programme)) {
        if (error)
            *error = errorText(reader);
        return false;
    }
    install(std::move(programme), sessions, schedule, speakers);
    return true;
}

QString Model::versionText(const QByteArray &feed, bool *ok)
{
    FeedReader reader(feed);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            if (ok)
                *ok = true;
            const QXmlStreamAttributes attributes = reader.attributes();
            return hasAttribute(attributes, "version"_L1) ? attribute(attributes, "version"_L1)
                                                          : QString();
        }
    }
    if (ok)
        *ok = false;
    return {};
}

int Model::minuteKey(const Scheduled &slot)
{
    return (slot.day() == u"Fri" ? 24 * 60 : 0) + minuteOfDay(slot.time());
}

int Model::minuteOfDay(const QString &time)
{
    int key = 0;
    const qsizetype pm = time.indexOf(u"PM");
    if (!time.startsWith(u"12") && (pm == 6 || pm == 7))
        key += 12 * 60;
    return key + 600 * digitAt(time, 0) + 60 * digitAt(time, 1) + 10 * digitAt(time, 3)
        + digitAt(time, 4);
}

qint64 Model::slotKey(const QVariant &slot)
{
    return minuteKey(*static_cast<const Scheduled *>(slot.value<QObject *>()));
}

int Model::timeSort(const Scheduled &a, const Scheduled &b)
{
    const int ka = minuteKey(a), kb = minuteKey(b);
    return ka == kb ? 0 : (ka < kb ? -1 : 1);
}
