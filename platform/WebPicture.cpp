#include "WebPicture.h"

#include "NetworkAccess.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QThreadPool>

#include <mutex>

namespace {

constexpr std::chrono::milliseconds defaultDeadline{30000};
std::chrono::milliseconds s_deadline = defaultDeadline;

// The image readers say what they find wrong in a file (a corrupt JPEG, a bad PNG chunk) on
// their logging categories; a picture that cannot be had says nothing, so those are off.
QLoggingCategory::CategoryFilter s_otherFilter = nullptr;

void quietImageReaders(QLoggingCategory *category)
{
    // installFilter() runs this over the existing categories before it returns the earlier filter,
    // so the pointer is still null then. Afterwards the earlier filter goes first and is
    // overridden for the image readers alone.
    if (s_otherFilter)
        s_otherFilter(category);
    if (qstrncmp(category->categoryName(), "qt.gui.imageio", 14) == 0) {
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            category->setEnabled(type, false);
    }
}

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
        // The returned QImage shares its pixels by reference count, so it stays valid after the
        // store evicts its entry.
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
        // Two objects may fetch one address at the same time; a second insert would count its
        // bytes twice and list it twice in m_order.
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
    // At 4,000,000 bytes each (1000 x 1000, 32-bit), twelve pictures fit; the thirteenth pushes
    // out the first. The newest stays even when it alone exceeds the limit.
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
        QImage picture = PictureStore::instance().find(QUrl::fromPercentEncoding(id.toLatin1()));
        if (size)
            *size = picture.size();
        // Without a full requested size the picture goes out as stored. Otherwise it is fitted
        // inside: 800 x 600 asked for at 400 x 400 gives 400 x 300.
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
    // The address is encoded whole so that its own "/", "?" and "#" are not read as parts of the
    // image URL; requestImage() decodes it back to the store's key.
    return QUrl(QStringLiteral("image://") + providerName + u'/'
                + QString::fromLatin1(QUrl::toPercentEncoding(m_source.toString())));
}

void WebPicture::setRequestDeadline(std::chrono::milliseconds deadline)
{
    // Zero or less restores the 30 seconds. The value is shared by all objects and read when a
    // fetch starts.
    s_deadline = deadline.count() > 0 ? deadline : defaultDeadline;
}

void WebPicture::fetch()
{
    drop();
    const QString scheme = m_source.scheme().toLower();
    if (!m_source.isValid() || (scheme != u"http" && scheme != u"https")) {
        setStatus(m_source.isEmpty() ? Null : Error);
        return;
    }
    if (QQmlEngine *engine = qmlEngine(this); engine && !engine->imageProvider(providerName))
        engine->addImageProvider(providerName, new PictureProvider);
    if (PictureStore::instance().contains(m_source.toString())) {
        setStatus(Ready);
        return;
    }
    setStatus(Loading);
    NetworkAccess::Limits limits;
    limits.maxBodySize = maximumBytes;
    limits.idle = s_deadline;
    limits.deadline = s_deadline;
    m_fetching
        = NetworkAccess::get(m_source, limits, this, [this](const NetworkAccess::Outcome &outcome) {
              // Cleared first: this request has ended, so a later drop() must not give it up.
              m_fetching = {};
              fetched(outcome);
          });
}

void WebPicture::fetched(const NetworkAccess::Outcome &outcome)
{
    if (outcome.failure != NetworkAccess::Failure::None) {
        setStatus(Error);
        return;
    }
    static std::once_flag quiet;
    std::call_once(quiet,
                   [] { s_otherFilter = QLoggingCategory::installFilter(quietImageReaders); });
    const QByteArray bytes = outcome.body;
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
        QMetaObject::invokeMethod(
            app,
            [self = std::move(self), address, decoded] {
                // The object may be gone or have a new source by now. If it moved from A to B
                // during the decoding, A's picture is still stored but leaves B's status alone.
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
    std::exchange(m_fetching, {}).giveUp();
}
