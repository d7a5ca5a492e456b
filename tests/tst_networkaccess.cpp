#include "HttpRequest.h"
#include "NetworkAccess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace {

// Servers on a thread of their own, so that they go on while the user-interface thread is
// held. Each takes one request whole (one server each, as requests to one server would wait
// for each other) and waits until told to go away; then it sends what it was given, resets
// its connection and stops listening.
class VanishingServers
{
public:
    VanishingServers(int count, QByteArray answer)
    {
        QSemaphore listening;
        m_thread = std::thread([this, count, answer, &listening] {
            std::vector<std::unique_ptr<QTcpServer>> servers;
            for (int i = 0; i < count; ++i) {
                servers.push_back(std::make_unique<QTcpServer>());
                servers.back()->listen(QHostAddress::LocalHost, 0);
                m_ports.append(servers.back()->serverPort());
            }
            listening.release();
            std::vector<std::pair<std::unique_ptr<QTcpSocket>, QByteArray>> sockets;
            QDeadlineTimer deadline(10000);
            int taken = 0;
            while (taken < count && !deadline.hasExpired()) {
                for (auto &server : servers) {
                    if (server->waitForNewConnection(2))
                        sockets.emplace_back(server->nextPendingConnection(), QByteArray());
                }
                for (auto &[socket, request] : sockets) {
                    if (request.contains("\r\n\r\n") || !socket->waitForReadyRead(2))
                        continue;
                    request += socket->readAll();
                    if (request.contains("\r\n\r\n")) {
                        ++taken;
                        m_taken.release();
                    }
                }
            }
            m_go.acquire();
            for (auto &[socket, request] : sockets) {
                socket->write(answer);
                // A client that reads no more than it can hold takes only part of a large
                // answer while its thread is held; the rest is cut off with the connection.
                while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(200)) {}
                socket->abort();
            }
            for (auto &server : servers)
                server->close();
            m_gone.release();
        });
        listening.acquire();
    }

    ~VanishingServers()
    {
        goAway();
        m_thread.join();
    }

    QUrl url(int n) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(m_ports.at(n)));
    }

    // Requests taken whole.
    int taken() const { return m_taken.available(); }

    void goAway()
    {
        if (m_goneAway)
            return;
        m_goneAway = true;
        m_go.release();
        m_gone.acquire();
    }

private:
    std::thread m_thread;
    QList<quint16> m_ports;
    QSemaphore m_taken;
    QSemaphore m_go;
    QSemaphore m_gone;
    bool m_goneAway = false;
};

} // namespace

class TestNetworkAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void requestGivesUpAsTheServerGoesAway_data();
    void requestGivesUpAsTheServerGoesAway();
};

void TestNetworkAccess::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestNetworkAccess::requestGivesUpAsTheServerGoesAway_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("fault");
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    QTest::newRow("announced too large")
        << head + "Content-Length: 5000\r\n\r\n" << QStringLiteral("The reply announces 5000 bytes");
    QTest::newRow("grows too large")
        << head + "Transfer-Encoding: chunked\r\n\r\n1000\r\n" + QByteArray(0x1000, 'x')
        << QStringLiteral("The reply is larger than");
}

// A request gives up on a reply that is too large just as the connection breaks,
// with both reaching the user-interface thread while it is busy elsewhere: the request
// reports its own fault, once, and nothing comes after.
void TestNetworkAccess::requestGivesUpAsTheServerGoesAway()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, fault);
    VanishingServers server(1, answer);
    HttpRequest request(server.url(0));
    request.setMaxBodySize(1000);
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE(server.taken(), 1);

    server.goAway();
    // The answer and the connection's error both come while this thread is held.
    QThread::msleep(500);

    QTRY_COMPARE(faults.size(), 1);
    QTest::qWait(100);
    QCOMPARE(faults.size(), 1);
    QCOMPARE(results.size(), 0);
    QVERIFY2(faults.at(0).at(0).value<HttpFault>().message.startsWith(fault),
             qPrintable(faults.at(0).at(0).value<HttpFault>().message));
}

QTEST_GUILESS_MAIN(TestNetworkAccess)
#include "tst_networkaccess.moc"
