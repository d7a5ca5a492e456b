#include "HttpRequest.h"
#include "NetworkAccess.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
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

// The engine's picture-loading thread, with one of the managers the engine gets.
class PictureThread
{
public:
    explicit PictureThread(QQmlEngine &engine)
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        run([this, &engine] {
            m_manager = engine.networkAccessManagerFactory()->create(m_context);
        });
    }

    ~PictureThread()
    {
        run([this] { delete m_context; });
        m_thread.quit();
        m_thread.wait();
    }

    template <typename F> void run(F f)
    {
        QMetaObject::invokeMethod(m_context, f, Qt::BlockingQueuedConnection);
    }

    // Starts a request on the picture thread; what comes of it is noted there.
    QNetworkReply *get(const QUrl &url)
    {
        QNetworkReply *reply = nullptr;
        run([&] {
            reply = m_manager->get(QNetworkRequest(url));
            QObject::connect(reply, &QNetworkReply::finished, m_manager, [this, reply] {
                QMutexLocker lock(&m_mutex);
                m_ended.append(reply->error());
            });
        });
        return reply;
    }

    // How each reply that ended did, in the order they ended.
    QList<QNetworkReply::NetworkError> ended() const
    {
        QMutexLocker lock(&m_mutex);
        return m_ended;
    }

private:
    QThread m_thread;
    QObject *m_context = nullptr;
    QNetworkAccessManager *m_manager = nullptr;
    mutable QMutex m_mutex;
    QList<QNetworkReply::NetworkError> m_ended;
};

// The shared manager's replies still alive: one for each request still relayed.
int relayedReplies()
{
    return int(NetworkAccess::manager()->findChildren<QNetworkReply *>().size());
}

} // namespace

class TestNetworkAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void endsAsTheServerGoesAway_data();
    void endsAsTheServerGoesAway();
    void requestGivesUpAsTheServerGoesAway_data();
    void requestGivesUpAsTheServerGoesAway();
};

void TestNetworkAccess::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

enum class GiveUp { No, Abort, Destroy, AfterTheServer };

void TestNetworkAccess::endsAsTheServerGoesAway_data()
{
    QTest::addColumn<GiveUp>("giveUp");
    QTest::addColumn<qint64>("sent");
    QTest::addColumn<QNetworkReply::NetworkError>("ended");
    const auto none = QNetworkReply::NoError;
    const auto canceled = QNetworkReply::OperationCanceledError;
    const qint64 tooMuch = 9 * 1024 * 1024; // past the 8 MiB a picture may take
    QTest::newRow("aborted, then the server goes") << GiveUp::Abort << 0ll << canceled;
    QTest::newRow("destroyed, then the server goes") << GiveUp::Destroy << 0ll << none;
    QTest::newRow("the server goes, then aborted") << GiveUp::AfterTheServer << 0ll << canceled;
    // Whether the relay sees the picture grow too large before the broken connection ends
    // it depends on how much the connection held when it broke; either way it ends once.
    QTest::newRow("too large, and the connection breaks")
        << GiveUp::No << tooMuch << QNetworkReply::UnknownContentError;
}

// Pictures end while their servers go away, and both reach the user-interface thread while
// it is busy elsewhere, the connections' errors last: the engine gave up on the pictures (an
// item went away), or a picture grew too large.
void TestNetworkAccess::endsAsTheServerGoesAway()
{
    QFETCH(GiveUp, giveUp);
    QFETCH(qint64, sent);
    QFETCH(QNetworkReply::NetworkError, ended);
    QQmlEngine engine;
    NetworkAccess::serve(&engine);
    const int pictures = 4;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
        + QByteArray::number(2 * sent) + "\r\n\r\n";
    VanishingServers server(pictures, sent ? head + QByteArray(sent, 'x') : QByteArray());
    auto pictureThread = std::make_unique<PictureThread>(engine);
    QList<QNetworkReply *> replies;
    for (int i = 0; i < pictures; ++i)
        replies.append(pictureThread->get(server.url(i)));
    QTRY_COMPARE(server.taken(), pictures);

    const auto giveUpNow = [&] {
        pictureThread->run([&] {
            for (QNetworkReply *reply : std::as_const(replies)) {
                if (giveUp == GiveUp::Destroy)
                    delete reply;
                else
                    reply->abort();
            }
        });
    };
    if (giveUp == GiveUp::Abort || giveUp == GiveUp::Destroy)
        giveUpNow();
    server.goAway();
    // The connections' data and errors are posted while this thread is held.
    QThread::msleep(500);
    if (giveUp == GiveUp::AfterTheServer)
        giveUpNow();

    // Every relay lets go of its reply, and nothing comes late for one that is gone.
    QTRY_COMPARE(relayedReplies(), 0);
    QTest::qWait(100);
    const QList<QNetworkReply::NetworkError> endings = pictureThread->ended();
    QCOMPARE(endings.size(), giveUp == GiveUp::Destroy ? 0 : pictures);
    for (QNetworkReply::NetworkError error : endings) {
        if (error != ended && sent > 0)
            QCOMPARE(error, QNetworkReply::RemoteHostClosedError);
        else
            QCOMPARE(error, ended);
    }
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
    // The reply has gone, and its download with it.
    QTRY_VERIFY(request.findChildren<QNetworkReply *>().isEmpty());
}

QTEST_GUILESS_MAIN(TestNetworkAccess)
#include "tst_networkaccess.moc"
