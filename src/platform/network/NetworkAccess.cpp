#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <deque>

// Qt's own HTTP client puts no bound on a reply's status line, headers or interim answers,
// and a reply aborted while they are still coming keeps its connection open: against a
// server sending an endless header, the connection was still open and taking data seconds
// after the abort. Requests are therefore spoken here on plain sockets, HTTP/1.1, one
// connection per request ("Connection: close").

struct NetworkAccess::Ticket::State
{
    QUrl url;
    Limits limits;
    // Set on the user-interface thread; read on both.
    std::atomic<bool> givenUp = false;
    // User-interface thread only.
    QPointer<QObject> context;
    std::function<void(Outcome)> done;
};

namespace {

using State = NetworkAccess::Ticket::State;
using Failure = NetworkAccess::Failure;
using Outcome = NetworkAccess::Outcome;

NetworkAccess *s_manager = nullptr;

QString text(const char *source)
{
    return QCoreApplication::translate("NetworkAccess", source);
}

// A body decoded as it comes: gzip (one member after another) or deflate (zlib-wrapped, or
// raw as some servers send it).
class Inflater
{
public:
    enum class Kind { Gzip, Deflate };
    explicit Inflater(Kind kind) : m_kind(kind) {}
    ~Inflater()
    {
        if (m_started)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Hands each decoded piece to take, which returns false to stop. False when the bytes
    // are not a compressed stream or take stopped.
    template <typename Take> bool feed(const char *data, qsizetype size, Take take)
    {
        if (size == 0)
            return true;
        QByteArray joined;
        if (!m_started) {
            // Zlib's wrapping is told from raw deflate by the first two bytes: a first
            // piece of one byte waits for the next.
            if (m_kind == Kind::Deflate && m_held.size() + size < 2) {
                m_held.append(data, size);
                return true;
            }
            if (!m_held.isEmpty()) {
                joined = std::exchange(m_held, {}) + QByteArray(data, size);
                data = joined.constData();
                size = joined.size();
            }
            if (!start(static_cast<unsigned char>(data[0]),
                       size > 1 ? static_cast<unsigned char>(data[1]) : 0))
                return false;
        }
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        // Small, as decoders may be stacked (a transfer coding over a content coding).
        char out[16 * 1024];
        while (m_stream.avail_in > 0) {
            if (m_ended) {
                // Gzip allows members one after another; after a deflate stream, nothing.
                if (m_kind != Kind::Gzip)
                    return false;
                inflateReset(&m_stream);
                m_ended = false;
            }
            m_stream.next_out = reinterpret_cast<Bytef *>(out);
            m_stream.avail_out = sizeof out;
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
                return false;
            const qsizetype produced = qsizetype(sizeof out - m_stream.avail_out);
            if (produced > 0 && !take(out, produced))
                return false;
            if (status == Z_STREAM_END)
                m_ended = true;
            else if (produced == 0 && status == Z_BUF_ERROR)
                break;
        }
        return true;
    }

    // Whether the stream came to its end (a body cut short did not).
    bool complete() const { return m_held.isEmpty() && (!m_started || m_ended); }

private:
    bool start(unsigned char first, unsigned char second)
    {
        int windowBits = 15 + 16; // gzip
        if (m_kind == Kind::Deflate) {
            const bool wrapped = (first & 0x0f) == 8 && ((first << 8) | second) % 31 == 0;
            windowBits = wrapped ? 15 : -15;
        }
        m_stream = {};
        if (inflateInit2(&m_stream, windowBits) != Z_OK)
            return false;
        m_started = true;
        return true;
    }

    Kind m_kind;
    z_stream m_stream{};
    bool m_started = false;
    bool m_ended = false;
    // The first byte of a deflate body, until the second comes.
    QByteArray m_held;
};

class Dispatcher;

// One request, on the network thread, from its first connection to its end.
class Fetch : public QObject
{
public:
    Fetch(std::shared_ptr<State> state, Dispatcher *dispatcher);
    ~Fetch() override;

    void begin();
    // Given up on: the connection goes now and nothing is delivered.
    void drop();
    const std::shared_ptr<State> &state() const { return m_state; }

private:
    enum class Phase {
        Status,
        Headers,
        Length,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        UntilClose,
        Ended
    };

    void connectHop(const QUrl &url);
    void sendRequest();
    void readSome();
    void closed();
    void socketError();
    void consume(const char *data, qsizetype size);
    bool headLine(const char *&data, qsizetype &size);
    bool countWire(qint64 bytes);
    void takeLine(const QByteArray &line);
    void takeStatus(const QByteArray &line);
    void takeHeader(const QByteArray &line);
    void takeChunkSize(const QByteArray &line);
    void headersDone();
    bool takeCodings(const QList<QByteArray> &codings, bool transfer);
    void takeBody(const char *data, qsizetype size);
    bool decode(size_t stage, const char *data, qsizetype size, bool &overCap);
    void finish();
    void fail(Failure failure, const QString &message);
    void end();
    // Hands the outcome to the requester on its own thread, unless it was given up meanwhile.
    void deliver(Outcome outcome);
    void closeSocket();
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QString tooLarge() const;

    std::shared_ptr<State> m_state;
    Dispatcher *m_dispatcher;
    QUrl m_url;
    // Counts the hops, so that what a hop's connection still held when the hop ended is
    // never read as the next hop's.
    int m_hop = 0;
    // Plain http through a web proxy: the request names the whole address.
    QNetworkProxy m_proxy;
    bool m_absoluteForm = false;
    QAbstractSocket *m_socket = nullptr;
    QTimer m_idle;
    QTimer m_deadline;
    Phase m_phase = Phase::Status;
    int m_redirects = 0;
    int m_interim = 0;
    qint64 m_headBytes = 0;
    QByteArray m_line;
    int m_status = 0;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    qint64 m_remaining = 0;
    // Every byte the body brought on the wire: data, chunk framing and trailers.
    qint64 m_wireBytes = 0;
    // The body's codings, in the order they are undone.
    std::vector<std::unique_ptr<Inflater>> m_decoders;
    QByteArray m_body;
};

// Owns the requests on the network thread and lets each host have a few at a time.
class Dispatcher : public QObject
{
public:
    void start(const std::shared_ptr<State> &state)
    {
        const QString host = hostOf(state->url);
        if (m_active.value(host) >= NetworkAccess::connectionsPerHost) {
            m_waiting[host].push_back(state);
            return;
        }
        run(state, host);
    }

    void giveUp(const std::shared_ptr<State> &state)
    {
        for (Fetch *fetch : findChildren<Fetch *>(Qt::FindDirectChildrenOnly)) {
            if (fetch->state() == state)
                fetch->drop();
        }
        // One still waiting is passed over when its turn comes.
    }

    void ended(Fetch *fetch)
    {
        const QString host = hostOf(fetch->state()->url);
        // Still the dispatcher's until it goes, so one not yet gone when the dispatcher is
        // deleted goes with it.
        fetch->deleteLater();
        --m_active[host];
        // One given up on while it waited ends as it begins, and makes way for the next.
        std::deque<std::shared_ptr<State>> &waiting = m_waiting[host];
        if (!waiting.empty()) {
            run(waiting.front(), host);
            waiting.pop_front();
        }
        if (waiting.empty())
            m_waiting.remove(host);
        if (m_active.value(host) == 0)
            m_active.remove(host);
    }

private:
    static QString hostOf(const QUrl &url)
    {
        return url.scheme() + QStringLiteral("://") + url.host() + u':'
            + QString::number(url.port(-1));
    }

    void run(const std::shared_ptr<State> &state, const QString &host)
    {
        ++m_active[host];
        (new Fetch(state, this))->begin();
    }

    QHash<QString, int> m_active;
    QHash<QString, std::deque<std::shared_ptr<State>>> m_waiting;
};

Fetch::Fetch(std::shared_ptr<State> state, Dispatcher *dispatcher)
    : QObject(dispatcher), m_state(std::move(state)), m_dispatcher(dispatcher)
{
    m_idle.setSingleShot(true);
    m_deadline.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this, [this] {
        fail(
            Failure::Idle,
            text("No answer within %1 seconds").arg(double(m_state->limits.idle.count()) / 1000.0));
    });
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        fail(Failure::Deadline,
             text("No complete answer within %1 seconds")
                 .arg(double(m_state->limits.deadline.count()) / 1000.0));
    });
}

Fetch::~Fetch()
{
    closeSocket();
}

void Fetch::begin()
{
    if (m_state->givenUp) {
        m_phase = Phase::Ended;
        QMetaObject::invokeMethod(
            m_dispatcher, [d = m_dispatcher, f = this] { d->ended(f); }, Qt::QueuedConnection);
        return;
    }
    if (m_state->limits.deadline.count() > 0)
        m_deadline.start(m_state->limits.deadline);
    connectHop(m_state->url);
}

// The proxy the system (or the application) names for url: none, a web proxy, or SOCKS.
QNetworkProxy proxyFor(const QUrl &url)
{
    const QList<QNetworkProxy> proxies
        = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::HttpCachingProxy:
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::DefaultProxy:
            return QNetworkProxy::NoProxy;
        case QNetworkProxy::FtpCachingProxy:
            break;
        }
    }
    return QNetworkProxy::NoProxy;
}

bool isToken(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("!#$%&'*+-.^_`|~", c))
            return false;
    }
    return true;
}

bool isDigits(const QByteArray &text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The elements of a comma-separated header value, trimmed; empty ones kept.
QList<QByteArray> elements(const QByteArray &value)
{
    QList<QByteArray> list = value.split(',');
    for (QByteArray &element : list)
        element = element.trimmed();
    return list;
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

void Fetch::connectHop(const QUrl &url)
{
    closeSocket();
    ++m_hop;
    m_url = url;
    m_phase = Phase::Status;
    m_headBytes = 0;
    m_interim = 0;
    m_line.clear();
    m_headers.clear();
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        fail(Failure::Unreachable, text("Only http and https addresses are fetched"));
        return;
    }
    QMetaObject::invokeMethod(
        s_manager, [url] { Q_EMIT s_manager->requestStarted(url); }, Qt::QueuedConnection);
    const bool secure = scheme == u"https";
    m_proxy = proxyFor(url);
    const bool webProxy = m_proxy.type() == QNetworkProxy::HttpProxy
        || m_proxy.type() == QNetworkProxy::HttpCachingProxy;
    // Through a web proxy, plain http is asked of the proxy itself, naming the whole address
    // ("GET http://host/path"), as browsers and curl do; https goes through a tunnel the
    // proxy is asked to open ("CONNECT host:443"), so the proxy sees none of it.
    m_absoluteForm = webProxy && !secure;
    QNetworkProxy socketProxy = QNetworkProxy::NoProxy;
    if (webProxy && secure)
        socketProxy = QNetworkProxy(QNetworkProxy::HttpProxy, m_proxy.hostName(), m_proxy.port(),
                                    m_proxy.user(), m_proxy.password());
    else if (m_proxy.type() == QNetworkProxy::Socks5Proxy)
        socketProxy = m_proxy;
    if (secure) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, &Fetch::sendRequest);
        socket->setReadBufferSize(64 * 1024);
        socket->setProxy(socketProxy);
        socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, &Fetch::sendRequest);
        m_socket->setReadBufferSize(64 * 1024);
        m_socket->setProxy(socketProxy);
        if (m_absoluteForm)
            m_socket->connectToHost(m_proxy.hostName(), m_proxy.port());
        else
            m_socket->connectToHost(url.host(), quint16(url.port(80)));
    }
    connect(m_socket, &QAbstractSocket::connected, this, [socket = m_socket] {
        // The system's own buffer for the connection stays small too, so a server that
        // sends faster than the app reads is held back by the connection itself.
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 256 * 1024);
    });
    connect(m_socket, &QIODevice::readyRead, this, &Fetch::readSome);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Fetch::socketError);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Fetch::closed);
    if (m_state->limits.idle.count() > 0)
        m_idle.start(m_state->limits.idle);
}

void Fetch::sendRequest()
{
    // Fully encoded, the path and query hold no blank, line break or other raw byte.
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (m_url.port() != -1)
        host += ':' + QByteArray::number(m_url.port());
    QByteArray proxyLines;
    if (m_absoluteForm) {
        target = "http://" + host + target;
        if (!m_proxy.user().isEmpty())
            proxyLines = "Proxy-Authorization: Basic "
                + (m_proxy.user() + u':' + m_proxy.password()).toUtf8().toBase64() + "\r\n";
    }
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host
                    + "\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\n"
                      "Connection: close\r\nUser-Agent: Quorvex\r\n"
                    + proxyLines + "\r\n");
}

void Fetch::readSome()
{
    if (m_state->limits.idle.count() > 0 && m_phase != Phase::Ended)
        m_idle.start(m_state->limits.idle);
    const int hop = m_hop;
    char piece[16 * 1024];
    while (m_socket && m_phase != Phase::Ended && m_hop == hop) {
        const qint64 n = m_socket->read(piece, sizeof piece);
        if (n <= 0)
            break;
        consume(piece, qsizetype(n));
    }
}

void Fetch::closed()
{
    if (m_phase == Phase::Ended)
        return;
    const int hop = m_hop;
    readSome();
    // What was left to read may have been a redirect, whose next hop is on its way.
    if (m_hop != hop)
        return;
    if (m_phase == Phase::UntilClose)
        finish();
    else if (m_phase != Phase::Ended)
        fail(Failure::Broken, text("The connection closed before the answer was complete"));
}

void Fetch::socketError()
{
    if (m_phase == Phase::Ended || !m_socket)
        return;
    if (m_socket->error() == QAbstractSocket::RemoteHostClosedError) {
        closed();
        return;
    }
    const bool answered = m_phase != Phase::Status || m_headBytes > 0;
    fail(answered ? Failure::Broken : Failure::Unreachable, m_socket->errorString());
}

QString Fetch::tooLarge() const
{
    return text("The reply is larger than %1 bytes").arg(m_state->limits.maxBodySize);
}

// Every byte of the body on the wire, chunk framing and trailers included, is held to the
// cap, with a thirty-second more for the framing: a reply of the cap's size in chunks of a
// few kilobytes is taken, and tiny chunks cannot stretch one much past the cap.
bool Fetch::countWire(qint64 bytes)
{
    m_wireBytes += bytes;
    const qint64 cap = m_state->limits.maxBodySize;
    if (cap > 0 && m_wireBytes > cap + cap / 32) {
        fail(Failure::TooLarge, tooLarge());
        return false;
    }
    return true;
}

// Takes a line of the status, headers, chunk sizes or trailers. False until the line is
// whole; the bytes taken are dropped from data.
bool Fetch::headLine(const char *&data, qsizetype &size)
{
    const char *newline = static_cast<const char *>(memchr(data, '\n', size_t(size)));
    const qsizetype taken = newline ? qsizetype(newline - data) + 1 : size;
    const bool head = m_phase == Phase::Status || m_phase == Phase::Headers;
    if (head || m_phase == Phase::Trailers) {
        m_headBytes += taken;
        if (m_headBytes > NetworkAccess::maxHeadBytes) {
            fail(Failure::TooLarge,
                 text("The reply's headers are larger than %1 bytes")
                     .arg(NetworkAccess::maxHeadBytes));
            return false;
        }
    } else if (m_line.size() + taken > 1024) {
        fail(Failure::Broken, text("The reply's chunks are not well formed"));
        return false;
    }
    if (!head && !countWire(taken))
        return false;
    m_line.append(data, newline ? taken - 1 : taken);
    data += taken;
    size -= taken;
    if (!newline)
        return false;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    // A NUL or a carriage return of its own is no part of any line of HTTP.
    if (m_line.contains('\0') || m_line.contains('\r')) {
        fail(Failure::Broken,
             head ? text("The reply's headers are not well formed")
                  : text("The reply's chunks are not well formed"));
        return false;
    }
    return true;
}

void Fetch::consume(const char *data, qsizetype size)
{
    // A hop that ends (a redirect) leaves the rest of its bytes unread.
    const int hop = m_hop;
    while (size > 0 && m_phase != Phase::Ended && m_hop == hop) {
        switch (m_phase) {
        case Phase::Status:
        case Phase::Headers:
        case Phase::Trailers:
        case Phase::ChunkSize:
        case Phase::ChunkEnd:
            if (!headLine(data, size))
                break;
            takeLine(std::exchange(m_line, {}));
            break;
        case Phase::Length:
        case Phase::ChunkData: {
            const qsizetype n = qsizetype(std::min<qint64>(m_remaining, size));
            takeBody(data, n);
            data += n;
            size -= n;
            m_remaining -= n;
            if (m_phase == Phase::Ended || m_remaining > 0)
                break;
            if (m_phase == Phase::Length)
                finish();
            else
                m_phase = Phase::ChunkEnd;
            break;
        }
        case Phase::UntilClose:
            takeBody(data, size);
            size = 0;
            break;
        case Phase::Ended:
            break;
        }
    }
}

void Fetch::takeLine(const QByteArray &line)
{
    switch (m_phase) {
    case Phase::Status:
        takeStatus(line);
        return;
    case Phase::Headers:
        if (line.isEmpty())
            headersDone();
        else
            takeHeader(line);
        return;
    case Phase::ChunkSize:
        takeChunkSize(line);
        return;
    case Phase::ChunkEnd:
        if (!line.isEmpty()) {
            fail(Failure::Broken, text("The reply's chunks are not well formed"));
            return;
        }
        m_phase = Phase::ChunkSize;
        return;
    case Phase::Trailers:
        if (line.isEmpty())
            finish();
        return;
    default:
        return;
    }
}

// "HTTP/1.1 200 OK": HTTP/1.0 or 1.1, three digits, then a blank and a reason, or nothing.
void Fetch::takeStatus(const QByteArray &line)
{
    const auto digit = [&line](qsizetype at) {
        return at < line.size() && line.at(at) >= '0' && line.at(at) <= '9';
    };
    const bool http = line.startsWith("HTTP/") && digit(5) && line.size() > 6 && line.at(6) == '.'
        && digit(7) && line.size() > 8 && line.at(8) == ' ' && digit(9) && digit(10) && digit(11)
        && (line.size() == 12 || line.at(12) == ' ');
    const int status = http ? line.mid(9, 3).toInt() : 0;
    if (!http || status < 100 || status > 599) {
        fail(Failure::Broken, text("The server's answer is not HTTP"));
        return;
    }
    if (!line.startsWith("HTTP/1.1 ") && !line.startsWith("HTTP/1.0 ")) {
        fail(Failure::Broken,
             text("The server answers in %1, not HTTP/1.1").arg(QString::fromLatin1(line.left(8))));
        return;
    }
    m_status = status;
    m_headers.clear();
    m_phase = Phase::Headers;
}

void Fetch::takeHeader(const QByteArray &line)
{
    if (line.at(0) == ' ' || line.at(0) == '\t') {
        // A header folded over lines of its own goes on as one line; a fold before the
        // first header has nothing to go on.
        if (m_headers.isEmpty()) {
            fail(Failure::Broken, text("The reply's headers are not well formed"));
            return;
        }
        m_headers.last().second += ' ' + line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // No blank between a name and its colon, as RFC 9112 has it: a name read one way here
    // and another way by a proxy on the way is how replies are smuggled.
    const QByteArray name = colon > 0 ? line.left(colon) : QByteArray();
    if (!isToken(name)) {
        fail(Failure::Broken, text("The reply's headers are not well formed"));
        return;
    }
    m_headers.append({name.toLower(), line.mid(colon + 1).trimmed()});
}

// A chunk's size in hexadecimal digits only (no sign, blank or "0x" before them), then
// blanks and an extension after ";", if any.
void Fetch::takeChunkSize(const QByteArray &line)
{
    qint64 size = 0;
    qsizetype at = 0;
    for (; at < line.size() && std::isxdigit(static_cast<unsigned char>(line.at(at))); ++at) {
        if (size > (qint64(1) << 56)) {
            fail(Failure::TooLarge, tooLarge());
            return;
        }
        size = size * 16 + hexValue(line.at(at));
    }
    qsizetype rest = at;
    while (rest < line.size() && (line.at(rest) == ' ' || line.at(rest) == '\t'))
        ++rest;
    if (at == 0 || (rest < line.size() && line.at(rest) != ';')) {
        fail(Failure::Broken, text("The reply's chunks are not well formed"));
        return;
    }
    if (size == 0) {
        m_phase = Phase::Trailers;
    } else {
        m_remaining = size;
        m_phase = Phase::ChunkData;
    }
}

QByteArray Fetch::header(const QByteArray &name) const
{
    QByteArray value;
    bool found = false;
    for (const auto &[key, v] : m_headers) {
        if (key == name) {
            value = found ? value + ", " + v : v;
            found = true;
        }
    }
    return value;
}

bool Fetch::hasHeader(const QByteArray &name) const
{
    return std::any_of(m_headers.begin(), m_headers.end(),
                       [&name](const auto &header) { return header.first == name; });
}

void Fetch::headersDone()
{
    if (m_status < 200) {
        // 101 would hand the connection to another protocol, which nothing here asked for.
        if (m_status == 101) {
            fail(Failure::Broken, text("The server switched to another protocol"));
            return;
        }
        if (++m_interim > NetworkAccess::maxInterim) {
            fail(Failure::Broken, text("Too many interim answers"));
            return;
        }
        m_phase = Phase::Status;
        return;
    }
    const QByteArray location = header("location");
    if ((m_status == 301 || m_status == 302 || m_status == 303 || m_status == 307
         || m_status == 308)
        && !location.isEmpty()) {
        if (++m_redirects > NetworkAccess::maxRedirects) {
            fail(Failure::Broken, text("Too many redirects"));
            return;
        }
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location));
        // What was asked for over an encrypted connection is not fetched in the clear.
        if (m_url.scheme().toLower() == u"https" && next.scheme().toLower() == u"http") {
            fail(Failure::Broken, text("A redirect from https to http is not followed"));
            return;
        }
        // The hop ends at the redirect's headers: its body, and whatever else its connection
        // holds or still sends, is never read. The next hop starts on a new connection, on
        // the same deadline and cap.
        connectHop(next);
        return;
    }
    if (m_status == 304) {
        fail(Failure::HttpError,
             text("The server answered 304 (not modified) to a request for the whole reply"));
        return;
    }
    if (m_status >= 500) {
        fail(Failure::HttpError, text("The server failed to answer (%1)").arg(m_status));
        return;
    }
    if (m_status >= 400) {
        fail(Failure::HttpError, text("The server refused the request (%1)").arg(m_status));
        return;
    }
    if (m_status >= 300) {
        fail(Failure::HttpError,
             text("The server answered %1 without an address to go on to").arg(m_status));
        return;
    }
    // Nothing here asks for a range, so part of a reply is not the reply.
    if (m_status == 206) {
        fail(Failure::HttpError, text("The server sent part of the reply only (206)"));
        return;
    }
    if (m_status == 204) {
        finish();
        return;
    }

    // The body as sent is the content with its content codings applied in the order named,
    // then its transfer codings: chunked last, if at all. They are undone the other way
    // round.
    QList<QByteArray> transfer;
    const bool transferCoded = hasHeader("transfer-encoding");
    for (const QByteArray &coding : elements(header("transfer-encoding").toLower())) {
        if (!coding.isEmpty())
            transfer.append(coding);
    }
    const bool chunked = !transfer.isEmpty() && transfer.last() == "chunked";
    if (chunked)
        transfer.removeLast();
    if (transferCoded && transfer.isEmpty() && !chunked) {
        fail(Failure::Broken, text("The reply's transfer coding is not understood"));
        return;
    }
    QList<QByteArray> content;
    for (const QByteArray &coding : elements(header("content-encoding").toLower())) {
        if (!coding.isEmpty())
            content.append(coding);
    }
    if (!takeCodings(transfer, true) || !takeCodings(content, false))
        return;

    const qint64 cap = m_state->limits.maxBodySize;
    if (chunked) {
        m_phase = Phase::ChunkSize;
    } else if (transferCoded) {
        // Coded for transfer but not chunked: the body ends with the connection.
        m_phase = Phase::UntilClose;
    } else if (hasHeader("content-length")) {
        // Copies of one length, in one header or several, are one length; differing ones
        // leave the body's end unknown.
        const QList<QByteArray> lengths = elements(header("content-length"));
        const bool valid = std::all_of(lengths.begin(), lengths.end(), [&](const QByteArray &l) {
            return isDigits(l) && l.size() <= 18 && l.toLongLong() == lengths.first().toLongLong();
        });
        if (!valid) {
            fail(Failure::Broken, text("The reply announces no length it can have"));
            return;
        }
        const qint64 announced = lengths.first().toLongLong();
        if (cap > 0 && announced > cap) {
            fail(Failure::Announced,
                 text("The reply announces %1 bytes, more than %2").arg(announced).arg(cap));
            return;
        }
        m_remaining = announced;
        m_phase = Phase::Length;
        if (announced == 0)
            finish();
    } else {
        m_phase = Phase::UntilClose;
    }
}

// Sets up a decoder for each coding, last named first; false (and the request failed) for
// one that cannot be undone.
bool Fetch::takeCodings(const QList<QByteArray> &codings, bool transfer)
{
    for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
        // A transfer coding may carry parameters; none of the ones read here has any.
        const QByteArray name = transfer ? coding->split(';').first().trimmed() : *coding;
        if (name == "identity")
            continue;
        if (transfer && name == "chunked") {
            fail(Failure::Broken, text("The reply's chunked coding is not its last"));
            return false;
        }
        if (name != "gzip" && name != "x-gzip" && name != "deflate") {
            const QString shown = QString::fromLatin1(*coding);
            fail(Failure::Broken,
                 transfer ? text("The reply's transfer coding %1 is not understood").arg(shown)
                          : text("The reply is encoded as %1").arg(shown));
            return false;
        }
        if (m_decoders.size() == 4) {
            fail(Failure::Broken, text("The reply is coded too many times over"));
            return false;
        }
        m_decoders.push_back(std::make_unique<Inflater>(name == "deflate" ? Inflater::Kind::Deflate
                                                                          : Inflater::Kind::Gzip));
    }
    return true;
}

void Fetch::takeBody(const char *data, qsizetype size)
{
    if (!countWire(size))
        return;
    bool overCap = false;
    const bool decoded = decode(0, data, size, overCap);
    if (overCap)
        fail(Failure::TooLarge, tooLarge());
    else if (!decoded)
        fail(Failure::Broken, text("The reply's compressed body is corrupt"));
}

// Hands bytes to the decoder of stage, and what comes out to the next, down to the body,
// which is held to the cap.
bool Fetch::decode(size_t stage, const char *data, qsizetype size, bool &overCap)
{
    if (stage == m_decoders.size()) {
        const qint64 cap = m_state->limits.maxBodySize;
        if (cap > 0 && m_body.size() + size > cap) {
            overCap = true;
            return false;
        }
        m_body.append(data, size);
        return true;
    }
    return m_decoders[stage]->feed(data, size, [&](const char *out, qsizetype n) {
        return decode(stage + 1, out, n, overCap);
    });
}

void Fetch::finish()
{
    if (m_phase == Phase::Ended)
        return;
    if (std::any_of(m_decoders.begin(), m_decoders.end(),
                    [](const auto &decoder) { return !decoder->complete(); })) {
        fail(Failure::Broken, text("The reply's compressed body is cut short"));
        return;
    }
    Outcome outcome;
    outcome.statusCode = m_status;
    outcome.body = std::move(m_body);
    end();
    deliver(std::move(outcome));
}

void Fetch::deliver(Outcome outcome)
{
    QMetaObject::invokeMethod(
        s_manager,
        [state = m_state, outcome = std::move(outcome)]() mutable {
            if (state->givenUp.exchange(true) || !state->context)
                return;
            std::exchange(state->done, {})(std::move(outcome));
        },
        Qt::QueuedConnection);
}

void Fetch::fail(Failure failure, const QString &message)
{
    if (m_phase == Phase::Ended)
        return;
    Outcome outcome;
    outcome.failure = failure;
    outcome.statusCode = m_status;
    outcome.message = message;
    end();
    deliver(std::move(outcome));
}

void Fetch::drop()
{
    if (m_phase != Phase::Ended)
        end();
}

void Fetch::end()
{
    m_phase = Phase::Ended;
    m_idle.stop();
    m_deadline.stop();
    closeSocket();
    m_body = {};
    m_decoders.clear();
    // Not from within the socket's own signals: the socket went with closeSocket already,
    // but the caller may still be on its way out of one.
    QMetaObject::invokeMethod(
        m_dispatcher, [d = m_dispatcher, f = this] { d->ended(f); }, Qt::QueuedConnection);
}

void Fetch::closeSocket()
{
    if (QAbstractSocket *socket = std::exchange(m_socket, nullptr)) {
        socket->disconnect(this);
        // Closed now, whatever it still had to read or write.
        socket->abort();
        socket->deleteLater();
    }
}

// The thread every request runs on, and its dispatcher.
class NetworkThread
{
public:
    NetworkThread()
    {
        m_thread.setObjectName(QStringLiteral("Network"));
        m_dispatcher = new Dispatcher;
        m_dispatcher->moveToThread(&m_thread);
        m_thread.start();
    }
    ~NetworkThread()
    {
        // The dispatcher takes every request and connection with it. This has to run while
        // the application object is still whole: once it is gone, Qt delivers no more events
        // to other threads, so neither this call nor the thread's pending deletions would run.
        QMetaObject::invokeMethod(
            m_dispatcher, [d = m_dispatcher] { delete d; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    Dispatcher *dispatcher() const { return m_dispatcher; }

private:
    QThread m_thread;
    Dispatcher *m_dispatcher = nullptr;
};

std::unique_ptr<NetworkThread> s_thread;

// The application object's children are deleted only after it has stopped delivering events
// to other threads, so the network thread is stopped before that, among the routines it runs
// first on its way out.
void stopBeforeTheApplication()
{
    s_thread.reset();
}

} // namespace

NetworkAccess::NetworkAccess(QObject *parent) : QObject(parent)
{
    s_manager = this;
    s_thread = std::make_unique<NetworkThread>();
    qAddPostRoutine(stopBeforeTheApplication);
}

NetworkAccess::~NetworkAccess()
{
    qRemovePostRoutine(stopBeforeTheApplication);
    s_thread.reset();
    s_manager = nullptr;
}

NetworkAccess *NetworkAccess::manager()
{
    if (!s_manager) {
        Q_ASSERT(QCoreApplication::instance()
                 && QThread::currentThread() == QCoreApplication::instance()->thread());
        new NetworkAccess(QCoreApplication::instance());
    }
    return s_manager;
}

NetworkAccess::Ticket NetworkAccess::get(const QUrl &url, const Limits &limits, QObject *context,
                                         std::function<void(Outcome)> done)
{
    auto state = std::make_shared<State>();
    state->url = url;
    state->limits = limits;
    state->context = context;
    state->done = std::move(done);
    NetworkAccess *self = manager();
    QMetaObject::invokeMethod(
        self,
        [state] {
            if (!s_thread)
                return;
            Dispatcher *dispatcher = s_thread->dispatcher();
            QMetaObject::invokeMethod(
                dispatcher, [dispatcher, state] { dispatcher->start(state); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return Ticket(std::move(state));
}

void NetworkAccess::Ticket::giveUp()
{
    if (!m_state || m_state->givenUp.exchange(true))
        return;
    m_state->done = {};
    if (s_thread) {
        Dispatcher *dispatcher = s_thread->dispatcher();
        QMetaObject::invokeMethod(
            dispatcher, [dispatcher, state = m_state] { dispatcher->giveUp(state); },
            Qt::QueuedConnection);
    }
}

bool NetworkAccess::Ticket::isActive() const
{
    return m_state && !m_state->givenUp;
}
