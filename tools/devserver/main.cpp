// quorvex-devserver: serves a schedule feed from a local file on 127.0.0.1, so
// the app can be built with a local update address and run entirely offline.
//
//   quorvex-devserver [--port N] [--path /feed/schedule.xml] [--delay MS]
//                     [--tweets TWEETS.json] FEED.xml
//
// It also stands in for the tweet search: "/search.json?q=TERM" answers with
// canned tweets (built in, or --tweets), whose authors' pictures are photos too.
//
// It also draws speakers' pictures at /photos/NAME.png (newer-feed.sh points the
// feed's photo addresses there).
//
// Every reply is a small function from request to response; serve() hooks one
// up to a path and applies --delay. Another reply (the tweet search,
// "/search.json") is one more such function and one more serve() call in main().

#include <QBuffer>
#include <QColor>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Status = QHttpServerResponse::StatusCode;
using Reply = std::function<QHttpServerResponse(const QHttpServerRequest &)>;

const QByteArray plainText = "text/plain; charset=utf-8"_ba;

// The file is read on every request, so it can be edited while the server runs.
QHttpServerResponse feedReply(const QString &fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return QHttpServerResponse("application/xml"_ba, std::move(bytes));
    }
    const QString problem = u"Cannot read %1: %2"_s.arg(fileName, file.errorString());
    qWarning().noquote() << problem;
    return QHttpServerResponse(plainText, (problem + u'\n').toUtf8(), Status::InternalServerError);
}

// One line per request on stderr, so it is plain whether the app asked at all.
QString logLine(const QHttpServerRequest &request, Status status, qsizetype bytes)
{
    const char *method =
        QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    return u"%1 %2 -> %3 (%4 bytes)"_s.arg(QString::fromLatin1(method ? method : "?").toUpper(),
                                           request.url().path())
        .arg(int(status))
        .arg(bytes);
}

// Writes `response`, held back `delayMs` milliseconds if that is above zero.
// Nothing blocks while a reply is held: the server goes on answering other
// requests.
//
// A held reply keeps its responder, and its timer is tied to the connection, so
// a client that gives up early just drops its own reply. (Handing QHttpServer a
// QFuture fulfilled by a QPromise crashes Qt 6.4.2 once the reply is sent, and
// a QtConcurrent job would only sleep on a pool thread.)
void respond(int delayMs, const QHttpServerRequest &request, QHttpServerResponse &&response,
             QHttpServerResponder &&responder)
{
    const QString line = logLine(request, response.statusCode(), response.data().size());
    if (delayMs == 0) {
        response.write(std::move(responder));
        qInfo().noquote() << line;
        return;
    }
    QTcpSocket *connection = responder.socket();
    auto held = std::make_shared<std::pair<QHttpServerResponse, QHttpServerResponder>>(
        std::move(response), std::move(responder));
    QTimer::singleShot(delayMs, connection, [held, line, delayMs] {
        held->first.write(std::move(held->second));
        qInfo().noquote() << line << u"after %1 ms"_s.arg(delayMs);
    });
}

// Answers GET on exactly `path` with `reply`, held back as respond() says.
bool serve(QHttpServer &server, const QString &path, int delayMs, Reply reply)
{
    // The router reads its path as a regular expression; escaped, the path
    // matches only itself ("/feed/schedule.xml" would also match
    // "/feed/schedule_xml").
    const QString pattern = QRegularExpression::escape(path);
    return server.route(pattern, QHttpServerRequest::Method::Get,
                        [delayMs, reply](const QHttpServerRequest &request,
                                         QHttpServerResponder &&responder) {
        respond(delayMs, request, reply(request), std::move(responder));
    });
}

// A speaker's picture, drawn on the spot: a head and shoulders on a colour that
// follows the name, so each speaker looks different and the same every time.
QHttpServerResponse photoReply(const QString &file)
{
    if (!file.endsWith(u".png"_s) || file.size() <= 4)
        return QHttpServerResponse(plainText, "Photos are NAME.png\n"_ba, Status::NotFound);
    uint hash = 0;
    for (QChar c : file)
        hash = hash * 31 + c.unicode();
    const QColor background = QColor::fromHsv(int(hash % 360), 70, 235);
    const QColor figure = QColor::fromHsv(int(hash % 360), 120, 120);

    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(figure);
    painter.drawEllipse(QPointF(120, 96), 48, 54);
    painter.drawEllipse(QRectF(36, 164, 168, 150));
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QHttpServerResponse("image/png"_ba, std::move(png));
}

bool servePhotos(QHttpServer &server, int delayMs)
{
    return server.route(u"/photos/<arg>"_s, QHttpServerRequest::Method::Get,
                        [delayMs](const QString &file, const QHttpServerRequest &request,
                                  QHttpServerResponder &&responder) {
        respond(delayMs, request, photoReply(file), std::move(responder));
    });
}

// The canned tweets: {"pictures": [author, …], "results": [tweet, …]}; the authors
// listed have a picture, drawn like a speaker's photo. Read on every request, like the feed.
QJsonObject tweetFixture(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << u"Cannot read %1: %2"_s.arg(fileName, file.errorString());
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A search: an author's name (with or without "@") gives that author's tweets; any other
// term the tweets that mention it, all of them for an empty term. Each answer to a term
// starts one tweet further along, so a feed that refreshes visibly changes.
QHttpServerResponse searchReply(const QString &fixtureFile, const QHttpServerRequest &request,
                                int round)
{
    const QJsonObject fixture = tweetFixture(fixtureFile);
    const QJsonArray pictures = fixture.value("pictures"_L1).toArray();
    const QString term = request.query().queryItemValue(u"q"_s, QUrl::FullyDecoded);
    const QString name = (term.startsWith(u'@') ? term.mid(1) : term).toLower();
    const QByteArray host = request.value("Host"_ba);
    const QString base
        = u"http://%1/photos/"_s.arg(host.isEmpty() ? u"127.0.0.1"_s : QString::fromLatin1(host));

    QJsonArray byAuthor, mentioning;
    for (const QJsonValue value : fixture.value("results"_L1).toArray()) {
        QJsonObject tweet = value.toObject();
        const QString author = tweet.value("from_user"_L1).toString();
        if (pictures.contains(QJsonValue(author)))
            tweet.insert("profile_image_url"_L1, base + author + u".png"_s);
        if (author.toLower() == name)
            byAuthor.append(tweet);
        else if (tweet.value("text"_L1).toString().contains(term, Qt::CaseInsensitive))
            mentioning.append(tweet);
    }
    QJsonArray results = byAuthor;
    if (results.isEmpty() && !mentioning.isEmpty()) {
        const qsizetype start = round % mentioning.size();
        for (qsizetype i = 0; i < mentioning.size(); ++i)
            results.append(mentioning.at((start + i) % mentioning.size()));
    }
    const QJsonObject reply{{"results"_L1, results}, {"query"_L1, term}};
    return QHttpServerResponse("application/json"_ba,
                               QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

// The search, held back like the feed.
bool serveTweets(QHttpServer &server, int delayMs, const QString &fixtureFile)
{
    auto rounds = std::make_shared<QHash<QString, int>>();
    Reply search = [fixtureFile, rounds](const QHttpServerRequest &request) {
        const QString term = request.query().queryItemValue(u"q"_s, QUrl::FullyDecoded);
        return searchReply(fixtureFile, request, (*rounds)[term]++);
    };
    return serve(server, u"/search.json"_s, delayMs, std::move(search));
}

[[noreturn]] void usageError(const QCommandLineParser &parser, const QString &message)
{
    std::fprintf(stderr, "%s\n\n%s", qPrintable(message), qPrintable(parser.helpText()));
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quorvex-devserver"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Serves a Quorvex schedule feed on 127.0.0.1, for running the app offline."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(
        u"port"_s, u"Port to listen on (default 8080; 0 picks a free one)."_s, u"N"_s, u"8080"_s);
    const QCommandLineOption pathOption(
        u"path"_s, u"Path at which the feed is served (default /feed/schedule.xml)."_s, u"path"_s,
        u"/feed/schedule.xml"_s);
    const QCommandLineOption delayOption(
        u"delay"_s, u"Hold every reply this many milliseconds (default 0)."_s, u"MS"_s, u"0"_s);
    const QCommandLineOption tweetsOption(
        u"tweets"_s, u"Canned tweets for /search.json (default: the built-in ones)."_s,
        u"TWEETS.json"_s, u":/tweets.json"_s);
    parser.addOptions({portOption, pathOption, delayOption, tweetsOption});
    parser.addPositionalArgument(u"FEED.xml"_s, u"Feed file, read anew on every request."_s);
    parser.process(app);

    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        usageError(parser, u"Give exactly one feed file."_s);
    const QString feedFile = files.first();

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535)
        usageError(parser, u"--port takes a number from 0 to 65535."_s);
    const QString path = parser.value(pathOption);
    if (!path.startsWith(u'/'))
        usageError(parser, u"--path must start with \"/\"."_s);
    const int delayMs = parser.value(delayOption).toInt(&ok);
    if (!ok || delayMs < 0)
        usageError(parser, u"--delay takes a number of milliseconds, 0 or more."_s);

    // Not fatal: the file may be about to be written, and a 500 is worth trying the app against.
    if (QFile feed(feedFile); !feed.open(QIODevice::ReadOnly))
        qWarning().noquote() << u"%1 cannot be read (%2); requests get 500 until it can."_s
                                    .arg(feedFile, feed.errorString());

    QHttpServer server;
    const bool routed = serve(server, path, delayMs, [feedFile](const QHttpServerRequest &) {
        return feedReply(feedFile);
    });
    if (!serveTweets(server, delayMs, parser.value(tweetsOption))) {
        std::fprintf(stderr, "Cannot serve the tweet search\n");
        return 1;
    }
    if (!routed || !servePhotos(server, delayMs)) {
        std::fprintf(stderr, "Cannot serve at path %s\n", qPrintable(path));
        return 1;
    }
    server.setMissingHandler([path](const QHttpServerRequest &request,
                                    QHttpServerResponder &&responder) {
        const QByteArray body = u"Nothing here; the feed is at %1\n"_s.arg(path).toUtf8();
        responder.write(body, plainText, Status::NotFound);
        qInfo().noquote() << logLine(request, Status::NotFound, body.size());
    });

    const quint16 listening = server.listen(QHostAddress::LocalHost, quint16(port));
    if (listening == 0) {
        std::fprintf(stderr, "Cannot listen on 127.0.0.1:%u (in use?)\n", port);
        return 1;
    }
    std::printf("Serving %s at http://127.0.0.1:%u%s\n", qPrintable(feedFile), unsigned(listening),
                qPrintable(path));
    std::fflush(stdout);

    return app.exec();
}
