#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// An icon packaged with the app, drawn whole within the item, its proportions kept, from
// the one decoded copy that every item showing it shares (DecodedImages). In a list of
// rows each row's Image decoded its own copy: Qt's image cache, which would share them,
// arms a timer that wakes the app at rest.
class PackagedIcon : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged FINAL)
    // The largest the picture is decoded at; a larger picture is made smaller to fit.
    Q_PROPERTY(QSize sourceSize READ sourceSize WRITE setSourceSize NOTIFY sourceChanged FINAL)
    // Drawn in this colour, its shape kept; as drawn in the file while transparent.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY sourceChanged FINAL)
    // Whether it has a picture to draw.
    Q_PROPERTY(bool ready READ ready NOTIFY sourceChanged FINAL)

public:
    explicit PackagedIcon(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QSize sourceSize() const { return m_sourceSize; }
    void setSourceSize(const QSize &size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool ready() const { return !m_image.isNull(); }
    // The decoded picture it draws (shared).
    QImage image() const { return m_image; }

Q_SIGNALS:
    void sourceChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    template <typename Value> void change(Value &field, const Value &value);
    void load();

    QUrl m_source;
    QSize m_sourceSize;
    QColor m_color = Qt::transparent;
    QImage m_image;
    bool m_newImage = false;
};
