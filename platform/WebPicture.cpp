/*
 * Fetches a picture, decodes it on the thread pool and hands it to QML through an image provider.
 * setSource() starts fetch(), take() gathers the reply's bytes and fetched() passes them to a pool
 * job. The job puts the picture in the shared PictureStore and only then queues the new status to
 * the application's thread, because the provider looks in that store once Ready has given out the
 * address.
 */
#include "WebPicture.h"

#include "NetworkAccess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QThreadPool>

namespace {

const QString providerName = QStringLiteral("webpicture");

// The decoded pictures, by web address, for the run: a screen shown again shows its
// picture at once, without fetching it again. Read by the engine's image threads.
class PictureStore
{
public:
    static PictureStore &instance()
    {
        static PictureStore store;
        return store;
    }
    QImage find(const QString &address)
    {
        QMutexLocker lock(&m_mutex);
        return m_pictures.value(address);
    }
    bool contains(const QString &address)
    {
        QMutexLocker lock(&m_mutex);
        return m_pictures.contains(address);
    }
    void insert(const QString &address, const QImage &picture)
    {
        QMutexLocker lock(&m_mutex);
        // Two objects may fetch one address at the same time. The first picture stays, so m_order
        // lists an address once and m_bytes counts it once.
        if (m_pictures.contains(address))
            return;
        m_pictures.insert(address, picture);
        m_order.append(address);
        m_bytes += picture.sizeInBytes();
        // Beyond what a programme's photos and a feed's authors take, the oldest go.
        while (m_bytes > maximumBytes && m_order.size() > 1)
            m_bytes -= m_pictures.take(m_order.takeFirst()).sizeInBytes();
    }

private:
    // Decoded pixels count, not file bytes: 512 by 512 at 4 bytes a pixel is 1 MiB, so 48 such
    // pictures fit.
    static constexpr qsizetype maximumBytes = 48 * 1024 * 1024;

    QMutex m_mutex;
    QHash<QString, QImage> m_pictures;
    QStringList m_order;
    qsizetype m_bytes = 0;
};

class PictureProvider : public QQuickImageProvider
{
public:
    PictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override
    {
        // Undoes the encoding done in picture(). An address that isn't stored, or was pushed out,
        // gives a null image.
        QImage picture = PictureStore::instance().find(QUrl::fromPercentEncoding(id.toLatin1()));
        if (size)
            *size = picture.size();
        // A request with a side missing or zero gets the full picture. One of 512 by 256 asked for
        // at 100 by 100 becomes 100 by 50.
        if (picture.isNull() || !requestedSize.isValid() || requestedSize.isEmpty())
            return picture;
        return picture.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
};

QImage decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Asked before any pixels are decoded; a format that gives no size is refused. 4000 by 3000 is
    // read as 512 by 384.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    // A small file may claim a vast picture; it is read at a size a phone shows.
    if (size.width() > WebPicture::maximumSide || size.height() > WebPicture::maximumSide)
        reader.setScaledSize(
            size.scaled(WebPicture::maximumSide, WebPicture::maximumSide, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

WebPicture::WebPicture(QObject *parent) : QObject(parent) {}

WebPicture::~WebPicture()
{
    drop();
}

void WebPicture::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    fetch();
}

QUrl WebPicture::picture() const
{
    if (m_status != Ready)
        return {};
    // The whole address is encoded, slashes and question marks too, so it stays one id that
    // decodes to the store's key.
    return QUrl(QStringLiteral("image://") + providerName + u'/'
                + QString::fromLatin1(QUrl::toPercentEncoding(m_source.toString())));
}

void WebPicture::fetch()
{
    drop();
    const QString scheme = m_source.scheme().toLower();
    if (!m_source.isValid() || (scheme != u"http" && scheme != u"https")) {
        setStatus(m_source.isEmpty() ? Null : Error);
        return;
    }
    // The engine owns the provider once it is added, so one is made per engine.
    if (QQmlEngine *engine = qmlEngine(this); engine && !engine->imageProvider(providerName))
        engine->addImageProvider(providerName, new PictureProvider);
    if (PictureStore::instance().contains(m_source.toString())) {
        setStatus(Ready);
        return;
    }
    setStatus(Loading);
    m_bytes.clear();
    m_reply = NetworkAccess::manager()->get(QNetworkRequest(m_source));
    // Read as it comes, so that a reply past the cap is given up on at the cap.
    m_reply->setReadBufferSize(NetworkAccess::readBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebPicture::take);
    connect(m_reply, &QNetworkReply::finished, this, &WebPicture::fetched);
}

void WebPicture::take()
{
    if (!m_reply || !m_reply->isOpen())
        return;
    m_bytes += m_reply->readAll();
    if (m_bytes.size() > NetworkAccess::maxRelayedBytes) {
        // drop() also clears m_reply, which makes fetched() stop if it was the caller.
        drop();
        m_bytes.clear();
        setStatus(Error);
    }
}

void WebPicture::fetched()
{
    // Takes what came since the last readyRead. This may pass the cap and drop the reply, so
    // m_reply is read afterwards.
    take();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const QByteArray bytes = std::exchange(m_bytes, {});
    if (reply->error() != QNetworkReply::NoError) {
        setStatus(Error);
        return;
    }
    const QString address = m_source.toString();
    QPointer<WebPicture> self = this;
    QThreadPool::globalInstance()->start([bytes, address, self]() mutable {
        const QImage picture = decode(bytes);
        if (!picture.isNull())
            PictureStore::instance().insert(address, picture);
        const bool decoded = !picture.isNull();
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // The job only carries the QPointer; it is followed on the application's thread, where the
        // object can't be destroyed halfway through.
        QMetaObject::invokeMethod(
            app,
            [self = std::move(self), address, decoded] {
                // A result for a source that has since changed is ignored, though its picture
                // stays in the store.
                if (self && self->m_source.toString() == address && self->m_status == Loading)
                    self->setStatus(decoded ? Ready : Error);
            },
            Qt::QueuedConnection);
    });
}

void WebPicture::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void WebPicture::drop()
{
    // A picture given up on, or no longer shown, has its connection closed now.
    if (QNetworkReply *reply = m_reply) {
        // Cleared and disconnected first, so that signals sent while the reply is given up don't
        // reach fetched().
        m_reply = nullptr;
        reply->disconnect(this);
        NetworkAccess::giveUp(reply);
    }
}
