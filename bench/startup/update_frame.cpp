// A newer programme of 10,000 slots arriving while the app runs: from the last byte of the
// reply to the first frame that shows the new schedule, the user-interface thread's
// processor time meanwhile, and the resident memory a second later. With --embedded, the same
// programme is the embedded one and nothing is fetched: the memory a fresh start with it
// takes, for comparison; --slots N makes the programme N slots long (bench/app-memory.sh
// compares fresh starts of two lengths). Prints "key value" lines; bench/update.sh runs both
// and compares.
//
//   update_frame [--embedded] [--slots N]

#include "FeedGenerator.h"
#include "HttpRequest.h"
#include "ConferenceTabs.h"
#include "NetworkInfo.h"
#include "QuorvexApplication.h"
#include "WarmUp.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pthread.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

class FixedLink : public NetworkInfo
{
public:
    explicit FixedLink(bool up) : m_up(up) {}
    bool isSupported() const override { return true; }
    QList<Interface> interfaces() const override { return {{QStringLiteral("wifi"), m_up}}; }

private:
    bool m_up;
};

// Answers every request with the feed in the file, on a thread of its own so that serving
// it takes nothing from the user-interface thread, read as it is asked for and dropped once
// sent, as a server elsewhere would hold it.
class FeedServer : public QTcpServer
{
public:
    explicit FeedServer(QString path) : m_path(std::move(path)) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            m_request += socket->readAll();
            if (!m_request.contains("\r\n\r\n"))
                return;
            QFile file(m_path);
            const QByteArray feed = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: "
                          + QByteArray::number(feed.size()) + "\r\nConnection: close\r\n\r\n");
            socket->write(feed);
            socket->disconnectFromHost();
        });
    }

private:
    QString m_path;
    QByteArray m_request;
};

class UpdatedApp : public ConferenceTabs
{
public:
    UpdatedApp(const QString &embedded, const QUrl &update)
    {
        setInitialDataFile(embedded);
        setNewData(new HttpRequest(update, HttpRequest::Format::Xml));
        setConference(QuorvexApplication::makeConferenceInfo());
        setSplashScreenMinimumDisplayTime(0);
        // The speakers are the last collection an update hands over.
        connect(this, &ProgrammeApplication::speakersChanged, this, [this] {
            if (updated)
                updated();
        });
    }
    std::function<void()> updated;
};

// The generated feed with each text cut to its first words, so that 10,000 slots stay
// within the update's 8 MB.
QByteArray trimmedTexts(const QByteArray &feed)
{
    QByteArray out;
    out.reserve(feed.size() / 3);
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = feed.indexOf("<![CDATA[", at);
        if (open < 0)
            break;
        const qsizetype start = open + 9, end = feed.indexOf("]]>", start);
        out += feed.mid(at, start - at);
        out += feed.mid(start, std::min<qsizetype>(end - start, 100));
        at = end;
    }
    out += feed.mid(at);
    return out;
}

// Writes the generated programme of this many slots (texts trimmed), with the version given
// (if any), to the open file, in a child process: making it takes buffers of megabytes, and
// a process that has freed those keeps later ones of that size on its heap rather than hand
// them back, which the app never meets.
bool writeGenerated(QFile &file, int slotTotal, const QByteArray &version = {})
{
    const pid_t child = fork();
    if (child == 0) {
        QByteArray feed
            = trimmedTexts(FeedGenerator::makeFeed(FeedGenerator::Shape::CharacterData, slotTotal));
        if (!version.isEmpty())
            feed.replace("<programme version=\"7\">", "<programme version=\"" + version + "\">");
        _exit(file.write(feed) == feed.size() && file.flush() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    bool embeddedOnly = false;
    int slotTotal = 10000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--embedded") == 0)
            embeddedOnly = true;
        else if (std::strcmp(argv[i], "--slots") == 0 && i + 1 < argc)
            slotTotal = std::atoi(argv[++i]);
    }
    // The generated programme, written out by a child before anything else starts: the
    // newer one to serve, or for the fresh start the embedded one. The embedded programme is
    // read from a file, as the app reads its resource.
    QTemporaryFile generated;
    if (!generated.open() || !writeGenerated(generated, slotTotal, embeddedOnly ? "" : "999"))
        return 2;
    const QString embedded
        = embeddedOnly ? generated.fileName() : QuorvexApplication::embeddedFeedPath();

    QGuiApplication app(argc, argv);
    WarmUp::start();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    if (!QFile::exists(embedded))
        return 2;

    QThread serving;
    FeedServer server(embeddedOnly ? QString() : generated.fileName());
    server.listen(QHostAddress::LocalHost, 0);
    server.moveToThread(&serving);
    serving.start();

    // The fresh start fetches nothing.
    NetworkInfo::setCurrent(std::make_unique<FixedLink>(!embeddedOnly));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(server.serverPort()));
    UpdatedApp phone(embedded, embeddedOnly ? QUrl() : url);

    QElapsedTimer clock;
    std::atomic<qint64> received = -1, shown = -1;
    std::atomic<bool> updated = false;
    // The user-interface thread's processor time, readable from the render thread too.
    clockid_t uiClock{};
    pthread_getcpuclockid(pthread_self(), &uiClock);
    const auto uiNs = [uiClock] {
        timespec now{};
        clock_gettime(uiClock, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    std::atomic<qint64> uiAtReply = 0, uiAtFrame = 0;
    const auto report = [&] {
        std::printf("replyToFrameMs %.1f\nuiThreadMs %.1f\nresidentKb %ld\n",
                    double(shown - received) / 1e6, double(uiAtFrame - uiAtReply) / 1e6,
                    residentKb());
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    QObject::connect(phone.updateRequest(), &HttpRequest::result, &app, [&] {
        received = clock.nsecsElapsed();
        uiAtReply = uiNs();
    });
    QObject::connect(phone.updateRequest(), &HttpRequest::fault, &app, [](const HttpFault &fault) {
        std::fprintf(stderr, "update failed: %s\n", qPrintable(fault.message));
        QCoreApplication::exit(2);
    });
    phone.updated = [&] { updated = true; };
    clock.start();

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app,
                     [&](QObject *object, const QUrl &) {
                         auto *window = qobject_cast<QQuickWindow *>(object);
                         if (!window)
                             return;
                         QObject::connect(
                             window, &QQuickWindow::frameSwapped, &app,
                             [&] {
                                 if (!updated || shown >= 0)
                                     return;
                                 shown = clock.nsecsElapsed();
                                 uiAtFrame = uiNs();
                                 QMetaObject::invokeMethod(
                                     &app, [&] { QTimer::singleShot(1000, &app, report); },
                                     Qt::QueuedConnection);
                             },
                             Qt::DirectConnection);
                     });
    if (embeddedOnly) {
        // The fresh start: its memory once it has settled as long as the update run does.
        QTimer::singleShot(3000, &app, [&] {
            std::printf("residentKb %ld\n", residentKb());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    engine.setInitialProperties({{QStringLiteral("application"), QVariant::fromValue(&phone)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quorvex/Main.qml")));
    const int code = app.exec();
    serving.quit();
    serving.wait();
    return code;
}
