#include "ScrollAwayHeader.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// Lays its one widget out at the full width and its whole height, as far above the top edge as
// has scrolled away at that width; the header is as tall as what is left of it.
class AwayLayout : public QLayout {
public:
    AwayLayout(QWidget *parent, std::function<int(int)> awayAt) : QLayout(parent), m_awayAt(std::move(awayAt))
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~AwayLayout() override { delete m_item; }

    void addItem(QLayoutItem *item) override
    {
        delete m_item;
        m_item = item;
    }
    int count() const override { return m_item ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? m_item : nullptr; }
    QLayoutItem *takeAt(int index) override { return index == 0 ? std::exchange(m_item, nullptr) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }

    int wholeHeight(int width) const
    {
        if (!m_item)
            return 0;
        return m_item->hasHeightForWidth() ? m_item->heightForWidth(width) : m_item->sizeHint().height();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(0, wholeHeight(width) - m_awayAt(width)); }
    QSize sizeHint() const override
    {
        const QSize hint = m_item ? m_item->sizeHint() : QSize();
        const QWidget *owner = parentWidget();
        return QSize(hint.width(), heightForWidth(owner && owner->width() > 0 ? owner->width() : hint.width()));
    }
    QSize minimumSize() const override { return QSize(m_item ? m_item->minimumSize().width() : 0, 0); }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_item)
            return;
        const QRect whole(rect.x(), rect.y() - m_awayAt(rect.width()), rect.width(), wholeHeight(rect.width()));
        // Moved, never squeezed: a layout item keeps its widget inside the parent's top edge by
        // taking what lies above it off the widget's height.
        if (QWidget *widget = m_item->widget())
            widget->setGeometry(whole);
        else
            m_item->setGeometry(whole);
    }

private:
    QLayoutItem *m_item = nullptr;
    std::function<int(int)> m_awayAt;
};

AwayLayout *awayLayout(const QWidget *header) { return static_cast<AwayLayout *>(header->layout()); }

} // namespace

ScrollAwayHeader::ScrollAwayHeader(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    // Its height follows the width: a fixed height would hold the height of the last width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *layout = new AwayLayout(this, [this](int width) { return awayAt(width); });
    layout->addWidget(content);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
}

void ScrollAwayHeader::follow(QAbstractScrollArea *list)
{
    m_list = list;
    list->viewport()->installEventFilter(this);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (scrolledPastTop())
            setAway(reach());
    });
}

bool ScrollAwayHeader::scrolledPastTop() const
{
    // The controls stand above the first row: a list scrolled past it has them out of view.
    return m_list && m_list->verticalScrollBar()->value() > m_list->verticalScrollBar()->minimum();
}

void ScrollAwayHeader::setScrollsAway(bool scrollsAway)
{
    if (scrollsAway == m_scrollsAway)
        return;
    m_scrollsAway = scrollsAway;
    m_away = leastAwayAt(width());
    m_out = scrollsAway && scrolledPastTop();
    relayout();
}

void ScrollAwayHeader::setFloatingBarTop(std::optional<int> top)
{
    if (top == m_barTop)
        return;
    m_barTop = top;
    // Moved up for a bar coming in, the controls stay there when it leaves: nothing moves under
    // a pointer that has just emptied the plan.
    if (m_scrollsAway && !m_out)
        m_away = std::max(m_away, leastAwayAt(width()));
    relayout();
}

int ScrollAwayHeader::away() const { return awayAt(width()); }

void ScrollAwayHeader::setAway(int away)
{
    away = std::clamp(away, std::min(leastAway(), reach()), reach());
    const bool out = away > 0 && away >= reach();
    if (away == m_away && out == m_out)
        return;
    m_away = away;
    m_out = out;
    relayout();
}

void ScrollAwayHeader::relayout()
{
    layout()->invalidate();
    updateGeometry();
}

int ScrollAwayHeader::awayAt(int width) const
{
    if (!m_scrollsAway)
        return 0;
    const int whole = contentHeight(width);
    // Wholly out stays wholly out at another width, where the controls may take more lines.
    if (m_out)
        return whole;
    return std::clamp(m_away, std::min(leastAwayAt(width), whole), whole);
}

int ScrollAwayHeader::leastAwayAt(int width) const
{
    if (!m_scrollsAway || !m_barTop)
        return 0;
    return std::max(0, contentHeight(width) - std::max(0, *m_barTop));
}

int ScrollAwayHeader::leastAway() const { return leastAwayAt(width()); }

int ScrollAwayHeader::reach() const { return m_scrollsAway ? contentHeight(width()) : 0; }

int ScrollAwayHeader::contentHeight(int width) const { return awayLayout(this)->wholeHeight(width); }

bool ScrollAwayHeader::takeWheel(const QWheelEvent *event)
{
    if (!m_scrollsAway || !m_list)
        return false;
    const QScrollBar *bar = m_list->verticalScrollBar();
    // As far as the list itself would scroll for this turn.
    const int down = !event->pixelDelta().isNull()
        ? -event->pixelDelta().y()
        : -event->angleDelta().y() * QApplication::wheelScrollLines() * std::max(1, bar->singleStep()) / 120;
    const int away = this->away();
    if (down > 0 && away < reach()) {
        setAway(away + down);
        return true;
    }
    if (down < 0 && away > leastAway() && bar->value() <= bar->minimum()) {
        setAway(away + down);
        return true;
    }
    return false;
}

void ScrollAwayHeader::wheelEvent(QWheelEvent *event)
{
    // Over the controls: where they scroll away, the turn moves them or the list.
    if (!m_scrollsAway || !m_list) {
        event->ignore();
        return;
    }
    if (!takeWheel(event))
        QCoreApplication::sendEvent(m_list->viewport(), event);
    event->accept();
}

bool ScrollAwayHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::Wheel
        && takeWheel(static_cast<QWheelEvent *>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollAwayHeader::showFocused(QWidget *focused)
{
    if (!focused || !m_content->isAncestorOf(focused))
        return;
    // Back far enough to show the control whole; the controls still end above a floating bar.
    const int top = focused->mapTo(m_content, QPoint(0, 0)).y();
    if (top < away())
        setAway(top);
}
