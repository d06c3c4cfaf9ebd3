#include "DoubleClickGuard.h"

#include <QCoreApplication>
#include <QMouseEvent>

DoubleClickGuard::DoubleClickGuard(QWidget *owner) : QObject(owner), m_owner(owner) {}

void DoubleClickGuard::arm()
{
    if (m_armed)
        return;
    m_armed = true;
    // Only while armed: every event passes here until the next click.
    QCoreApplication::instance()->installEventFilter(this);
}

void DoubleClickGuard::disarm()
{
    m_armed = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

bool DoubleClickGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The window sees every press first; one that makes no double click starts a new click.
        if (watched->isWindowType() && !(static_cast<QMouseEvent *>(event)->flags() & Qt::MouseEventCreatedDoubleClick))
            disarm();
        break;
    case QEvent::MouseButtonDblClick:
        if (auto *widget = qobject_cast<QWidget *>(watched)) {
            disarm();
            // Its release finds nothing pressed there, so nothing is clicked either.
            return m_owner && widget != m_owner && !m_owner->isAncestorOf(widget);
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}
