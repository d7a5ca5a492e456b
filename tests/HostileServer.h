#pragma once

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
