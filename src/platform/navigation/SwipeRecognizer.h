#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

class QPointerEvent;

#include <functional>

// Recognises swipes anywhere in the app's windows, without taking the events from the
// items under the finger (lists still scroll, buttons still click); a stroke that is a
// swipe is no tap on what it started on.
class SwipeRecognizer : public QObject
{
    Q_OBJECT

public:
    explicit SwipeRecognizer(QObject *parent = nullptr);

    // The offset of a stroke: 1 to the right, -1 to the left, 0 for a vertical one, or
    // NoSwipe for a stroke too short, too slow or too slanted to be one.
    static constexpr int NoSwipe = 2;
    static int classify(QPointF delta, qint64 milliseconds);

    // Asked at the end of each stroke; a stroke made while it says no is no swipe.
    void setAccepting(std::function<bool()> accepting) { m_accepting = std::move(accepting); }

Q_SIGNALS:
    // offsetX: 1 for a swipe to the right, -1 to the left, 0 for a vertical swipe.
    void swipe(int offsetX);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void begin(QPointF at);
    // True when the stroke was a swipe.
    bool end(QPointF at);
    void cancelTaps(QPointerEvent *event);

    bool m_tracking = false;
    QPointF m_start;
    QElapsedTimer m_clock;
    std::function<bool()> m_accepting;
};
