#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

#include <functional>

// A left double click at `point` of `window` as a person makes one: the first click, then, while
// the window does what that click asked (`between` runs the event loop until it has), the second
// press within the double-click time. QTest::mouseDClick sends all four events at once, before
// anything the first click changed is laid out.
inline void pausedDoubleClick(QWindow *window, QPoint point, const std::function<void()> &between)
{
    QTest::mouseMove(window, point);
    const QPointF global = window->mapToGlobal(QPointF(point));
    const int start = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
    const auto send = [&](QEvent::Type type, Qt::MouseButtons held, int at) {
        qt_handleMouseEvent(window, point, global, held, Qt::LeftButton, type, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    };
    // The event timestamps, not the clock, make the double click: `between` may take its time.
    send(QEvent::MouseButtonPress, Qt::LeftButton, start);
    send(QEvent::MouseButtonRelease, Qt::NoButton, start + 40);
    between();
    send(QEvent::MouseButtonPress, Qt::LeftButton, start + 150);
    send(QEvent::MouseButtonRelease, Qt::NoButton, start + 190);
    // Later clicks of QTest make no double click with these.
    QTest::lastMouseTimestamp = start + 190 + QTest::mouseDoubleClickInterval;
}
