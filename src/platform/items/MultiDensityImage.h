#pragma once

#include <QMap>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// One picture at several pixel sizes; source is the one that suits the screen's density
// class (the smallest made for that density or above, else the largest there is).
class MultiDensityImage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source160dpi READ source160dpi WRITE setSource160dpi NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QUrl source240dpi READ source240dpi WRITE setSource240dpi NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QUrl source320dpi READ source320dpi WRITE setSource320dpi NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QUrl source480dpi READ source480dpi WRITE setSource480dpi NOTIFY sourceChanged FINAL)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged FINAL)

public:
    explicit MultiDensityImage(QObject *parent = nullptr);
    // The usual icon set: pattern holds %1 for the pixel size (24, 48, 64); 24 px serve
    // up to 160 dpi, 48 px up to 320 dpi, 64 px above when there is such a size.
    MultiDensityImage(const QString &pattern, const QList<int> &sizes, QObject *parent = nullptr);

    QUrl source160dpi() const { return m_sources.value(160); }
    void setSource160dpi(const QUrl &url) { setSource(160, url); }
    QUrl source240dpi() const { return m_sources.value(240); }
    void setSource240dpi(const QUrl &url) { setSource(240, url); }
    QUrl source320dpi() const { return m_sources.value(320); }
    void setSource320dpi(const QUrl &url) { setSource(320, url); }
    QUrl source480dpi() const { return m_sources.value(480); }
    void setSource480dpi(const QUrl &url) { setSource(480, url); }

    QUrl source() const;
    QUrl sourceFor(int density) const;

Q_SIGNALS:
    void sourceChanged();

private:
    void setSource(int density, const QUrl &url);
    QMap<int, QUrl> m_sources;
};
