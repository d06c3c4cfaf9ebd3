#include "WrappingListView.h"

#include <QResizeEvent>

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

void WrappingListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Once per turn of the event loop however many resizes come, and also when this one came
    // while the rows were laid out.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}
