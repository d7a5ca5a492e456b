#pragma once

#include <QBuffer>
#include <QXmlStreamReader>

#include <memory>

// A reader of feeds in time linear in their size. Qt's reader compares each attribute of a
// start tag with every one before it, so a tag of a hundred thousand attributes would hold
// it for many seconds: the bytes are looked over on their way in, and a start tag with more
// than maxAttributes attributes ends them, as a document that is not well-formed. So does
// an element nested more than maxDepth deep, as the reader holds every open element, and
// entity references that together expand past entityExpansionBudget.
class FeedReader : public QXmlStreamReader
{
public:
    static constexpr int maxAttributes = 1000;
    static constexpr int maxDepth = 250000;
    // Characters one entity reference may expand into; past it a feed is not well-formed.
    static constexpr int entityExpansionLimit = 4096;
    // Characters all the feed's entity references together may expand into beyond the
    // feed's own bytes; past it a feed is not well-formed. A reference of a few bytes may
    // stand for thousands of characters, and Qt's reader bounds each one alone.
    static constexpr qint64 entityExpansionBudget = 8 * 1024 * 1024;

    explicit FeedReader(const QByteArray &feed);
    // Reads from feed, which must be open and outlive the reader.
    explicit FeedReader(QIODevice *feed);
    ~FeedReader();

    // Where the bytes come from, before they are looked over.
    QIODevice *source() const { return m_source; }

    // Once the reader has stopped with an error: names the bound that ended the bytes, when
    // one did, in place of the reader's own account of a document cut short.
    void explainError();

private:
    enum class Refusal { None, Attributes, Depth, Expansion };
    class Guard;
    QBuffer m_bytes;
    QIODevice *m_source = nullptr;
    std::unique_ptr<Guard> m_guard;
};
