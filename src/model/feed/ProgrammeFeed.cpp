#include "ProgrammeFeed.h"

#include "Conference.h"
#include "FeedReader.h"
#include "HTML.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "SharedStore.h"
#include "Speaker.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

// Expat is built with document types read (XML_DTD), as Debian's and the Android build are;
// the header declares the calls that bound entity expansion only then.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <string_view>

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

// A start tag's attributes as expat gives them: names and values in turn, then null.
struct ExpatAttributes
{
    const char *const *pairs;

    const char *find(QLatin1StringView name) const
    {
        for (const char *const *a = pairs; *a; a += 2) {
            if (QLatin1StringView(*a) == name)
                return a[1];
        }
        return nullptr;
    }
};

QString fromExpat(const char *text, qsizetype size);

QString attribute(const ExpatAttributes &attributes, QLatin1StringView name)
{
    const char *value = attributes.find(name);
    return value ? fromExpat(value, qsizetype(std::strlen(value))) : QString();
}

bool hasAttribute(const ExpatAttributes &attributes, QLatin1StringView name)
{
    return attributes.find(name) != nullptr;
}

// A tree keeps no text node that is only blanks, in Unicode's sense of blank, once its
// references are read: a character data section is never taken for one.
bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// Expat's UTF-8 as text, a leading U+FEFF included: it was written as text (most often as
// a reference), not as a byte order mark, which QString::fromUtf8() would drop.
QString fromExpat(const char *text, qsizetype size)
{
    if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        return QChar(0xFEFF) + QString::fromUtf8(text + 3, size - 3);
    return QString::fromUtf8(text, size);
}

bool isBlank(std::string_view utf8)
{
    for (const char c : utf8) {
        if (c & 0x80) // beyond ASCII: Unicode's blanks
            return isBlank(fromExpat(utf8.data(), qsizetype(utf8.size())));
        if (c != ' ' && (c < '\t' || c > '\r'))
            return false;
    }
    return true;
}

// An element's text as its reader gives it, Qt's in UTF-16 and expat's in UTF-8: as written
// (for the notes) and stripped of its markup.
QString written(const QString &text)
{
    return text;
}

QString written(std::string_view utf8)
{
    return fromExpat(utf8.data(), qsizetype(utf8.size()));
}

QString stripped(const QString &text)
{
    return HTML::stripTags(text);
}

QString stripped(std::string_view utf8)
{
    return HTML::stripUtf8Tags(utf8);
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
            if (reader.isCDATA() || !isBlank(reader.text()))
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

// One feed made into records, step by step as a reader meets its elements: the root, each
// slot with its speakers and its session, then the orders. Whichever reader drives it, the
// same steps make the same records.
class FeedConversion
{
public:
    enum class SpeakerStep { Known, New, OneTooMany };

    FeedConversion(const ProgrammeFeed::Days &days, QList<ProgrammeFeed::SlotNotes> *notes)
        : m_days(days), m_notes(notes), m_store(SharedStore::create())
    {
    }

    // Each step takes a start tag's attributes as its reader gives them (QXmlStreamAttributes
    // or ExpatAttributes) and keeps only the values it reads.
    template <typename Attributes> void root(const Attributes &attributes)
    {
        m_version = attribute(attributes, "version"_L1);
    }

    // False when the feed has a slot too many.
    template <typename Attributes> bool beginSlot(const Attributes &attributes)
    {
        if (++m_slotCount > ProgrammeFeed::maxSlots)
            return false;
        m_isTalk = attribute(attributes, "sessionType"_L1) == u"session";
        m_slotHasDate = hasAttribute(attributes, "date"_L1);
        m_slotDate = attribute(attributes, "date"_L1);
        m_slotTime = attribute(attributes, "time"_L1);
        m_slotRoom = attribute(attributes, "room"_L1);
        m_slot = new Scheduled({}, {}, {}, nullptr, true, m_store.get());
        m_content = {};
        return true;
    }

    // The speaker of that name already collected, or one to be made once its text is read
    // (newSpeaker()).
    template <typename Attributes> SpeakerStep beginSpeaker(const Attributes &attributes)
    {
        const bool named = hasAttribute(attributes, "name"_L1);
        m_content.note.speakerNamed.append(named);
        if (m_notes)
            m_content.note.speakerTexts.append(QString());
        m_speakerName = attribute(attributes, "name"_L1);
        if (Speaker *known = named ? m_collected.value(m_speakerName) : nullptr) {
            m_content.speakers.append(item(known));
            return SpeakerStep::Known;
        }
        if (++m_speakerCount > ProgrammeFeed::maxSpeakers)
            return SpeakerStep::OneTooMany;
        m_speakerTwitter = attribute(attributes, "twitter"_L1);
        m_speakerEmail = attribute(attributes, "email"_L1);
        m_speakerPhoto = attribute(attributes, "photoURL"_L1);
        return SpeakerStep::New;
    }

    template <typename Text> void newSpeaker(const Text &text)
    {
        if (m_notes)
            m_content.note.speakerTexts.last() = written(text);
        auto *speaker
            = new Speaker(m_speakerName, m_speakerTwitter, m_speakerEmail, stripped(text),
                          m_speakerPhoto, new ListCollection, m_store.get());
        if (m_isTalk) {
            if (!m_collected.contains(speaker->name())) // nameless ones may repeat ""
                m_collected.insert(speaker->name(), speaker);
            m_collectedItems.append(item(speaker));
        }
        m_content.speakers.append(item(speaker));
    }

    // Only a slot's first session element is read.
    bool wantsSession() const { return !m_content.note.hasSession; }
    template <typename Attributes> void beginSession(const Attributes &attributes)
    {
        m_content.note.hasSession = true;
        m_content.title = attribute(attributes, "title"_L1);
        m_content.stream = attribute(attributes, "stream"_L1);
    }
    template <typename Text> void sessionText(const Text &text)
    {
        if (m_notes)
            m_content.note.sessionText = written(text);
        m_content.description = stripped(text);
    }

    // Gives the slot its day, time, room and session, and lists it with its speakers.
    void endSlot()
    {
        Scheduled *slot = m_slot;
        auto *session = new Session(m_content.title, new ListCollection(m_content.speakers),
                                    m_content.description, m_content.stream, m_store.get());
        // A slot without a date is on no day, whatever the conference's dates are.
        if (m_slotHasDate) {
            m_content.note.date = m_slotDate;
            if (m_content.note.date == m_days.firstDate)
                slot->setDay(m_days.firstDay);
            else if (m_content.note.date == m_days.secondDate)
                slot->setDay(m_days.secondDay);
        }
        slot->setTime(m_slotTime);
        slot->setRoom(m_slotRoom);
        slot->setSession(session);

        // Every item was made a Speaker above: no checked cast per speaker element.
        for (const QVariant &speaker : std::as_const(m_content.speakers))
            static_cast<Speaker *>(speaker.value<QObject *>())->schedule()->addItem(item(slot));

        if (m_isTalk)
            m_talks.append(item(session));
        else
            slot->setLinked(false);
        m_slots.append(item(slot));
        if (m_notes)
            m_notes->append(std::move(m_content.note));
        m_content = {};
    }

    // Hands over the records with their orders.
    void finish(ProgrammeFeed::Programme &programme)
    {
        programme = {};
        programme.store = m_store;
        programme.sessions = std::move(m_talks);
        programme.schedule = std::move(m_slots);
        programme.speakers = std::move(m_collectedItems);
        programme.version = m_version;
        // Sorted here, so that a feed read away from the user-interface thread is handed
        // over in order and the collections need not sort it there.
        programme.sessionsOrder = ListCollection::presortByField(programme.sessions, u"title"_s);
        programme.scheduleOrder = ListCollection::presortByKey(programme.schedule, &ProgrammeFeed::slotKey);
        programme.speakersOrder = ListCollection::presortByField(programme.speakers, u"name"_s);
    }

    // For a reading that failed: no notes of it stay.
    void drop()
    {
        if (m_notes)
            m_notes->clear();
    }

private:
    // What a slot's children give, as they are read.
    struct SlotContent
    {
        QVariantList speakers;
        QString title, stream, description = strippedNothing();
        ProgrammeFeed::SlotNotes note;
    };

    // The description of a slot without a session: worked out once, not per slot.
    static const QString &strippedNothing()
    {
        static const QString nothing = HTML::stripTags(QString());
        return nothing;
    }

    const ProgrammeFeed::Days &m_days;
    QList<ProgrammeFeed::SlotNotes> *m_notes;
    const std::shared_ptr<SharedStore> m_store;
    // Talk speakers by name, the first of each name only: the same answer as looking
    // through them in order, without a scan per speaker element.
    QHash<QString, Speaker *> m_collected;
    QVariantList m_talks, m_slots, m_collectedItems;
    QString m_version;
    int m_slotCount = 0, m_speakerCount = 0;
    // The slot being read.
    Scheduled *m_slot = nullptr;
    bool m_isTalk = false, m_slotHasDate = false;
    QString m_slotDate, m_slotTime, m_slotRoom;
    QString m_speakerName, m_speakerTwitter, m_speakerEmail, m_speakerPhoto;
    SlotContent m_content;
};

// A slot's children, up to its end tag.
void readSlotWithQt(FeedReader &reader, FeedConversion &conversion)
{
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.qualifiedName();
        if (name == u"speaker") {
            const auto step = conversion.beginSpeaker(reader.attributes());
            if (step == FeedConversion::SpeakerStep::OneTooMany) {
                reader.raiseError(
                    QCoreApplication::translate("ProgrammeFeed", "The feed has more than %1 speakers")
                        .arg(ProgrammeFeed::maxSpeakers));
                break;
            }
            if (step == FeedConversion::SpeakerStep::New)
                conversion.newSpeaker(textOf(reader));
            else
                skipElement(reader);
        } else if (name == u"session" && conversion.wantsSession()) {
            conversion.beginSession(reader.attributes());
            conversion.sessionText(textOf(reader));
        } else {
            skipElement(reader);
        }
    }
    conversion.endSlot();
}

// Drives a conversion with expat, which reads a feed several times faster than Qt's reader.
// It takes what both read alike: XML 1.0 in UTF-8, UTF-16, ISO-8859-1 or US-ASCII, names
// with a prefix, and a document type whose internal subset declares internal entities
// (elements, attributes and notations may be declared too), within the bounds that
// FeedReader keeps. Anything else (an external subset or entity, parameter entities, an
// entity past Qt's expansion limit), and any fault, it gives up (false), and Qt's reader,
// which the app holds every document to, reads the feed instead. Nothing outside the feed
// is ever read.
class ExpatReading
{
public:
    explicit ExpatReading(FeedConversion &conversion) : m_conversion(conversion) {}

    bool read(QIODevice *source)
    {
        // The encoding as the document itself declares it.
        const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
            XML_ParserCreate(nullptr), &XML_ParserFree);
        if (!parser)
            return false;
        m_parser = parser.get();
        XML_SetUserData(m_parser, this);
        XML_SetXmlDeclHandler(m_parser, &ExpatReading::onDeclaration);
        XML_SetDoctypeDeclHandler(m_parser, &ExpatReading::onDocumentType,
                                  &ExpatReading::onDocumentTypeEnd);
        XML_SetEntityDeclHandler(m_parser, &ExpatReading::onEntity);
        XML_SetElementDeclHandler(m_parser, &ExpatReading::onElementDeclaration);
        // Parameter entities are followed only so that a reference to one is seen (Qt's
        // reader takes them otherwise than expat): every one gives up, none is read.
        XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_ALWAYS);
        XML_SetExternalEntityRefHandler(m_parser, &ExpatReading::onExternalEntity);
        XML_SetElementHandler(m_parser, &ExpatReading::onStart, &ExpatReading::onEnd);
        XML_SetCharacterDataHandler(m_parser, &ExpatReading::onText);
        XML_SetCdataSectionHandler(m_parser, &ExpatReading::onSectionStart,
                                   &ExpatReading::onSectionEnd);
        XML_SetCommentHandler(m_parser, &ExpatReading::onComment);
        XML_SetProcessingInstructionHandler(m_parser, &ExpatReading::onInstruction);
        XML_SetSkippedEntityHandler(m_parser, &ExpatReading::onSkippedEntity);
        // Past 8 MiB, entities may no more than triple the feed: beyond that expat stops, and
        // Qt's reader, through FeedReader, decides within its own budget.
        XML_SetBillionLaughsAttackProtectionActivationThreshold(
            m_parser, FeedReader::entityExpansionBudget);
        XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, 3.0f);

        constexpr int chunk = 1 << 16;
        for (bool first = true, last = false; !last; first = false) {
            void *buffer = XML_GetBuffer(m_parser, chunk);
            if (!buffer)
                return false;
            const qint64 read = source->read(static_cast<char *>(buffer), chunk);
            if (read < 0)
                return false;
            if (first && !takeOpening(static_cast<const char *>(buffer), read))
                return false;
            last = read == 0;
            if (XML_ParseBuffer(m_parser, int(read), last) != XML_STATUS_OK || m_givenUp)
                return false;
        }
        return true;
    }

private:
    enum class Text { None, Speaker, Session };
    // How the first bytes write the document, as both readers tell it.
    enum class Opening { Bytes, Utf8Mark, Utf16Little, Utf16Big, Utf16BigUnmarked };

    static ExpatReading &of(void *data) { return *static_cast<ExpatReading *>(data); }

    void giveUp()
    {
        m_givenUp = true;
        XML_StopParser(m_parser, XML_FALSE);
    }

    // False for a start that only expat would read.
    bool takeOpening(const char *bytes, qint64 size)
    {
        const auto starts = [&](const char *with, qint64 length) {
            return size >= length && std::memcmp(bytes, with, size_t(length)) == 0;
        };
        if (starts("\xEF\xBB\xBF", 3))
            m_opening = Opening::Utf8Mark;
        else if (starts("\xFF\xFE", 2) || starts("<\0", 2))
            m_opening = Opening::Utf16Little;
        else if (starts("\xFE\xFF", 2))
            m_opening = Opening::Utf16Big;
        else if (starts("\0<", 2))
            m_opening = Opening::Utf16BigUnmarked;
        else if (size > 0 && bytes[0] == '\0')
            return false;
        return true;
    }

    static void XMLCALL onDeclaration(void *data, const XML_Char *version, const XML_Char *encoding,
                                      int)
    {
        ExpatReading &r = of(data);
        if ((version && std::strcmp(version, "1.0") != 0)
            || (encoding && !r.declares(encoding)))
            r.giveUp();
    }

    // Whether both readers read the bytes in the encoding declared: expat would take a
    // byte order mark of UTF-8 with a declaration of ISO-8859-1, Qt's reader would not.
    bool declares(const char *encoding) const
    {
        const auto is = [&](const char *name) { return qstricmp(encoding, name) == 0; };
        switch (m_opening) {
        case Opening::Bytes:
            return is("UTF-8") || is("ISO-8859-1") || is("US-ASCII");
        case Opening::Utf8Mark:
            return is("UTF-8");
        case Opening::Utf16Little:
            return is("UTF-16") || is("UTF-16LE");
        case Opening::Utf16Big:
            return is("UTF-16") || is("UTF-16BE");
        case Opening::Utf16BigUnmarked: // Qt's reader takes "UTF-16" for little-endian here
            return is("UTF-16BE");
        }
        return false;
    }

    // Qt's reader refuses a prefix that is not a name of its own.
    static bool isPrefixed(const char *name) { return std::strchr(name, ':') != nullptr; }

    static void XMLCALL onDocumentType(void *data, const XML_Char *name, const XML_Char *systemId,
                                       const XML_Char *publicId, int)
    {
        if (systemId || publicId || isPrefixed(name))
            of(data).giveUp();
    }

    // An internal entity is taken as both readers expand it: the same text, within Qt's
    // limit on how far one reference may expand.
    static void XMLCALL onEntity(void *data, const XML_Char *name, int isParameter,
                                 const XML_Char *value, int length, const XML_Char *,
                                 const XML_Char *, const XML_Char *, const XML_Char *)
    {
        ExpatReading &r = of(data);
        const std::string_view text = value ? std::string_view(value, size_t(length)) : "";
        // No value: an external entity, never read. Qt's reader reads "&#" in a replacement
        // text as the name of an entity, in an attribute's value.
        if (isParameter || !value || isPrefixed(name) || text.find("&#") != std::string_view::npos)
            return r.giveUp();
        r.m_entities.emplace(name, text);
    }

    static void XMLCALL onDocumentTypeEnd(void *data)
    {
        ExpatReading &r = of(data);
        std::map<std::string, qsizetype, std::less<>> sizes;
        for (const auto &entity : r.m_entities) {
            if (r.expandedSize(entity.first, sizes, 0) > FeedReader::entityExpansionLimit)
                return r.giveUp();
        }
        r.m_entities.clear();
    }

    // The entity's text in UTF-16 units once every entity it names is expanded; more than
    // any limit for one that names itself, however indirectly.
    qsizetype expandedSize(std::string_view name, std::map<std::string, qsizetype, std::less<>> &sizes,
                           int level) const
    {
        constexpr qsizetype tooLarge = std::numeric_limits<int>::max();
        if (const auto known = sizes.find(name); known != sizes.end())
            return known->second;
        const auto entity = m_entities.find(name);
        if (entity == m_entities.end())
            return qsizetype(name.size()) + 2; // a predefined one, or a fault expat reports
        if (level > 64)
            return tooLarge;
        sizes.emplace(std::string(name), tooLarge); // until it is known: a cycle is too large
        const std::string_view text = entity->second;
        qsizetype size = 0;
        for (size_t i = 0; i < text.size() && size <= FeedReader::entityExpansionLimit;) {
            const unsigned char c = text[i];
            if (c == '&') {
                const size_t end = text.find(';', i);
                if (end == std::string_view::npos)
                    break;
                size += expandedSize(text.substr(i + 1, end - i - 1), sizes, level + 1);
                i = end + 1;
                continue;
            }
            // UTF-8 as UTF-16 units: a lead byte each, two for a character beyond 16 bits.
            size += (c & 0xC0) == 0x80 ? 0 : (c >= 0xF0 ? 2 : 1);
            ++i;
        }
        sizes[std::string(name)] = size;
        return size;
    }

    static void XMLCALL onElementDeclaration(void *data, const XML_Char *name, XML_Content *model)
    {
        ExpatReading &r = of(data);
        if (isPrefixed(name) || hasPrefixed(model))
            r.giveUp();
        XML_FreeContentModel(r.m_parser, model);
    }

    static bool hasPrefixed(const XML_Content *model)
    {
        if (model->name && isPrefixed(model->name))
            return true;
        for (unsigned i = 0; i < model->numchildren; ++i) {
            if (hasPrefixed(&model->children[i]))
                return true;
        }
        return false;
    }

    // Never read: the external subset and external parameter entities give up here.
    static int XMLCALL onExternalEntity(XML_Parser parser, const XML_Char *, const XML_Char *,
                                        const XML_Char *, const XML_Char *)
    {
        of(XML_GetUserData(parser)).giveUp();
        return XML_STATUS_ERROR;
    }

    static void XMLCALL onSkippedEntity(void *data, const XML_Char *, int) { of(data).giveUp(); }

    // As Qt's reader takes a qualified name: one colon at most, between two names. An
    // element's local part must start as a name does; expat, reading without namespaces,
    // takes any of these.
    static bool isQualified(const char *name, bool element)
    {
        const char *colon = std::strchr(name, ':');
        if (!colon)
            return true;
        if (colon == name || std::strchr(colon + 1, ':'))
            return false;
        const char next = colon[1];
        if (!element)
            return next != '\0';
        return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_';
    }

    static void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        ExpatReading &r = of(data);
        r.endTextNode();
        int count = 0;
        bool qualified = isQualified(name, true);
        for (const XML_Char **a = attributes; *a; a += 2) {
            ++count;
            qualified = qualified && isQualified(*a, false);
        }
        if (++r.m_depth > FeedReader::maxDepth || count > FeedReader::maxAttributes || !qualified)
            return r.giveUp();
        if (r.m_skipping > 0 || r.m_text != Text::None)
            return;
        if (r.m_depth == 1) {
            r.m_conversion.root(ExpatAttributes{attributes});
        } else if (r.m_depth == 2) {
            if (std::strcmp(name, "scheduled") != 0)
                r.m_skipping = r.m_depth;
            else if (!r.m_conversion.beginSlot(ExpatAttributes{attributes}))
                return r.giveUp();
            else
                r.m_inSlot = true;
        } else if (r.m_depth == 3 && r.m_inSlot) {
            if (std::strcmp(name, "speaker") == 0) {
                switch (r.m_conversion.beginSpeaker(ExpatAttributes{attributes})) {
                case FeedConversion::SpeakerStep::Known:
                    r.m_skipping = r.m_depth;
                    break;
                case FeedConversion::SpeakerStep::New:
                    r.startText(Text::Speaker);
                    break;
                case FeedConversion::SpeakerStep::OneTooMany:
                    return r.giveUp();
                }
            } else if (std::strcmp(name, "session") == 0 && r.m_conversion.wantsSession()) {
                r.m_conversion.beginSession(ExpatAttributes{attributes});
                r.startText(Text::Session);
            } else {
                r.m_skipping = r.m_depth;
            }
        }
    }

    static void XMLCALL onEnd(void *data, const XML_Char *)
    {
        ExpatReading &r = of(data);
        r.endTextNode();
        if (r.m_depth == r.m_skipping) {
            r.m_skipping = 0;
        } else if (r.m_depth == r.m_textDepth && r.m_text != Text::None) {
            if (r.m_text == Text::Speaker)
                r.m_conversion.newSpeaker(std::string_view(r.m_collected));
            else
                r.m_conversion.sessionText(std::string_view(r.m_collected));
            r.m_text = Text::None;
        } else if (r.m_depth == 2 && r.m_inSlot) {
            r.m_conversion.endSlot();
            r.m_inSlot = false;
        }
        --r.m_depth;
    }

    // Qt's reader, and a tree, take each run of text between two pieces of markup as one
    // text node, references and all.
    static void XMLCALL onText(void *data, const XML_Char *text, int length)
    {
        ExpatReading &r = of(data);
        if (r.m_text != Text::None)
            r.m_collected.append(text, size_t(length));
    }

    static void XMLCALL onSectionStart(void *data)
    {
        of(data).endTextNode();
        of(data).m_inSection = true;
    }

    static void XMLCALL onSectionEnd(void *data)
    {
        of(data).endTextNode();
        of(data).m_inSection = false;
    }

    static void XMLCALL onComment(void *data, const XML_Char *) { of(data).endTextNode(); }
    static void XMLCALL onInstruction(void *data, const XML_Char *target, const XML_Char *)
    {
        if (std::strchr(target, ':'))
            return of(data).giveUp();
        of(data).endTextNode();
    }

    void startText(Text text)
    {
        m_text = text;
        m_textDepth = m_depth;
        m_collected.clear();
        m_node = 0;
    }

    void endTextNode()
    {
        const std::string_view node = std::string_view(m_collected).substr(m_node);
        if (!m_inSection && isBlank(node))
            m_collected.resize(m_node);
        m_node = m_collected.size();
    }

    FeedConversion &m_conversion;
    XML_Parser m_parser = nullptr;
    bool m_givenUp = false;
    int m_depth = 0;
    int m_skipping = 0; // the depth of the element read past, 0 for none
    bool m_inSlot = false;
    Text m_text = Text::None; // whose text is being collected
    int m_textDepth = 0;
    std::string m_collected; // UTF-8, as expat gives it
    size_t m_node = 0; // where the text since the last piece of markup starts in m_collected
    bool m_inSection = false;
    Opening m_opening = Opening::Bytes;
    // The internal subset's entities by name, until it ends.
    std::map<std::string, std::string, std::less<>> m_entities;
};

// Drives a conversion with Qt's reader, which tells every fault of the document.
bool readWithQt(FeedReader &reader, FeedConversion &conversion)
{
    // Names are matched exactly as written, prefixes included, as a plain tree reads them.
    reader.setNamespaceProcessing(false);
    // Down to the root's start tag, then its direct children; everything else is read past
    // unseen.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {}
    conversion.root(reader.attributes());
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.qualifiedName() != u"scheduled") {
            skipElement(reader);
        } else if (!conversion.beginSlot(reader.attributes())) {
            reader.raiseError(
                QCoreApplication::translate("ProgrammeFeed", "The feed has more than %1 slots")
                    .arg(ProgrammeFeed::maxSlots));
        } else {
            readSlotWithQt(reader, conversion);
        }
    }
    if (reader.hasError()) {
        reader.explainError();
        conversion.drop();
        return false;
    }
    return true;
}

} // namespace

ProgrammeFeed::Days ProgrammeFeed::Days::of(const Conference &conference)
{
    const QStringList dates = conference.dates();
    return {dates.value(0), dates.value(1), conference.dayName(0), conference.dayName(1)};
}

bool ProgrammeFeed::readFeed(const Days &days, FeedReader &reader, Programme &programme,
                     QList<SlotNotes> *notes)
{
    // The fast reader first, on a plain feed that can be read again; when it gives up, the
    // feed is read afresh by Qt's.
    if (QIODevice *source = reader.source();
        source && !source->isSequential() && source->pos() == 0) {
        FeedConversion fast(days, notes);
        if (ExpatReading(fast).read(source)) {
            fast.finish(programme);
            return true;
        }
        fast.drop();
        if (!source->seek(0))
            return false;
    }
    FeedConversion conversion(days, notes);
    if (!readWithQt(reader, conversion))
        return false;
    conversion.finish(programme);
    return true;
}

void ProgrammeFeed::install(Programme programme, ListCollection &sessions, ListCollection &schedule,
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

bool ProgrammeFeed::convertData(const Conference &conference, const QByteArray &feed,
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

double ProgrammeFeed::versionNumber(const QString &text)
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

QString ProgrammeFeed::versionText(const QByteArray &feed, bool *ok)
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

int ProgrammeFeed::minuteKey(const Scheduled &slot)
{
    return (slot.day() == u"Fri" ? 24 * 60 : 0) + minuteOfDay(slot.time());
}

int ProgrammeFeed::minuteOfDay(const QString &time)
{
    int key = 0;
    const qsizetype pm = time.indexOf(u"PM");
    if (!time.startsWith(u"12") && (pm == 6 || pm == 7))
        key += 12 * 60;
    return key + 600 * digitAt(time, 0) + 60 * digitAt(time, 1) + 10 * digitAt(time, 3)
        + digitAt(time, 4);
}

qint64 ProgrammeFeed::slotKey(const QVariant &slot)
{
    return minuteKey(*static_cast<const Scheduled *>(slot.value<QObject *>()));
}

int ProgrammeFeed::timeSort(const Scheduled &a, const Scheduled &b)
{
    const int ka = minuteKey(a), kb = minuteKey(b);
    return ka == kb ? 0 : (ka < kb ? -1 : 1);
}
