#include "WebPicture.h"

#include "NetworkAccess.h"
#include "View.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QImageReader>
#include <QLoggingCategory>
#include <QMutex>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QScopeGuard>
#include <QSet>
#include <QThreadPool>

#include <zlib.h>

#include <atomic>
#include <limits>
#include <mutex>

namespace {

constexpr std::chrono::milliseconds defaultDeadline{30000};
std::chrono::milliseconds s_deadline = defaultDeadline;
// Read by the decoding threads; set by tests only while nothing is decoded.
std::atomic<qint64> s_maximumPixels = WebPicture::maximumPixels;
qint64 s_screenBytes = WebPicture::screenBytes;
// A fetch is started only with at least this much of its screen's budget left.
constexpr qint64 smallestShare = 256 * 1024;
// A spent budget fills up again over this long, so a screen left open all day still shows
// the pictures of new tweets, while a server of endless pictures gets little from it.
constexpr qint64 refillMilliseconds = 30 * 60 * 1000;
qint64 s_refillMilliseconds = refillMilliseconds;

// The addresses that could not be had, for the run (the oldest go past a bound); only the
// user-interface thread reads them.
class Failures
{
public:
    static Failures &instance()
    {
        static Failures failures;
        return failures;
    }
    bool contains(const QString &address) const { return m_addresses.contains(address); }
    void insert(const QString &address)
    {
        if (m_addresses.contains(address))
            return;
        m_addresses.insert(address);
        m_order.append(address);
        if (m_order.size() > maximumCount)
            m_addresses.remove(m_order.takeFirst());
    }
    void clear()
    {
        m_addresses.clear();
        m_order.clear();
    }

private:
    static constexpr qsizetype maximumCount = 4096;
    QSet<QString> m_addresses;
    QStringList m_order;
};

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
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_pictures.clear();
        m_order.clear();
        m_bytes = 0;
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

// The width and height a file says it has, read from its header alone; invalid when the
// header cannot be read. A PNG's header is read here rather than by Qt's reader, which
// leaves a broken file's errors to libpng, and libpng prints them.
QSize claimedSize(const QByteArray &bytes, const QByteArray &format, QImageReader &reader)
{
    if (format != "png")
        return reader.size();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < 33 || QByteArrayView(bytes).sliced(12, 4) != "IHDR")
        return {};
    const quint32 width = bigEndian(data + 16);
    const quint32 height = bigEndian(data + 20);
    if (width > 0x7fffffffu || height > 0x7fffffffu)
        return {};
    return QSize(int(width), int(height));
}

QImage decode(const QByteArray &bytes)
{
    const QByteArray format = pictureFormat(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // A small file may claim a vast picture: judged by its header, before a pixel is read.
    const QSize size = claimedSize(bytes, format, reader);
    if (!size.isValid() || size.isEmpty()
        || qint64(size.width()) * size.height() > s_maximumPixels.load())
        return {};
    if (format == "png" && !soundPng(bytes))
        return {};
    // A large picture is read at a size a phone shows.
    if (size.width() > WebPicture::maximumSide || size.height() > WebPicture::maximumSide)
        reader.setScaledSize(
            size.scaled(WebPicture::maximumSide, WebPicture::maximumSide, Qt::KeepAspectRatio));
    return reader.read();
}

// The screen a picture is shown on: the nearest screen among the objects whose files made it.
View *screenOf(const QObject *picture)
{
    for (QQmlContext *context = qmlContext(picture); context; context = context->parentContext()) {
        if (auto *view = qobject_cast<View *>(context->contextObject()))
            return view;
    }
    return nullptr;
}

} // namespace

// The fetches of one screen (or of one picture shown on none): one per address, however
// many pictures want it, each kept on its way while the screen lasts, so a row made again
// finds its picture coming rather than asks again. A screen's fetches share its budget of
// bytes: each reserves what it may take as it starts and gives back what it did not use,
// and what is spent comes back slowly.
class WebPicture::Fetches : public QObject
{
public:
    Fetches(QObject *owner, qint64 budget)
        : QObject(owner), m_budget(budget), m_left(budget), m_refill(s_refillMilliseconds)
    {
        m_sinceRefill.start();
    }
    ~Fetches() override { giveUpAll(); }

    static Fetches *of(View *screen)
    {
        for (QObject *child : screen->children()) {
            if (auto *found = dynamic_cast<Fetches *>(child))
                return found;
        }
        return new Fetches(screen, s_screenBytes);
    }

    void want(const QString &address, WebPicture *picture)
    {
        if (m_cut.contains(address)) {
            picture->setStatus(Error);
            return;
        }
        if (const auto known = m_fetches.find(address); known != m_fetches.end()) {
            known->waiting.append(picture);
            return;
        }
        m_fetches[address].waiting.append(picture);
        m_queue.append(address);
        startWaiting();
    }

    void giveUpAll()
    {
        for (Fetch &fetch : m_fetches)
            fetch.ticket.giveUp();
        m_fetches.clear();
        m_queue.clear();
        m_inFlight = 0;
        // What they may have read counts as spent.
        m_reserved = 0;
    }

private:
    struct Fetch
    {
        QList<QPointer<WebPicture>> waiting;
        NetworkAccess::Ticket ticket;
        qint64 reserved = 0;
    };

    void startWaiting()
    {
        refill();
        while (!m_queue.isEmpty() && m_left >= std::min(smallestShare, maximumBytes))
            start(m_queue.takeFirst());
        // Nothing on its way will give any of the budget back.
        if (m_inFlight == 0) {
            for (const QString &address : std::exchange(m_queue, {}))
                finish(address, false);
        }
    }

    void start(const QString &address)
    {
        Fetch &fetch = m_fetches[address];
        fetch.reserved = std::min(maximumBytes, m_left);
        m_left -= fetch.reserved;
        m_reserved += fetch.reserved;
        ++m_inFlight;
        NetworkAccess::Limits limits;
        limits.maxBodySize = fetch.reserved;
        limits.idle = s_deadline;
        limits.deadline = s_deadline;
        fetch.ticket = NetworkAccess::get(
            QUrl(address), limits, this,
            [this, address](const NetworkAccess::Outcome &outcome) { fetched(address, outcome); });
    }

    void fetched(const QString &address, const NetworkAccess::Outcome &outcome)
    {
        Fetch &fetch = m_fetches[address];
        fetch.ticket = {};
        --m_inFlight;
        // What a failed request read is not told; all it may have read counts, unless it
        // read no body at all.
        using Failure = NetworkAccess::Failure;
        const Failure failure = outcome.failure;
        const qint64 spent = failure == Failure::None ? outcome.body.size()
            : failure == Failure::Unreachable || failure == Failure::HttpError
                || failure == Failure::Announced
            ? 0
            : fetch.reserved;
        m_left += fetch.reserved - spent;
        m_reserved -= fetch.reserved;
        if (failure != Failure::None) {
            // Too large for what the screen had left is no fault of the address: another
            // screen may have it, this one does not ask again.
            const bool cutByBudget = (failure == Failure::TooLarge || failure == Failure::Announced)
                && fetch.reserved < maximumBytes;
            if (cutByBudget)
                m_cut.insert(address);
            else
                Failures::instance().insert(address);
            finish(address, false);
            startWaiting();
            return;
        }
        startWaiting();
        static std::once_flag quiet;
        std::call_once(quiet,
                       [] { s_otherFilter = QLoggingCategory::installFilter(quietImageReaders); });
        QPointer<Fetches> self = this;
        QThreadPool::globalInstance()->start([bytes = outcome.body, address, self]() mutable {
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
                    if (!decoded)
                        Failures::instance().insert(address);
                    if (self)
                        self->finish(address, decoded);
                },
                Qt::QueuedConnection);
        });
    }

    void finish(const QString &address, bool ready)
    {
        const auto found = m_fetches.find(address);
        if (found == m_fetches.end())
            return;
        const QList<QPointer<WebPicture>> waiting = std::move(found->waiting);
        m_fetches.erase(found);
        for (const QPointer<WebPicture> &picture : waiting) {
            if (picture && picture->m_source.toString() == address && picture->m_status == Loading)
                picture->setStatus(ready ? Ready : Error);
        }
    }

    void refill()
    {
        // What is reserved is counted out of the budget until it is given back.
        const qint64 room = m_budget - m_reserved - m_left;
        const double back = double(m_budget) * double(m_sinceRefill.elapsed()) / double(m_refill);
        if (room <= 0 || back < 1) {
            if (room <= 0)
                m_sinceRefill.start();
            return;
        }
        m_sinceRefill.start();
        m_left += back >= double(room) ? room : qint64(back);
    }

    QHash<QString, Fetch> m_fetches;
    // Addresses waiting for their share of the budget, in the order they were asked for.
    QStringList m_queue;
    // Addresses cut short by what was left of the budget.
    QSet<QString> m_cut;
    const qint64 m_budget;
    qint64 m_left;
    qint64 m_reserved = 0;
    const qint64 m_refill;
    QElapsedTimer m_sinceRefill;
    int m_inFlight = 0;
};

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

void WebPicture::setMaximumPixels(qint64 pixels)
{
    s_maximumPixels = pixels > 0 ? pixels : maximumPixels;
}

void WebPicture::setScreenBytes(qint64 bytes)
{
    s_screenBytes = bytes > 0 ? bytes : screenBytes;
}

void WebPicture::setScreenRefill(std::chrono::milliseconds time)
{
    s_refillMilliseconds = time.count() > 0 ? time.count() : refillMilliseconds;
}

void WebPicture::forgetAll()
{
    Failures::instance().clear();
    PictureStore::instance().clear();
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
    const QString address = m_source.toString();
    if (PictureStore::instance().contains(address)) {
        setStatus(Ready);
        return;
    }
    if (Failures::instance().contains(address)) {
        setStatus(Error);
        return;
    }
    setStatus(Loading);
    Fetches *fetches = nullptr;
    if (View *screen = screenOf(this)) {
        fetches = Fetches::of(screen);
    } else {
        if (!m_own)
            m_own = new Fetches(this, std::numeric_limits<qint64>::max());
        fetches = m_own;
    }
    fetches->want(address, this);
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
    // A picture of no screen given up on, or no longer shown, has its connection closed now.
    if (m_own)
        m_own->giveUpAll();
}
