#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The picture of a stream where it is drawn: the large one on a screen of its own, and in
// a list the large one on dense screens (240 dpi and up), the tiny one below, following the
// density as it changes.
class StreamIcon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stream READ stream WRITE setStream NOTIFY changed FINAL)
    // False for none at all (a slot that is no talk).
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY changed FINAL)
    Q_PROPERTY(QUrl large READ large NOTIFY changed FINAL)
    Q_PROPERTY(QUrl listSource READ listSource NOTIFY changed FINAL)

public:
    explicit StreamIcon(QObject *parent = nullptr);

    QString stream() const { return m_stream; }
    void setStream(const QString &stream);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QUrl large() const;
    QUrl listSource() const;

Q_SIGNALS:
    void changed();

private:
    QString m_stream;
    bool m_shown = true;
};
