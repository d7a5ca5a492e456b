#pragma once

#include <QByteArray>

#include <algorithm>

// Feeds that are well-formed but built to hurt: made in the test, never stored.
namespace HostileFeeds {

inline QByteArray slotFeed(const QByteArray &version, const QByteArray &slot)
{
    return "<programme version=\"" + version + "\">" + slot + "</programme>";
}

// A session whose description is nested this many elements deep.
inline QByteArray deep(const QByteArray &version, int depth = 100000)
{
    return slotFeed(version,
        "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
        "<speaker name=\"Ada\"/><session title=\"Deep\" stream=\"Flex\">"
            + QByteArray("<d>").repeated(depth) + "bottom" + QByteArray("</d>").repeated(depth)
            + "</session></scheduled>");
}

// A description of about this many bytes of paragraphs.
inline QByteArray markup(const QByteArray &version, int bytes = 1 << 20)
{
    return slotFeed(version,
        "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
        "<speaker name=\"Ada\"/><session title=\"Markup\" stream=\"Flex\"><![CDATA["
            + QByteArray("<p>word</p>").repeated(bytes / 11) + "]]></session></scheduled>");
}

// A 100,000-character room and a 50,000-character speaker name.
inline QByteArray longFields(const QByteArray &version)
{
    return slotFeed(version,
        "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" room=\""
            + QByteArray("Room ").repeated(20000) + "\" sessionType=\"session\"><speaker name=\""
            + QByteArray("Chidi ").repeated(8334).left(50000)
            + "\"/><session title=\"Long\" stream=\"Flex\"/></scheduled>");
}

// Newer, well-formed, and without a single slot.
inline QByteArray noSlots(const QByteArray &version)
{
    return slotFeed(version, "<day><scheduled sessionType=\"session\"/></day>");
}

// Well-formed and larger than bytes: the padding is a comment.
inline QByteArray oversized(const QByteArray &version, qint64 bytes)
{
    return slotFeed(version, "<!--" + QByteArray(bytes, '-').replace("--", "-x") + "-->");
}

// A root start tag with this many attributes in all, its version one of them.
inline QByteArray manyAttributes(const QByteArray &version, int count)
{
    QByteArray attributes;
    for (int i = 1; i < count; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"x\"";
    return "<programme version=\"" + version + "\"" + attributes
        + ">"
          "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
          "<speaker name=\"Ada\"/><session title=\"Attributes\" stream=\"Flex\"/></scheduled>"
          "</programme>";
}

// A document type declaring this many entities, the last of them used in a description.
inline QByteArray manyEntities(const QByteArray &version, int count)
{
    QByteArray declarations;
    for (int i = 0; i < count; ++i)
        declarations
            += "<!ENTITY e" + QByteArray::number(i) + " \"v" + QByteArray::number(i) + "\">\n";
    return "<!DOCTYPE programme [\n" + declarations + "]>\n"
        + slotFeed(version,
                   "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
                   "<speaker name=\"Ada\"/><session title=\"Entities\" stream=\"Flex\">&e"
                       + QByteArray::number(count - 1) + ";</session></scheduled>");
}

// Each of these costs a few bytes of feed and a record or an open element in memory.

// count slots with nothing in them.
inline QByteArray emptySlots(const QByteArray &version, int count)
{
    return slotFeed(version, QByteArray("<scheduled/>").repeated(count));
}

// count talk slots, their descriptions padded so that the feed comes to about bytes.
inline QByteArray fullSlots(const QByteArray &version, int count, qint64 bytes)
{
    const QByteArray slot
        = "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
          "<session title=\"Full\" stream=\"Flex\">";
    const QByteArray end = "</session></scheduled>";
    const qint64 padding = std::max<qint64>(0, bytes / count - slot.size() - end.size() - 1);
    return slotFeed(version, (slot + QByteArray(padding, 'w') + end).repeated(count));
}

// One talk with count speakers of different names, each with a bio of bioBytes.
inline QByteArray distinctSpeakers(const QByteArray &version, int count, int bioBytes = 0)
{
    QByteArray speakers;
    const QByteArray bio(bioBytes, 'b');
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "<speaker name=\"" + QByteArray::number(i, 36) + '"';
        speakers += bio.isEmpty() ? name + "/>" : name + '>' + bio + "</speaker>";
    }
    return slotFeed(version,
                    "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
                    "<session title=\"Crowd\" stream=\"Flex\"/>"
                        + speakers + "</scheduled>");
}

// As many slots and speakers as a feed may hold, padded with descriptions to about bytes:
// a first talk with all the speakers, then talks that share one of them.
inline QByteArray crowdedProgramme(const QByteArray &version, int slots, int speakers, qint64 bytes)
{
    QByteArray first = distinctSpeakers(version, speakers, 1);
    first = first.mid(first.indexOf("<scheduled"));
    first.chop(qsizetype(sizeof("</programme>") - 1));
    const QByteArray slot
        = "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
          "<speaker name=\"0\"/><session title=\"Crowd\" stream=\"Flex\">";
    const QByteArray end = "</session></scheduled>";
    const qint64 each = (bytes - first.size() - 64) / (slots - 1);
    const QByteArray padding(std::max<qint64>(0, each - slot.size() - end.size()), 'W');
    return slotFeed(version, first + (slot + padding + end).repeated(slots - 1));
}

// A description that opens depth elements and never closes them.
inline QByteArray unclosed(const QByteArray &version, int depth)
{
    return slotFeed(version,
                    "<scheduled sessionType=\"session\"><session title=\"Open\">"
                        + QByteArray("<d>").repeated(depth) + "</session></scheduled>");
}

} // namespace HostileFeeds
