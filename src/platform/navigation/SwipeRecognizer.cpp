#include "SwipeRecognizer.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QTouchEvent>
#include <QWindow>

#include <cmath>

namespace {
constexpr qreal MinimumDistance = 60; // device-independent pixels
constexpr qint64 MaximumDuration = 800;
} // namespace

SwipeRecognizer::SwipeRecognizer(QObject *parent) : QObject(parent) {}

int SwipeRecognizer::classify(QPointF delta, qint64 milliseconds)
{
    const qreal dx = std::abs(delta.x()), dy = std::abs(delta.y());
    if (milliseconds > MaximumDuration || std::max(dx, dy) < MinimumDistance)
        return NoSwipe;
    if (dx >= 2 * dy)
        return delta.x() > 0 ? 1 : -1;
    if (dy >= 2 * dx)
        return 0;
    return NoSwipe;
}

bool SwipeRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    // Items see the same events again after their window; strokes are read once, there.
    if (!qobject_cast<QWindow *>(watched))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->source() == Qt::MouseEventNotSynthesized)
            begin(static_cast<QMouseEvent *>(event)->position());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->source() == Qt::MouseEventNotSynthesized
            && end(static_cast<QMouseEvent *>(event)->position()))
            cancelTaps(static_cast<QPointerEvent *>(event));
        break;
    case QEvent::TouchBegin: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->pointCount() == 1)
            begin(touch->point(0).position());
        break;
    }
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        if (touch->pointCount() == 1 && end(touch->point(0).position()))
            cancelTaps(touch);
        break;
    }
    default:
        break;
    }
    return false;
}

void SwipeRecognizer::begin(QPointF at)
{
    m_tracking = true;
    m_start = at;
    m_clock.start();
}

bool SwipeRecognizer::end(QPointF at)
{
    if (!m_tracking)
        return false;
    m_tracking = false;
    const int offset = classify(at - m_start, m_clock.elapsed());
    if (offset == NoSwipe || (m_accepting && !m_accepting()))
        return false;
    Q_EMIT swipe(offset);
    return true;
}

void SwipeRecognizer::cancelTaps(QPointerEvent *event)
{
    // The button or row that took the press would take the release as a tap, on the tab
    // just left or, with no tab to go to, on the one still shown. Losing its grab first
    // cancels the press; a list that took the stroke over to scroll keeps it.
    for (const QEventPoint &point : event->points()) {
        auto *grabber = qobject_cast<QQuickItem *>(event->exclusiveGrabber(point));
        if (grabber && !grabber->inherits("QQuickFlickable"))
            event->setExclusiveGrabber(point, nullptr);
    }
}
