/*
 * Works out the picture addresses afresh at each read from the stream, the shown flag and the
 * density, so one signal serves them all.
 */
#include "StreamIcon.h"

#include "ScreenDensity.h"
#include "StreamImages.h"

StreamIcon::StreamIcon(QObject *parent) : QObject(parent)
{
    // large does not depend on the density, but is read again too, as it shares the signal.
    connect(ScreenDensity::notifier(), &ScreenDensity::changed, this, &StreamIcon::changed);
}

void StreamIcon::setStream(const QString &stream)
{
    if (m_stream == stream)
        return;
    m_stream = stream;
    Q_EMIT changed();
}

void StreamIcon::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT changed();
}

QUrl StreamIcon::large() const
{
    return m_shown ? StreamImages::of(m_stream).large : QUrl();
}

QUrl StreamIcon::listSource() const
{
    if (!m_shown)
        return {};
    const StreamImages images = StreamImages::of(m_stream);
    return ScreenDensity::current() >= 240 ? images.large : images.tiny;
}
