/*
 * Breaks items into lines and places them in three pure static steps that the QLayout overrides
 * feed: lines() decides which item indices share a line, sizeThatFits() sums those lines into a
 * size, and place() turns them into rectangles. The layout keeps its items in m_items and marks
 * flexible widgets, dividers and accompanied widgets in three side lists of the same item
 * pointers, which the *Items() helpers turn into per-index flags lined up with itemSizes(). Every
 * size query and setGeometry() recompute the lines from the current size hints, so nothing about
 * the breaks is cached between calls.
 */
#include "FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

// takeAt() also drops each item from the side lists, so the loop empties every list before the
// items are deleted.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

namespace {

// A line's width and height from its items.
void measure(FlowLayout::Line &line, const QList<QSizeF> &sizes, qreal spacing)
{
    // Spacing counts only between items: widths 10, 20, 30 with spacing 8 give 2 × 8 + 60 = 76.
    line.width = spacing * qreal(std::max<qsizetype>(line.indices.size() - 1, 0));
    line.height = 0;
    for (int i : std::as_const(line.indices)) {
        line.width += sizes[i].width();
        line.height = std::max(line.height, sizes[i].height());
    }
}

// An accompanied item alone on its line (flexible spaces and dividers aside) takes the last item
// of the line before with it, when that line keeps another item and both fit on its own line.
void accompany(QList<FlowLayout::Line> &lines, const QList<QSizeF> &sizes, qreal maxWidth, qreal spacing,
               const QList<bool> &flexible, const QList<bool> &dividers, const QList<bool> &accompanied)
{
    // Flexible spaces and dividers are not counted as items, either for "alone" or for "keeps
    // another item".
    const auto isItem = [&](int i) { return !flexible.value(i) && !dividers.value(i); };
    for (qsizetype k = 1; k < lines.size(); ++k) {
        FlowLayout::Line &line = lines[k];
        FlowLayout::Line &before = lines[k - 1];
        const qsizetype items = std::count_if(line.indices.begin(), line.indices.end(), isItem);
        const auto alone = std::find_if(line.indices.begin(), line.indices.end(), isItem);
        // `alone` is dereferenced only after items == 1 is checked, so it never points past the
        // end.
        if (items != 1 || !accompanied.value(*alone))
            continue;
        // The line before must keep at least one real item after giving its last one away.
        if (std::count_if(before.indices.begin(), before.indices.end(), isItem) < 2)
            continue;
        // What goes down: the line's last item and whatever follows it there.
        qsizetype from = before.indices.size() - 1;
        // Cannot run below zero: the line before holds at least two real items.
        while (!isItem(before.indices[from]))
            --from;
        FlowLayout::Line moved{before.indices.mid(from), 0, 0};
        moved.indices += line.indices;
        measure(moved, sizes, spacing);
        // If the two together would pass the width, both lines stay as they were.
        if (moved.width > maxWidth)
            continue;
        before.indices.resize(from);
        measure(before, sizes, spacing);
        // Later lines compare against this rewritten line, so a move can cascade down the lines.
        line = moved;
    }
}

} // namespace

QList<FlowLayout::Line> FlowLayout::lines(const QList<QSizeF> &sizes, qreal maxWidth, qreal spacing,
                                         const QList<bool> &flexible, const QList<bool> &dividers,
                                         const QList<bool> &accompanied)
{
    QList<Line> result;
    Line current;
    for (int i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes[i].width(), h = sizes[i].height();
        // Flexible spaces have zero height and may have zero width, yet still take part.
        if (w <= 0 && h <= 0 && !flexible.value(i))
            continue; // a hidden item takes no place and no spacing
        // A line's first item goes in whatever its width, so an item wider than maxWidth gets a
        // line to itself.
        if (current.indices.isEmpty()) {
            current.indices.append(i);
            current.width = w;
            current.height = std::max(current.height, h);
            continue;
        }
        const qreal candidate = current.width + spacing + w;
        if (candidate > maxWidth) {
            // A flexible space goes with what follows it: it pushes that to the edge of the
            // next line rather than trailing this one.
            Line next{{i}, w, h};
            const int last = current.indices.last();
            // A line whose only item is the flexible space keeps it, or the line would be empty.
            if (flexible.value(last) && current.indices.size() > 1) {
                current.indices.removeLast();
                // Example at maxWidth 100, spacing 10: A (40) and a zero-wide space make 50; B
                // (60) would reach 120, so the space moves down, leaving A at 40 and starting the
                // next line at 60 + 0 + 10 = 70.
                current.width -= spacing + sizes[last].width();
                next.indices.prepend(last);
                next.width += sizes[last].width() + spacing;
                next.height = std::max(next.height, sizes[last].height());
                // The moved item may have been the tallest, so the height is recomputed from what
                // stays.
                current.height = 0;
                for (int kept : current.indices)
                    current.height = std::max(current.height, sizes[kept].height());
            }
            result.append(current);
            current = next;
        } else {
            current.indices.append(i);
            current.width = candidate;
            current.height = std::max(current.height, h);
        }
    }
    if (!current.indices.isEmpty())
        result.append(current);
    if (accompanied.contains(true))
        accompany(result, sizes, maxWidth, spacing, flexible, dividers, accompanied);
    // Without dividers the breaks are final and need no second pass.
    if (!dividers.contains(true))
        return result;
    // A divider divides what stands on either side of it in its line: at a line's end or start,
    // or right after another divider (the items between them hidden), it divides nothing and
    // goes. The breaks stay where they were.
    QList<Line> divided;
    for (Line &line : result) {
        QList<int> kept;
        for (int i : std::as_const(line.indices))
            if (!dividers.value(i) || (!kept.isEmpty() && !dividers.value(kept.last())))
                kept.append(i);
        while (!kept.isEmpty() && dividers.value(kept.last()))
            kept.removeLast();
        line.indices = kept;
        // A line that held only dividers disappears, so fewer lines than breaks can come back.
        if (line.indices.isEmpty())
            continue;
        measure(line, sizes, spacing);
        divided.append(line);
    }
    return divided;
}

QSizeF FlowLayout::sizeThatFits(const QList<QSizeF> &sizes, std::optional<qreal> proposed, qreal spacing,
                                qreal lineSpacing, const QList<bool> &flexible, const QList<bool> &dividers,
                                const QList<bool> &accompanied)
{
    // No offered width means an infinite limit, under which every item fits on one line.
    const qreal maxWidth = proposed.value_or(std::numeric_limits<qreal>::infinity());
    const QList<Line> ls = lines(sizes, maxWidth, spacing, flexible, dividers, accompanied);
    qreal height = 0, widest = 0;
    for (const Line &l : ls) {
        height += l.height;
        widest = std::max(widest, l.width);
    }
    if (!ls.isEmpty())
        height += lineSpacing * (ls.size() - 1);
    // An offered finite width is claimed in full, not just the widest line.
    const qreal width = (proposed && std::isfinite(*proposed)) ? *proposed : widest;
    return {width, height};
}

QList<QRectF> FlowLayout::place(const QList<QSizeF> &sizes, const QRectF &bounds, qreal spacing, qreal lineSpacing,
                                const QList<bool> &flexible, const QList<bool> &dividers,
                                const QList<bool> &accompanied)
{
    // Default rectangles are empty; items left out by lines() keep them, which setGeometry() reads
    // as "not placed".
    QList<QRectF> rects(sizes.size());
    qreal y = bounds.top();
    for (const Line &line : lines(sizes, bounds.width(), spacing, flexible, dividers, accompanied)) {
        // The flexible spaces of a line share what the line leaves of the width.
        const qsizetype spaces = std::count_if(line.indices.begin(), line.indices.end(),
                                               [&](int i) { return flexible.value(i); });
        // The flexible items' widths are already inside line.width, so the spaces share only the
        // rest: a 300-wide bound and a 200-wide line with two spaces give each 50 more.
        const qreal extra = spaces > 0 ? std::max<qreal>(0, bounds.width() - line.width) / qreal(spaces) : 0;
        qreal x = bounds.left();
        for (int i : line.indices) {
            QSizeF s = sizes[i];
            if (flexible.value(i))
                s.rwidth() += extra;
            // Each item is centred vertically in its line's height.
            rects[i] = QRectF(QPointF(x, y + (line.height - s.height()) / 2), s);
            x += s.width() + spacing;
        }
        y += line.height + lineSpacing;
    }
    return rects;
}

void FlowLayout::setFlowSpacing(qreal spacing, qreal lineSpacing)
{
    m_spacing = spacing;
    m_lineSpacing = lineSpacing;
    // Without invalidate() the new spacing would wait for the next unrelated relayout.
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item) { m_items.append(item); }

void FlowLayout::addFlexibleSpace(qreal minimum)
{
    // Expanding horizontally is what isFlexible() looks for in a spacer; the minimum is rounded up
    // to whole pixels.
    addItem(new QSpacerItem(int(std::ceil(minimum)), 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void FlowLayout::addFlexibleWidget(QWidget *widget)
{
    addWidget(widget);
    // addWidget() wraps the widget in a new item that it appends through addItem(), so the last
    // item is that widget's.
    m_flexibleWidgets.append(m_items.last());
}

void FlowLayout::addDivider(QWidget *divider)
{
    // The layout hides a divider that would end or start a line; hidden, it still counts when
    // lines break, or hiding it would move the breaks and call for it again.
    QSizePolicy policy = divider->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    divider->setSizePolicy(policy);
    addWidget(divider);
    m_dividers.append(m_items.last());
}

void FlowLayout::addAccompaniedWidget(QWidget *widget)
{
    addWidget(widget);
    m_accompanied.append(m_items.last());
}

bool FlowLayout::isFlexible(QLayoutItem *item) const
{
    if (item->spacerItem())
        return item->expandingDirections() & Qt::Horizontal;
    // A hidden flexible widget is not flexible, so with its zero size lines() skips it as hidden.
    return m_flexibleWidgets.contains(item) && !item->isEmpty();
}

QList<bool> FlowLayout::flexibleItems() const
{
    QList<bool> flags;
    for (QLayoutItem *item : m_items)
        flags.append(isFlexible(item));
    return flags;
}
QList<bool> FlowLayout::dividerItems() const
{
    QList<bool> flags;
    for (QLayoutItem *item : m_items)
        flags.append(m_dividers.contains(item));
    return flags;
}
QList<bool> FlowLayout::accompaniedItems() const
{
    QList<bool> flags;
    for (QLayoutItem *item : m_items)
        flags.append(m_accompanied.contains(item));
    return flags;
}

int FlowLayout::count() const { return int(m_items.size()); }
// value() yields nullptr past the end, which QLayout expects from itemAt().
QLayoutItem *FlowLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // The item is removed from the side lists before it leaves m_items; the caller then owns it.
    m_flexibleWidgets.removeAll(m_items.at(index));
    m_dividers.removeAll(m_items.at(index));
    m_accompanied.removeAll(m_items.at(index));
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const { return Qt::Horizontal; }
bool FlowLayout::hasHeightForWidth() const { return true; }

QList<QSizeF> FlowLayout::itemSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : m_items) {
        // A flexible spacer reports no height, so it never makes its line taller.
        if (item->spacerItem() && isFlexible(item))
            sizes.append(QSizeF(item->sizeHint().width(), 0));
        else
            sizes.append(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const qreal inner = width - m.left() - m.right();
    // The offered width is narrowed by the margins before breaking lines, and the margins are
    // added back to the height.
    return int(std::ceil(sizeThatFits(itemSizes(), inner, m_spacing, m_lineSpacing, flexibleItems(), dividerItems(),
                                      accompaniedItems())
                             .height()))
           + m.top() + m.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    // With no width limit all items share one line, where accompanying has nothing to move.
    const QSizeF s = sizeThatFits(itemSizes(), std::nullopt, m_spacing, m_lineSpacing, flexibleItems(), dividerItems());
    return QSize(std::ceil(s.width()), std::ceil(s.height())).grownBy(m);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest single item.
    QSize s;
    // Height is the tallest item minimum too, since any item may stand alone.
    for (QLayoutItem *item : m_items)
        s = s.expandedTo(item->minimumSize());
    return s.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRectF inner = QRectF(rect).marginsRemoved(QMarginsF(contentsMargins()));
    const QList<QSizeF> sizes = itemSizes();
    const QList<bool> dividers = dividerItems();
    const QList<QRectF> rects =
        place(sizes, inner, m_spacing, m_lineSpacing, flexibleItems(), dividers, accompaniedItems());
    for (int i = 0; i < m_items.size(); ++i) {
        if (dividers[i]) {
            // Shown where it stands between two items; a widget keeps its minimum size, so one
            // given no place is hidden rather than shrunk.
            QWidget *divider = m_items[i]->widget();
            const bool placed = !rects[i].isEmpty();
            // Visibility is changed only when it differs, so an unchanged divider causes no
            // further layout request; its retained size keeps the breaks the same either way.
            if (divider && divider->isHidden() == placed)
                divider->setVisible(placed);
            if (!placed)
                continue;
        }
        // Hidden items still get their empty rectangle.
        m_items[i]->setGeometry(rects[i].toRect());
    }
}
