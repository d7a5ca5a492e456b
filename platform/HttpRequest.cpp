#include "HttpRequest.h"

#include "NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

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
}

void HttpRequest::finish(QNetworkReply *reply)
{
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        const QString message = reply->error() == QNetworkReply::OperationCanceledError
            ? tr("No answer within %1 seconds").arg(m_timeout.count() / 1000.0)
            : reply->errorString();
        Q_EMIT fault({message, status});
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
