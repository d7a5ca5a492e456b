#pragma once

#include "NetworkAccess.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <list>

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

// A GET request that can be sent again, with a result and a fault notification. It goes
// through the app's one bounded gate (NetworkAccess); going away gives up what is on its way.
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
    // steadily its reply trickles in, redirects and headers included.
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }
    std::chrono::milliseconds deadline() const { return m_deadline; }
    // A body larger than this, announced or as it arrives (counted after decompression as
    // well), ends the request as a fault before more of it is kept.
    void setMaxBodySize(qint64 bytes) { m_maxBodySize = bytes; }
    qint64 maxBodySize() const { return m_maxBodySize; }

    void send();

Q_SIGNALS:
    void result(const HttpResult &result);
    void fault(const HttpFault &fault);

private:
    void answered(const NetworkAccess::Outcome &outcome);

    QUrl m_url;
    Format m_format;
    std::chrono::milliseconds m_timeout{30000};
    std::chrono::milliseconds m_deadline{60000};
    qint64 m_maxBodySize = 8 * 1024 * 1024;
    std::list<NetworkAccess::Ticket> m_sent;
};
