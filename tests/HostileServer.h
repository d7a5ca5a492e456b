#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <zlib.h>

// An HTTP server on 127.0.0.1 that answers every request the way a faulty or hostile
// server would: a body as given (with or without its length), a length far larger than
// what follows, a body that never ends, or a body one byte at a time.
class HostileServer : public QObject {
public:
    enum class Reply {
        Body, // the body, its length announced
        UnsizedBody, // the body, then the connection closed; no length announced
        AnnouncedHuge, // announces more than the body has, then sends a little and waits
        Endless, // no length, and the body never ends
        Trickle, // the body's length announced, then one byte every interval
    };

    HostileServer(Reply reply, QByteArray body = {},
        std::chrono::milliseconds interval = std::chrono::milliseconds(300), qint64 announced = 0)
        : m_reply(reply), m_body(std::move(body)), m_interval(interval), m_announced(announced)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { request(socket); });
            }
        });
    }

    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(m_server.serverPort()));
    }
    qint64 bytesSent() const { return m_sent; }

private:
    void request(QTcpSocket *socket)
    {
        if (socket->property("answered").toBool() || !socket->readAll().contains("\r\n\r\n"))
            return;
        socket->setProperty("answered", true);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\n";
        switch (m_reply) {
        case Reply::Body:
            send(
                socket, head + "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n");
            send(socket, m_body);
            break;
        case Reply::UnsizedBody:
            send(socket, head + "Connection: close\r\n\r\n");
            send(socket, m_body);
            socket->disconnectFromHost();
            break;
        case Reply::AnnouncedHuge:
            send(socket, head + "Content-Length: " + QByteArray::number(m_announced) + "\r\n\r\n");
            send(socket, m_body);
            break;
        case Reply::Endless: {
            send(socket, head + "Connection: close\r\n\r\n");
            // Another piece whenever the last has gone out, for as long as anyone reads.
            const QByteArray piece = QByteArray("<p>").repeated(64 * 1024 / 3);
            send(socket, "<programme version=\"9\"><scheduled><session>");
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket, piece] {
                if (socket->bytesToWrite() < piece.size())
                    send(socket, piece);
            });
            send(socket, piece);
            break;
        }
        case Reply::Trickle: {
            send(
                socket, head + "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(
                timer, &QTimer::timeout, this, [this, socket, timer, at = qsizetype(0)]() mutable {
                    if (at < m_body.size())
                        send(socket, m_body.mid(at++, 1));
                    else
                        timer->stop();
                });
            timer->start(m_interval);
            break;
        }
        }
    }

    void send(QTcpSocket *socket, const QByteArray &bytes)
    {
        if (socket->state() == QAbstractSocket::ConnectedState)
            m_sent += socket->write(bytes);
    }

    QTcpServer m_server;
    Reply m_reply;
    QByteArray m_body;
    std::chrono::milliseconds m_interval;
    qint64 m_announced;
    qint64 m_sent = 0;
};

// An HTTP server on 127.0.0.1, on a thread of its own so that it goes on whatever the
// user-interface thread does, that answers each request with a chunked body sent as fast as
// the connection takes it: total bytes in all, or for ever when total is 0.
class FloodServer
{
public:
    explicit FloodServer(qint64 total = 0, QByteArray contentType = "application/octet-stream")
    {
        QSemaphore listening;
        m_thread = std::thread([this, total, contentType, &listening] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            m_port = server.serverPort();
            listening.release();
            while (!m_stop) {
                if (!server.waitForNewConnection(20))
                    continue;
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                serve(*socket, total, contentType);
            }
        });
        listening.acquire();
    }

    ~FloodServer()
    {
        m_stop = true;
        m_thread.join();
    }

    QUrl url(const QString &path = QStringLiteral("/feed.xml")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }
    // Bytes the connections have taken from the server, all told.
    qint64 bytesSent() const { return m_sent; }
    // What the system's socket buffers may hold on the way, sent but not yet read: the most
    // a loopback connection's send and receive buffers can grow to, as the kernel sets them.
    static qint64 inFlight()
    {
        auto largest = [](const char *setting) {
            QFile file(QString::fromLatin1(setting));
            if (!file.open(QIODevice::ReadOnly))
                return qint64(16) * 1024 * 1024;
            const QList<QByteArray> sizes = file.readAll().simplified().split(' ');
            return sizes.isEmpty() ? qint64(16) * 1024 * 1024 : sizes.last().toLongLong();
        };
        return largest("/proc/sys/net/ipv4/tcp_rmem") + largest("/proc/sys/net/ipv4/tcp_wmem")
            + 1024 * 1024;
    }
    // Connections taken so far, and the bytes each has taken from the server.
    int connections() const
    {
        QMutexLocker lock(&m_mutex);
        return int(m_perConnection.size());
    }
    qint64 bytesSent(int connection) const
    {
        QMutexLocker lock(&m_mutex);
        return m_perConnection.value(connection, -1);
    }
    // Connections that the other end has closed before the body ended.
    int closed() const { return m_closed; }

private:
    void serve(QTcpSocket &socket, qint64 total, const QByteArray &contentType)
    {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && !m_stop && socket.waitForReadyRead(1000))
            request += socket.readAll();
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType
            + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        const QByteArray piece(64 * 1024, ' ');
        const auto chunk = [&](qint64 size) {
            return QByteArray::number(size, 16) + "\r\n" + piece.left(size) + "\r\n";
        };
        qint64 queued = socket.write(head), body = 0;
        const qint64 start = m_sent;
        const auto count = [&] {
            m_sent = start + queued - socket.bytesToWrite();
            QMutexLocker lock(&m_mutex);
            m_perConnection.last() = m_sent - start;
        };
        {
            QMutexLocker lock(&m_mutex);
            m_perConnection.append(0);
        }
        while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
            if (total == 0 || body < total) {
                const qint64 size
                    = total == 0 ? piece.size() : std::min<qint64>(piece.size(), total - body);
                queued += socket.write(chunk(size));
                body += size;
                if (body == total)
                    queued += socket.write("0\r\n\r\n");
            } else if (socket.bytesToWrite() == 0) {
                break; // all of it taken
            }
            // What Qt still holds for the socket does not count as sent.
            while (socket.bytesToWrite() > piece.size() && !m_stop
                   && socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForBytesWritten(20);
            count();
        }
        count();
        if (socket.state() != QAbstractSocket::ConnectedState)
            ++m_closed;
    }

    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
    std::atomic<int> m_closed = 0;
    mutable QMutex m_mutex;
    QList<qint64> m_perConnection;
};

// An HTTP server on 127.0.0.1, on a thread of its own, that misbehaves in one way on every
// connection: an endless body, a drip, a compression bomb, an endless head in one of its
// parts, or a storm of interim answers; with redirectFirst, a request for any path but
// /next is sent there by a redirect first. It counts what each connection took and notes
// when the client closed it.
class MisbehavingServer
{
public:
    enum class Case {
        EndlessBody, // no length, never ends
        Drip, // announces a megabyte, then one byte every 50 ms
        GzipChunked, // gzip members of 16 MiB of zeros, chunked, one after another for ever
        GzipAnnounced, // 1 GiB of zeros as one gzip stream, its (small) length announced
        GzipAnnouncedHuge, // the same, announcing 10.4 MB it does not send
        DeflateChunked, // 1 GiB of zeros as one deflate stream, chunked
        DeflateAnnounced, // the same, its length announced
        EndlessHeaders, // header after header, never the empty line
        EndlessHeaderLine, // one header line that never ends
        EndlessStatusLine, // a status line that never ends
        InterimStorm, // "100 Continue" for ever
        Given, // an answer of the test's own
    };

    MisbehavingServer(Case kind, bool redirectFirst) : m_case(kind), m_redirect(redirectFirst)
    {
        listen();
    }
    // Sends answer, whole, and keeps the connection up until the client closes it.
    explicit MisbehavingServer(QByteArray answer)
        : m_case(Case::Given), m_redirect(false), m_answer(std::move(answer))
    {
        listen();
    }

    ~MisbehavingServer()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void listen()
    {
        QSemaphore listening;
        m_thread = std::thread([this, &listening] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            m_port = server.serverPort();
            listening.release();
            while (!m_stop) {
                if (!server.waitForNewConnection(20))
                    continue;
                std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
                serve(*socket);
            }
        });
        listening.acquire();
    }

public:
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2")
                        .arg(m_port)
                        .arg(m_redirect ? "start" : "next"));
    }
    int connections() const { return m_connections; }
    // Connections the client closed, all told.
    int closed() const { return m_closed; }
    qint64 bytesSent() const { return m_sent; }
    // From the first request taken to the client's last close, in milliseconds.
    qint64 closedAfter() const { return m_closedAfter; }

    // count bytes of zeros, compressed as gzip (or as zlib's deflate).
    static QByteArray zeros(qint64 count, bool gzip)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 9,
                     Z_DEFAULT_STRATEGY);
        const QByteArray block(1024 * 1024, '\0');
        QByteArray out;
        char buffer[64 * 1024];
        for (qint64 left = count; left >= 0; left -= block.size()) {
            const bool last = left <= block.size();
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.constData()));
            stream.avail_in = uInt(last ? left : block.size());
            do {
                stream.next_out = reinterpret_cast<Bytef *>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
            } while (stream.avail_out == 0);
            if (last)
                break;
        }
        deflateEnd(&stream);
        return out;
    }

    // 1 GiB of zeros, compressed, made once.
    static const QByteArray &gigabyte(bool gzip)
    {
        static const QByteArray asGzip = zeros(qint64(1) << 30, true);
        static const QByteArray asDeflate = zeros(qint64(1) << 30, false);
        return gzip ? asGzip : asDeflate;
    }

private:
    static QByteArray chunk(const QByteArray &data)
    {
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    }

    void serve(QTcpSocket &socket)
    {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && !m_stop && socket.waitForReadyRead(1000))
            request += socket.readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        if (m_connections++ == 0)
            m_clock.start();
        qint64 queued = 0;
        const qint64 start = m_sent;
        const auto send = [&](const QByteArray &bytes) {
            queued += socket.write(bytes);
            // What Qt still holds for the socket does not count as sent.
            while (socket.bytesToWrite() > 64 * 1024 && !m_stop
                   && socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForBytesWritten(20);
            m_sent = start + queued - socket.bytesToWrite();
            return socket.state() == QAbstractSocket::ConnectedState && !m_stop;
        };
        const auto hold = [&] {
            while (!m_stop && socket.state() == QAbstractSocket::ConnectedState) {
                socket.waitForReadyRead(20);
                socket.readAll();
            }
        };
        const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (m_redirect && !request.startsWith("GET /next ")) {
            send("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n");
            hold();
        } else {
            switch (m_case) {
            case Case::EndlessBody:
                if (send(ok + "Connection: close\r\n\r\n")) {
                    const QByteArray piece(64 * 1024, ' ');
                    while (send(piece)) {}
                }
                break;
            case Case::Drip:
                if (send(ok + "Content-Length: 1000000\r\n\r\n")) {
                    while (send(" "))
                        socket.waitForReadyRead(50);
                }
                break;
            case Case::GzipChunked:
                if (send(ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n")) {
                    static const QByteArray member = zeros(16 * 1024 * 1024, true);
                    while (send(chunk(member))) {}
                }
                break;
            case Case::GzipAnnounced:
            case Case::GzipAnnouncedHuge:
            case Case::DeflateAnnounced: {
                const QByteArray &body = gigabyte(m_case != Case::DeflateAnnounced);
                const QByteArray length = m_case == Case::GzipAnnouncedHuge
                    ? "10400000"
                    : QByteArray::number(body.size());
                const QByteArray encoding = m_case == Case::DeflateAnnounced ? "deflate" : "gzip";
                if (send(ok + "Content-Encoding: " + encoding + "\r\nContent-Length: " + length
                         + "\r\n\r\n")) {
                    for (qsizetype at = 0; at < body.size() && send(body.mid(at, 64 * 1024));)
                        at += 64 * 1024;
                    hold();
                }
                break;
            }
            case Case::DeflateChunked:
                if (send(ok + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n")) {
                    const QByteArray &body = gigabyte(false);
                    for (qsizetype at = 0;
                         at < body.size() && send(chunk(body.mid(at, 64 * 1024)));)
                        at += 64 * 1024;
                    hold();
                }
                break;
            case Case::EndlessHeaders:
                if (send("HTTP/1.1 200 OK\r\n")) {
                    const QByteArray line = "X-Padding: " + QByteArray(64, 'a') + "\r\n";
                    while (send(line.repeated(256))) {}
                }
                break;
            case Case::EndlessHeaderLine:
                if (send("HTTP/1.1 200 OK\r\nX-Padding: ")) {
                    const QByteArray piece(16 * 1024, 'a');
                    while (send(piece)) {}
                }
                break;
            case Case::EndlessStatusLine:
                if (send("HTTP/1.1 200 ")) {
                    const QByteArray piece(16 * 1024, 'O');
                    while (send(piece)) {}
                }
                break;
            case Case::Given:
                for (qsizetype at = 0; at < m_answer.size() && send(m_answer.mid(at, 64 * 1024));)
                    at += 64 * 1024;
                hold();
                break;
            case Case::InterimStorm: {
                const QByteArray interim
                    = QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(512);
                while (send(interim)) {}
                break;
            }
            }
        }
        if (socket.state() != QAbstractSocket::ConnectedState) {
            ++m_closed;
            m_closedAfter = m_clock.elapsed();
        }
    }

    Case m_case;
    bool m_redirect;
    QByteArray m_answer;
    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
    std::atomic<int> m_connections = 0;
    std::atomic<int> m_closed = 0;
    std::atomic<qint64> m_closedAfter = -1;
    QElapsedTimer m_clock;
};
