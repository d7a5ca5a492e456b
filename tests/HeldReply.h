#pragma once

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// An HTTP server on 127.0.0.1 that holds every request until the test answers it.
class HeldReply : public QObject
{
public:
    HeldReply()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A request waits once it has arrived whole and been read: a connection
                // closed with unread data in it is reset, and a long reply is cut short.
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    QByteArray &request = m_requests[socket];
                    request.append(socket->readAll());
                    if (request.contains("\r\n\r\n") && !m_sockets.contains(socket))
                        m_sockets.append(socket);
                });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(m_server.serverPort())); }
    int waiting() const { return int(m_sockets.size()); }

    void answer(const QByteArray &body)
    {
        for (QTcpSocket *socket : std::as_const(m_sockets)) {
            // One the client has closed, having given up on it, takes no answer.
            if (socket->state() != QAbstractSocket::ConnectedState)
                continue;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n"
                          "Content-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        }
        m_sockets.clear();
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket *> m_sockets;
    QHash<QTcpSocket *, QByteArray> m_requests;
};
