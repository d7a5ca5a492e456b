#include "DecodedImages.h"

#include <QImageReader>
#include <QQmlFile>

#include <array>

namespace {

struct Decoded
{
    QUrl url;
    QSize largest;
    QImage image;
};

struct Store
{
    std::array<Decoded, DecodedImages::Kept> entries;
    int count = 0;
    // Once all are taken, the next one read takes the place of the oldest.
    int next = 0;
};

Store &store()
{
    static Store images;
    return images;
}

QImage decode(const QUrl &url, const QSize &largest)
{
    QImageReader reader(QQmlFile::urlToLocalFileOrQrc(url));
    const QSize size = reader.size();
    // Made smaller to fit, never larger, as Qt Quick's own images are.
    if (largest.width() > 0 && largest.height() > 0 && size.isValid()
        && (size.width() > largest.width() || size.height() > largest.height()))
        reader.setScaledSize(size.scaled(largest, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

QImage DecodedImages::of(const QUrl &url, const QSize &largest)
{
    Store &images = store();
    for (int i = 0; i < images.count; ++i) {
        if (images.entries[i].url == url && images.entries[i].largest == largest)
            return images.entries[i].image;
    }
    const QImage image = decode(url, largest);
    if (image.isNull())
        return image;
    images.entries[images.next] = {url, largest, image};
    images.next = (images.next + 1) % Kept;
    images.count = qMin(images.count + 1, int(Kept));
    return image;
}

int DecodedImages::keptCount()
{
    return store().count;
}
