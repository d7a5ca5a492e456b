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
#include <QScopeGuard>
#include <QThreadPool>

#include <zlib.h>

#include <mutex>

namespace {

constexpr std::chrono::milliseconds defaultDeadline{30000};
std::chrono::milliseconds s_deadline = defaultDeadline;

// The image readers say what they find wrong in a file (a corrupt JPEG, a bad PNG chunk) on
// their logging categories; a picture that cannot be had says nothing, so those are off.
QLoggingCategory::CategoryFilter s_otherFilter = nullptr;

void quietImageReaders(QLoggingCategory *category)
{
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
        if (picture.isNull() || !requestedSize.isValid() || requestedSize.isEmpty())
            return picture;
        return picture.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
};

quint32 bigEndian(const uchar *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

// Whether a PNG file is whole and sound. Qt's PNG reader leaves errors to libpng, which
// prints them itself before it gives up, so a broken file is turned away before it is read:
// every chunk whole with its checksum, the header's values allowed, a palette where one is
// needed, and the compressed rows exactly as many and as long as the header says, each with
// a known filter.
bool soundPng(const QByteArray &bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 8;
    quint32 width = 0, height = 0;
    int depth = 0, colour = -1, interlace = 0;
    bool palette = false, ended = false;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    const auto done = qScopeGuard([&stream] { inflateEnd(&stream); });
    // The rows, pass by pass: how many bytes each row of the pass has, filter byte included.
    QList<std::pair<qint64, qint64>> passes; // row length, rows
    qsizetype pass = 0;
    qint64 rowLeft = 0, rowsLeft = 0;
    bool atFilter = true, streamEnded = false;
    char out[64 * 1024];
    const auto takeRows = [&](const uchar *in, qsizetype length) {
        stream.next_in = const_cast<Bytef *>(in);
        stream.avail_in = uInt(length);
        while (stream.avail_in > 0) {
            if (streamEnded)
                return false; // more data after the end of the compressed rows
            stream.next_out = reinterpret_cast<Bytef *>(out);
            stream.avail_out = sizeof out;
            const int status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
                return false;
            streamEnded = status == Z_STREAM_END;
            for (const char *p = out; p < out + (sizeof out - stream.avail_out);) {
                if (pass >= passes.size())
                    return false; // too much image data
                if (atFilter) {
                    if (uchar(*p) > 4)
                        return false;
                    atFilter = false;
                    rowLeft = passes.at(pass).first - 1;
                    ++p;
                } else {
                    const qint64 n
                        = std::min<qint64>(rowLeft, out + (sizeof out - stream.avail_out) - p);
                    p += n;
                    rowLeft -= n;
                }
                if (!atFilter && rowLeft == 0) {
                    atFilter = true;
                    if (--rowsLeft == 0) {
                        ++pass;
                        rowsLeft = pass < passes.size() ? passes.at(pass).second : 0;
                    }
                }
            }
        }
        return true;
    };
    for (bool first = true; at + 12 <= size && !ended; first = false) {
        const quint32 length = bigEndian(data + at);
        if (length > 0x7fffffffu || qint64(length) > size - at - 12)
            return false;
        const uchar *type = data + at + 4;
        for (int i = 0; i < 4; ++i) {
            if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z')))
                return false;
        }
        const uchar *body = type + 4;
        if (bigEndian(body + length) != quint32(crc32(0, type, uInt(length + 4))))
            return false;
        const QByteArrayView name(reinterpret_cast<const char *>(type), 4);
        if (first != (name == "IHDR"))
            return false;
        if (name == "IHDR") {
            if (length != 13)
                return false;
            width = bigEndian(body);
            height = bigEndian(body + 4);
            depth = body[8];
            colour = body[9];
            interlace = body[12];
            const bool allowed
                = (colour == 0
                   && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16))
                || (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8))
                || ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
            if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu || !allowed
                || body[10] != 0 || body[11] != 0 || interlace > 1)
                return false;
            const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
            const auto rowBytes
                = [&](qint64 pixels) { return (pixels * channels * depth + 7) / 8 + 1; };
            if (interlace == 0) {
                passes.append({rowBytes(width), height});
            } else {
                static constexpr int steps[7][4]
                    = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
                for (const auto &[x, y, dx, dy] : steps) {
                    const qint64 columns = (qint64(width) - x + dx - 1) / dx;
                    const qint64 rows = (qint64(height) - y + dy - 1) / dy;
                    if (columns > 0 && rows > 0)
                        passes.append({rowBytes(columns), rows});
                }
            }
            rowsLeft = passes.first().second;
        } else if (name == "PLTE") {
            palette = true;
        } else if (name == "IDAT") {
            if (colour == 3 && !palette)
                return false;
            if (!takeRows(body, length))
                return false;
        } else if (name == "IEND") {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            return false; // a critical chunk this check does not know
        }
        at += 12 + qsizetype(length);
    }
    return ended && streamEnded && pass == passes.size();
}

// What kind of picture the bytes begin as; only these are read.
QByteArray pictureFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    return {};
}

QImage decode(const QByteArray &bytes)
{
    const QByteArray format = pictureFormat(bytes);
    if (format.isEmpty() || (format == "png" && !soundPng(bytes)))
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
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
    return QUrl(QStringLiteral("image://") + providerName + u'/'
                + QString::fromLatin1(QUrl::toPercentEncoding(m_source.toString())));
}

void WebPicture::setRequestDeadline(std::chrono::milliseconds deadline)
{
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
