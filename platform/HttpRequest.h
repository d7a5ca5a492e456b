#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;

// What a successful request delivers: the body as received, and as text when asked.
struct HttpResult
{
    QByteArray body;
    QString text;
    int statusCode = 0;
};

// Why a request failed: unreachable, an HTTP error, no answer in time, or a body too large.
struct HttpFault
{
    QString message;
    int statusCode = 0;
};

// A GET request that can be sent again, with a result and a fault notification.
class HttpRequest : public QObject
{
    Q_OBJECT

public:
    // Xml and Json leave the body to a reader, which may run on another thread.
    enum class Format { Xml, Json, Text };

    explicit HttpRequest(const QUrl &url = {}, Format format = Format::Text,
                         QObject *parent = nullptr);
    ~HttpRequest() override;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    Format format() const { return m_format; }
    // A request that receives nothing for this long ends as a fault.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }
    // A request not finished this long after it was sent ends as a fault, however
    // steadily its reply trickles in; zero waits for as long as data keeps coming.
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }
    std::chrono::milliseconds deadline() const { return m_deadline; }
    // A body larger than this, announced or as it arrives, ends the request as a fault
    // before more of it is kept; 0 takes any size.
    void setMaxBodySize(qint64 bytes) { m_maxBodySize = bytes; }
    qint64 maxBodySize() const { return m_maxBodySize; }

    void send();

Q_SIGNALS:
    void result(const HttpResult &result);
    void fault(const HttpFault &fault);

private:
    void finish(QNetworkReply *reply, const QByteArray &body);
    void fail(QNetworkReply *reply, const QString &message);
    void release(QNetworkReply *reply);
    bool tooLarge(qint64 bytes) const { return m_maxBodySize > 0 && bytes > m_maxBodySize; }

    QUrl m_url;
    Format m_format;
    std::chrono::milliseconds m_timeout{30000};
    std::chrono::milliseconds m_deadline{0};
    qint64 m_maxBodySize = 0;
    QNetworkAccessManager *m_network = nullptr;
};
