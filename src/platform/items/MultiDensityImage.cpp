/*
 * Keeps one URL per density in a sorted map and picks from it for the current screen; a density
 * change emits sourceChanged, so that bindings read source again.
 */
#include "MultiDensityImage.h"

#include "ScreenDensity.h"

MultiDensityImage::MultiDensityImage(QObject *parent) : QObject(parent)
{
    connect(ScreenDensity::notifier(), &ScreenDensity::changed, this,
            &MultiDensityImage::sourceChanged);
}

MultiDensityImage::MultiDensityImage(const QString &pattern, const QList<int> &sizes,
                                     QObject *parent)
    : MultiDensityImage(parent)
{
    auto url = [&](int size) { return QUrl(pattern.arg(size)); };
    for (int size : sizes) {
        if (size <= 24)
            m_sources.insert(160, url(size));
        else if (size <= 48)
            m_sources.insert(240, url(size)), m_sources.insert(320, url(size));
        else
            m_sources.insert(480, url(size));
    }
}

QUrl MultiDensityImage::source() const
{
    return sourceFor(ScreenDensity::current());
}

QUrl MultiDensityImage::sourceFor(int density) const
{
    if (m_sources.isEmpty())
        return {};
    // The first key at or above density: with 160, 240, 320 and 480 held, 200 takes 240, while 640
    // runs past the end and takes 480.
    const auto it = m_sources.lowerBound(density);
    return it != m_sources.cend() ? it.value() : m_sources.last();
}

void MultiDensityImage::setSource(int density, const QUrl &url)
{
    // A missing density reads as an empty URL, so an empty one set there adds no key.
    if (m_sources.value(density) == url)
        return;
    m_sources.insert(density, url);
    Q_EMIT sourceChanged();
}
