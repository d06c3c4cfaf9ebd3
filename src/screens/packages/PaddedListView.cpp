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
    m_bottomPadding = padding;
    updateGeometries();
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
