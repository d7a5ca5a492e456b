/*
 * Draws one shared decoded picture, centred and in proportion, as a scene graph image node.
 * Property changes end in load, which fetches the picture, marks it new and asks for a repaint;
 * updatePaintNode then makes a texture only when that mark is set, so a resize reuses the one it
 * has.
 */
#include "PackagedIcon.h"

#include "DecodedImages.h"

#include <QQuickWindow>
#include <QSGImageNode>

PackagedIcon::PackagedIcon(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::smoothChanged, this, &QQuickItem::update);
}

// A property that decides the picture: once the item is made, the picture is looked up again.
template <typename Value> void PackagedIcon::change(Value &field, const Value &value)
{
    if (field == value)
        return;
    field = value;
    // Before completion nothing is decoded, so setting source, size and colour together costs one
    // lookup, in componentComplete.
    if (isComponentComplete())
        load();
    else
        Q_EMIT sourceChanged();
}

void PackagedIcon::setSource(const QUrl &source)
{
    change(m_source, source);
}

void PackagedIcon::setSourceSize(const QSize &size)
{
    change(m_sourceSize, size);
}

void PackagedIcon::setColor(const QColor &color)
{
    change(m_color, color);
}

void PackagedIcon::componentComplete()
{
    QQuickItem::componentComplete();
    load();
}

void PackagedIcon::load()
{
    const QImage image
        = m_source.isEmpty() ? QImage() : DecodedImages::of(m_source, m_sourceSize, m_color);
    // Copies of one kept image share a cache key, so an equal key means the same pixels and the
    // texture can stay.
    if (image.cacheKey() != m_image.cacheKey() || image.isNull() != m_image.isNull()) {
        m_image = image;
        m_newImage = true;
        setImplicitSize(image.width(), image.height());
        update();
    }
    Q_EMIT sourceChanged();
}

void PackagedIcon::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QSGNode *PackagedIcon::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // The node frees its texture when it is given another or deleted.
        node->setOwnsTexture(true);
        // A new node has no texture, even when the picture is unchanged, as after the item had no
        // width for a while.
        m_newImage = true;
    }
    if (m_newImage) {
        // Small pictures share the scene's atlas, so that rows of icons draw together.
        node->setTexture(
            window()->createTextureFromImage(m_image, QQuickWindow::TextureCanUseAtlas));
        m_newImage = false;
    }
    node->setFiltering(smooth() ? QSGTexture::Linear : QSGTexture::Nearest);
    // A 48 by 48 picture in a 100 by 40 item is drawn 40 by 40, starting at x 30.
    const QSizeF fit = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    node->setRect(QRectF(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit));
    return node;
}
