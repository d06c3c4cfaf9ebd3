#pragma once

#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QWheelEvent;

// The controls a screen stands above its list, which scroll away with the list where the window
// is too short for both (the screen says when): a wheel over the list or over the controls first
// moves the controls out through the top edge, then scrolls the list; back up, the list reaches
// its top before the controls come back. A list scrolled by other means (keys, its scroll bar)
// takes them out at once; a control that gets the focus comes back into view. Where both fit,
// the controls stand where they are and the wheel scrolls only the list.
class ScrollAwayHeader : public QWidget {
    Q_OBJECT
public:
    explicit ScrollAwayHeader(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // The list it scrolls with.
    void follow(QAbstractScrollArea *list);
    // Whether the controls may scroll away; when not, they come back at once.
    void setScrollsAway(bool scrollsAway);
    bool scrollsAway() const { return m_scrollsAway; }
    // How much of the controls' height has scrolled away (0 … their whole height).
    int away() const { return m_away; }
    void setAway(int away);
    // The controls' whole height at `width`.
    int contentHeight(int width) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int reach() const;
    // Moves the controls by the wheel's turn where that is theirs to take.
    bool takeWheel(const QWheelEvent *event);
    void showFocused(QWidget *focused);

    QWidget *m_content;
    QPointer<QAbstractScrollArea> m_list;
    int m_away = 0;
    bool m_scrollsAway = false;
};
