/*
 * Builds a large conference programme as XML in memory from fixed word lists and one seeded random
 * engine. makeFeed seeds the engine, lets makePeople draw the speakers' bios from it first, then
 * draws slot after slot; the engine is passed by reference throughout, so adding, dropping or
 * moving a draw changes what comes after it. A Shape decides whether the HTML goes into
 * character-data sections or is escaped as text. written then turns a finished feed into another
 * syntax or encoding by replacing exact strings, so the literals in makeFeed and written must
 * change together.
 */
#pragma once

// A feed shaped like the real one, only much larger, the same bytes on every run: 20,000
// slots and 4,000 speakers, about 35 MB.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace FeedGenerator {

inline constexpr int slotCount = 20000;
// Sizes the list makePeople returns and bounds the speaker index drawn in makeFeed, so the two
// agree. A feed with fewer slots still draws on this many people.
inline constexpr int speakerCount = 4000;

inline const char *const firstNames[] = {
    "Ada", "Ben", "Cleo", "Dmitri", "Eve", "Farah", "Gustav", "Hana", "Ivo", "Jun", "Kemi",
    "Lars", "Mara", "Nikhil", "Olu", "Priya", "Quentin", "Rosa", "Sven", "Tomasz", "Uma",
    "Viktor", "Wen", "Ximena", "Yusuf", "Zofia", "Anouk", "Bruno", "Chiara", "Dario", "Elif",
    "Femi", "Greta", "Hugo", "Ines", "Jakob", "Kofi", "Leila", "Mateo", "Nora", "Oskar",
    "Paloma", "Rafael", "Saoirse", "Tariq", "Ulla", "Vera", "Wiktor", "Yara", "Zane",
    "Amara", "Bodhi", "Cosmin", "Delphine", "Emeka", "Fiona", "Goran", "Helga", "Idris",
    "Jana", "Kaito", "Lucia", "Milan", "Nadia", "Omar", "Petra", "Ravi", "Sofia", "Timo",
    "Ursula", "Vikram", "Willa", "Xavier", "Yasmin", "Zeno", "Aurelio", "Bianca", "Cyrus",
};
inline const char *const lastNames[] = {
    "Quill", "Ortiz", "Marsh", "Stone", "Wierzbicki", "Lindqvist", "Balogun", "Nakamura",
    "Harcourt", "Okafor", "Petrov", "Delacroix", "Fitzgerald", "Gonzaga", "Haugen", "Ishikawa",
    "Jovanovic", "Kowalczyk", "Lemaire", "Moreau", "Novak", "Oyelaran", "Pereira", "Quiroga",
    "Rasmussen", "Santoro", "Takahashi", "Urquhart", "Valdez", "Whitfield", "Yamamoto",
    "Zielinski", "Abernathy", "Brandt", "Castellanos", "Dubois", "Eriksen", "Ferreira",
    "Grünwald", "Horvath", "Iglesias", "Jansen", "Kaur", "Lombardi", "Mendes", "Nieminen",
    "O'Brien", "Papadopoulos", "Rinaldi", "Schäfer", "Tanaka", "Uchenna", "Varga", "Weber",
    "Xu", "Yilmaz", "Zhou", "Achterberg", "Bjornsson", "Cervantes",
};
// Already HTML, so an ampersand has to be written as an entity here. Bios put these after a name
// or "She", hence the leading verb.
inline const char *const phrases[] = {
    "has spent the last decade building rich internet applications for banks &amp; insurers",
    "speaks regularly at user groups across Europe about testing, tooling and team habits",
    "maintains a popular open-source library for data binding and form validation",
    "once shipped a mobile app to two million users with a team of three &mdash; and lived",
    "believes that most performance problems are really design problems in disguise",
    "writes about server hardening, JVM tuning and the occasional 3&nbsp;a.m. war story",
    "leads the front-end guild at a logistics company with offices on four continents",
    "teaches a popular evening course on accessible interface design",
    "has contributed patches to the CFML engine, the build tools and the documentation",
    "moved from graphic design to software and never quite stopped drawing on whiteboards",
};
inline const char *const topics[] = {
    "the component lifecycle and why it surprises everyone once",
    "caching strategies that survive a product launch",
    "skinning without tears, and without a designer looking over your shoulder",
    "continuous delivery for a team that still deploys by hand on Fridays",
    "offline-first data synchronisation on unreliable networks",
    "dependency injection frameworks compared honestly, warts &amp; all",
    "REST services, versioning and the art of saying no to clients",
    "measuring what matters: logs, metrics and a few dashboards that people actually read",
    "migrating a ten-year-old code base one module at a time",
    "touch gestures, screen densities and the myth of the average phone",
};
inline const char *const streams[] = {"Flex",   "ColdFusion", "CFML",   "Process", "Mobile",
                               "Frameworks", "Design", "Data", "General"};
inline const char *const otherTypes[] = {"break", "lunch", "keynote", "registration", "social"};

struct Person
{
    std::string name, twitter, email, photo, bio;
};

// Attribute text with the characters XML needs escaped.
inline std::string escaped(const std::string &text)
{
    // Angle brackets pass through unchanged, so the text must hold no less-than sign, which XML
    // forbids in an attribute value. An ampersand is escaped even where it starts an entity:
    // "warts &amp; all" becomes "warts &amp;amp; all", and the XML reader gives the entity back.
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '\'')
            out += "&apos;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

inline std::string handleOf(const std::string &name)
{
    std::string handle;
    for (char c : name) {
        // Only ASCII letters are kept, so the result needs no escaping: spaces, apostrophes and
        // the UTF-8 bytes of an umlaut drop out. Setting bit 0x20 lower-cases a letter. "Greta
        // O'Brien" gives "gretaobrien", "Ada Grünwald" gives "adagrnwald".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            handle += char(c | 0x20);
    }
    return handle;
}

template<size_t N>
const char *pick(std::mt19937 &random, const char *const (&from)[N])
{
    // Both bounds are inclusive, hence N - 1. N is deduced from the array, so a list can grow with
    // no count to update, though a new length alters the draws.
    return from[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

// The feeds' two ways of writing their HTML: inside character-data sections, as most
// exports do, or escaped into the text, where every tag and entity is an entity for the
// XML reader too.
enum class Shape { CharacterData, EscapedMarkup };

// Text as it goes between tags: the markup escaped once more.
inline std::string inText(const std::string &html)
{
    std::string out;
    out.reserve(html.size() * 2);
    for (const char c : html) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // An entity's own ampersand is escaped too: "&nbsp;" is written "&amp;nbsp;", the form
        // that written looks for.
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

inline std::vector<Person> makePeople(std::mt19937 &random, Shape shape)
{
    std::vector<Person> people;
    people.reserve(speakerCount);
    for (size_t i = 0; people.size() < size_t(speakerCount); ++i) {
        // The last name moves on after each full round of the 78 first names, so i = 78 gives "Ada
        // Ortiz". With 60 last names the pairs repeat only after 4,680, beyond the 4,000 people
        // made.
        const std::string name = std::string(firstNames[i % std::size(firstNames)]) + ' '
            + lastNames[(i / std::size(firstNames)) % std::size(lastNames)];
        // The index keeps handles distinct whatever letters handleOf drops, and with them the
        // email and photo addresses: "adaortiz78".
        const std::string handle = handleOf(name) + std::to_string(i);
        std::string bio = "<p>" + name + ' ' + pick(random, phrases) + ".</p>";
        for (int p = 0; p < 2; ++p) {
            bio += std::string("<p>She ") + pick(random, phrases) + ", and " + pick(random, phrases)
                + ".<br />Her notes live on <a href=\"https://" + handle
                + ".example/blog\">her blog</a>.</p>";
        }
        // These extra draws shift the engine for everything after them, so the two shapes do not
        // hold the same programme despite the shared seed.
        if (shape == Shape::EscapedMarkup) {
            // Paragraphs thick with the entities that the stripping turns into text.
            for (int p = 0; p < 3; ++p)
                bio += std::string("<p>Tools&nbsp;&amp;&nbsp;tests, ") + pick(random, phrases)
                    + " &amp; more&nbsp;&mdash; talks&nbsp;&amp; workshops.</p>";
        }
        people.push_back({name, handle, handle + "@speakers.example",
                          "https://quorvex.example/speakers/" + handle + ".jpg", bio});
    }
    return people;
}

// A feed shaped like the real one, only much larger: mostly talks with one or two speakers,
// HTML bios and descriptions in CDATA, and each speaker's bio repeated wherever they speak.
inline QByteArray makeFeed(Shape shape = Shape::CharacterData, int slotTotal = slotCount)
{
    // The engine's output for a seed is fixed by the standard, but how a distribution maps it is
    // left to the library, so compare feeds only between builds that share one.
    std::mt19937 random(2012);
    const std::vector<Person> people = makePeople(random, shape);
    // The markup must not contain the sequence that closes a character-data section, as nothing
    // here splits it.
    const auto html = [shape](const std::string &markup) {
        return shape == Shape::CharacterData ? "<![CDATA[" + markup + "]]>" : inText(markup);
    };
    std::uniform_int_distribution<int> anyone(0, speakerCount - 1), percent(0, 99),
        hour(8, 18), quarter(0, 3), room(1, 40);

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<programme version=\"7\">\n";
    xml.reserve(40 << 20);
    // No draw depends on slotTotal, so a shorter feed holds the first slots of a longer one of the
    // same shape.
    for (int i = 0; i < slotTotal; ++i) {
        const bool talk = percent(random) < 88;
        const int h = hour(random);
        char time[32];
        // Twelve-hour clock with noon as PM: hour 8 with quarter 1 gives "08:15 AM", 12 with 0
        // gives "12:00 PM", 15 with 3 gives "03:45 PM".
        std::snprintf(time, sizeof time, "%02d:%02d %s", h > 12 ? h - 12 : h, 15 * quarter(random),
                      h >= 12 ? "PM" : "AM");
        // The day alternates from slot to slot, so the document is not in date order.
        xml += std::string("  <scheduled date=\"") + (i % 2 ? "02/11/2012" : "01/11/2012")
            + "\" time=\"" + time + "\" room=\"Room " + std::to_string(room(random))
            + "\" sessionType=\"" + (talk ? "session" : pick(random, otherTypes)) + "\">\n";

        const int roll = percent(random);
        // Of the talks about 55% get one speaker, 40% two and 5% three; other slots get one in
        // about 20% of cases, else none.
        const int speakers = talk ? (roll < 55 ? 1 : roll < 95 ? 2 : 3) : (roll < 20 ? 1 : 0);
        for (int s = 0; s < speakers; ++s) {
            // Drawn with replacement, so a person may appear twice in a slot. Only the name needs
            // escaping: the other attributes are made of the handle and fixed text.
            const Person &p = people[size_t(anyone(random))];
            xml += "    <speaker name=\"" + escaped(p.name) + "\" twitter=\"" + p.twitter
                + "\" email=\"" + p.email + "\" photoURL=\"" + p.photo + "\">" + html(p.bio)
                + "</speaker>\n";
        }

        const std::string topic = pick(random, topics);
        std::string description = "<p>This session covers " + topic + ".</p><ul>";
        for (int item = 0; item < 4; ++item)
            description += std::string("<li>") + pick(random, topics) + "</li>";
        description += std::string("</ul><p>Bring a laptop&nbsp;&mdash; the speaker ")
            + pick(random, phrases) + ".</p>";
        if (shape == Shape::EscapedMarkup) {
            for (int p = 0; p < 3; ++p)
                description += std::string("<p>Q&amp;A&nbsp;after, ") + pick(random, phrases)
                    + " &amp; slides&nbsp;online.<br />Room&nbsp;opens&nbsp;early.</p>";
        }
        // Breaks and lunches get a session element too. The slot number keeps titles distinct
        // although there are only ten topics.
        xml += "    <session title=\"Talk " + std::to_string(i) + ": " + escaped(topic)
            + "\" stream=\"" + pick(random, streams) + "\">" + html(description)
            + "</session>\n  </scheduled>\n";
    }
    xml += "</programme>\n";
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

// The ways a feed's bytes may be written beyond the markup of its HTML: each is a conforming
// document with the same programme.
enum class Writing {
    Plain, // UTF-8, no document type, no prefixes
    DocumentType, // an internal subset whose entities the texts and attributes name
    Prefixed, // names with a namespace prefix beside the feed's own
    Utf16, // UTF-16, little-endian, with a byte order mark
    Latin1, // ISO-8859-1
};

inline const char *nameOf(Writing writing)
{
    switch (writing) {
    case Writing::Plain:
        return "plain";
    case Writing::DocumentType:
        return "doctype";
    case Writing::Prefixed:
        return "prefixed";
    case Writing::Utf16:
        return "utf16";
    case Writing::Latin1:
        return "latin1";
    }
    // Reached only by a value outside the enumeration. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return "";
}

inline QByteArray replaced(QByteArray bytes, const char *from, const char *to)
{
    return bytes.replace(from, to);
}

// The feed written another way.
inline QByteArray written(const QByteArray &feed, Writing writing)
{
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The old declaration is taken off because XML allows one only at the very start, and the
    // cases below put their own there. It must match makeFeed's first line byte for byte.
    QByteArray body = feed.startsWith(declaration) ? feed.mid(declaration.size()) : feed;
    switch (writing) {
    case Writing::Plain:
        return feed;
    case Writing::DocumentType:
        // HTML's entities passed through to the stripping, and the venue's names, as a
        // hand-kept feed declares them.
        body.replace("&amp;nbsp;", "&nbsp;");
        // Both entity replacements find matches only in the escaped shape. nbsp is declared as an
        // escaped entity, so the XML reader yields "&nbsp;" as text, whereas mdash yields the dash
        // itself.
        body.replace("&amp;mdash;", "&mdash;");
        // The value read stays the same: "&room; 12" expands to "Room 12".
        body.replace("room=\"Room ", "room=\"&room; ");
        // Only one of these two replacements matches, depending on the shape. The reference stands
        // before the section because XML expands nothing inside one. Each description thereby
        // gains an opening paragraph that the plain feed lacks.
        body.replace("<![CDATA[<p>This session", "&venue;<![CDATA[<p>This session");
        body.replace("&lt;p&gt;This session", "&venue;&lt;p&gt;This session");
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE programme [\n"
               "  <!ELEMENT programme (scheduled*)>\n"
               "  <!ENTITY nbsp \"&amp;nbsp;\">\n  <!ENTITY mdash \"&#8212;\">\n"
               "  <!ENTITY room \"Room\">\n"
               "  <!ENTITY venue \"&lt;p&gt;At the Quorvex centre, &room; and hall.&lt;/p&gt;\">\n"
               "]>\n"
            + body;
    case Writing::Prefixed:
        // The prefix is bound on the root element, so it holds for the q: names added below.
        body.replace("<programme ", "<programme xmlns:q=\"urn:quorvex:feed\" ");
        body.replace("<scheduled ", "<scheduled q:id=\"slot\" xml:lang=\"en\" ");
        // Adds an empty foreign element before each session, and a foreign attribute ahead of its
        // own. The leading spaces are part of the match and must follow makeFeed's indentation.
        body.replace("    <session ", "    <q:track q:name=\"main\"/>\n    <session q:level=\"2\" ");
        return declaration + body;
    case Writing::Utf16: {
        const QString text = QString::fromUtf8(
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body);
        QByteArray bytes("\xFF\xFE", 2);
        bytes.reserve(2 + text.size() * 2);
        for (const QChar c : text) {
            // Low byte first whatever the host's byte order: ü, U+00FC, becomes FC 00. Going by
            // code units carries surrogate pairs over as they are.
            bytes += char(c.unicode() & 0xFF);
            bytes += char(c.unicode() >> 8);
        }
        return bytes;
    }
    // Works because the only non-ASCII letters in the word lists are ü and ä, each a single byte
    // here. A name with a character above U+00FF would not survive.
    case Writing::Latin1:
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
            + QString::fromUtf8(body).toLatin1();
    }
    return feed;
}

} // namespace FeedGenerator
