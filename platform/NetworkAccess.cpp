#include "NetworkAccess.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkReply>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QThread>

#include <memory>
#include <utility>

// The engine asks for managers from its own threads (pictures load off the user-interface
// thread) and wants a new one each time, so it cannot be handed the shared manager itself.
// It gets managers that relay each request to the shared one, on the shared one's thread,
// and pass the answer back as a reply of their own thread.

namespace {

class RelayedReply;
class Relay;

// What both ends of one relayed request know of each other. Each end clears its own
// pointer as it goes; the other posts to it only under the lock, while it still exists.
struct Link
{
    QMutex mutex;
    RelayedReply *reply = nullptr;
    Relay *relay = nullptr;
    bool aborted = false;
};

// The engine's end: a reply that fills up from what the relay posts.
class RelayedReply : public QNetworkReply
{
public:
    RelayedReply(const QNetworkRequest &request, std::shared_ptr<Link> link, QObject *parent)
        : QNetworkReply(parent), m_link(std::move(link))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QMutexLocker lock(&m_link->mutex);
        m_link->reply = this;
    }

    ~RelayedReply() override;

    void abort() override;

    qint64 bytesAvailable() const override
    {
        return m_buffer.size() + QNetworkReply::bytesAvailable();
    }

    void takeMetaData(const QVariant &status, const QVariant &reason,
                      const QList<RawHeaderPair> &headers, const QUrl &url)
    {
        if (isFinished())
            return;
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, reason);
        for (const RawHeaderPair &header : headers)
            setRawHeader(header.first, header.second);
        setUrl(url);
        Q_EMIT metaDataChanged();
    }

    void takeData(const QByteArray &data, qint64 total)
    {
        if (isFinished() || data.isEmpty())
            return;
        m_buffer.append(data);
        m_received += data.size();
        Q_EMIT downloadProgress(m_received, total);
        Q_EMIT readyRead();
    }

    void takeEnd(NetworkError error, const QString &message)
    {
        if (isFinished())
            return;
        if (error != NoError) {
            setError(error, message);
            Q_EMIT errorOccurred(error);
        }
        setFinished(true);
        Q_EMIT finished();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin(maxSize, qint64(m_buffer.size()));
        memcpy(data, m_buffer.constData(), size_t(n));
        m_buffer.remove(0, n);
        return n;
    }

private:
    void stopRelay();

    std::shared_ptr<Link> m_link;
    QByteArray m_buffer;
    qint64 m_received = 0;
};

// The shared manager's end: sends the request and posts what comes back.
class Relay : public QObject
{
public:
    static void start(NetworkAccess *shared, const std::shared_ptr<Link> &link,
                      const QNetworkRequest &request)
    {
        {
            QMutexLocker lock(&link->mutex);
            if (!link->reply || link->aborted)
                return; // the engine gave up before it was sent
        }
        auto *relay = new Relay(link, shared);
        relay->m_reply = shared->get(request);
        relay->m_reply->setParent(relay);
        relay->m_reply->setReadBufferSize(NetworkAccess::readBufferSize);
        connect(relay->m_reply, &QNetworkReply::metaDataChanged, relay, &Relay::passMetaData);
        connect(relay->m_reply, &QNetworkReply::readyRead, relay, &Relay::passData);
        connect(relay->m_reply, &QNetworkReply::finished, relay, &Relay::passEnd);
        QMutexLocker lock(&link->mutex);
        link->relay = relay;
        if (link->aborted)
            QMetaObject::invokeMethod(
                relay, [relay] { relay->abort(); }, Qt::QueuedConnection);
    }

    ~Relay() override
    {
        QMutexLocker lock(&m_link->mutex);
        m_link->relay = nullptr;
    }

    // The engine gave up. It may do so more than once (abort, then destruction), and after
    // the reply has ended. This always comes as an event of its own, never from within one
    // of the shared reply's signals, so the reply can go at once.
    void abort()
    {
        if (m_ended)
            return;
        drop();
    }

private:
    Relay(std::shared_ptr<Link> link, QObject *parent) : QObject(parent), m_link(std::move(link)) {}

    // Nothing more of the shared reply is passed on, and its connection is closed now.
    void drop()
    {
        m_ended = true;
        disconnect(m_reply, nullptr, this, nullptr);
        NetworkAccess::giveUp(std::exchange(m_reply, nullptr));
        deleteLater();
    }

    template <typename F> void post(F &&f)
    {
        QMutexLocker lock(&m_link->mutex);
        if (RelayedReply *reply = m_link->reply)
            QMetaObject::invokeMethod(
                reply, [reply, f] { f(reply); }, Qt::QueuedConnection);
    }

    void postEnd(QNetworkReply::NetworkError error, const QString &message)
    {
        post([error, message](RelayedReply *reply) { reply->takeEnd(error, message); });
    }

    void passMetaData()
    {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute);
        const QList<QNetworkReply::RawHeaderPair> headers = m_reply->rawHeaderPairs();
        const QUrl url = m_reply->url();
        post([status, reason, headers, url](RelayedReply *reply) {
            reply->takeMetaData(status, reason, headers, url);
        });
    }

    void passData()
    {
        // A reply that Qt aborted itself (its transfer timed out) is closed: there is nothing
        // left to read.
        if (m_ended || !m_reply->isOpen())
            return;
        const QByteArray data = m_reply->readAll();
        m_received += data.size();
        if (m_received > NetworkAccess::maxRelayedBytes) {
            drop();
            postEnd(QNetworkReply::UnknownContentError,
                    QCoreApplication::translate("NetworkAccess", "The reply is too large"));
            return;
        }
        const qint64 total = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        post([data, total](RelayedReply *reply) { reply->takeData(data, total > 0 ? total : -1); });
    }

    void passEnd()
    {
        passData();
        if (m_ended)
            return;
        m_ended = true;
        postEnd(m_reply->error(), m_reply->errorString());
        deleteLater();
    }

    std::shared_ptr<Link> m_link;
    QNetworkReply *m_reply = nullptr;
    qint64 m_received = 0;
    bool m_ended = false;
};

RelayedReply::~RelayedReply()
{
    QMutexLocker lock(&m_link->mutex);
    m_link->reply = nullptr;
    stopRelay();
}

// Called under the link's lock.
void RelayedReply::stopRelay()
{
    m_link->aborted = true;
    if (Relay *relay = m_link->relay)
        QMetaObject::invokeMethod(
            relay, [relay] { relay->abort(); }, Qt::QueuedConnection);
}

void RelayedReply::abort()
{
    {
        QMutexLocker lock(&m_link->mutex);
        stopRelay();
    }
    if (isFinished())
        return;
    setError(OperationCanceledError, tr("Operation canceled"));
    Q_EMIT errorOccurred(OperationCanceledError);
    setFinished(true);
    Q_EMIT finished();
}

// One of the engine's managers: every GET goes to the shared manager.
class RelayingAccess : public QNetworkAccessManager
{
public:
    RelayingAccess(NetworkAccess *shared, QObject *parent)
        : QNetworkAccessManager(parent), m_shared(shared)
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        // The app's QML only ever reads; anything else keeps to this manager.
        if (op != GetOperation)
            return QNetworkAccessManager::createRequest(op, request, outgoingData);
        auto link = std::make_shared<Link>();
        auto *reply = new RelayedReply(request, link, this);
        NetworkAccess *shared = m_shared;
        QMetaObject::invokeMethod(
            shared, [shared, link, request] { Relay::start(shared, link, request); },
            Qt::QueuedConnection);
        return reply;
    }

private:
    NetworkAccess *m_shared;
};

class RelayingFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override
    {
        return new RelayingAccess(m_shared, parent);
    }

    NetworkAccess *m_shared = nullptr;
};

QPointer<NetworkAccess> s_manager;

} // namespace

NetworkAccess::NetworkAccess(QObject *parent) : QNetworkAccessManager(parent)
{
    // A server that accepts a request and then says nothing ends it after this long.
    setTransferTimeout(30000);
}

NetworkAccess *NetworkAccess::manager()
{
    if (!s_manager) {
        Q_ASSERT(!QCoreApplication::instance()
                 || QThread::currentThread() == QCoreApplication::instance()->thread());
        s_manager = new NetworkAccess(QCoreApplication::instance());
    }
    return s_manager;
}

void NetworkAccess::giveUp(QNetworkReply *reply)
{
    // A reply that already carries an error has ended, or its end is on its way: aborting it
    // would be a second ending, which Qt warns of.
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    // What its connection posted before the abort (an error, its end) would reach the reply
    // as a second ending as well; the reply is done with, so none of it is delivered.
    QCoreApplication::removePostedEvents(reply);
    reply->deleteLater();
}

void NetworkAccess::serve(QQmlEngine *engine)
{
    // Engines keep a pointer to the factory, so it outlives them all.
    static RelayingFactory factory;
    if (!engine || engine->networkAccessManagerFactory() == &factory)
        return;
    factory.m_shared = manager();
    engine->setNetworkAccessManagerFactory(&factory);
}

QNetworkReply *NetworkAccess::createRequest(Operation op, const QNetworkRequest &request,
                                            QIODevice *outgoingData)
{
    Q_EMIT requestStarted(request.url());
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}
