#include "FeedReader.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

// Passes the bytes on as they are read, following just enough of the markup to count the
// attributes of each start tag and the elements open at once: what is inside quotes,
// comments, processing instructions, character data sections and the document type is not
// markup of an element. A document that is well-formed is told apart exactly; one that is
// not fails in the reader anyway.
class FeedReader::Guard : public QIODevice
{
public:
    explicit Guard(QIODevice *source) : m_source(source) { open(ReadOnly | Unbuffered); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_refusal != Refusal::None || m_source->atEnd(); }
    Refusal refusal() const { return m_refusal; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_refusal != Refusal::None)
            return -1;
        const qint64 read = m_source->read(data, maxSize);
        m_bytesSeen += std::max<qint64>(read, 0);
        for (qint64 i = 0; i < read; ++i) {
            // What cannot change the state is passed over at once: most of a feed is text,
            // names and values.
            i = skip(data, i, read);
            if (i == read)
                break;
            m_previous = i > 0 ? data[i - 1] : m_last;
            m_refusal = take(data[i]);
            if (m_refusal != Refusal::None)
                return i; // the tag's bytes so far, and no more
        }
        if (read > 0)
            m_last = data[read - 1];
        return read;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class State {
        Text, // between tags
        Open, // after "<"
        Bang, // after "<!", telling a comment, a character data section or a declaration
        StartTag, // inside a start tag, outside its values
        Value, // inside an attribute value
        Until, // inside something that ends at m_terminator
        Declaration, // inside the document type, outside its literals
        Literal, // inside a literal of the document type
        Reference, // after "&" in text or in a value, until ";"
    };

    // The first byte from i on that take() must see.
    qint64 skip(const char *data, qint64 i, qint64 end) const
    {
        const auto find = [&](char wanted) {
            const void *found = std::memchr(data + i, wanted, size_t(end - i));
            return found ? static_cast<const char *>(found) - data : end;
        };
        // Once entities are declared, their references count too.
        const auto findOr = [&](char wanted) {
            if (m_entities.empty())
                return find(wanted);
            while (i < end && data[i] != wanted && data[i] != '&')
                ++i;
            return i;
        };
        switch (m_state) {
        case State::Text:
            return findOr('<');
        case State::Value:
            return findOr(m_quote);
        case State::Literal:
            return m_entityWords == 2 ? i : find(m_quote); // an entity's value is kept
        case State::Until:
            return m_matched == 0 ? find(m_terminator[0]) : i;
        case State::StartTag:
            while (i < end && data[i] != '"' && data[i] != '\'' && data[i] != '=' && data[i] != '>')
                ++i;
            return i;
        default:
            return i;
        }
    }

    // Whether c makes one attribute too many, or opens one element too many.
    Refusal take(char c)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
            else if (c == '&')
                reference(State::Text);
            break;
        case State::Reference:
            if (std::strchr("<>&\"' \t\r\n", c)) { // no reference after all
                m_state = m_afterReference;
                return take(c);
            }
            if (c != ';') {
                m_name += c;
                if (m_name.size() > 256) // no name of a declared entity is this long
                    m_state = m_afterReference;
                break;
            }
            m_state = m_afterReference;
            m_expansion += expandedSize(m_name, 0);
            if (m_expansion > entityExpansionBudget + m_bytesSeen)
                return Refusal::Expansion;
            break;
        case State::Open:
            if (c == '!') {
                m_bang.clear();
                m_state = State::Bang;
            } else if (c == '?') {
                until("?>", m_level > 0 ? State::Declaration : State::Text);
            } else if (m_level > 0) {
                m_state = State::Declaration; // "<" starts a declaration in the subset
                return take(c);
            } else if (c == '/') {
                --m_depth;
                until(">", State::Text);
            } else {
                m_attributes = 0;
                m_state = State::StartTag;
                return take(c);
            }
            break;
        case State::Bang: {
            m_bang += c;
            const State after = m_level > 0 ? State::Declaration : State::Text;
            if (m_bang == "--") {
                until("-->", after);
            } else if (m_bang == "[CDATA[" && m_level == 0) {
                until("]]>", after);
            } else if (!QByteArrayView("--").startsWith(m_bang)
                       && (m_level > 0 || !QByteArrayView("[CDATA[").startsWith(m_bang))) {
                // A declaration: what was taken for a comment's or section's start is part
                // of it.
                m_state = State::Declaration;
                const QByteArray taken = std::exchange(m_bang, {});
                for (char b : taken)
                    take(b);
            }
            break;
        }
        case State::StartTag:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Value;
            } else if (c == '=') {
                if (++m_attributes > maxAttributes)
                    return Refusal::Attributes;
            } else if (c == '>') {
                m_state = State::Text;
                // Qt's reader keeps every open element on a stack of its own.
                if (m_previous != '/' && ++m_depth > maxDepth)
                    return Refusal::Depth;
            }
            break;
        case State::Value:
            if (c == m_quote)
                m_state = State::StartTag;
            else if (c == '&')
                reference(State::Value);
            break;
        case State::Until: {
            const char *t = m_terminator;
            if (c == t[m_matched]) {
                if (t[++m_matched] == '\0')
                    m_state = m_after;
            } else if (c == t[0]) {
                // "--->" and "]]]>" still end where they should.
                m_matched = m_matched > 0 && t[m_matched - 1] == c ? m_matched : 1;
            } else {
                m_matched = 0;
            }
            break;
        }
        case State::Declaration:
            declarationWord(c);
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Literal;
                m_literal.clear();
            } else if (c == '[') {
                ++m_level;
            } else if (c == ']') {
                m_level = std::max(0, m_level - 1);
            } else if (c == '<' && m_level > 0) {
                m_state = State::Open;
            } else if (c == '>' && m_level == 0) {
                m_state = State::Text;
            }
            break;
        case State::Literal:
            if (c == m_quote) {
                m_state = State::Declaration;
                // An entity's value: the first literal after its name, unless an identifier
                // says it comes from outside (never read, so it expands into nothing).
                if (m_entityWords == 2 && !m_external && !m_parameter)
                    m_entities.emplace(m_entityName, m_literal);
                m_entityWords = 0;
            } else if (m_entityWords == 2) {
                m_literal += c;
            }
            break;
        }
        return Refusal::None;
    }

    void reference(State after)
    {
        m_afterReference = after;
        m_name.clear();
        m_state = State::Reference;
    }

    // Follows the words of a declaration in the document type far enough to know an
    // entity's name: "ENTITY", an optional "%", the name, then its value or identifier.
    void declarationWord(char c)
    {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (c == '<' || c == '>') {
            m_word.clear();
            m_entityWords = 0;
            return;
        }
        if (!blank && c != '"' && c != '\'') {
            m_word += c;
            return;
        }
        if (m_word.isEmpty())
            return;
        if (m_word == "!ENTITY" || m_word == "ENTITY") {
            m_entityWords = 1;
            m_external = m_parameter = false;
        } else if (m_entityWords == 1 && m_word == "%") {
            m_parameter = true;
            m_sawParameterEntity = true;
        } else if (m_entityWords == 1) {
            m_entityName = m_word;
            m_entityWords = 2;
        } else if (m_entityWords == 2 && (m_word == "SYSTEM" || m_word == "PUBLIC")) {
            m_external = true;
        }
        m_word.clear();
    }

    // At most how many characters a reference to name gives: Qt's reader refuses one that
    // gives more than entityExpansionLimit, and reads one it does not know as written.
    qint64 expandedSize(const QByteArray &name, int level)
    {
        if (name.startsWith('#') || name == "lt" || name == "gt" || name == "amp"
            || name == "apos" || name == "quot")
            return 1;
        const auto known = m_sizes.find(name);
        if (known != m_sizes.end())
            return known->second;
        const auto entity = m_entities.find(name);
        if (entity == m_entities.end()) // a parameter entity may have declared it
            return m_sawParameterEntity ? entityExpansionLimit : name.size() + 2;
        if (level > 32)
            return entityExpansionLimit;
        m_sizes.emplace(name, entityExpansionLimit); // until known: a cycle is the most
        const QByteArray &value = entity->second;
        qint64 size = 0;
        for (qsizetype i = 0; i < value.size() && size < entityExpansionLimit; ++i) {
            const qsizetype end = value[i] == '&' ? value.indexOf(';', i) : -1;
            if (end > i) {
                size += expandedSize(value.mid(i + 1, end - i - 1), level + 1);
                i = end;
            } else {
                ++size;
            }
        }
        size = std::min<qint64>(size, entityExpansionLimit);
        m_sizes[name] = size;
        return size;
    }

    void until(const char *terminator, State after)
    {
        m_terminator = terminator;
        m_matched = 0;
        m_after = after;
        m_state = State::Until;
    }

    QIODevice *m_source;
    Refusal m_refusal = Refusal::None;
    char m_previous = 0; // the byte before the one take() is given
    char m_last = 0; // the last byte of the bytes read before
    State m_state = State::Text;
    State m_after = State::Text;
    const char *m_terminator = "";
    int m_matched = 0;
    char m_quote = '"';
    int m_attributes = 0;
    int m_level = 0; // brackets open in the document type: inside its internal subset
    int m_depth = 0; // elements open
    QByteArray m_bang;
    // Entities: the values the internal subset declares, and what their references add.
    std::map<QByteArray, QByteArray> m_entities;
    std::map<QByteArray, qint64> m_sizes;
    QByteArray m_word, m_entityName, m_literal, m_name;
    int m_entityWords = 0; // of the entity declaration being read: 1 after ENTITY, 2 after its name
    bool m_external = false, m_parameter = false, m_sawParameterEntity = false;
    State m_afterReference = State::Text;
    qint64 m_expansion = 0, m_bytesSeen = 0;
};

FeedReader::FeedReader(const QByteArray &feed) : m_bytes()
{
    m_bytes.setData(feed);
    m_bytes.open(QIODevice::ReadOnly);
    m_source = &m_bytes;
    m_guard = std::make_unique<Guard>(&m_bytes);
    setDevice(m_guard.get());
    setEntityExpansionLimit(entityExpansionLimit);
}

FeedReader::FeedReader(QIODevice *feed) : m_source(feed), m_guard(std::make_unique<Guard>(feed))
{
    setDevice(m_guard.get());
    setEntityExpansionLimit(entityExpansionLimit);
}

FeedReader::~FeedReader()
{
    setDevice(nullptr);
}

void FeedReader::explainError()
{
    if (!hasError())
        return;
    switch (m_guard->refusal()) {
    case Refusal::None:
        break;
    case Refusal::Attributes:
        raiseError(
            QCoreApplication::translate("FeedReader", "A start tag has more than %1 attributes")
                .arg(maxAttributes));
        break;
    case Refusal::Depth:
        raiseError(
            QCoreApplication::translate("FeedReader", "Elements are nested more than %1 deep")
                .arg(maxDepth));
        break;
    case Refusal::Expansion:
        raiseError(QCoreApplication::translate(
                       "FeedReader", "Entity references expand into more than %1 characters")
                       .arg(entityExpansionBudget));
        break;
    }
}
