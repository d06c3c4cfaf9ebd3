#include "PaddedListView.h"

#include "design/FocusRing.h"

#include <QScrollBar>

PaddedListView::PaddedListView(QWidget *parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    // The screen's background shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    FocusRing::followView(this);
}

void PaddedListView::setBottomPadding(int padding)
{
    if (padding == m_bottomPadding)
        return;
    QScrollBar *bar = verticalScrollBar();
    // A bar that grew or shrank over a list at its end: the last row stays clear of it.
    const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
    m_bottomPadding = padding;
    updateGeometries();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void PaddedListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    // The list lays every row out again for any edit, in batches: the first batch's shorter
    // range pulls the position back for good. A row edited at its height (a tick) only needs
    // painting.
    if (viewMode() == ListMode && !isWrapping() && topLeft.isValid() && topLeft.parent() == rootIndex()
        && keepsHeights(topLeft.row(), bottomRight.row())) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

bool PaddedListView::keepsHeights(int first, int last) const
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        const QRect laid = rectForIndex(index);
        if (!laid.isValid() || sizeHintForIndex(index).height() != laid.height())
            return false;
    }
    return true;
}

void PaddedListView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int value = bar->value();
    QListView::updateGeometries();
    const auto showBar = [this](Qt::ScrollBarPolicy policy) {
        if (verticalScrollBarPolicy() != policy)
            setVerticalScrollBarPolicy(policy);
    };
    if (m_bottomPadding <= 0 || model() == nullptr || model()->rowCount(rootIndex()) == 0) {
        showBar(Qt::ScrollBarAsNeeded);
        return;
    }
    const int content = contentsSize().height();
    const int range = std::max(0, content + m_bottomPadding - viewport()->height());
    // The view's own range leaves the padding out: asked whether to show the bar, it and the
    // padded range would answer in turn, each answer laying the view out again. The padded
    // range alone says.
    showBar(range > 0 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    bar->setRange(0, range);
    bar->setPageStep(viewport()->height());
    // A list grown taller at its end was pulled back from the padding by that range: it stays
    // at its end.
    if (bar->value() < value)
        bar->setValue(std::min(value, bar->maximum()));
}
