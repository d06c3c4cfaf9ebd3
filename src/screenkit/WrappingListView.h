#pragma once

#include <QListView>

// A list whose rows wrap their text at its width, so that a row's height follows the width (the
// console transcript, the application's journal). Rows differ in height, and the list lays
// them out again whenever its viewport's width changes: a list that flows top to bottom does
// so by itself only when its height changes, and never while it lays its rows out, which is
// when its own scroll bar comes or goes. A new width alone would leave every row below a wrapped
// one where the old heights put it, drawn over its neighbours. The delegate keeps its heights
// for one width, so only a change of width measures the rows again.
//
// A row may be taller than QListView can say: it keeps each row's height in 16 bits, so a row
// of more than 32,767 pixels (an output of thousands of lines) would be painted, hit by the
// mouse and scrolled to as if it ended there, though it is laid out whole. Such a row's rect
// takes its height from its delegate.
//
// A row taller than the viewport is read by scrolling through it, as a page of text: making it
// current (a click on one of its lines, a key) leaves the part in view where it stands, and the
// page keys turn whole pages from there, on into the rows beyond its edges.
class WrappingListView : public QListView {
    Q_OBJECT
public:
    explicit WrappingListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool turnPageOfCurrentRow(bool up);
};
