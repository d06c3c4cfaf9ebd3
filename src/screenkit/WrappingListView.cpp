#include "WrappingListView.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

#include <limits>

WrappingListView::WrappingListView(QWidget *parent) : QListView(parent)
{
    setUniformItemSizes(false);
    setResizeMode(QListView::Adjust);
}

QRect WrappingListView::visualRect(const QModelIndex &index) const
{
    QRect rect = QListView::visualRect(index);
    if (rect.height() >= std::numeric_limits<qint16>::max()) {
        if (QAbstractItemDelegate *delegate = itemDelegateForIndex(index)) {
            QStyleOptionViewItem option;
            initViewItemOption(&option);
            rect.setHeight(delegate->sizeHint(option, index).height());
        }
    }
    return rect;
}

void WrappingListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect area = viewport()->rect();
    const QRect rect = visualRect(index);
    if (hint != EnsureVisible || !index.isValid() || rect.height() <= area.height()) {
        QListView::scrollTo(index, hint);
        return;
    }
    // QListView would bring its top into view, a jump of thousands of lines from where the user
    // clicked. A part already in view stays; one out of view comes in from the side it lies on.
    QScrollBar *bar = verticalScrollBar();
    if (rect.bottom() < area.top())
        bar->setValue(bar->value() + rect.bottom() - area.bottom());
    else if (rect.top() > area.bottom())
        bar->setValue(bar->value() + rect.top() - area.top());
}

void WrappingListView::keyPressEvent(QKeyEvent *event)
{
    const bool page = event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (page && event->modifiers() == Qt::NoModifier && turnPageOfCurrentRow(event->key() == Qt::Key_PageUp)) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool WrappingListView::turnPageOfCurrentRow(bool up)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    const QRect area = viewport()->rect();
    const QRect rect = visualRect(current);
    if (rect.height() <= area.height() || !rect.intersects(area))
        return false;
    // A whole page even where the row ends sooner: an output comes in parts, one row each, that
    // read as one text, so a page stopped at a part's edge would be short by an edge nobody sees.
    QScrollBar *bar = verticalScrollBar();
    const int to = std::clamp(bar->value() + (up ? -bar->pageStep() : bar->pageStep()), bar->minimum(), bar->maximum());
    if (to == bar->value())
        return false;
    bar->setValue(to);
    // The row in the middle of the page becomes current, so the next key turns the page from
    // there; what the user selected stays selected.
    const QModelIndex middle = indexAt(area.center());
    if (middle.isValid() && middle != current)
        selectionModel()->setCurrentIndex(middle, QItemSelectionModel::NoUpdate);
    return true;
}

void WrappingListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Once per turn of the event loop however many resizes come, and also when this one came
    // while the rows were laid out.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}
