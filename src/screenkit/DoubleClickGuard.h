#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A double click belongs to the widget its first press went to. When that first click brings
// another control under the pointer (an inspector taking a list's place or narrowing it, a bar
// sliding in), the second press must not reach it: a double click aimed at a row would press
// whatever button came there. Armed by its owner on a press, the guard drops a double click that
// reaches a widget outside the owner, until the next press that starts a click of its own.
class DoubleClickGuard : public QObject {
public:
    explicit DoubleClickGuard(QWidget *owner);

    // Called on a press of the owner's.
    void arm();
    bool isArmed() const { return m_armed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void disarm();

    QPointer<QWidget> m_owner;
    bool m_armed = false;
};
