#pragma once

#include "bridge/ConsoleEntry.h"
#include "core/ConsoleTranscriptModel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStyledItemDelegate>
#include <QUuid>

class QListView;
class QPlainTextEdit;

// A transcript text broken into the lines it is drawn in: the text as drawn (tabs expanded to
// stops of 8 columns, carriage returns dropped, other control characters and bidirectional
// controls shown as their stand-ins, ShownText::standIn) and, per line, where it starts and how long it is. A line break ends a line; a line
// wider than the width wraps after its last space, or anywhere in a word too long for a line.
// A text ending with a line break draws no empty last line.
struct ConsoleTextLayout {
    struct Line {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Line &) const = default;
    };
    using Mark = ConsoleLineMark;
    // Lines from one mark to the next, at least: drawing any line breaks no more than these
    // before it (and the paragraph it belongs to).
    static constexpr qsizetype kMarkEvery = 128;

    QString display;
    QList<Line> lines;
    qsizetype firstLine = 0; // the index of the first of `lines` among all the text's lines

    // Advances of the characters of one monospaced font, measured once per character.
    class Advances {
    public:
        explicit Advances(const QFont &font);
        qreal of(char32_t codePoint) const
        {
            return codePoint < 128 ? m_ascii[codePoint] : other(codePoint);
        }
        qreal widest() const { return m_widest; }
        // The one advance of every printable ASCII character, or 0 when they differ.
        qreal asciiCell() const { return m_asciiCell; }

    private:
        qreal other(char32_t codePoint) const;

        QFont m_font;
        qreal m_ascii[128];
        qreal m_widest = 1;
        qreal m_asciiCell = 0;
        mutable QHash<char32_t, qreal> m_other;
    };

    static ConsoleTextLayout make(const QString &text, const Advances &advances, qreal width);
    // How many lines `make` would give, without keeping them; with `marks`, also where a
    // paragraph starts once kMarkEvery lines or more have passed since the last mark.
    static qsizetype lineCount(const QString &text, const Advances &advances, qreal width,
                               QList<Mark> *marks = nullptr);
    // The lines [first, first + count) of what `make` would give (fewer past the last), broken
    // from the last of `marks` (made by lineCount at the same width) before `first`: `display`
    // holds only the paragraphs they belong to, and the lines' starts are offsets in it.
    static ConsoleTextLayout slice(const QString &text, const Advances &advances, qreal width, const QList<Mark> &marks,
                                   qsizetype first, qsizetype count);
    // Where each UTF-16 unit of `line` starts, from the line's left edge, and the line's width
    // last (size + 1 values).
    static QList<qreal> offsets(QStringView line, const Advances &advances);
};

// The ranges of `text` to mark for `highlight` (already trimmed): every non-overlapping
// occurrence from the start, ignoring letter case.
QList<QPair<qsizetype, qsizetype>> consoleMarkRanges(const QString &text, const QString &highlight);

// One transcript row: the time of day, a thin bar coloured by the entry's kind, and the text in
// the kind's colour, wrapped onto as many lines as it needs, with search matches marked. A row's
// height is measured once per width and kept in the transcript model beside its entry, so a
// layout pass over 3,000 rows costs 3,000 lookups. Only the part of a row inside the viewport is
// drawn, and only its lines there are broken, from the nearest mark kept with the height: an
// output of 200,000 lines is one row millions of pixels high.
class ConsoleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ConsoleRowDelegate(QListView *view);

    // Geometry of a row, in the view's viewport.
    static constexpr qreal kTimeWidth = 58;
    static constexpr qreal kBarWidth = 2;
    static constexpr qreal kRowGap = 3; // between rows
    qreal textLeft() const;
    qreal textWidth() const;
    qreal lineHeight() const { return m_lineHeight; }

    // Colours per kind: the bar's (with its opacity applied) and the text's.
    static QColor barColor(ConsoleEntryKind kind);
    static QColor textColor(ConsoleEntryKind kind);
    // The prompt's colour (echoed commands, and the command line's prompt) and the times': the
    // accent cyan and the tertiary text with their hues, as dark (in the dark scheme the times as
    // light) as it takes to read them on the transcript's canvas at 4.5:1 or better.
    static QColor promptColor();
    static QColor timeColor();

    // The layout of an entry at the current width.
    ConsoleTextLayout layoutFor(const ConsoleEntry &entry) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The read-only text of a row, to select part of it and copy.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override {}
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The row's measure at the current width (measured now if it is not yet): its height.
    int measure(const ConsoleTranscriptModel &model, int row) const;
    void alignEditorText(QPlainTextEdit *editor, const QRect &row) const;

    QListView *m_view;
    QFont m_textFont;
    QFont m_timeFont;
    ConsoleTextLayout::Advances m_advances;
    qreal m_lineHeight;
    qreal m_ascent;
    mutable qreal m_measuredWidth = -1;
};
