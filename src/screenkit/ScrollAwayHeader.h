#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;
class QWheelEvent;

// The controls a screen stands above its list, which scroll away with the list where the window
// is too short for both (the screen says when): a wheel over the list or over the controls first
// moves the controls out through the top edge, then scrolls the list; back up, the list reaches
// its top before the controls come back. A list scrolled by other means (keys, its scroll bar)
// takes them out at once; a control that gets the focus comes back into view. A bar floating
// over the lower edge never covers them: they stand away at least so far that they end above it.
// They move as a whole, laid out at their whole height, and once wholly out they stay out at any
// width. Where both fit, the controls stand where they are and the wheel scrolls only the list.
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
    // Where the top edge of a bar floating over the list stands, from the header's top edge
    // (none while no bar is out).
    void setFloatingBarTop(std::optional<int> top);
    // How much of the controls' height has scrolled away (0 … their whole height).
    int away() const;
    void setAway(int away);
    // The controls' whole height at `width`.
    int contentHeight(int width) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int reach() const;
    int awayAt(int width) const;
    // How far the controls stand away at least, so that they end above the floating bar.
    int leastAwayAt(int width) const;
    int leastAway() const;
    bool scrolledPastTop() const;
    void relayout();
    // Moves the controls by the wheel's turn where that is theirs to take.
    bool takeWheel(const QWheelEvent *event);
    void showFocused(QWidget *focused);

    QWidget *m_content;
    QPointer<QAbstractScrollArea> m_list;
    int m_away = 0;
    bool m_out = false; // wholly out, at whatever height the width gives the controls
    std::optional<int> m_barTop;
    bool m_scrollsAway = false;
};
