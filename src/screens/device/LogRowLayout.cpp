/*
 * Lays out one log row's cells for a list width and wraps messages greedily to the message cell,
 * measuring characters through a lazily filled advance cache. The constructor fixes the row
 * height, the message column's left edge and width, and the shared monospace ASCII advance when
 * there is one. `shownMessage` turns a raw message into the text that is drawn. `rowCount` and
 * `rowStarts` both run the same `wrap` pass, so the number of rows always matches the break
 * positions.
 */
#include "LogRowLayout.h"

#include "design/ShownText.h"

#include <QtMath>

#include <cmath>

LogRowLayout::LogRowLayout(qreal width, bool compact, const QFont &font)
    : m_width(width), m_compact(compact), m_font(font), m_metrics(font),
      m_rowHeight(int(std::ceil(m_metrics.height() + 2 * kVerticalInset))),
      m_advances(std::make_shared<std::array<float, 0x500>>())
{
    // A negative entry means the advance has not been measured yet; `charAdvance` fills it on
    // first read.
    m_advances->fill(-1);
    const qreal space = m_metrics.horizontalAdvance(QLatin1Char(' '));
    m_asciiAdvance = space;
    // The scan stops at the first printable ASCII character whose advance differs from the space,
    // leaving 0, which turns off the fast path in `rowCount`.
    for (char16_t c = 0x21; c < 0x7F && m_asciiAdvance > 0; ++c)
        if (m_metrics.horizontalAdvance(QChar(c)) != space)
            m_asciiAdvance = 0;
    // The message column starts after the cells: 24 + 126 + 8 + 14 + 8 + 132 + 8 = 320 in a full
    // list, and 24 + 14 + 8 + 96 + 8 = 150 in a compact one.
    qreal x = kSideInset;
    if (!compact)
        x += kTimeWidth + kSpacing;
    x += kBadgeWidth + kSpacing;
    x += (compact ? kCompactTagWidth : kTagWidth) + kSpacing;
    m_messageX = x;
    // However narrow the list, a message keeps room for a few characters.
    m_messageWidth = std::max(width - kSideInset - x, m_metrics.horizontalAdvance(QLatin1Char('M')) * 4);
}

QRectF LogRowLayout::timeCell() const
{
    if (m_compact)
        return {};
    return {kSideInset, kVerticalInset, kTimeWidth, m_rowHeight - 2 * kVerticalInset};
}

QRectF LogRowLayout::badgeCell() const
{
    const qreal x = kSideInset + (m_compact ? 0 : kTimeWidth + kSpacing);
    return {x, kVerticalInset, kBadgeWidth, m_rowHeight - 2 * kVerticalInset};
}

QRectF LogRowLayout::tagCell() const
{
    const QRectF badge = badgeCell();
    return {badge.right() + kSpacing, kVerticalInset, m_compact ? kCompactTagWidth : kTagWidth,
            m_rowHeight - 2 * kVerticalInset};
}

QStringView LogRowLayout::shownMessage(QStringView message, QString &storage)
{
    // No early exit: the loop stays simple enough for the compiler to check many units at once.
    bool standIns = false;
    bool tabs = false;
    for (QChar c : message) {
        // Every unit is checked even after both flags are set.
        standIns |= ShownText::hasStandIn(c.unicode());
        tabs |= c == u'\t';
    }
    if (!standIns && !tabs)
        return message;
    const QString shown = standIns ? ShownText::logMessage(message.toString()) : message.toString();
    if (!tabs) {
        storage = shown;
        return storage;
    }
    // A tab indents to the next stop, as blanks the row measures and draws like any other.
    storage.clear();
    // The reserve is only an estimate; each tab may add up to kTabColumns blanks.
    storage.reserve(shown.size() + kTabColumns * 2);
    for (QChar c : shown) {
        if (c == u'\t')
            storage.append(QString(kTabColumns - storage.size() % kTabColumns, u' '));
        else
            storage.append(c);
    }
    return storage;
}

qreal LogRowLayout::charAdvance(QStringView text, qsizetype i, qsizetype &length) const
{
    const char16_t c = text[i].unicode();
    if (c < 0x500) {
        length = 1;
        // The cache is reached through a shared pointer, so this const method can fill it, and
        // copies of a layout share one cache.
        float &known = (*m_advances)[c];
        if (known < 0)
            known = float(m_metrics.horizontalAdvance(QChar(c)));
        return known;
    }
    // A surrogate pair is measured as one character and skipped as two units; a lone surrogate is
    // measured by itself.
    length = QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()) ? 2 : 1;
    return m_metrics.horizontalAdvance(text.sliced(i, length).toString());
}

qreal LogRowLayout::advance(QStringView text) const
{
    qreal x = 0;
    qsizetype length = 1;
    for (qsizetype i = 0; i < text.size(); i += length)
        x += charAdvance(text, i, length);
    return x;
}

template <typename F>
void LogRowLayout::wrap(QStringView message, F &&onBreak) const
{
    // Greedy: fill a row, then break after its last space, or before the character that does
    // not fit when the row has no space.
    qsizetype rowStart = 0;
    qsizetype lastSpace = -1;
    qreal x = 0;
    qsizetype length = 1;
    for (qsizetype i = 0; i < message.size(); i += length) {
        const qreal w = charAdvance(message, i, length);
        // The `i > rowStart` test keeps at least one character on each row, so a character wider
        // than the cell still moves the wrap forward instead of breaking forever.
        if (x + w > m_messageWidth && i > rowStart) {
            // If the row has a space, the next row starts just after its last space; otherwise it
            // starts at the character that did not fit.
            const qsizetype next = lastSpace >= rowStart ? lastSpace + 1 : i;
            onBreak(next);
            rowStart = next;
            lastSpace = -1;
            // The characters carried over from the space to `i` are measured again, so the new row
            // starts with their width.
            x = advance(message.sliced(next, i - next));
        }
        x += w;
        if (message[i] == u' ')
            lastSpace = i;
    }
}

int LogRowLayout::rowCount(QStringView message) const
{
    // Most lines are ASCII and fit their cell: counted without measuring a character.
    if (m_asciiAdvance > 0 && message.size() * m_asciiAdvance <= m_messageWidth) {
        bool ascii = true;
        for (QChar c : message)
            ascii &= c.unicode() - 0x20u < 0x5Fu;
        if (ascii)
            return 1;
    }
    int rows = 1;
    // Each break adds one row to the single row that every message has, even an empty one.
    wrap(message, [&rows](qsizetype) { ++rows; });
    return rows;
}

QList<qsizetype> LogRowLayout::rowStarts(QStringView message) const
{
    QList<qsizetype> starts{0};
    wrap(message, [&starts](qsizetype start) { starts.append(start); });
    return starts;
}
