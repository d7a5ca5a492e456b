/*
 * Fetches a URL with GET and reports the outcome by signal. send() starts a reply and gathers its
 * body in a buffer that belongs to that reply alone; completion leads to finish(), while an
 * oversized body or a passed deadline leads to fail(). Both go through release() before they emit,
 * which cuts the reply's remaining signals, so one send yields at most one result or fault. A
 * second send() does not cancel an earlier one still under way, and both then report.
 */
#include "HttpRequest.h"

#include "NetworkAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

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
    reply->setReadBufferSize(NetworkAccess::readBufferSize);
    // The body is taken as it arrives, so it is never held twice nor kept past the limit.
    auto body = std::make_shared<QByteArray>();

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // A reply without a Content-Length passes here and is measured as its data arrives.
        if (announced.isValid() && tooLarge(announced.toLongLong())) {
            fail(reply, tr("The reply announces %1 bytes, more than %2")
                            .arg(announced.toLongLong())
                            .arg(m_maxBodySize));
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, body] {
        // Counts the waiting bytes before taking them: with a limit of 1000 and 900 held, 100 more
        // pass and 101 end the request.
        if (tooLarge(body->size() + reply->bytesAvailable())) {
            fail(reply, tr("The reply is larger than %1 bytes").arg(m_maxBodySize));
            return;
        }
        body->append(reply->readAll());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body] { finish(reply, *body); });
    if (m_deadline.count() > 0) {
        // Owned by the reply, which is how release() finds it.
        auto *deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, this, [this, reply] {
            fail(reply, tr("No complete answer within %1 seconds").arg(m_deadline.count() / 1000.0));
        });
        deadline->start(m_deadline);
    }
}

// Nothing more from this reply reaches us: neither its own signals nor its deadline. Its
// connection, if still open, is closed now.
void HttpRequest::release(QNetworkReply *reply)
{
    disconnect(reply, nullptr, this, nullptr);
    for (QTimer *deadline : reply->findChildren<QTimer *>())
        disconnect(deadline, nullptr, this, nullptr);
    NetworkAccess::giveUp(reply);
}

void HttpRequest::fail(QNetworkReply *reply, const QString &message)
{
    // Stays 0 when no HTTP status line was received.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    release(reply);
    Q_EMIT fault({message, status});
}

void HttpRequest::finish(QNetworkReply *reply, const QByteArray &received)
{
    release(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // An expired transfer timeout arrives as a cancellation; fail() disconnects before it
        // gives up a reply, so its own endings don't show up here.
        const QString message = reply->error() == QNetworkReply::OperationCanceledError
            ? tr("No answer within %1 seconds").arg(m_timeout.count() / 1000.0)
            : reply->errorString();
        Q_EMIT fault({message, status});
        return;
    }
    QByteArray body = received;
    // Bytes may still be waiting when the reply finishes, so the limit is applied once more before
    // they are added.
    if (tooLarge(body.size() + reply->bytesAvailable())) {
        Q_EMIT fault({tr("The reply is larger than %1 bytes").arg(m_maxBodySize), status});
        return;
    }
    body.append(reply->readAll());

    HttpResult delivered;
    delivered.statusCode = status;
    // Decoded once the body is whole, so a character split between two chunks stays intact.
    if (m_format == Format::Text)
        delivered.text = QString::fromUtf8(body);
    delivered.body = std::move(body);
    Q_EMIT result(delivered);
}
