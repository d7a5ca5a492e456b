#include "Feed.h"

#include "Conference.h"
#include "FeedReader.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "QuorvexConference.h"
#include "Scheduled.h"
#include "Session.h"
#include "Speaker.h"
#include "StreamImages.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Every item of the collections that the conversion made is the record its collection
// holds: no checked cast per item.
template<typename T>
T *objectOf(const QVariant &item)
{
    return static_cast<T *>(item.value<QObject *>());
}

// JSON written straight into a buffer that goes out in large pieces: a feed's conversion
// can be as large as the feed, and building it as one document first would hold it twice.
class JsonWriter
{
public:
    explicit JsonWriter(FILE *out) : m_out(out) { m_buffer.reserve(bufferSize + 4096); }
    ~JsonWriter() { flush(); }

    void raw(const char *text) { m_buffer.append(text); }
    void number(qint64 value) { m_buffer.append(QByteArray::number(value)); }
    void boolean(bool value) { raw(value ? "true" : "false"); }
    void string(QStringView text)
    {
        m_buffer.append('"');
        // Written into the buffer as it is read: ASCII as it is, the rest through UTF-8 a
        // run at a time, with no copy of the whole text on the way.
        const char16_t *run = text.utf16();
        const char16_t *const end = run + text.size();
        const auto flushRun = [&](const char16_t *upTo) {
            const qsizetype start = m_buffer.size(), length = upTo - run;
            m_buffer.resize(start + length);
            char *to = m_buffer.data() + start;
            for (qsizetype i = 0; i < length; ++i)
                to[i] = char(run[i]);
        };
        for (const char16_t *at = run; at != end; ++at) {
            const char16_t u = *at;
            if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\')
                continue;
            flushRun(at);
            run = at + 1;
            if (u >= 0x80) {
                const char16_t *wide = at + 1;
                while (wide != end && *wide >= 0x80)
                    ++wide;
                m_buffer.append(QStringView(at, wide).toUtf8());
                at = wide - 1;
                run = wide;
            } else if (u == '"' || u == '\\') {
                m_buffer.append('\\').append(char(u));
            } else if (u == '\n') {
                m_buffer.append("\\n");
            } else if (u == '\t') {
                m_buffer.append("\\t");
            } else if (u == '\r') {
                m_buffer.append("\\r");
            } else {
                static const char hex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 15], 0};
                m_buffer.append(escape);
            }
        }
        flushRun(end);
        m_buffer.append('"');
        if (m_buffer.size() > bufferSize)
            flush();
    }
    // "key": starting a line of an element's fields.
    void key(const char *name, bool first = false)
    {
        raw(first ? "\n            \"" : ",\n            \"");
        raw(name);
        raw("\": ");
    }
    void flush()
    {
        std::fwrite(m_buffer.constData(), 1, size_t(m_buffer.size()), m_out);
        m_buffer.resize(0); // keeps its capacity: clear() would drop it and grow it again
    }

private:
    // Large enough that writing costs few calls, small beside the records it writes out.
    static constexpr qsizetype bufferSize = 1 << 16;
    QByteArray m_buffer;
    FILE *m_out;
};

void speakerNames(JsonWriter &json, const Session *session)
{
    json.raw("[");
    if (session && session->speakers()) {
        bool first = true;
        for (const QVariant &item : *session->speakers()) {
            json.raw(first ? "" : ", ");
            json.string(objectOf<Speaker>(item)->name());
            first = false;
        }
    }
    json.raw("]");
}

// "FXIcon.png" → "FX": the group is what the icon table chose, not a guess from the stream.
QString streamGroup(const Scheduled &slot)
{
    if (!slot.session())
        return {};
    return QFileInfo(StreamImages::of(slot.session()->stream()).large.path()).fileName().left(2);
}

void slotJson(JsonWriter &json, const ConvertedFeed &feed, const Scheduled &slot)
{
    const Session *session = slot.session();
    json.key("position", true);
    json.number(feed.slotPosition.value(&slot));
    json.key("day");
    if (slot.day().isNull())
        json.raw("null");
    else
        json.string(slot.day());
    json.key("time");
    json.string(slot.time());
    json.key("room");
    json.string(slot.room());
    json.key("linked");
    json.boolean(slot.linked());
    json.key("title");
    json.string(session ? session->title() : QString());
    json.key("stream");
    json.string(session ? session->stream() : QString());
    json.key("streamGroup");
    json.string(streamGroup(slot));
    json.key("timeAndLocation");
    json.string(slot.timeAndLocation());
    json.key("details");
    json.string(slot.details());
    json.key("speakers");
    speakerNames(json, session);
}

void sessionJson(JsonWriter &json, const ConvertedFeed &feed, const Session &session)
{
    json.key("position", true);
    json.number(feed.sessionPosition.value(&session));
    json.key("title");
    json.string(session.title());
    json.key("stream");
    json.string(session.stream());
    json.key("description");
    json.string(session.description());
    json.key("speakers");
    speakerNames(json, &session);
}

void speakerJson(JsonWriter &json, const ConvertedFeed &feed, const Speaker &speaker)
{
    json.key("name", true);
    json.string(speaker.name());
    json.key("twitter");
    json.string(speaker.twitter());
    json.key("email");
    json.string(speaker.email());
    json.key("photo");
    json.string(speaker.photo());
    json.key("bio");
    json.string(speaker.bio());
    json.key("slots");
    json.raw("[");
    bool first = true;
    for (const QVariant &item : *speaker.schedule()) {
        json.raw(first ? "" : ", ");
        json.number(feed.slotPosition.value(item.value<QObject *>()));
        first = false;
    }
    json.raw("]");
}

template<typename Record, typename Write>
void putArray(JsonWriter &json, const char *name, const ListCollection &items, Write write)
{
    json.raw("    \"");
    json.raw(name);
    json.raw("\": [");
    bool first = true;
    for (const QVariant &item : items) {
        json.raw(first ? "\n        {" : ",\n        {");
        write(json, *objectOf<Record>(item));
        json.raw("\n        }");
        first = false;
    }
    json.raw(first ? "]" : "\n    ]");
}

} // namespace

ConvertedFeed::ConvertedFeed()
    : conference(QuorvexConference::make()),
      sessions(ListCollection::create()),
      schedule(ListCollection::create()),
      speakers(ListCollection::create())
{
}

ConvertedFeed::~ConvertedFeed() = default;

std::unique_ptr<ConvertedFeed> convertFeed(const QString &path, QString *error, Notes notes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    auto feed = convertFeed(file, path, error, notes);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return nullptr;
    }
    return feed;
}

std::unique_ptr<ConvertedFeed> convertFeed(QIODevice &source, const QString &name, QString *error,
                                           Notes notes)
{
    auto feed = std::make_unique<ConvertedFeed>();
    FeedReader reader(&source);
    ProgrammeFeed::Programme programme;
    const bool read
        = ProgrammeFeed::readFeed(ProgrammeFeed::Days::of(*feed->conference), reader, programme,
                                  notes == Notes::Gather ? &feed->notes : nullptr);
    if (!read) {
        *error
            = QStringLiteral("%1:%2:%3: %4")
                  .arg(name, QString::number(reader.lineNumber()),
                       QString::number(reader.columnNumber()), reader.errorString().simplified());
        return nullptr;
    }

    feed->version = programme.version;
    ProgrammeFeed::install(std::move(programme), *feed->sessions, *feed->schedule, *feed->speakers);

    const QVariantList &feedSlots = feed->schedule->source();
    for (int i = 0; i < feedSlots.size(); ++i) {
        const auto *slot = objectOf<Scheduled>(feedSlots.at(i));
        feed->slotPosition.insert(slot, i);
        feed->sessionPosition.insert(slot->session(), i);
    }
    return feed;
}

void writeJson(const ConvertedFeed &feed, FILE *out)
{
    JsonWriter json(out);
    json.raw("{\n    \"version\": ");
    json.string(feed.version);
    json.raw(",\n");
    putArray<Scheduled>(json, "schedule", *feed.schedule, [&](JsonWriter &w, const Scheduled &slot) {
        slotJson(w, feed, slot);
    });
    json.raw(",\n");
    putArray<Session>(json, "sessions", *feed.sessions, [&](JsonWriter &w, const Session &session) {
        sessionJson(w, feed, session);
    });
    json.raw(",\n");
    putArray<Speaker>(json, "speakers", *feed.speakers, [&](JsonWriter &w, const Speaker &speaker) {
        speakerJson(w, feed, speaker);
    });
    json.raw("\n}\n");
}
