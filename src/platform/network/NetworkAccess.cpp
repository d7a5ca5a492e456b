#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QHash>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <zlib.h>

#include <atomic>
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
        if (!m_started
            && !start(static_cast<unsigned char>(data[0]),
                      size > 1 ? static_cast<unsigned char>(data[1]) : 0))
            return false;
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        m_stream.avail_in = uInt(size);
        char out[64 * 1024];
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
    bool complete() const { return !m_started || m_ended; }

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
    bool headLine(const char *&data, qsizetype &size, bool countsAsHead);
    void takeLine(const QByteArray &line);
    void headersDone();
    void takeBody(const char *data, qsizetype size);
    void finish();
    void fail(Failure failure, const QString &message);
    void end();
    // Hands the outcome to the requester on its own thread, unless it was given up meanwhile.
    void deliver(Outcome outcome);
    void closeSocket();
    QByteArray header(const QByteArray &name) const;

    std::shared_ptr<State> m_state;
    Dispatcher *m_dispatcher;
    QUrl m_url;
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
    qint64 m_wireBytes = 0;
    qint64 m_framingBytes = 0;
    std::unique_ptr<Inflater> m_inflater;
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

void Fetch::connectHop(const QUrl &url)
{
    closeSocket();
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
    if (secure) {
        auto *socket = new QSslSocket(this);
        m_socket = socket;
        connect(socket, &QSslSocket::encrypted, this, &Fetch::sendRequest);
        socket->setReadBufferSize(64 * 1024);
        socket->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::connected, this, &Fetch::sendRequest);
        m_socket->setReadBufferSize(64 * 1024);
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
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host
                    + "\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\n"
                      "Connection: close\r\nUser-Agent: Quorvex\r\n\r\n");
}

void Fetch::readSome()
{
    if (m_state->limits.idle.count() > 0 && m_phase != Phase::Ended)
        m_idle.start(m_state->limits.idle);
    char piece[16 * 1024];
    while (m_socket && m_phase != Phase::Ended) {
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
    readSome();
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

// Takes a line of the status, headers, chunk sizes or trailers. False until the line is
// whole; the bytes taken are dropped from data.
bool Fetch::headLine(const char *&data, qsizetype &size, bool countsAsHead)
{
    const char *newline = static_cast<const char *>(memchr(data, '\n', size_t(size)));
    const qsizetype taken = newline ? qsizetype(newline - data) + 1 : size;
    if (countsAsHead) {
        m_headBytes += taken;
        if (m_headBytes > NetworkAccess::maxHeadBytes) {
            fail(Failure::TooLarge,
                 text("The reply's headers are larger than %1 bytes")
                     .arg(NetworkAccess::maxHeadBytes));
            return false;
        }
    } else {
        // Chunk framing is held to the cap as well, so tiny chunks cannot stretch a reply.
        m_framingBytes += taken;
        if (m_line.size() + taken > 1024) {
            fail(Failure::Broken, text("The reply's chunks are not well formed"));
            return false;
        }
        const qint64 cap = m_state->limits.maxBodySize;
        if (cap > 0 && m_framingBytes > cap) {
            fail(Failure::TooLarge, text("The reply is larger than %1 bytes").arg(cap));
            return false;
        }
    }
    m_line.append(data, newline ? taken - 1 : taken);
    data += taken;
    size -= taken;
    if (!newline)
        return false;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

void Fetch::consume(const char *data, qsizetype size)
{
    while (size > 0 && m_phase != Phase::Ended) {
        switch (m_phase) {
        case Phase::Status:
        case Phase::Headers:
        case Phase::Trailers:
        case Phase::ChunkSize:
        case Phase::ChunkEnd: {
            const bool head = m_phase == Phase::Status || m_phase == Phase::Headers
                || m_phase == Phase::Trailers;
            if (!headLine(data, size, head))
                break;
            takeLine(std::exchange(m_line, {}));
            break;
        }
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
    case Phase::Status: {
        // "HTTP/1.1 200 OK"; anything else is no HTTP answer.
        const bool http = line.startsWith("HTTP/1.") && line.size() >= 12 && line.at(8) == ' ';
        bool ok = false;
        const int status = http ? line.mid(9, 3).toInt(&ok) : 0;
        if (!ok || status < 100 || status > 599 || (line.size() > 12 && line.at(12) != ' ')) {
            fail(Failure::Broken, text("The server's answer is not HTTP"));
            return;
        }
        m_status = status;
        m_headers.clear();
        m_phase = Phase::Headers;
        return;
    }
    case Phase::Headers:
        if (line.isEmpty()) {
            headersDone();
        } else if ((line.at(0) == ' ' || line.at(0) == '\t') && !m_headers.isEmpty()) {
            m_headers.last().second += ' ' + line.trimmed();
        } else {
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                fail(Failure::Broken, text("The server's answer is not HTTP"));
                return;
            }
            m_headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
        }
        return;
    case Phase::ChunkSize: {
        const qsizetype extension = line.indexOf(';');
        const QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
        bool ok = false;
        const qint64 size = digits.size() <= 15 ? digits.toLongLong(&ok, 16) : -1;
        if (!ok || size < 0) {
            fail(Failure::Broken, text("The reply's chunks are not well formed"));
            return;
        }
        if (size == 0) {
            m_phase = Phase::Trailers;
        } else {
            m_remaining = size;
            m_phase = Phase::ChunkData;
        }
        return;
    }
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

QByteArray Fetch::header(const QByteArray &name) const
{
    QByteArray value;
    for (const auto &[key, v] : m_headers) {
        if (key == name)
            value = value.isEmpty() ? v : value + ", " + v;
    }
    return value;
}

void Fetch::headersDone()
{
    if (m_status < 200) {
        // 101 would hand the connection to another protocol, which nothing here asked for.
        if (m_status == 101 || ++m_interim > NetworkAccess::maxInterim) {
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
        // The body of a redirect is never read: the next hop starts on a new connection, on
        // the same deadline and cap.
        connectHop(next);
        return;
    }
    if (m_status >= 300) {
        fail(Failure::HttpError, text("The server answered %1").arg(m_status));
        return;
    }

    const QByteArray encoding = header("content-encoding").toLower();
    if (encoding == "gzip" || encoding == "x-gzip")
        m_inflater = std::make_unique<Inflater>(Inflater::Kind::Gzip);
    else if (encoding == "deflate")
        m_inflater = std::make_unique<Inflater>(Inflater::Kind::Deflate);
    else if (!encoding.isEmpty() && encoding != "identity") {
        fail(Failure::Broken,
             text("The reply is encoded as %1").arg(QString::fromLatin1(encoding)));
        return;
    }

    const qint64 cap = m_state->limits.maxBodySize;
    if (m_status == 204) {
        finish();
    } else if (header("transfer-encoding").toLower().endsWith("chunked")) {
        m_phase = Phase::ChunkSize;
    } else if (const QByteArray length = header("content-length"); !length.isEmpty()) {
        bool ok = false;
        const qint64 announced = length.size() <= 18 ? length.toLongLong(&ok) : -1;
        if (ok && announced >= 0 && cap > 0 && announced > cap) {
            fail(Failure::Announced,
                 text("The reply announces %1 bytes, more than %2").arg(announced).arg(cap));
            return;
        }
        if (!ok || announced < 0) {
            fail(Failure::Broken, text("The reply announces no length it can have"));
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

void Fetch::takeBody(const char *data, qsizetype size)
{
    const qint64 cap = m_state->limits.maxBodySize;
    const QString tooLarge = text("The reply is larger than %1 bytes").arg(cap);
    m_wireBytes += size;
    if (cap > 0 && m_wireBytes > cap) {
        fail(Failure::TooLarge, tooLarge);
        return;
    }
    if (!m_inflater) {
        m_body.append(data, size);
        return;
    }
    bool overCap = false;
    const bool decoded = m_inflater->feed(data, size, [&](const char *out, qsizetype n) {
        if (cap > 0 && m_body.size() + n > cap) {
            overCap = true;
            return false;
        }
        m_body.append(out, n);
        return true;
    });
    if (overCap)
        fail(Failure::TooLarge, tooLarge);
    else if (!decoded)
        fail(Failure::Broken, text("The reply's compressed body is corrupt"));
}

void Fetch::finish()
{
    if (m_phase == Phase::Ended)
        return;
    if (m_inflater && !m_inflater->complete()) {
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
    m_inflater.reset();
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
