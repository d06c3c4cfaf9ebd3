#include "ScrollAwayHeader.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// Lays its one widget out at the full width and its whole height, as far above the top edge as
// has scrolled away; the header is as tall as what is left of it.
class AwayLayout : public QLayout {
public:
    AwayLayout(QWidget *parent, const int *away) : QLayout(parent), m_away(away) { setContentsMargins(0, 0, 0, 0); }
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
    int heightForWidth(int width) const override { return std::max(0, wholeHeight(width) - *m_away); }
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
        if (m_item)
            m_item->setGeometry(QRect(rect.x(), rect.y() - *m_away, rect.width(), wholeHeight(rect.width())));
    }

private:
    QLayoutItem *m_item = nullptr;
    const int *m_away;
};

AwayLayout *awayLayout(const QWidget *header) { return static_cast<AwayLayout *>(header->layout()); }

} // namespace

ScrollAwayHeader::ScrollAwayHeader(QWidget *content, QWidget *parent) : QWidget(parent), m_content(content)
{
    // Its height follows the width: a fixed height would hold the height of the last width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *layout = new AwayLayout(this, &m_away);
    layout->addWidget(content);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
}

void ScrollAwayHeader::follow(QAbstractScrollArea *list)
{
    m_list = list;
    list->viewport()->installEventFilter(this);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The controls stand above the first row: a list scrolled past it has them out of view.
        if (m_list && value > m_list->verticalScrollBar()->minimum())
            setAway(reach());
    });
}

void ScrollAwayHeader::setScrollsAway(bool scrollsAway)
{
    if (scrollsAway == m_scrollsAway)
        return;
    m_scrollsAway = scrollsAway;
    setAway(m_away);
}

void ScrollAwayHeader::setAway(int away)
{
    away = std::clamp(away, 0, reach());
    if (away == m_away)
        return;
    m_away = away;
    layout()->invalidate();
    updateGeometry();
}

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
    if (down > 0 && m_away < reach()) {
        setAway(m_away + down);
        return true;
    }
    if (down < 0 && m_away > 0 && bar->value() <= bar->minimum()) {
        setAway(m_away + down);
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
    if (!focused || m_away == 0 || !m_content->isAncestorOf(focused))
        return;
    const int top = focused->mapTo(m_content, QPoint(0, 0)).y();
    if (top < m_away)
        setAway(top);
}
