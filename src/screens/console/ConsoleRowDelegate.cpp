#include "ConsoleRowDelegate.h"

#include "bridge/TextLines.h"
#include "core/ConsoleTranscript.h"
#include "core/ConsoleTranscriptModel.h"
#include "design/FocusRing.h"
#include "design/Ink.h"
#include "design/ShownText.h"
#include "design/Theme.h"
#include "design/Tokens.h"
#include "design/Typo.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextOption>

#include <cmath>

namespace {

constexpr qsizetype kTabColumns = 8;

// Whether every character is drawn as it is (no tab, carriage return, other control character
// or bidirectional control), and whether all are ASCII.
struct Scan {
    bool asIs = true;
    bool ascii = true;
};
Scan scan(QStringView text)
{
    // Without early exits, so that the compiler can check many characters at once: first as if
    // all were ASCII, where a control is below the space or DEL, and only text that is not is
    // read again for the other stand-ins.
    char16_t any = 0;
    bool control = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        any |= u;
        control |= ((u < 0x20) & (u != u'\n')) | (u == 0x7F);
    }
    if (any < 0x80)
        return {!control, true};
    control = false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        control |= (u == u'\t') | (ShownText::hasStandIn(u) & (u != u'\n'));
    }
    return {!control, false};
}

// Tabs become spaces up to the next stop, carriage returns go, other control characters and the
// bidirectional controls show as their stand-ins (ShownText::standIn), so what is drawn is what
// is measured and nothing is reordered. Line feeds stay, one for one, so the text's paragraphs
// are the display's.
QString displayText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 16);
    qsizetype column = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            out.append(c);
            column = 0;
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c == QLatin1Char('\t')) {
            const qsizetype spaces = kTabColumns - column % kTabColumns;
            out.append(QString(spaces, QLatin1Char(' ')));
            column += spaces;
        } else if (const QStringView symbol = ShownText::standIn(c.unicode()); !symbol.isEmpty()) {
            out.append(symbol);
            column += symbol.size();
        } else {
            out.append(c);
            if (!c.isLowSurrogate())
                ++column;
        }
    }
    return out;
}

QString displayText(const QString &text)
{
    return scan(text).asIs ? text : displayText(QStringView(text));
}

char32_t codePointAt(const QChar *data, qsizetype i, qsizetype end, int *units)
{
    const QChar c = data[i];
    if (c.isHighSurrogate() && i + 1 < end && data[i + 1].isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, data[i + 1]);
    }
    *units = 1;
    return c.unicode();
}

} // namespace

ConsoleTextLayout::Advances::Advances(const QFont &font) : m_font(font)
{
    const QFontMetricsF metrics(m_font);
    m_asciiCell = metrics.horizontalAdvance(QLatin1Char(' '));
    for (int c = 0; c < 128; ++c) {
        m_ascii[c] = c < 0x20 || c == 0x7F ? 0 : metrics.horizontalAdvance(QChar(c));
        m_widest = std::max(m_widest, m_ascii[c]);
        if (m_ascii[c] > 0 && m_ascii[c] != m_asciiCell)
            m_asciiCell = 0; // not one cell for all: no shortcut
    }
}

qreal ConsoleTextLayout::Advances::other(char32_t codePoint) const
{
    auto found = m_other.constFind(codePoint);
    if (found != m_other.constEnd())
        return *found;
    const qreal advance = QFontMetricsF(m_font).horizontalAdvance(QString::fromUcs4(&codePoint, 1));
    m_other.insert(codePoint, advance);
    return advance;
}

namespace {

// Calls paragraph(start, end) for each paragraph of `text` (what lies between its line feeds) in
// order, while it returns true. A text ending with a line feed has no empty paragraph after it;
// an empty text has one.
template <typename Sink>
void forEachParagraph(QStringView text, Sink &&paragraph)
{
    qsizetype start = 0;
    const bool all = forEachOf(text, u'\n', [&](qsizetype end) {
        const bool more = paragraph(start, end);
        start = end + 1;
        return more;
    });
    if (all && (start < text.size() || start == 0))
        paragraph(start, text.size());
}

// Breaks one paragraph as drawn (no line feed in it) into lines (see ConsoleTextLayout) and
// hands each to `line(start, length)`; an empty paragraph is one empty line.
template <typename Sink>
void breakParagraph(QStringView display, const ConsoleTextLayout::Advances &advances, qreal width, Sink &&line)
{
    // Never narrower than one character: every line then takes at least one.
    width = std::max(width, advances.widest());
    const QChar *data = display.data();
    const qsizetype end = display.size();
    qsizetype lineStart = 0;
    qsizetype afterSpace = -1;
    qreal x = 0;
    qsizetype i = 0;
    while (i < end) {
        int units = 1;
        const char32_t cp = codePointAt(data, i, end, &units);
        const qreal advance = advances.of(cp);
        if (x + advance > width && i > lineStart) {
            if (afterSpace > lineStart) {
                line(lineStart, afterSpace - lineStart);
                lineStart = afterSpace;
                x = 0;
                for (qsizetype j = lineStart; j < i;) {
                    int u = 1;
                    x += advances.of(codePointAt(data, j, i, &u));
                    j += u;
                }
            } else {
                line(lineStart, i - lineStart);
                lineStart = i;
                x = 0;
            }
            afterSpace = -1;
            continue;
        }
        x += advance;
        i += units;
        if (cp == U' ')
            afterSpace = i;
    }
    line(lineStart, end - lineStart);
}

// How many characters of a line of printable ASCII fit the width, when they all have one
// advance (0 when they do not): a paragraph no longer is one line, known from its length alone.
qsizetype asciiFit(const ConsoleTextLayout::Advances &advances, qreal width)
{
    return advances.asciiCell() > 0 ? qsizetype(std::max(width, advances.widest()) / advances.asciiCell()) : 0;
}

} // namespace

ConsoleTextLayout ConsoleTextLayout::make(const QString &text, const Advances &advances, qreal width)
{
    ConsoleTextLayout layout;
    layout.display = displayText(text);
    const QStringView display(layout.display);
    forEachParagraph(display, [&](qsizetype start, qsizetype end) {
        breakParagraph(display.mid(start, end - start), advances, width,
                       [&](qsizetype at, qsizetype length) { layout.lines.append({start + at, length}); });
        return true;
    });
    return layout;
}

qsizetype ConsoleTextLayout::lineCount(const QString &text, const Advances &advances, qreal width, QList<Mark> *marks)
{
    qsizetype count = 0;
    qsizetype marked = 0; // the line of the last mark; the text's start is one, unwritten
    const auto mark = [&](qsizetype offset) {
        if (marks && count - marked >= kMarkEvery) {
            marks->append({count, offset});
            marked = count;
        }
    };
    const Scan scanned = scan(text);
    // Most output is ASCII in a font whose ASCII cells are equal: then a line that fits is known
    // from its length alone, and only longer lines are broken character by character.
    if (const qsizetype fits = asciiFit(advances, width); scanned.asIs && scanned.ascii && fits > 0) {
        const QStringView view(text);
        forEachParagraph(view, [&](qsizetype start, qsizetype end) {
            mark(start);
            if (end - start <= fits)
                ++count;
            else
                breakParagraph(view.mid(start, end - start), advances, width, [&](qsizetype, qsizetype) { ++count; });
            return true;
        });
        return count;
    }
    const QString display = displayText(text);
    const QStringView shown(display);
    qsizetype source = 0; // where the same paragraph starts in `text`
    forEachParagraph(shown, [&](qsizetype start, qsizetype end) {
        mark(source);
        breakParagraph(shown.mid(start, end - start), advances, width, [&](qsizetype, qsizetype) { ++count; });
        const qsizetype next = text.indexOf(QLatin1Char('\n'), source);
        source = next < 0 ? text.size() : next + 1;
        return true;
    });
    return count;
}

ConsoleTextLayout ConsoleTextLayout::slice(const QString &text, const Advances &advances, qreal width,
                                           const QList<Mark> &marks, qsizetype first, qsizetype count)
{
    ConsoleTextLayout layout;
    layout.firstLine = first;
    if (count <= 0)
        return layout;
    const auto after = std::upper_bound(marks.begin(), marks.end(), first,
                                        [](qsizetype line, const Mark &mark) { return line < mark.line; });
    const Mark from = after == marks.begin() ? Mark() : *(after - 1);
    const qsizetype end = first + count;
    const qsizetype fits = asciiFit(advances, width);
    const QStringView view(text);
    qsizetype line = from.line;
    // From the mark on, paragraph by paragraph as `make` breaks them (whose display is the
    // paragraphs' displays joined by line feeds), until the last line asked for.
    const QStringView rest = view.mid(from.offset);
    forEachParagraph(rest, [&](qsizetype start, qsizetype stop) {
        const QStringView paragraph = rest.mid(start, stop - start);
        const Scan scanned = scan(paragraph);
        const bool whole = scanned.asIs && scanned.ascii && fits > 0 && paragraph.size() <= fits;
        if (whole && line < first) {
            ++line; // one line, not needed
            return true;
        }
        const QString shown = scanned.asIs ? paragraph.toString() : displayText(paragraph);
        // A paragraph of carriage returns alone after the last line feed draws nothing, as the
        // whole text's display ends with that line feed.
        if (shown.isEmpty() && stop == rest.size() && from.offset + start > 0 && stop > start)
            return false;
        QList<Line> lines;
        breakParagraph(shown, advances, width, [&](qsizetype at, qsizetype length) { lines.append({at, length}); });
        if (line + lines.size() > first) {
            if (!layout.display.isEmpty() || !layout.lines.isEmpty())
                layout.display += QLatin1Char('\n');
            const qsizetype base = layout.display.size();
            layout.display += shown;
            for (qsizetype i = std::max<qsizetype>(0, first - line); i < lines.size() && line + i < end; ++i)
                layout.lines.append({base + lines.at(i).start, lines.at(i).length});
        }
        line += lines.size();
        return line < end;
    });
    return layout;
}

QList<qreal> ConsoleTextLayout::offsets(QStringView line, const Advances &advances)
{
    QList<qreal> xs;
    xs.reserve(line.size() + 1);
    qreal x = 0;
    for (qsizetype i = 0; i < line.size();) {
        int units = 1;
        const char32_t cp = codePointAt(line.data(), i, line.size(), &units);
        for (int u = 0; u < units; ++u)
            xs.append(x);
        x += advances.of(cp);
        i += units;
    }
    xs.append(x);
    return xs;
}

QList<QPair<qsizetype, qsizetype>> consoleMarkRanges(const QString &text, const QString &highlight)
{
    QList<QPair<qsizetype, qsizetype>> ranges;
    if (highlight.isEmpty())
        return ranges;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype found = text.indexOf(highlight, from, Qt::CaseInsensitive);
        if (found < 0)
            break;
        ranges.append({found, highlight.size()});
        from = found + highlight.size();
    }
    return ranges;
}

ConsoleRowDelegate::ConsoleRowDelegate(QListView *view)
    : QStyledItemDelegate(view), m_view(view), m_textFont(Typo::monoBody()), m_timeFont(Typo::monoSmall()),
      m_advances((m_textFont.setKerning(false), m_textFont))
{
    const QFontMetricsF metrics(m_textFont);
    m_lineHeight = std::ceil(metrics.lineSpacing());
    m_ascent = metrics.ascent();
}

qreal ConsoleRowDelegate::textLeft() const { return Space::gutter + kTimeWidth + Space::s + kBarWidth + Space::s; }

qreal ConsoleRowDelegate::textWidth() const
{
    return std::max<qreal>(1, m_view->viewport()->width() - textLeft() - Space::gutter);
}

QColor ConsoleRowDelegate::barColor(ConsoleEntryKind kind)
{
    switch (kind) {
    case ConsoleEntryKind::command:
        return withOpacity(Ink::accent(), 0.75);
    case ConsoleEntryKind::standardOutput:
        return withOpacity(Ink::textSecondary(), 0.18);
    case ConsoleEntryKind::standardError:
        return withOpacity(Ink::danger(), 0.75);
    case ConsoleEntryKind::system:
        return withOpacity(Ink::violet(), 0.75);
    }
    return Ink::textSecondary();
}

QColor ConsoleRowDelegate::promptColor()
{
    return adaptive(colorHex(0x0B707F), colorHex(0x35D6E8));
}

QColor ConsoleRowDelegate::timeColor()
{
    return adaptive(colorHex(0x5C667B), colorHex(0x727D90), colorHex(0x465062), colorHex(0x9AA5B8));
}

QColor ConsoleRowDelegate::textColor(ConsoleEntryKind kind)
{
    switch (kind) {
    case ConsoleEntryKind::command:
        return promptColor();
    case ConsoleEntryKind::standardOutput:
        return Ink::text();
    case ConsoleEntryKind::standardError:
        return Ink::danger();
    case ConsoleEntryKind::system:
        return Ink::textTertiary();
    }
    return Ink::text();
}

ConsoleTextLayout ConsoleRowDelegate::layoutFor(const ConsoleEntry &entry) const
{
    return ConsoleTextLayout::make(entry.text, m_advances, textWidth());
}

int ConsoleRowDelegate::measure(const ConsoleTranscriptModel &model, int row) const
{
    const qreal width = textWidth();
    if (width != m_measuredWidth) {
        model.forgetRowExtents();
        m_measuredWidth = width;
    }
    int extent = model.rowExtent(row);
    if (extent < 0) {
        QList<ConsoleTextLayout::Mark> marks;
        const qsizetype lines =
            std::max<qsizetype>(1, ConsoleTextLayout::lineCount(model.entryAt(row).text, m_advances, width, &marks));
        extent = int(std::ceil(lines * m_lineHeight + kRowGap));
        model.setRowMeasure(row, extent, std::move(marks));
    }
    return extent;
}

QSize ConsoleRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ConsoleTranscriptModel *>(index.model());
    if (!model)
        return {};
    return QSize(m_view->viewport()->width(), measure(*model, index.row()));
}

namespace {

// `rect` cut to the height of `shown`, give or take `reach`: a row's shapes are drawn only where
// they can be seen, their rounded ends out of sight where the row goes on.
QRectF within(QRectF rect, const QRectF &shown, qreal reach)
{
    rect.setTop(std::max(rect.top(), shown.top() - reach));
    rect.setBottom(std::max(rect.top(), std::min(rect.bottom(), shown.bottom() + reach)));
    return rect;
}

} // namespace

void ConsoleRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ConsoleTranscriptModel *>(index.model());
    if (!model)
        return;
    const ConsoleEntry &entry = model->entryAt(index.row());
    measure(*model, index.row());
    const QRectF row(option.rect.left(), option.rect.top(), option.rect.width(), option.rect.height() - kRowGap);
    // A row may be far taller than the viewport: only its part in view is drawn.
    QRectF shown = QRectF(option.rect) & QRectF(m_view->viewport()->rect());
    if (painter->hasClipping())
        shown &= painter->clipBoundingRect();
    const QRectF outline = within(row.adjusted(Space::gutter - Space::xs, -1, -(Space::gutter - Space::xs), 1), shown,
                                  Radius::xs + Stroke::focus + 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (option.state & QStyle::State_Selected) {
        QPainterPath selection;
        selection.addRoundedRect(outline, Radius::xs, Radius::xs);
        painter->fillPath(selection, Ink::accentSoft());
    }

    if (row.top() < shown.bottom() && row.top() + m_lineHeight > shown.top()) {
        painter->setFont(m_timeFont);
        painter->setPen(timeColor());
        painter->drawText(QRectF(row.left() + Space::gutter, row.top(), kTimeWidth, m_lineHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          entry.timestamp.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
    }

    QPainterPath bar;
    const QRectF barRect(row.left() + Space::gutter + kTimeWidth + Space::s, row.top(), kBarWidth, row.height());
    bar.addRoundedRect(within(barRect, shown, 2), 1, 1);
    painter->fillPath(bar, barColor(entry.kind));

    // The lines in view, broken from the nearest mark before them; a search text that spans
    // line feeds is found in the whole text, as matches are counted from its start.
    const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor((shown.top() - row.top()) / m_lineHeight)));
    const qsizetype last = qsizetype(std::ceil((shown.bottom() - row.top()) / m_lineHeight));
    const qsizetype count = std::max<qsizetype>(0, last - first);
    const QString &highlight = model->highlightText();
    const QList<ConsoleTextLayout::Mark> &lineMarks = model->rowLineMarks(index.row());
    const ConsoleTextLayout layout = highlight.contains(QLatin1Char('\n'))
                                         ? layoutFor(entry)
                                         : ConsoleTextLayout::slice(entry.text, m_advances, textWidth(), lineMarks, first, count);
    const QList<QPair<qsizetype, qsizetype>> marks = consoleMarkRanges(layout.display, highlight);
    const qreal left = row.left() + textLeft();
    const QColor mark = withOpacity(Ink::warning(), 0.3);
    painter->setFont(m_textFont);
    painter->setPen(textColor(entry.kind));
    for (qsizetype i = std::max<qsizetype>(0, first - layout.firstLine); i < layout.lines.size(); ++i) {
        const qsizetype lineIndex = layout.firstLine + i;
        if (lineIndex >= first + count)
            break;
        const qreal top = row.top() + lineIndex * m_lineHeight;
        const ConsoleTextLayout::Line &line = layout.lines.at(i);
        const QStringView text = QStringView(layout.display).mid(line.start, line.length);
        QList<qreal> xs;
        for (const auto &[start, length] : marks) {
            const qsizetype from = std::max(start, line.start);
            const qsizetype to = std::min(start + length, line.start + line.length);
            if (from >= to)
                continue;
            if (xs.isEmpty())
                xs = ConsoleTextLayout::offsets(text, m_advances);
            painter->fillRect(QRectF(left + xs.at(from - line.start), top, xs.at(to - line.start) - xs.at(from - line.start),
                                     m_lineHeight),
                              mark);
        }
        painter->drawText(QPointF(left, top + m_ascent), text.toString());
    }
    painter->restore();
    FocusRing::paintRow(*painter, option, outline, Radius::xs);
}

QWidget *ConsoleRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QPlainTextEdit(parent);
    editor->setObjectName(QStringLiteral("console-row-editor"));
    editor->setReadOnly(true);
    editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setFont(m_textFont);
    editor->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->document()->setDocumentMargin(0);
    editor->setAccessibleName(QStringLiteral("Текст строки"));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, Ink::surfaceSunken());
    palette.setColor(QPalette::Text, Ink::text());
    palette.setColor(QPalette::Highlight, Ink::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    editor->setPalette(palette);
    if (const auto *model = qobject_cast<const ConsoleTranscriptModel *>(index.model())) {
        palette.setColor(QPalette::Text, textColor(model->entryAt(index.row()).kind));
        editor->setPalette(palette);
    }
    return editor;
}

void ConsoleRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *text = qobject_cast<QPlainTextEdit *>(editor);
    const auto *model = qobject_cast<const ConsoleTranscriptModel *>(index.model());
    if (!text || !model)
        return;
    QString shown = layoutFor(model->entryAt(index.row())).display;
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    // Set once: a row's text never changes, and setting it again would drop the selection.
    if (text->toPlainText() != shown) {
        text->setPlainText(shown);
        alignEditorText(text, m_view->visualRect(index));
    }
}

void ConsoleRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QRect row = option.rect;
    int top = row.top();
    int height = std::max(int(m_lineHeight) * 2, row.height() - int(kRowGap));
    // A row taller than the viewport gets an editor as tall as the viewport over its part in
    // view (a widget cannot be as tall as the longest outputs), its text scrolled to match.
    const int room = m_view->viewport()->height();
    if (height > room) {
        top = std::clamp(0, row.top(), row.top() + height - room);
        height = room;
    }
    const QRect place(row.left() + int(textLeft()), top, int(textWidth()), height);
    if (editor->geometry() == place)
        return; // the user may have scrolled its text
    editor->setGeometry(place);
    if (auto *text = qobject_cast<QPlainTextEdit *>(editor))
        alignEditorText(text, row);
}

void ConsoleRowDelegate::alignEditorText(QPlainTextEdit *editor, const QRect &row) const
{
    // The editor scrolls by lines, as its row is drawn: the line drawn at its top shows there.
    editor->verticalScrollBar()->setValue(int((editor->geometry().top() - row.top()) / m_lineHeight));
}
