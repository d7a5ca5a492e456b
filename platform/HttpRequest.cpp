#include "HttpRequest.h"

#include "NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Why we gave up on a reply ourselves, kept on the reply until it finishes.
const char *const stopReason = "quorvexStopReason";

void stop(QNetworkReply *reply, const QString &reason)
{
    if (reply->isFinished())
        return;
    reply->setProperty(stopReason, reason);
    reply->abort();
}

} // namespace

HttpRequest::HttpRequest(const QUrl &url, Format format, QObject *parent)
    : QObject(parent), m_url(url), m_format(format)
{
}

HttpRequest::~HttpRequest() = default;

void HttpRequest::send()
{
    if (!m_network)
        m_network = NetworkAccess::manager();
    QNetworkRequest request(m_url);
    request.setTransferTimeout(int(m_timeout.count()));
    QNetworkReply *reply = m_network->get(request);
    // The manager is shared: a request that goes away takes its reply with it.
    reply->setParent(this);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    if (m_maxBodySize > 0) {
        // The announced length or what has come so far, whichever first shows it is too much.
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply, limit = m_maxBodySize](qint64 received, qint64 total) {
                    if (received > limit || total > limit)
                        stop(reply, tr("The reply is larger than %1 bytes").arg(limit));
                });
    }
    if (m_deadline.count() > 0) {
        QTimer::singleShot(m_deadline, reply, [reply, seconds = m_deadline.count() / 1000.0] {
            stop(reply, tr("No complete answer within %1 seconds").arg(seconds));
        });
    }
}

void HttpRequest::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        const QString stopped = reply->property(stopReason).toString();
        const QString message = !stopped.isEmpty() ? stopped
            : reply->error() == QNetworkReply::OperationCanceledError
            ? tr("No answer within %1 seconds").arg(m_timeout.count() / 1000.0)
            : reply->errorString();
        Q_EMIT fault({message, status});
        return;
    }

    // A reply may arrive whole before any progress report could stop it.
    if (m_maxBodySize > 0 && reply->bytesAvailable() > m_maxBodySize) {
        Q_EMIT fault({tr("The reply is larger than %1 bytes").arg(m_maxBodySize), status});
        return;
    }
    HttpResult delivered;
    delivered.statusCode = status;
    const QByteArray body = reply->readAll();
    if (m_format == Format::Text) {
        delivered.text = QString::fromUtf8(body);
    } else {
        QString error;
        int line = 0, column = 0;
        if (!delivered.document.setContent(body, &error, &line, &column)) {
            Q_EMIT fault({tr("The reply is not a well-formed XML document (line %1, column %2: %3)")
                              .arg(line)
                              .arg(column)
                              .arg(error),
                          status});
            return;
        }
    }
    Q_EMIT result(delivered);
}
