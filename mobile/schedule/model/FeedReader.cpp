#include "FeedReader.h"

#include <QCoreApplication>

#include <cstring>

// Passes the bytes on as they are read, following just enough of the markup to count the
// attributes of each start tag: what is inside quotes, comments, processing instructions,
// character data sections and the document type is not markup of an element. A document
// that is well-formed is told apart exactly; one that is not fails in the reader anyway.
class FeedReader::Guard : public QIODevice
{
public:
    explicit Guard(QIODevice *source) : m_source(source) { open(ReadOnly | Unbuffered); }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_refused || m_source->atEnd(); }
    bool refused() const { return m_refused; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_refused)
            return -1;
        const qint64 read = m_source->read(data, maxSize);
        for (qint64 i = 0; i < read; ++i) {
            if (!take(data[i])) {
                m_refused = true;
                return i; // the tag's bytes so far, and no more
            }
        }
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
    };

    // False when c makes one attribute too many.
    bool take(char c)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<')
                m_state = State::Open;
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
                    return false;
            } else if (c == '>') {
                m_state = State::Text;
            }
            break;
        case State::Value:
            if (c == m_quote)
                m_state = State::StartTag;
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
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::Literal;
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
            if (c == m_quote)
                m_state = State::Declaration;
            break;
        }
        return true;
    }

    void until(const char *terminator, State after)
    {
        m_terminator = terminator;
        m_matched = 0;
        m_after = after;
        m_state = State::Until;
    }

    QIODevice *m_source;
    bool m_refused = false;
    State m_state = State::Text;
    State m_after = State::Text;
    const char *m_terminator = "";
    int m_matched = 0;
    char m_quote = '"';
    int m_attributes = 0;
    int m_level = 0; // brackets open in the document type: inside its internal subset
    QByteArray m_bang;
};

FeedReader::FeedReader(const QByteArray &feed) : m_bytes()
{
    m_bytes.setData(feed);
    m_bytes.open(QIODevice::ReadOnly);
    m_guard = std::make_unique<Guard>(&m_bytes);
    setDevice(m_guard.get());
}

FeedReader::FeedReader(QIODevice *feed) : m_guard(std::make_unique<Guard>(feed))
{
    setDevice(m_guard.get());
}

FeedReader::~FeedReader()
{
    setDevice(nullptr);
}

void FeedReader::explainError()
{
    if (hasError() && m_guard->refused())
        raiseError(
            QCoreApplication::translate("FeedReader", "A start tag has more than %1 attributes")
                .arg(maxAttributes));
}
