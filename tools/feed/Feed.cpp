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

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>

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
    explicit JsonWriter(FILE *out)
        : m_buffer(std::make_unique_for_overwrite<char[]>(size_t(bufferSize))), m_out(out)
    {
    }
    ~JsonWriter() { flush(); }

    template <qsizetype N> void raw(const char (&text)[N]) { append(text, N - 1); }
    void raw(const char *text) { append(text, qsizetype(std::strlen(text))); }
    void number(qint64 value)
    {
        char *out = room(24);
        cut(std::to_chars(out, out + 24, value).ptr);
    }
    void boolean(bool value) { raw(value ? "true" : "false"); }
    void string(QStringView text) { quoted(text.utf16(), text.utf16() + text.size()); }
    // A record's long text straight from the bytes it is held in, when it is held in one
    // byte a character.
    void string(const CompactText &text)
    {
        const QLatin1StringView latin1 = text.latin1();
        if (latin1.isNull())
            return string(text.toString());
        const auto *bytes = reinterpret_cast<const uchar *>(latin1.data());
        quoted(bytes, bytes + latin1.size());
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
        if (m_size > 0)
            std::fwrite(m_buffer.get(), 1, size_t(m_size), m_out);
        m_size = 0;
    }

private:
    // Characters of UTF-16 or of ISO-8859-1 as a JSON string.
    template <typename Unit> void quoted(const Unit *at, const Unit *const end)
    {
        raw("\"");
        while (at != end) {
            // Written straight into the buffer, a piece at a time, into room for the longest
            // form the piece can take: six bytes a unit for a control character's escape, at
            // most three of UTF-8 for any other.
            const Unit *const stop = at + std::min<qsizetype>(end - at, pieceSize);
            char *out = room(6 * (stop - at));
            while (at < stop) {
                if constexpr (sizeof(Unit) == 1) {
                    if (stop - at >= 8 && plainAscii(at)) {
                        out = std::copy_n(at, 8, out);
                        at += 8;
                        continue;
                    }
                }
                const char16_t u = *at;
                if (u < 0x80) {
                    const char escape = escapes[u];
                    if (escape == 0) {
                        *out++ = char(u);
                    } else if (escape != 'u') {
                        *out++ = '\\';
                        *out++ = escape;
                    } else {
                        static const char hex[] = "0123456789abcdef";
                        out = std::copy_n("\\u00", 4, out);
                        *out++ = hex[u >> 4];
                        *out++ = hex[u & 15];
                    }
                    ++at;
                } else if (u < 0x800) {
                    *out++ = char(0xC0 | (u >> 6));
                    *out++ = char(0x80 | (u & 0x3F));
                    ++at;
                } else if constexpr (sizeof(Unit) == 2) {
                    if (!QChar::isSurrogate(u)) {
                        *out++ = char(0xE0 | (u >> 12));
                        *out++ = char(0x80 | ((u >> 6) & 0x3F));
                        *out++ = char(0x80 | (u & 0x3F));
                        ++at;
                    } else {
                        // Pairs, and whatever Qt makes of a surrogate without its other
                        // half: the rest of this run beyond ASCII through Qt's own UTF-8.
                        const Unit *wide = at + 1;
                        while (wide != end && *wide >= 0x80)
                            ++wide;
                        const QByteArray utf8 = QStringView(at, wide).toUtf8();
                        cut(out);
                        append(utf8.constData(), utf8.size());
                        at = wide;
                        out = room(6 * std::max<qsizetype>(stop - at, 0));
                    }
                }
            }
            cut(out);
        }
        raw("\"");
    }

    // Whether the eight bytes at bytes are ASCII that JSON writes as it is: none at 0x80 or
    // above, none below 0x20, no quote and no backslash; eight at a time, as one word.
    static bool plainAscii(const uchar *bytes)
    {
        constexpr quint64 ones = 0x0101010101010101, highs = 0x8080808080808080;
        quint64 word;
        std::memcpy(&word, bytes, sizeof word);
        const auto hasZero = [](quint64 w) { return (w - ones) & ~w & highs; };
        const quint64 below = (word - 0x20 * ones) & ~word & highs; // high bit set means >= 0x80
        return ((word & highs) | below | hasZero(word ^ ('"' * ones)) | hasZero(word ^ ('\\' * ones)))
            == 0;
    }

    // Makes size bytes of room at the buffer's end, sending what it holds out first when
    // they do not fit, and points at them; what is not written there is cut off again.
    char *room(qsizetype size)
    {
        if (m_size + size > m_capacity) {
            flush();
            if (size > m_capacity) {
                m_capacity = std::max(size, bufferSize);
                m_buffer = std::make_unique_for_overwrite<char[]>(size_t(m_capacity));
            }
        }
        char *at = m_buffer.get() + m_size;
        m_size += size;
        return at;
    }
    // Ends the buffer at end, inside the room last made.
    void cut(const char *end) { m_size = end - m_buffer.get(); }
    void append(const char *text, qsizetype size) { std::memcpy(room(size), text, size_t(size)); }

    // Large enough that writing costs few calls, small beside the records it writes out.
    static constexpr qsizetype bufferSize = 1 << 16;
    // Units of a text written at a time: their longest form fits in the buffer.
    static constexpr qsizetype pieceSize = bufferSize / 8;
    // How JSON writes each ASCII character in a string: 0 as it is, 'u' as "\\u00XX",
    // anything else as a backslash and that character.
    static constexpr std::array<char, 128> escapes = [] {
        std::array<char, 128> table{};
        for (int c = 0; c < 0x20; ++c)
            table[size_t(c)] = 'u';
        table['\n'] = 'n';
        table['\t'] = 't';
        table['\r'] = 'r';
        table['"'] = '"';
        table['\\'] = '\\';
        return table;
    }();
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_size = 0, m_capacity = bufferSize;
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

// "FXIcon.png" → "FX": the group is what the icon table chose, not a guess from the stream;
// worked out once per picture.
QString streamGroup(const Scheduled &slot)
{
    if (!slot.session())
        return {};
    static QHash<const QUrl *, QString> groups;
    const QUrl &picture = StreamImages::of(slot.session()->stream()).large;
    auto group = groups.constFind(&picture);
    if (group == groups.constEnd())
        group = groups.insert(&picture, QFileInfo(picture.path()).fileName().left(2));
    return *group;
}

void slotJson(JsonWriter &json, const ConvertedFeed &feed, const Scheduled &slot)
{
    const Session *session = slot.session();
    json.key("position", true);
    // Looked up by address, so this must be the very object convertFeed() indexed, not a copy.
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
    json.string(session.descriptionText());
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
    json.string(speaker.bioText());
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

// Record names the type each item is cast to, and write fills in the fields between the braces. An
// empty list comes out as [] on one line, because first is then still true at the end.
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
    // The last piece is written when this goes out of scope, so the output is complete only once
    // the function has returned.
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
