#include "DecodedImages.h"

#include <QImageReader>
#include <QPainter>
#include <QQmlFile>

#include <array>

namespace {

struct Decoded
{
    QUrl url;
    QSize largest;
    QRgb colour;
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

QImage decode(const QUrl &url, const QSize &largest, const QColor &colour)
{
    QImageReader reader(QQmlFile::urlToLocalFileOrQrc(url));
    const QSize size = reader.size();
    // Made smaller to fit, never larger, as Qt Quick's own images are.
    if (largest.width() > 0 && largest.height() > 0 && size.isValid()
        && (size.width() > largest.width() || size.height() > largest.height()))
        reader.setScaledSize(size.scaled(largest, Qt::KeepAspectRatio));
    QImage image = reader.read();
    // An icon in the colour of its place, its shape kept, as Qt Quick's icons are tinted.
    if (!image.isNull() && colour.isValid() && colour.alpha() > 0) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    return image;
}

} // namespace

QImage DecodedImages::of(const QUrl &url, const QSize &largest, const QColor &colour)
{
    // Every transparent colour is no colour, and so is none at all.
    const QRgb rgba = colour.isValid() && colour.alpha() > 0 ? colour.rgba() : 0;
    Store &images = store();
    for (int i = 0; i < images.count; ++i) {
        const Decoded &kept = images.entries[i];
        if (kept.url == url && kept.largest == largest && kept.colour == rgba)
            return kept.image;
    }
    const QImage image = decode(url, largest, colour);
    if (image.isNull())
        return image;
    images.entries[images.next] = {url, largest, rgba, image};
    images.next = (images.next + 1) % Kept;
    images.count = qMin(images.count + 1, int(Kept));
    return image;
}

int DecodedImages::keptCount()
{
    return store().count;
}
