#include "FixedNetwork.h"
#include "HostileServer.h"
#include "HttpRequest.h"
#include "ListCollection.h"
#include "NetworkAccess.h"
#include "Nginx.h"
#include "ProcessMemory.h"
#include "Scheduled.h"
#include "Session.h"
#include "TestApplication.h"
#include "WebPicture.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryFile>

#include <QPainter>
#include <cstdio>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <memory>
#include <optional>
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

// A server on a thread of its own that answers each request by its path: the steps for
// that path in order, each sent after its pause, then the connection closed. Connections
// are taken one after another, as the hops of a redirect come.
class PacedServer
{
public:
    struct Step
    {
        QByteArray path;
        int pause = 0; // milliseconds before the bytes go
        QByteArray bytes;
    };

    explicit PacedServer(QList<Step> steps) : m_steps(std::move(steps))
    {
        QSemaphore listening;
        m_thread = std::thread([this, &listening] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            m_port = server.serverPort();
            listening.release();
            while (!m_stop) {
                if (server.waitForNewConnection(20))
                    serve(*std::unique_ptr<QTcpSocket>(server.nextPendingConnection()));
            }
        });
        listening.acquire();
    }

    ~PacedServer()
    {
        m_stop = true;
        m_thread.join();
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
    }

private:
    void serve(QTcpSocket &socket)
    {
        QByteArray request;
        while (!request.contains("\r\n\r\n") && !m_stop
               && socket.state() == QAbstractSocket::ConnectedState) {
            socket.waitForReadyRead(20);
            request += socket.readAll();
        }
        const QByteArray path = request.mid(4, request.indexOf(' ', 4) - 4);
        for (const Step &step : std::as_const(m_steps)) {
            if (step.path != path)
                continue;
            for (QDeadlineTimer pause(step.pause); !pause.hasExpired() && !m_stop;)
                QThread::msleep(5);
            socket.write(step.bytes);
            while (socket.bytesToWrite() > 0 && !m_stop
                   && socket.state() == QAbstractSocket::ConnectedState)
                socket.waitForBytesWritten(20);
        }
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(1000);
    }

    const QList<Step> m_steps;
    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
};

} // namespace

Q_DECLARE_METATYPE(QList<PacedServer::Step>)

class TestNetworkAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void requestGivesUpAsTheServerGoesAway_data();
    void requestGivesUpAsTheServerGoesAway();
    void encryptedConnections_data();
    void encryptedConnections();
    void redirects_data();
    void redirects();
    void interimAnswers_data();
    void interimAnswers();
    void repliesReadStrictly_data();
    void repliesReadStrictly();
    void redirectBodiesAreLeftUnread_data();
    void redirectBodiesAreLeftUnread();
    void throughAProxy_data();
    void throughAProxy();
    void againstNginx_data();
    void againstNginx();
    void misbehavingServerIsLeftInTime_data();
    void misbehavingServerIsLeftInTime();
    void pictureGivenUpBeforeItsTurnSendsNothing_data();
    void pictureGivenUpBeforeItsTurnSendsNothing();
    void pictureSizeCap_data();
    void pictureSizeCap();
    void boundsOverTheWholeRequest_data();
    void boundsOverTheWholeRequest();
    void brokenPictureSaysNothing_data();
    void brokenPictureSaysNothing();
    void pictureJudgedByTheSizeItClaims_data();
    void pictureJudgedByTheSizeItClaims();
};

void TestNetworkAccess::initTestCase()
{
    // The bombs are made once, before any server has to send one.
    MisbehavingServer::gigabyte(true);
    MisbehavingServer::gigabyte(false);
}

void TestNetworkAccess::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // A test server may be given a port an earlier one had.
    WebPicture::forgetAll();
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
    // Nothing tells that no second answer is coming: a watch in which one would.
    QTest::qWait(100);
    QCOMPARE(faults.size(), 1);
    QCOMPARE(results.size(), 0);
    QVERIFY2(faults.at(0).at(0).value<HttpFault>().message.startsWith(fault),
             qPrintable(faults.at(0).at(0).value<HttpFault>().message));
}

namespace {

enum class Consumer { Update, Search, Photo };

// A picture of 300 x 200 as a PNG or JPEG file.
QByteArray drawnPicture(const char *format)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(60, 30, 180, 140);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A valid PNG of exactly size bytes: the drawn picture with a chunk of padding that readers
// skip.
QByteArray pictureOfSize(qint64 size)
{
    const QByteArray png = drawnPicture("PNG");
    const qsizetype end = png.size() - 12; // the IEND chunk
    const auto chunk = [](qint64 length) {
        QByteArray bytes;
        const auto number = [&bytes](quint32 n) {
            bytes.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        };
        number(quint32(length));
        const QByteArray typeAndData = "paDd" + QByteArray(length, '\0');
        bytes.append(typeAndData);
        number(quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()),
                             uInt(typeAndData.size()))));
        return bytes;
    };
    // Readers refuse a single chunk of megabytes, so the padding comes in pieces.
    QByteArray padding;
    for (qint64 left = size - png.size(); left > 0;) {
        const qint64 length = std::min<qint64>(left - 12, 512 * 1024);
        padding += chunk(length);
        left -= length + 12;
    }
    return png.left(end) + padding + png.mid(end);
}

// A gray PNG of width x height, interlaced or not, written out by hand; with rowsOff rows
// fewer (or, negative, more) than it says, or with filter as the last row's filter.
QByteArray grayPng(int width, int height, bool interlaced, int rowsOff = 0, int filter = 0)
{
    QByteArray rows;
    qsizetype lastFilter = 0;
    const auto addRows = [&](int columns, int count) {
        for (int r = 0; r < count; ++r) {
            lastFilter = rows.size();
            rows += char(0) + QByteArray(columns, char(0x40 + r * 8));
        }
    };
    if (interlaced) {
        static constexpr int steps[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto &[x, y, dx, dy] : steps) {
            const int columns = (width - x + dx - 1) / dx, count = (height - y + dy - 1) / dy;
            if (columns > 0 && count > 0)
                addRows(columns, count);
        }
    } else {
        addRows(width, height - rowsOff);
    }
    rows[lastFilter] = char(filter);
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray bytes;
        const auto number = [&bytes](quint32 n) {
            bytes.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        };
        number(quint32(data.size()));
        bytes += type + data;
        const QByteArray covered = type + data;
        number(quint32(
            crc32(0, reinterpret_cast<const Bytef *>(covered.constData()), uInt(covered.size()))));
        return bytes;
    };
    QByteArray header;
    for (int n : {width, height})
        header.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    header += QByteArray("\x08\x00\x00\x00", 4) + char(interlaced ? 1 : 0);
    uLongf packedSize = compressBound(uLong(rows.size()));
    QByteArray packed(qsizetype(packedSize), '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef *>(rows.constData()), uLong(rows.size()));
    packed.truncate(qsizetype(packedSize));
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", {});
}

// A sound black and white PNG of width x height, its rows packed as they are made: a file of
// a few kilobytes for a picture of hundreds of megapixels.
QByteArray vastPng(int width, int height)
{
    const QByteArray row = QByteArray(1 + (width + 7) / 8, '\0');
    z_stream stream{};
    deflateInit(&stream, Z_BEST_SPEED);
    QByteArray packed;
    char out[64 * 1024];
    for (int r = 0; r <= height; ++r) {
        const bool last = r == height;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(row.constData()));
        stream.avail_in = last ? 0 : uInt(row.size());
        int status = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out, qsizetype(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    const auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray bytes;
        const auto number = [&bytes](quint32 n) {
            bytes.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
        };
        number(quint32(data.size()));
        const QByteArray covered = type + data;
        bytes += covered;
        number(quint32(
            crc32(0, reinterpret_cast<const Bytef *>(covered.constData()), uInt(covered.size()))));
        return bytes;
    };
    QByteArray header;
    for (int n : {width, height})
        header.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
    header += QByteArray("\x01\x00\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", {});
}

// What the kernel may hold on the way: the server's send buffer at its largest, and a
// little for the client's side.
qint64 socketBuffers()
{
    QFile file(QStringLiteral("/proc/sys/net/ipv4/tcp_wmem"));
    qint64 send = 16 * 1024 * 1024;
    if (file.open(QIODevice::ReadOnly))
        send = file.readAll().simplified().split(' ').last().toLongLong();
    return send + 2 * 1024 * 1024;
}

} // namespace

namespace {

// An HTTPS server on 127.0.0.1 with a certificate of its own (made for these tests, for
// 127.0.0.1), that answers every request with answer.
class EncryptedServer : public QTcpServer
{
public:
    explicit EncryptedServer(QByteArray answer) : m_answer(std::move(answer))
    {
        listen(QHostAddress::LocalHost, 0);
    }
    static QSslCertificate certificate()
    {
        QFile file(QStringLiteral(QUORVEX_TEST_DATA "/tls/localhost-cert.pem"));
        file.open(QIODevice::ReadOnly);
        return QSslCertificate(file.readAll());
    }
    int requests = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        QFile key(QStringLiteral(QUORVEX_TEST_DATA "/tls/localhost-key.pem"));
        key.open(QIODevice::ReadOnly);
        socket->setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        socket->setLocalCertificate(certificate());
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("\r\n\r\n")) {
                ++requests;
                socket->write(m_answer);
            }
        });
        // The client's refusal of the certificate is no fault of the test.
        connect(socket, &QSslSocket::sslErrors, socket, [socket] { socket->ignoreSslErrors(); });
        socket->startServerEncryption();
    }

private:
    QByteArray m_answer;
};

} // namespace

void TestNetworkAccess::encryptedConnections_data()
{
    QTest::addColumn<bool>("trusted"); // the phone trusts the server's certificate
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("taken");
    const QByteArray hello = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    QTest::newRow("a trusted server") << true << hello << true;
    QTest::newRow("a server the phone does not trust") << false << hello << false;
    QTest::newRow("a redirect down to http")
        << true << QByteArray("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:PLAIN/\r\n\r\n")
        << false;
}

// An https address is fetched only from a server whose certificate checks out, and what
// was asked for encrypted is never fetched in the clear.
void TestNetworkAccess::encryptedConnections()
{
    QFETCH(bool, trusted);
    QFETCH(QByteArray, answer);
    QFETCH(bool, taken);
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
    if (trusted) {
        QSslConfiguration configuration = before;
        configuration.addCaCertificate(EncryptedServer::certificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    // The same answer in the clear, for a redirect that would go there.
    MisbehavingServer plain("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    answer.replace("PLAIN", QByteArray::number(plain.url().port()));
    EncryptedServer server(answer);
    HttpRequest request(
        QUrl(QStringLiteral("https://127.0.0.1:%1/feed.xml").arg(server.serverPort())));
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE(faults.size() + results.size(), 1);
    QCOMPARE(results.size(), int(taken));
    if (taken)
        QCOMPARE(results.at(0).at(0).value<HttpResult>().text, u"hello");
    // Nothing is asked of a server that is not trusted, nor of one in the clear.
    QCOMPARE(server.requests, trusted ? 1 : 0);
    QCOMPARE(plain.connections(), 0);
}

void TestNetworkAccess::redirects_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("hops"); // connections the request makes
    QTest::addColumn<bool>("taken");
    QTest::newRow("no redirect") << "/hop0" << 1 << true;
    QTest::newRow("one redirect") << "/hop1" << 2 << true;
    QTest::newRow("a relative address") << "/relative" << 2 << true;
    QTest::newRow("ten redirects") << "/hop10" << 11 << true;
    QTest::newRow("eleven redirects") << "/hop11" << 11 << false;
    QTest::newRow("a loop") << "/loop" << 11 << false;
    QTest::newRow("to a local file") << "/file" << 1 << false;
    QTest::newRow("to a data address") << "/data" << 1 << false;
    QTest::newRow("to the app's own files") << "/qrc" << 1 << false;
    QTest::newRow("to another protocol") << "/ftp" << 1 << false;
}

// Redirects are followed up to ten times, to web addresses only.
void TestNetworkAccess::redirects()
{
    QFETCH(QString, path);
    QFETCH(int, hops);
    QFETCH(bool, taken);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->setParent(&server);
            connect(socket, &QTcpSocket::readyRead, this, [socket] {
                const QByteArray asked = socket->readAll().split(' ').value(1);
                const auto moved = [socket](const QByteArray &to) {
                    socket->write("HTTP/1.1 302 Found\r\nLocation: " + to
                                  + "\r\nContent-Length: 0\r\n\r\n");
                };
                if (asked == "/hop0") {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
                } else if (asked.startsWith("/hop")) {
                    moved("http://" + socket->localAddress().toString().toLatin1() + ':'
                          + QByteArray::number(socket->localPort()) + "/hop"
                          + QByteArray::number(asked.mid(4).toInt() - 1));
                } else if (asked == "/relative") {
                    moved("hop0");
                } else if (asked == "/loop") {
                    moved("/loop");
                } else if (asked == "/file") {
                    moved("file:///etc/hostname");
                } else if (asked == "/data") {
                    moved("data:text/plain,hello");
                } else if (asked == "/qrc") {
                    moved("qrc:/qt/qml/Quorvex/Main.qml");
                } else {
                    // This very server, as if it spoke another protocol.
                    moved("ftp://127.0.0.1:" + QByteArray::number(socket->localPort()) + "/hop0");
                }
            });
        }
    });
    HttpRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path)));
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE(faults.size() + results.size(), 1);
    QCOMPARE(results.size(), int(taken));
    if (taken)
        QCOMPARE(results.at(0).at(0).value<HttpResult>().text, u"hello");
    QCOMPARE(connections, hops);
}

void TestNetworkAccess::interimAnswers_data()
{
    QTest::addColumn<int>("interim");
    QTest::addColumn<bool>("taken");
    QTest::newRow("none") << 0 << true;
    QTest::newRow("two") << 2 << true;
    QTest::newRow("eight") << 8 << true;
    QTest::newRow("nine") << 9 << false;
}

// A few interim answers ("100 Continue", "102 Processing") before the answer are passed
// over; more than eight end the request, however small they are.
void TestNetworkAccess::interimAnswers()
{
    QFETCH(int, interim);
    QFETCH(bool, taken);
    QByteArray answer;
    for (int i = 0; i < interim; ++i)
        answer += i % 2 ? "HTTP/1.1 102 Processing\r\n\r\n" : "HTTP/1.1 100 Continue\r\n\r\n";
    answer += "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    MisbehavingServer server(answer);
    HttpRequest request(server.url());
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE(faults.size() + results.size(), 1);
    QCOMPARE(results.size(), int(taken));
    if (taken)
        QCOMPARE(results.at(0).at(0).value<HttpResult>().text, u"hello");
}

namespace {

// text compressed with zlib: as gzip (windowBits 31), zlib-wrapped deflate (15) or raw
// deflate (-15).
QByteArray packed(const QByteArray &text, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(text.size()))) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.constData()));
    stream.avail_in = uInt(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The message of the first fault a spy caught, if any.
QString faultOf(const QSignalSpy &faults)
{
    return faults.isEmpty() ? QString() : faults.at(0).at(0).value<HttpFault>().message;
}

// pieces as chunks, then the last chunk.
QByteArray chunked(const QList<QByteArray> &pieces)
{
    QByteArray body;
    for (const QByteArray &piece : pieces)
        body += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    return body + "0\r\n\r\n";
}

// text in chunks of size bytes.
QByteArray chunkedBy(const QByteArray &text, qsizetype size)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size(); at += size)
        pieces.append(text.mid(at, size));
    return chunked(pieces);
}

} // namespace

void TestNetworkAccess::repliesReadStrictly_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<qint64>("cap"); // the most of the body taken; 0: the update's own
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("fault"); // how the fault's message begins; empty: taken

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunkedHead = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray hello = "hello";
    const QByteArray text = "<programme version=\"2\"/>";
    const auto length = [&](const QByteArray &lengths) { return ok + lengths + "\r\n" + hello; };
    const auto none = QString();
    const QString badChunks = QStringLiteral("The reply's chunks are not well formed");
    const QString badHeaders = QStringLiteral("The reply's headers are not well formed");
    const QString badLength = QStringLiteral("The reply announces no length it can have");
    const qint64 own = 0;

    // Transfer codings, a list with chunked last.
    QTest::newRow("gzip, then chunked")
        << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" + chunked({packed(text, 31)}) << own
        << text << none;
    QTest::newRow("gzip for transfer over gzip content")
        << ok + "Content-Encoding: gzip\r\nTransfer-Encoding: gzip,chunked\r\n\r\n"
            + chunked({packed(packed(text, 31), 31)})
        << own << text << none;
    QTest::newRow("xchunked") << ok + "Transfer-Encoding: xchunked\r\n\r\n" + chunked({hello})
                              << own << QByteArray()
                              << "The reply's transfer coding xchunked is not understood";
    QTest::newRow("an unknown coding before chunked")
        << ok + "Transfer-Encoding: compress, chunked\r\n\r\n" + chunked({hello}) << own
        << QByteArray() << "The reply's transfer coding compress is not understood";
    QTest::newRow("chunked, then gzip")
        << ok + "Transfer-Encoding: chunked, gzip\r\n\r\n" + chunked({packed(hello, 31)}) << own
        << QByteArray() << "The reply's chunked coding is not its last";
    QTest::newRow("chunked twice")
        << ok + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n"
            + chunked({hello})
        << own << QByteArray() << "The reply's chunked coding is not its last";

    // Deflate, zlib-wrapped or raw, told apart by its first two bytes however it comes.
    for (const auto &[name, windowBits] : {std::pair("zlib-wrapped", 15), std::pair("raw", -15)}) {
        const QByteArray deflated = packed(text, windowBits);
        const QByteArray head
            = ok + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n";
        QTest::addRow("%s deflate in one piece", name)
            << head + chunked({deflated}) << own << text << none;
        QTest::addRow("%s deflate, its first piece one byte", name)
            << head + chunked({deflated.left(1), deflated.mid(1)}) << own << text << none;
        QTest::addRow("%s deflate, one byte a piece", name)
            << head + chunkedBy(deflated, 1) << own << text << none;
    }
    QTest::newRow("deflate cut short at its first byte")
        << ok + "Content-Encoding: deflate\r\nTransfer-Encoding: chunked\r\n\r\n"
            + chunked({packed(text, 15).left(1)})
        << own << QByteArray() << "The reply's compressed body is cut short";

    // Chunk sizes: hexadecimal digits, nothing before them.
    QTest::newRow("chunk size in capitals") << chunkedHead + "A\r\n0123456789\r\n0\r\n\r\n"
                                            << own << QByteArray("0123456789") << none;
    QTest::newRow("chunk size with an extension")
        << chunkedHead + "5;name=\"value\"\r\nhello\r\n0 ; last\r\n\r\n"
        << own << hello << none;
    QTest::newRow("chunk size with blanks after it") << chunkedHead + "5 \r\nhello\r\n0\r\n\r\n"
                                                     << own << hello << none;
    QTest::newRow("chunk size 0x5") << chunkedHead + "0x5\r\nhello\r\n0\r\n\r\n"
                                    << own << QByteArray() << badChunks;
    QTest::newRow("chunk size after a blank") << chunkedHead + " 5 \r\nhello\r\n0\r\n\r\n"
                                              << own << QByteArray() << badChunks;
    QTest::newRow("chunk size +5") << chunkedHead + "+5\r\nhello\r\n0\r\n\r\n"
                                   << own << QByteArray() << badChunks;
    QTest::newRow("chunk size with something after it")
        << chunkedHead + "5 five\r\nhello\r\n0\r\n\r\n"
        << own << QByteArray() << badChunks;
    QTest::newRow("no chunk size") << chunkedHead + "\r\nhello\r\n0\r\n\r\n"
                                   << own << QByteArray() << badChunks;

    // Content-Length: copies of one number in digits.
    QTest::newRow("Content-Length 5, 5")
        << length("Content-Length: 5, 5\r\n") << own << hello << none;
    QTest::newRow("Content-Length 5 twice")
        << length("Content-Length: 5\r\nContent-Length: 5\r\n") << own << hello << none;
    QTest::newRow("Content-Length 5, then 6")
        << length("Content-Length: 5\r\nContent-Length: 6\r\n") << own << QByteArray() << badLength;
    QTest::newRow("Content-Length 5, 6")
        << length("Content-Length: 5, 6\r\n") << own << QByteArray() << badLength;
    QTest::newRow("Content-Length +5")
        << length("Content-Length: +5\r\n") << own << QByteArray() << badLength;
    QTest::newRow("Content-Length empty")
        << length("Content-Length:\r\n") << own << QByteArray() << badLength;

    // Header lines.
    QTest::newRow("a NUL in a header")
        << length("X-Note: a" + QByteArray(1, '\0') + "b\r\nContent-Length: 5\r\n") << own
        << QByteArray() << badHeaders;
    QTest::newRow("a carriage return of its own in a header")
        << length("X-Note: a\rContent-Length: 3\r\nContent-Length: 5\r\n") << own << QByteArray()
        << badHeaders;
    QTest::newRow("a blank before a header's colon")
        << length("Content-Length : 5\r\n") << own << QByteArray() << badHeaders;
    QTest::newRow("a folded header")
        << length("X-Note: one\r\n two\r\nContent-Length: 5\r\n") << own << hello << none;
    QTest::newRow("a fold before the first header")
        << length(" X-Note: one\r\nContent-Length: 5\r\n") << own << QByteArray() << badHeaders;

    // Status lines, each class of status told apart.
    const QByteArray withBody = "Content-Length: 5\r\n\r\nhello";
    QTest::newRow("HTTP/1.0") << "HTTP/1.0 200 OK\r\n" + withBody << own << hello << none;
    QTest::newRow("no reason") << "HTTP/1.1 200\r\n" + withBody << own << hello << none;
    QTest::newRow("HTTP/1.2") << "HTTP/1.2 200 OK\r\n" + withBody << own << QByteArray()
                              << "The server answers in HTTP/1.2";
    QTest::newRow("HTTP/2") << "HTTP/2 200 OK\r\n" + withBody << own << QByteArray()
                            << "The server's answer is not HTTP";
    QTest::newRow("a status of two digits") << "HTTP/1.1 20 OK\r\n" + withBody << own
                                            << QByteArray() << "The server's answer is not HTTP";
    QTest::newRow("101") << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n")
                         << own << QByteArray() << "The server switched to another protocol";
    QTest::newRow("203") << "HTTP/1.1 203 Non-Authoritative Information\r\n" + withBody << own
                         << hello << none;
    QTest::newRow("204") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << own << QByteArray()
                         << none;
    QTest::newRow("206") << "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-4/9\r\n"
            + withBody << own
                         << QByteArray() << "The server sent part of the reply only";
    QTest::newRow("300 without an address")
        << "HTTP/1.1 300 Multiple Choices\r\n" + withBody << own << QByteArray()
        << "The server answered 300 without an address";
    QTest::newRow("304") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n") << own << QByteArray()
                         << "The server answered 304 (not modified)";
    QTest::newRow("404") << "HTTP/1.1 404 Not Found\r\n" + withBody << own << QByteArray()
                         << "The server refused the request (404)";
    QTest::newRow("503") << "HTTP/1.1 503 Service Unavailable\r\n" + withBody << own << QByteArray()
                         << "The server failed to answer (503)";

    // One cap over the body on the wire, framing and all, and over what it decodes to.
    const QByteArray thousand(1000, 'x');
    const QString tooLarge = QStringLiteral("The reply is larger than 1000 bytes");
    QTest::newRow("the cap's size in one chunk")
        << chunkedHead + chunked({thousand}) << qint64(1000) << thousand << none;
    QTest::newRow("the cap's size in chunks of ten")
        << chunkedHead + chunkedBy(thousand, 10) << qint64(1000) << QByteArray() << tooLarge;
    QTest::newRow("gzip over gzip, decoded past the cap")
        << ok + "Content-Encoding: gzip\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"
            + chunked({packed(packed(thousand + "x", 31), 31)})
        << qint64(1000) << QByteArray() << tooLarge;
}

// Replies are read as RFC 9112 has them, and as curl reads them: the codings of a reply are
// undone in turn, every length and chunk size is a plain number, every header line is
// sound, each kind of status has its own fault, and the cap holds over the bytes as sent and
// as decoded. The server keeps the connection open, so only the reply's own framing ends it.
void TestNetworkAccess::repliesReadStrictly()
{
    QFETCH(QByteArray, answer);
    QFETCH(qint64, cap);
    QFETCH(QByteArray, body);
    QFETCH(QString, fault);
    MisbehavingServer server(answer);
    HttpRequest request(server.url());
    if (cap > 0)
        request.setMaxBodySize(cap);
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE_WITH_TIMEOUT(faults.size() + results.size(), 1, 120000);
    if (fault.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faultOf(faults)));
        QCOMPARE(results.at(0).at(0).value<HttpResult>().body, body);
    } else {
        QVERIFY(results.isEmpty());
        const QString message = faults.at(0).at(0).value<HttpFault>().message;
        QVERIFY2(message.startsWith(fault), qPrintable(message));
    }
}

void TestNetworkAccess::redirectBodiesAreLeftUnread_data()
{
    QTest::addColumn<QByteArray>("redirect");
    const QByteArray head
        = "HTTP/1.1 302 Found\r\nLocation: /target\r\nContent-Type: text/html\r\n";
    const QByteArray fake = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nfake";
    QTest::newRow("no body") << head + "Content-Length: 0\r\n\r\n";
    QTest::newRow("one byte") << head + "Content-Length: 1\r\n\r\nx";
    QTest::newRow("an empty chunked body") << head + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n";
    QTest::newRow("a whole reply as its body")
        << head + "Content-Length: " + QByteArray::number(fake.size()) + "\r\n\r\n" + fake;
    QTest::newRow("a whole reply after it, no length") << head + "\r\n" + fake;
    QTest::newRow("a body announced far past the cap")
        << head + "Content-Length: 100000000000\r\n\r\n" + fake;
}

// A redirect ends its hop: whatever came with it, on its connection, is left there, and the
// answer comes from the next hop, asked once.
void TestNetworkAccess::redirectBodiesAreLeftUnread()
{
    QFETCH(QByteArray, redirect);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QMap<QByteArray, int> asked;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            socket->setParent(&server);
            connect(socket, &QTcpSocket::readyRead, this, [&, socket] {
                const QByteArray path = socket->readAll().split(' ').value(1);
                ++asked[path];
                // Either answer in one piece, and the connection kept open.
                socket->write(path == "/target"
                                  ? QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\ntarget")
                                  : redirect);
            });
        }
    });
    HttpRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/start").arg(server.serverPort())));
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE_WITH_TIMEOUT(faults.size() + results.size(), 1, 120000);
    QVERIFY2(faults.isEmpty(), qPrintable(faultOf(faults)));
    QCOMPARE(results.at(0).at(0).value<HttpResult>().body, QByteArray("target"));
    QCOMPARE(asked.value("/start"), 1);
    QCOMPARE(asked.value("/target"), 1);
}

void TestNetworkAccess::throughAProxy_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("system"); // the proxy is the system's (http_proxy), or the app's
    QTest::addColumn<QByteArray>("asked"); // the request line the proxy is sent
    QTest::addColumn<bool>("taken");
    // Loopback addresses are never proxied, so the address is a name only the proxy knows.
    const QString plain = QStringLiteral("http://programme.quorvex.test/feed.xml?from=app");
    const QByteArray get = "GET http://programme.quorvex.test/feed.xml?from=app HTTP/1.1";
    QTest::newRow("http, the system's proxy") << plain << true << get << true;
    QTest::newRow("http, the app's proxy") << plain << false << get << true;
    QTest::newRow("http on a port of its own")
        << QStringLiteral("http://programme.quorvex.test:8080/") << true
        << QByteArray("GET http://programme.quorvex.test:8080/ HTTP/1.1") << true;
    // The proxy opens no tunnel here, so the request goes no further.
    QTest::newRow("https") << QStringLiteral("https://programme.quorvex.test/feed.xml") << true
                           << QByteArray("CONNECT programme.quorvex.test:443 HTTP/1.1") << false;
}

// Through a web proxy, plain http is asked of the proxy naming the whole address, as curl
// does, and https goes through a tunnel the proxy is asked to open.
void TestNetworkAccess::throughAProxy()
{
    QFETCH(QString, address);
    QFETCH(bool, system);
    QFETCH(QByteArray, asked);
    QFETCH(bool, taken);
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
    QByteArray request;
    connect(&proxy, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = proxy.nextPendingConnection()) {
            socket->setParent(&proxy);
            connect(socket, &QTcpSocket::readyRead, this, [&, socket] {
                request += socket->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                if (request.startsWith("GET ")) {
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
                } else {
                    socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
                    socket->disconnectFromHost();
                }
            });
        }
    });
    const bool systemBefore = QNetworkProxyFactory::usesSystemConfiguration();
    const QNetworkProxy appBefore = QNetworkProxy::applicationProxy();
    const auto restore = qScopeGuard([&] {
        qunsetenv("http_proxy");
        qunsetenv("https_proxy");
        if (systemBefore)
            QNetworkProxyFactory::setUseSystemConfiguration(true);
        else
            QNetworkProxy::setApplicationProxy(appBefore);
    });
    const QByteArray proxyAddress = "http://127.0.0.1:" + QByteArray::number(proxy.serverPort());
    if (system) {
        qputenv("http_proxy", proxyAddress);
        qputenv("https_proxy", proxyAddress);
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    } else {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(
            QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
    }
    HttpRequest fetch((QUrl(address)));
    QSignalSpy faults(&fetch, &HttpRequest::fault);
    QSignalSpy results(&fetch, &HttpRequest::result);
    fetch.send();
    QTRY_COMPARE_WITH_TIMEOUT(faults.size() + results.size(), 1, 120000);
    QCOMPARE(request.left(request.indexOf("\r\n")), asked);
    QVERIFY2(request.contains("\r\nHost: " + QUrl(address).authority().toLatin1() + "\r\n"),
             request.constData());
    QCOMPARE(results.size(), int(taken));
    if (taken)
        QCOMPARE(results.at(0).at(0).value<HttpResult>().body, QByteArray("hello"));
}

namespace {

// A programme of one slot, whose session is called title.
QByteArray programme(const QString &version, const QString &title)
{
    return uR"(<programme version="%1"><scheduled date="01/11/2012" time="09:00 AM" sessionType="session">
        <speaker name="Ada"/><session title="%2" stream="Flex"/></scheduled></programme>)"_qs
        .arg(version, title)
        .toUtf8();
}

// What curl fetches from url, following redirects and taking gzip as the app does: the body,
// and the last answer's status.
std::pair<QByteArray, int> curlFetch(const QUrl &url, const QString &folder)
{
    const QString out = folder + QStringLiteral("/curl.out");
    QFile::remove(out);
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("--silent"), QStringLiteral("--show-error"),
                QStringLiteral("--location"), QStringLiteral("--compressed"),
                QStringLiteral("--noproxy"), QStringLiteral("*"), QStringLiteral("--cacert"),
                Nginx::certificatePath(), QStringLiteral("--output"), out,
                QStringLiteral("--write-out"), QStringLiteral("%{http_code}"), url.toString()});
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return {curl.readAllStandardError(), -1};
    // No file when there was no body.
    QFile body(out);
    const QByteArray bytes = body.open(QIODevice::ReadOnly) ? body.readAll() : QByteArray();
    return {bytes, curl.readAllStandardOutput().toInt()};
}

} // namespace

void TestNetworkAccess::againstNginx_data()
{
    QTest::addColumn<bool>("https");
    QTest::addColumn<QString>("path");
    // The requests nginx answers, as "path status codings" (over the row's scheme) or
    // "scheme path status codings".
    QTest::addColumn<QStringList>("hops");
    QTest::addColumn<bool>("taken"); // the app takes the newer programme
    const QStringList feed = {QStringLiteral("/feed.xml 200 gzip chunked")};
    for (const bool https : {false, true}) {
        const char *scheme = https ? "https" : "http";
        const auto row = [&](const char *name, const char *path, QStringList hops, bool taken) {
            QTest::addRow("%s: %s", scheme, name)
                << https << QString::fromLatin1(path) << hops << taken;
        };
        row("gzip, chunked", "/feed.xml", feed, true);
        row("length announced", "/plain.xml", {QStringLiteral("/plain.xml 200")}, true);
        row("chunked, not compressed", "/chunked.xml", {QStringLiteral("/chunked.xml 200 chunked")},
            true);
        row("301, absolute", "/moved/301", QStringList{QStringLiteral("/moved/301 301")} + feed,
            true);
        // The move most sites make: nginx's own page with it, to a gzipped, chunked feed.
        row("302, absolute, to gzip and chunked", "/moved/302",
            QStringList{QStringLiteral("/moved/302 302")} + feed, true);
        row("307, relative, with a query", "/moved/307?from=app",
            {QStringLiteral("/moved/307?from=app 307"), QStringLiteral("/plain.xml?from=app 200")},
            true);
        row("308, relative", "/moved/308",
            {QStringLiteral("/moved/308 308"), QStringLiteral("/chunked.xml 200 chunked")}, true);
        row("302 then 301, the query carried", "/moved/twice?from=app",
            QStringList{QStringLiteral("/moved/twice?from=app 302"),
                        QStringLiteral("/moved/301?from=app 301")}
                + feed,
            true);
        row("204", "/empty", {QStringLiteral("/empty 204")}, false);
        row("304", "/unchanged", {QStringLiteral("/unchanged 304")}, false);
        row("404", "/missing.xml", {QStringLiteral("/missing.xml 404 gzip chunked")}, false);
    }
    QTest::newRow("http to https, 301")
        << false << QStringLiteral("/moved/secure")
        << QStringList{QStringLiteral("http /moved/secure 301"),
                       QStringLiteral("https /feed.xml 200 gzip chunked")}
        << true;
}

// Against nginx, the client gets what curl gets from the same address, asking each address
// of the way once, as curl does; and the app's update, behind the same address, takes the
// newer programme wherever there is one, with no alert.
void TestNetworkAccess::againstNginx()
{
    QFETCH(bool, https);
    QFETCH(QString, path);
    QFETCH(QStringList, hops);
    QFETCH(bool, taken);
    if (Nginx::program().isEmpty())
        QSKIP("nginx is not installed (tools/install-deps.sh installs it)");
    // Rows that name no scheme ask for every hop over the row's own.
    for (QString &hop : hops) {
        if (!hop.startsWith(u"http"))
            hop.prepend(https ? u"https "_qs : u"http "_qs);
    }
    Nginx nginx;
    const QByteArray newer = programme(u"2"_qs, u"Fetched"_qs);
    const QString failed = nginx.start(
        {{QStringLiteral("feed.xml"), newer}},
        "location = /plain.xml { gzip off; alias ROOT/feed.xml; }\n"
        // A filter that leaves the length unknown, so the reply is chunked.
        "location = /chunked.xml { gzip off; alias ROOT/feed.xml;\n"
        "  sub_filter_types application/xml; sub_filter '</programme>' '</programme>'; }\n"
        "location = /moved/301 { return 301 /feed.xml; }\n"
        "location = /moved/302 { return 302 /feed.xml; }\n"
        "location = /moved/307 { absolute_redirect off; return 307 /plain.xml?$args; }\n"
        "location = /moved/308 { absolute_redirect off; return 308 /chunked.xml; }\n"
        "location = /moved/twice { return 302 /moved/301?$args; }\n"
        "location = /moved/secure { return 301 https://127.0.0.1:HTTPS_PORT/feed.xml; }\n"
        "location = /empty { return 204; }\n"
        "location = /unchanged { return 304; }\n");
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(EncryptedServer::certificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    const QUrl url = nginx.url(https, path);

    const auto [curlBody, curlStatus] = curlFetch(url, nginx.folder());
    QVERIFY2(curlStatus > 0, curlBody.constData());
    QTRY_COMPARE_WITH_TIMEOUT(nginx.requests(u"curl/"_qs), hops, 120000);

    HttpRequest request(url);
    QSignalSpy faults(&request, &HttpRequest::fault);
    QSignalSpy results(&request, &HttpRequest::result);
    request.send();
    QTRY_COMPARE_WITH_TIMEOUT(faults.size() + results.size(), 1, 120000);
    if (curlStatus < 300) {
        QVERIFY2(faults.isEmpty(), qPrintable(faultOf(faults)));
        QCOMPARE(results.at(0).at(0).value<HttpResult>().body, curlBody);
        QCOMPARE(results.at(0).at(0).value<HttpResult>().statusCode, curlStatus);
    } else {
        QVERIFY(results.isEmpty());
        QCOMPARE(faults.at(0).at(0).value<HttpFault>().statusCode, curlStatus);
    }
    QTRY_COMPARE_WITH_TIMEOUT(nginx.requests(u"Quorvex"_qs), hops, 120000);

    FixedNetwork::online();
    TestApplication app(QString::fromUtf8(programme(u"1"_qs, u"Embedded"_qs)), url,
                        std::chrono::minutes(2));
    app.start();
    QTRY_VERIFY_WITH_TIMEOUT(app.updates == 1 || !app.alerts().isEmpty(), 120000);
    QCOMPARE(app.updates, taken ? 1 : 0);
    QCOMPARE(app.alerts().isEmpty(), taken);
    QCOMPARE(app.schedule()->objectAt<Scheduled>(0)->session()->title(),
             taken ? u"Fetched"_qs : u"Embedded"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(nginx.requests(u"Quorvex"_qs), hops + hops, 120000);
    NetworkInfo::setCurrent(nullptr);
}

void TestNetworkAccess::misbehavingServerIsLeftInTime_data()
{
    QTest::addColumn<Consumer>("consumer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("redirect");
    QTest::addColumn<qint64>("cap"); // the most of the body each may take
    using Case = MisbehavingServer::Case;
    const QList<std::tuple<const char *, Case, bool>> cases = {
        {"redirect to an endless body", Case::EndlessBody, true},
        {"redirect to a drip", Case::Drip, true},
        {"redirect to a gzip bomb", Case::GzipChunked, true},
        {"endless headers", Case::EndlessHeaders, false},
        {"endless header line", Case::EndlessHeaderLine, false},
        {"endless status line", Case::EndlessStatusLine, false},
        {"100 Continue storm", Case::InterimStorm, false},
        {"gzip bomb, chunked", Case::GzipChunked, false},
        {"gzip bomb, length announced", Case::GzipAnnounced, false},
        {"gzip bomb announcing 10.4 MB", Case::GzipAnnouncedHuge, false},
        {"deflate bomb, chunked", Case::DeflateChunked, false},
        {"deflate bomb, length announced", Case::DeflateAnnounced, false},
    };
    const qint64 mib = 1024 * 1024;
    const QList<std::tuple<const char *, Consumer, qint64>> consumers = {
        {"update", Consumer::Update, 8 * mib},
        {"tweet search", Consumer::Search, 2 * mib},
        {"photo", Consumer::Photo, 8 * mib},
    };
    for (const auto &[consumer, which, cap] : consumers) {
        for (const auto &[name, kind, redirect] : cases)
            QTest::addRow("%s: %s", consumer, name) << which << int(kind) << redirect << cap;
    }
}

// Whatever the server does, the request ends by itself within its deadline, on its own
// thread: while the user-interface thread is held throughout, the connection is closed, the
// server has sent little more than the cap, and memory has not grown by what came.
void TestNetworkAccess::misbehavingServerIsLeftInTime()
{
    QFETCH(Consumer, consumer);
    QFETCH(int, kind);
    QFETCH(bool, redirect);
    QFETCH(qint64, cap);
    const auto deadline = std::chrono::milliseconds(1500);
    MisbehavingServer server(MisbehavingServer::Case(kind), redirect);
    const qint64 peakBefore = ProcessMemory::peak();

    std::unique_ptr<TestApplication> app;
    std::unique_ptr<HttpRequest> search;
    std::unique_ptr<WebPicture> photo;
    bool failed = false;
    switch (consumer) {
    case Consumer::Update:
        FixedNetwork::online();
        app = std::make_unique<TestApplication>(QStringLiteral("<programme version=\"1\"/>"),
                                                server.url(), deadline);
        app->updateRequest()->setDeadline(deadline);
        connect(app->updateRequest(), &HttpRequest::fault, this, [&] { failed = true; });
        app->start();
        break;
    case Consumer::Search:
        search = std::make_unique<HttpRequest>(server.url(), HttpRequest::Format::Json);
        search->setMaxBodySize(cap);
        search->setTimeout(deadline);
        search->setDeadline(deadline);
        connect(search.get(), &HttpRequest::fault, this, [&] { failed = true; });
        search->send();
        break;
    case Consumer::Photo:
        WebPicture::setRequestDeadline(deadline);
        photo = std::make_unique<WebPicture>();
        connect(photo.get(), &WebPicture::statusChanged, this,
                [&] { failed = photo->status() == WebPicture::Error; });
        photo->setSource(server.url());
        break;
    }
    QTRY_VERIFY(server.connections() > 0);

    // Held until the server sees the app close (or well past the deadline), this thread
    // reads nothing and gives up on nothing itself.
    const int connections = redirect ? 2 : 1;
    for (QDeadlineTimer held(deadline + std::chrono::milliseconds(2000));
         !held.hasExpired() && server.closed() < connections;)
        QThread::msleep(10);
    const int closed = server.closed();
    const qint64 closedAfter = server.closedAfter();
    const qint64 sent = server.bytesSent();
    QCOMPARE(closed, connections);
    QCOMPARE(server.connections(), connections);
    QVERIFY2(closedAfter < deadline.count() + 1000, qPrintable(QString::number(closedAfter)));
    QTRY_VERIFY(failed);
    QVERIFY2(sent < cap + socketBuffers(), qPrintable(QString::number(sent)));
    // And no new connection follows, over a watch: nothing else tells of one.
    QTest::qWait(100);
    QCOMPARE(server.bytesSent(), sent);
    const qint64 grown = ProcessMemory::peak() - peakBefore;
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(grown < cap + 32 * 1024 * 1024, qPrintable(QString::number(grown)));
    qInfo("sent %lld bytes, closed after %lld ms, peak grew by %lld KiB", sent, closedAfter,
          grown / 1024);
    WebPicture::setRequestDeadline({});
}

void TestNetworkAccess::pictureGivenUpBeforeItsTurnSendsNothing_data()
{
    QTest::addColumn<int>("before"); // pictures of the same host already on their way
    QTest::addColumn<bool>("givenUp");
    QTest::newRow("given up at once") << 0 << true;
    QTest::newRow("given up while waiting for a connection") << 6 << true;
    QTest::newRow("waiting, kept") << 6 << false;
}

// A picture given up on before its request goes out (its item went in the same event, or it
// was still waiting behind six others to the same host) never reaches the server; one kept
// goes out as soon as one before it ends.
void TestNetworkAccess::pictureGivenUpBeforeItsTurnSendsNothing()
{
    QFETCH(int, before);
    QFETCH(bool, givenUp);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QStringList requested;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            socket->setParent(&server);
            connect(socket, &QTcpSocket::readyRead, this, [&, socket] {
                requested.append(QString::fromLatin1(socket->readAll().split(' ').value(1)));
            });
        }
    });
    const auto url = [&](const QString &name) {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(name));
    };
    std::vector<std::unique_ptr<WebPicture>> held;
    for (int i = 0; i < before; ++i) {
        held.push_back(std::make_unique<WebPicture>());
        held.back()->setSource(url(QStringLiteral("held%1").arg(i)));
    }
    QTRY_COMPARE(requested.size(), before);

    auto late = std::make_unique<WebPicture>();
    late->setSource(url(QStringLiteral("late")));
    if (before > 0) // a watch in which the late one is not asked for: nothing else tells
        QTest::qWait(200);
    QCOMPARE(requested.size(), before);
    if (givenUp)
        late.reset();
    // The pictures before it go, and make way.
    held.clear();
    if (givenUp) {
        QTest::qWait(300); // a watch, as above
        QVERIFY2(!requested.contains(u"/late"), qPrintable(requested.join(u' ')));
        QCOMPARE(requested.size(), before);
    } else {
        QTRY_VERIFY(requested.contains(u"/late"));
    }
}

void TestNetworkAccess::pictureSizeCap_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<bool>("shown");
    const qint64 mib = 1024 * 1024;
    QTest::newRow("8 MiB, length announced") << 8 * mib << false << true;
    QTest::newRow("8 MiB and a byte, length announced") << 8 * mib + 1 << false << false;
    QTest::newRow("8 MiB, chunked") << 8 * mib << true << true;
    QTest::newRow("8 MiB and a byte, chunked") << 8 * mib + 1 << true << false;
}

// A valid picture of up to 8 MiB is shown, one a byte larger is not, however it comes; the
// connection stays up after the picture, so only its size can end it.
void TestNetworkAccess::pictureSizeCap()
{
    QFETCH(qint64, size);
    QFETCH(bool, chunked);
    QFETCH(bool, shown);
    const QByteArray picture = pictureOfSize(size);
    QCOMPARE(picture.size(), size);
    QVERIFY(!QImage::fromData(picture).isNull());
    QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
    if (chunked) {
        answer += "Transfer-Encoding: chunked\r\n\r\n";
        for (qsizetype at = 0; at < picture.size(); at += 1024 * 1024) {
            const QByteArray piece = picture.mid(at, 1024 * 1024);
            answer += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        answer += "0\r\n\r\n";
    } else {
        answer += "Content-Length: " + QByteArray::number(size) + "\r\n\r\n" + picture;
    }
    MisbehavingServer server(answer);
    WebPicture photo;
    photo.setSource(server.url());
    QTRY_VERIFY_WITH_TIMEOUT(photo.status() != WebPicture::Loading, 20000);
    QCOMPARE(photo.status(), shown ? WebPicture::Ready : WebPicture::Error);
    QCOMPARE(photo.picture().isEmpty(), !shown);
}

void TestNetworkAccess::boundsOverTheWholeRequest_data()
{
    using Step = PacedServer::Step;
    using Failure = NetworkAccess::Failure;
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("idle");
    QTest::addColumn<int>("deadline");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QByteArray>("body");

    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
    const auto redirect = [](int to) {
        return "HTTP/1.1 302 Found\r\nLocation: /" + QByteArray::number(to)
            + "\r\nContent-Length: 0\r\n\r\n";
    };
    // Each hop well within the deadline, all four together well past it.
    QList<Step> hops;
    for (int hop = 0; hop < 4; ++hop)
        hops.append({"/" + QByteArray::number(hop), 400, redirect(hop + 1)});
    hops.append({"/4", 400, ok + "Content-Length: 4\r\n\r\ndone"});
    QTest::newRow("slow redirect hops share one deadline")
        << hops << 30'000 << 1'000 << qint64(1024) << Failure::Deadline << QByteArray();

    // A byte at a time, each well within the idle limit, all of them far past it.
    QList<Step> drip{{"/0", 0, ok + "Content-Length: 8\r\n\r\n"}};
    for (int i = 0; i < 8; ++i)
        drip.append({"/0", 500, "x"});
    QTest::newRow("a slow but steady body is not idle")
        << drip << 3'000 << 5 * 60'000 << qint64(1024) << Failure::None << QByteArray(8, 'x');

    // A hundred bytes of body in chunks whose size lines carry a kilobyte of extension.
    QByteArray chunks = ok + "Transfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 100; ++i)
        chunks += "1;" + QByteArray(1000, 'e') + "\r\nx\r\n";
    chunks += "0\r\n\r\n";
    QTest::newRow("chunk framing counts towards the cap")
        << QList<Step>{{"/0", 0, chunks}} << 30'000 << 5 * 60'000 << qint64(16 * 1024)
        << Failure::TooLarge << QByteArray();
    QTest::newRow("the same chunks under a cap that holds them")
        << QList<Step>{{"/0", 0, chunks}} << 30'000 << 5 * 60'000 << qint64(1024 * 1024)
        << Failure::None << QByteArray(100, 'x');
}

// The deadline runs from the request to the last byte of its last hop, the idle limit
// from the last byte that came, and the cap counts every byte of the reply: each with its
// limit set small here, and the outcome waited for.
void TestNetworkAccess::boundsOverTheWholeRequest()
{
    QFETCH(QList<PacedServer::Step>, steps);
    QFETCH(int, idle);
    QFETCH(int, deadline);
    QFETCH(qint64, cap);
    QFETCH(NetworkAccess::Failure, failure);
    QFETCH(QByteArray, body);

    PacedServer server(steps);
    NetworkAccess::Limits limits;
    limits.maxBodySize = cap;
    limits.idle = std::chrono::milliseconds(idle);
    limits.deadline = std::chrono::milliseconds(deadline);
    std::optional<NetworkAccess::Outcome> outcome;
    QObject context;
    NetworkAccess::get(server.url(u"/0"_qs), limits, &context,
                       [&](NetworkAccess::Outcome result) { outcome = std::move(result); });
    QTRY_VERIFY_WITH_TIMEOUT(outcome.has_value(), 5 * 60 * 1000);
    QVERIFY2(outcome->failure == failure, qPrintable(outcome->message));
    QCOMPARE(outcome->body, body);
}

void TestNetworkAccess::brokenPictureSaysNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("shown"); // 1 shown, 0 not, -1 either
    const QByteArray jpeg = drawnPicture("JPEG");
    const QByteArray png = drawnPicture("PNG");
    QTest::newRow("a sound JPEG") << jpeg << 1;
    QTest::newRow("a sound PNG") << png << 1;
    QTest::newRow("a sound interlaced PNG") << grayPng(13, 7, true) << 1;
    QTest::newRow("a sound PNG, not interlaced") << grayPng(13, 7, false) << 1;
    QTest::newRow("PNG with rows missing") << grayPng(13, 7, false, 1) << 0;
    QTest::newRow("PNG with a row too many") << grayPng(13, 7, false, -1) << 0;
    QTest::newRow("PNG with an unknown row filter") << grayPng(13, 7, true, 0, 9) << 0;
    QByteArray badHuffman = jpeg;
    // Past the headers, into the coded picture.
    for (qsizetype at = jpeg.indexOf("\xff\xda") + 20; at < jpeg.size() - 200; at += 7)
        badHuffman[at] = char(0xff - uchar(badHuffman[at]) + 1);
    QTest::newRow("JPEG with bad codes") << badHuffman << -1;
    QTest::newRow("JPEG cut short") << jpeg.left(jpeg.size() / 2) << -1;
    QByteArray badCrc = png;
    badCrc[40] = char(badCrc[40] ^ 0x5a);
    QTest::newRow("PNG with a bad checksum") << badCrc << 0;
    QTest::newRow("PNG cut short") << png.left(png.size() / 2) << 0;
    QTest::newRow("GIF header, then nothing")
        << QByteArray("GIF89a\x2c\x01\xc8\x00\xf7\x00\x00", 13) << 0;
    QTest::newRow("an XPM picture")
        << QByteArray("/* XPM */\nstatic char *x[] = {\n\"8 8 1 1\",\n\"a c #ffffff\",\n};\n") << 0;
    QTest::newRow("not a picture") << QByteArray("<html>Moved</html>") << 0;
}

// A picture whose file is broken is shown as far as it can be, or not at all, and nothing is
// printed about it (any warning fails the test).
void TestNetworkAccess::brokenPictureSaysNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, shown);
    MisbehavingServer server("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: "
                             + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes);
    // What is written to the error stream directly, past Qt's messages, is caught too.
    QTemporaryFile errors;
    QVERIFY(errors.open());
    std::fflush(stderr);
    const int savedErrors = dup(2);
    dup2(errors.handle(), 2);
    WebPicture photo;
    photo.setSource(server.url());
    QTRY_VERIFY(photo.status() != WebPicture::Loading);
    // A watch for anything a reading thread writes late: nothing tells when it is done.
    QTest::qWait(50);
    std::fflush(stderr);
    dup2(savedErrors, 2);
    close(savedErrors);
    errors.seek(0);
    QCOMPARE(errors.readAll(), QByteArray());
    if (shown >= 0)
        QCOMPARE(photo.status(), shown ? WebPicture::Ready : WebPicture::Error);
}

void TestNetworkAccess::pictureJudgedByTheSizeItClaims_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("limit"); // pixels; 0 for the app's own
    QTest::addColumn<bool>("shown");
    const QByteArray png = grayPng(13, 7, false);
    const QByteArray jpeg = drawnPicture("JPEG"); // 300 x 200
    QTest::newRow("a PNG at the limit") << png << qint64(13 * 7) << true;
    QTest::newRow("a PNG a pixel over it") << png << qint64(13 * 7 - 1) << false;
    QTest::newRow("a JPEG at the limit") << jpeg << qint64(300 * 200) << true;
    QTest::newRow("a JPEG a pixel over it") << jpeg << qint64(300 * 200 - 1) << false;
    const QByteArray vast = vastPng(20000, 20000);
    QVERIFY(vast.size() < 512 * 1024);
    QTest::newRow("a small PNG of 20000 by 20000") << vast << qint64(0) << false;
}

// A picture whose header claims more pixels than the limit is turned away as it is, before
// any of its rows are unpacked; one within the limit is shown.
void TestNetworkAccess::pictureJudgedByTheSizeItClaims()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, limit);
    QFETCH(bool, shown);
    WebPicture::setMaximumPixels(limit);
    const auto restore = qScopeGuard([] { WebPicture::setMaximumPixels(0); });
    MisbehavingServer server("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                             + QByteArray::number(bytes.size()) + "\r\n\r\n" + bytes);
    WebPicture photo;
    photo.setSource(server.url());
    QTRY_VERIFY_WITH_TIMEOUT(photo.status() != WebPicture::Loading, 60000);
    QCOMPARE(photo.status(), shown ? WebPicture::Ready : WebPicture::Error);
}

QTEST_MAIN(TestNetworkAccess)
#include "tst_networkaccess.moc"
