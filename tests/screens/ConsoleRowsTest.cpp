#include "ConsoleHarness.h"

#include "../support/FakeDesktop.h"
#include "../support/PausedDoubleClick.h"

#include "PaintedText.h"

#include "design/DeckText.h"
#include "design/Ink.h"
#include "design/Theme.h"
#include "design/Tokens.h"
#include "design/Typo.h"
#include "screens/console/ConsoleRowDelegate.h"

#include <QAbstractItemModelTester>
#include <QFontMetricsF>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using Line = ConsoleTextLayout::Line;

TEST(ConsoleRows, TextBreaksIntoTheLinesItIsDrawnIn)
{
    QFont font = Typo::monoBody();
    font.setKerning(false);
    const ConsoleTextLayout::Advances advances(font);
    // Room for ten letters of the font in use, whatever its widths: "abcdefghij" fits, an eleventh
    // letter does not, and every shorter line below fits.
    const qreal tenCells = ConsoleTextLayout::offsets(u"abcdefghij", advances).last() + 0.5;
    ASSERT_GT(tenCells, 1);
    struct Case {
        const char *name;
        QString text;
        QString display;
        QList<Line> lines;
    };
    const Case cases[] = {
        {"one short line", QStringLiteral("ok"), QStringLiteral("ok"), {{0, 2}}},
        {"a final line break draws no empty line", QStringLiteral("ok\n"), QStringLiteral("ok\n"), {{0, 2}}},
        {"empty lines inside stay", QStringLiteral("a\n\nb"), QStringLiteral("a\n\nb"), {{0, 1}, {2, 0}, {3, 1}}},
        {"wraps after the last space", QStringLiteral("12345 7890abc"), QStringLiteral("12345 7890abc"), {{0, 6}, {6, 7}}},
        {"a long word breaks anywhere", QStringLiteral("abcdefghijklmno"), QStringLiteral("abcdefghijklmno"), {{0, 10}, {10, 5}}},
        {"tabs go to stops of eight", QStringLiteral("a\tb"), QStringLiteral("a       b"), {{0, 9}}},
        {"carriage returns go, controls show", QStringLiteral("a\r\n\x07"), QStringLiteral("a\n<BEL>"), {{0, 1}, {2, 5}}},
        {"nothing at all", QString(), QString(), {{0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ConsoleTextLayout layout = ConsoleTextLayout::make(c.text, advances, tenCells);
        EXPECT_EQ(layout.display, c.display);
        EXPECT_EQ(layout.lines, c.lines);
    }
    // Bidirectional controls, C1 controls and the Unicode line breaks show as stand-ins, so the
    // output is drawn in the order it came and as wide as measured.
    const struct {
        const char *name;
        QString text;
        QString display;
    } standIns[] = {
        {"an override", QString::fromUtf16(u"\u202Eevil.apk"), QString::fromUtf16(u"<RLO>evil.apk")},
        {"isolates and marks", QString::fromUtf16(u"\u2066a\u2069\u200F"), QString::fromUtf16(u"<LRI>a<PDI><RLM>")},
        {"a C1 control", QString::fromUtf16(u"a\u009Bb"), QString::fromUtf16(u"a<U+009B>b")},
        {"line and paragraph separators", QString::fromUtf16(u"a\u2028b\u2029c\u0085"), QString::fromUtf16(u"a<LS>b<PS>c<NEL>")},
        {"a tab after a stand-in counts its width", QString::fromUtf16(u"\u202E\tx"), QString::fromUtf16(u"<RLO>   x")},
    };
    for (const auto &c : standIns) {
        SCOPED_TRACE(c.name);
        const ConsoleTextLayout layout = ConsoleTextLayout::make(c.text, advances, tenCells * 40);
        EXPECT_EQ(layout.display, c.display);
        EXPECT_EQ(layout.lines, (QList<Line>{{0, c.display.size()}}));
        EXPECT_EQ(ConsoleTextLayout::lineCount(c.text, advances, tenCells * 40), 1);
    }

    // Never narrower than one character: a width of nothing still moves on.
    EXPECT_EQ(ConsoleTextLayout::make(QStringLiteral("abc"), advances, 0).lines, (QList<Line>{{0, 1}, {1, 1}, {2, 1}}));
}

// A row draws only its lines in view, broken from the nearest mark its measure left: they are
// the lines the whole text breaks into, wherever the part starts, whatever the text holds.
TEST(ConsoleRows, APartOfALongTextBreaksAsTheWholeDoes)
{
    QFont font = Typo::monoBody();
    font.setKerning(false);
    const ConsoleTextLayout::Advances advances(font);
    const qreal tenCells = ConsoleTextLayout::offsets(u"abcdefghij", advances).last() + 0.5;
    QString mixed;
    for (int i = 0; i < 700; ++i) {
        if (i % 7 == 0)
            mixed += QStringLiteral("words that wrap onto lines %1").arg(i);
        else if (i % 11 == 0)
            mixed += QStringLiteral("a\tb\t%1").arg(i);
        else if (i % 17 == 0)
            mixed += QString::fromUtf16(u"данные \u202E%1").arg(i);
        else if (i % 19 == 0)
            mixed += QStringLiteral("cr %1\r").arg(i);
        else if (i % 13 != 0)
            mixed += QString::number(i);
        mixed += QLatin1Char('\n');
    }
    QString numbers;
    for (int i = 1; i <= 1000; ++i)
        numbers += QString::number(i) + QLatin1Char('\n');
    const struct Case {
        const char *name;
        QString text;
    } cases[] = {
        {"numbers, each a line", numbers},
        {"numbers without a last line feed", numbers.chopped(1)},
        {"wrapped lines, tabs, stand-ins, empty lines and carriage returns", mixed},
        {"a last paragraph of a carriage return alone", mixed + QLatin1Char('\r')},
        {"one paragraph of many lines", QString(5000, QLatin1Char('x'))},
    };
    const auto texts = [](const ConsoleTextLayout &layout, qsizetype from, qsizetype count) {
        QStringList out;
        for (qsizetype i = from; i < std::min(from + count, qsizetype(layout.lines.size())); ++i)
            out << layout.display.mid(layout.lines.at(i).start, layout.lines.at(i).length);
        return out;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ConsoleTextLayout whole = ConsoleTextLayout::make(c.text, advances, tenCells);
        QList<ConsoleTextLayout::Mark> marks;
        const qsizetype total = ConsoleTextLayout::lineCount(c.text, advances, tenCells, &marks);
        ASSERT_EQ(total, whole.lines.size());
        ASSERT_GE(total, 3 * ConsoleTextLayout::kMarkEvery);
        for (const qsizetype first : {qsizetype(0), qsizetype(1), ConsoleTextLayout::kMarkEvery - 1, ConsoleTextLayout::kMarkEvery,
                                      ConsoleTextLayout::kMarkEvery + 1, total / 2, total - 40, total - 1, total}) {
            for (const qsizetype count : {1, 40}) {
                SCOPED_TRACE(QStringLiteral("lines %1 to %2").arg(first).arg(first + count).toStdString());
                const ConsoleTextLayout part = ConsoleTextLayout::slice(c.text, advances, tenCells, marks, first, count);
                EXPECT_EQ(part.firstLine, first);
                EXPECT_EQ(texts(part, 0, count), texts(whole, first, count));
            }
        }
    }
}

TEST(ConsoleRows, MarksEveryOccurrenceWithoutOverlaps)
{
    using Ranges = QList<QPair<qsizetype, qsizetype>>;
    struct Case {
        QString text, highlight;
        Ranges ranges;
    };
    const Case cases[] = {
        {QStringLiteral("Error and ERROR"), QStringLiteral("error"), {{0, 5}, {10, 5}}},
        {QStringLiteral("abab"), QStringLiteral("ab"), {{0, 2}, {2, 2}}},
        {QStringLiteral("aaaa"), QStringLiteral("aaa"), {{0, 3}}},
        {QStringLiteral("anything"), QString(), {}},
        {QStringLiteral("none here"), QStringLiteral("zz"), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(consoleMarkRanges(c.text, c.highlight), c.ranges) << c.text.toStdString();
}

TEST(ConsoleRows, EachKindHasItsColours)
{
    struct Case {
        ConsoleEntryKind kind;
        QColor bar;
        qreal opacity;
        QColor text;
    };
    const Case cases[] = {
        {ConsoleEntryKind::command, Ink::accent(), 0.75, ConsoleRowDelegate::promptColor()},
        {ConsoleEntryKind::standardOutput, Ink::textSecondary(), 0.18, Ink::text()},
        {ConsoleEntryKind::standardError, Ink::danger(), 0.75, Ink::danger()},
        {ConsoleEntryKind::system, Ink::violet(), 0.75, Ink::textTertiary()},
    };
    for (const Case &c : cases) {
        const QColor bar = ConsoleRowDelegate::barColor(c.kind);
        EXPECT_EQ(bar.rgb(), c.bar.rgb());
        EXPECT_NEAR(bar.alphaF(), c.bar.alphaF() * c.opacity, 0.01);
        EXPECT_EQ(ConsoleRowDelegate::textColor(c.kind), c.text);
    }
}

// WCAG's contrast ratio of two opaque colours.
qreal contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](qreal v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const qreal x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor over(const QColor &top, const QColor &below)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)), float(top.greenF() * a + below.greenF() * (1 - a)),
                            float(top.blueF() * a + below.blueF() * (1 - a)));
}

// The prompt and the times are read on the transcript's canvas, also where the accent glow along
// its top edge is strongest, at 4.5:1 at least in both schemes, in the hues they had; the command
// line's prompt on its bar too.
TEST(ConsoleRows, PromptAndTimesReadOnTheTranscriptAtFourAndAHalfToOne)
{
    const ColorScheme scheme = Theme::scheme();
    const bool increaseContrast = Theme::increaseContrast();
    for (const ColorScheme shown : {ColorScheme::light, ColorScheme::dark}) {
        ConsoleScreenHarness c;
        Theme::apply(shown, false); // after the harness, which applies the settings' appearance
        const QDateTime time = QDateTime::currentDateTime();
        c->consoleEntries.set({ConsoleEntry(time, ConsoleEntryKind::command, QStringLiteral("shell $ ls")),
                               ConsoleEntry(time, ConsoleEntryKind::standardOutput, QStringLiteral("DCIM\n"))});
        settle();
        const auto drawn = PaintedText::of(*c.transcript()->viewport());
        const auto prompt = PaintedText::of(*c.view->prompt());
        const auto colorOf = [](const PaintedText &painted, const QString &text) {
            for (const PaintedText::Run &run : painted.runs)
                if (run.text == text)
                    return run.color;
            return QColor();
        };
        QColor glow = Ink::accent();
        glow.setAlphaF(0.05f);
        const struct Role {
            const char *name;
            QColor color, hueOf;
            QList<QColor> backgrounds;
        } roles[] = {
            {"the echoed command", colorOf(*drawn, QStringLiteral("shell $ ls")), Ink::accentCyan(),
             {Ink::canvasDeep(), over(glow, Ink::canvasDeep())}},
            {"the time", colorOf(*drawn, time.toString(QStringLiteral("HH:mm:ss"))), Ink::textTertiary(),
             {Ink::canvasDeep(), over(glow, Ink::canvasDeep())}},
            {"the command line's prompt", colorOf(*prompt, QStringLiteral("shell $")), Ink::accentCyan(), {Ink::surface()}},
        };
        for (const Role &role : roles) {
            SCOPED_TRACE(std::string(shown == ColorScheme::light ? "light, " : "dark, ") + role.name);
            ASSERT_TRUE(role.color.isValid()) << "not drawn";
            for (const QColor &background : role.backgrounds)
                EXPECT_GE(contrast(over(role.color, background), background), 4.5);
            EXPECT_NEAR(role.color.hslHueF(), role.hueOf.hslHueF(), 2.0 / 360);
        }
    }
    Theme::apply(scheme, increaseContrast);
}

TEST(ConsoleRows, RowsGrowWithTheirTextAndKeepTheirPlaces)
{
    ConsoleScreenHarness c;
    ConsoleTranscriptView *view = c.transcript();
    QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    c->consoleEntries.set({ConsoleEntry(QDateTime::currentDateTime(), ConsoleEntryKind::standardOutput, QStringLiteral("one")),
                           ConsoleEntry(QDateTime::currentDateTime(), ConsoleEntryKind::standardError,
                                        QStringLiteral("first\nsecond\nthird")),
                           ConsoleEntry(QDateTime::currentDateTime(), ConsoleEntryKind::standardOutput,
                                        QString(400, QLatin1Char('w')))});
    settle();
    ConsoleRowDelegate *rows = view->rowDelegate();
    const int line = int(rows->lineHeight());
    const QRect one = view->visualRect(view->model()->index(0, 0));
    const QRect three = view->visualRect(view->model()->index(1, 0));
    const QRect wrapped = view->visualRect(view->model()->index(2, 0));
    EXPECT_EQ(one.height(), line + int(ConsoleRowDelegate::kRowGap));
    EXPECT_EQ(three.height(), 3 * line + int(ConsoleRowDelegate::kRowGap));
    EXPECT_GT(wrapped.height(), 2 * line); // a long line wraps and the row grows with it
    EXPECT_EQ(three.top(), one.bottom() + 1);
    EXPECT_EQ(rows->textLeft(), 24 + 58 + 8 + 2 + 8);
}

// How long a check waits for the transcript to lay its rows out: the list does so within a turn or
// two of the event loop (100 ms after a change of its height), so this only lets a loaded machine
// be slow, and a row left out of place is reported after it rather than after a slow command's
// time limit.
constexpr int kLaidOutWithinMs = 3000;

// Where the rows are laid out against what they draw: each row draws its lines from its top, and
// the next row starts right below its last line and gap. Empty when all hold.
QString rowsOffTheirLines(ConsoleTranscriptView *view)
{
    ConsoleRowDelegate *rows = view->rowDelegate();
    const ConsoleTranscriptModel *model = view->transcript();
    for (int row = 0; row + 1 < model->rowCount(); ++row) {
        const QRect slot = view->visualRect(model->index(row, 0));
        const QRect next = view->visualRect(model->index(row + 1, 0));
        const qsizetype lines = rows->layoutFor(model->entryAt(row)).lines.size();
        const int end = slot.top() + int(std::ceil(lines * rows->lineHeight() + ConsoleRowDelegate::kRowGap));
        if (next.top() != end)
            return QStringLiteral("row %1 draws %2 lines from %3 to %4, the next row starts at %5")
                .arg(row)
                .arg(lines)
                .arg(slot.top())
                .arg(end)
                .arg(next.top());
    }
    return {};
}

ConsoleEntry outputEntry(const QString &text, ConsoleEntryKind kind = ConsoleEntryKind::standardOutput)
{
    return ConsoleEntry(QDateTime::currentDateTime(), kind, text);
}

// What `awk 'BEGIN{for(i=0;i<2000;i++)printf "%09d|", i; print "END"}'` prints: one line of
// 20,003 characters.
QString longOutputLine()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("%1|").arg(i, 9, 10, QLatin1Char('0'));
    return text + QStringLiteral("END\n");
}

// Five lines, each as long as fits the transcript's width without its scroll bar, so each wraps
// once while the bar takes its room.
QString linesAsWideAsTheBarlessWidth(ConsoleTranscriptView *view, QChar letter)
{
    QFont font = Typo::monoBody();
    font.setKerning(false);
    const ConsoleTextLayout::Advances advances(font);
    const qreal width = view->width() - view->rowDelegate()->textLeft() - Space::gutter;
    QString line;
    while (ConsoleTextLayout::lineCount(line + letter, advances, width) == 1)
        line += letter;
    return QStringList(5, line).join(QLatin1Char('\n'));
}

// A line long enough to wrap many times arrives in an empty transcript; its rows then grow a
// scroll bar, and the view narrows by its width. The list lays out again only on a change of
// its height, so its rows kept the heights of the wider view: the long row drew over the next
// one and its end could not be seen. Every row must fit between its neighbours, after the bar
// comes or goes and after any resize, and scrolled to the end the long line's end shows.
TEST(ConsoleRows, EveryRowShowsItsWholeTextWhenTheWidthChanges)
{
    const QString longLine = longOutputLine();
    const QString awk = QStringLiteral("awk 'BEGIN{for(i=0;i<2000;i++)printf \"%09d|\", i; print \"END\"}'");
    const struct Case {
        const char *name;
        std::function<void(ConsoleScreenHarness &)> act;
    } cases[] = {
        {"the command run from the command line",
         [&](ConsoleScreenHarness &c) {
             c.h.fake.on(c.shellCall(awk), {.out = longLine});
             c->consoleInput.set(awk);
             settle();
             pressReturn(c.field());
             ASSERT_TRUE(c.finished());
         }},
        {"the long line alone",
         [&](ConsoleScreenHarness &c) { c->consoleEntries.append({outputEntry(longLine)}, kConsoleTranscriptLimit); }},
        {"the long line with the end of its run in one batch",
         [&](ConsoleScreenHarness &c) {
             c->consoleEntries.append({outputEntry(QStringLiteral("shell $ awk"), ConsoleEntryKind::command),
                                       outputEntry(longLine),
                                       outputEntry(QStringLiteral("[команда завершена]"), ConsoleEntryKind::system)},
                                      kConsoleTranscriptLimit);
         }},
        {"then a narrower window",
         [&](ConsoleScreenHarness &c) {
             c->consoleEntries.append({outputEntry(longLine), outputEntry(QStringLiteral("[команда завершена]"),
                                                                          ConsoleEntryKind::system)},
                                      kConsoleTranscriptLimit);
             settle();
             c.window->resize(c.window->width() - 230, c.window->height());
         }},
        {"then a wider window",
         [&](ConsoleScreenHarness &c) {
             c->consoleEntries.append({outputEntry(longLine), outputEntry(QStringLiteral("[команда завершена]"),
                                                                          ConsoleEntryKind::system)},
                                      kConsoleTranscriptLimit);
             settle();
             c.window->resize(c.window->width() + 230, c.window->height());
         }},
        {"the scroll bar goes when a search leaves short rows",
         [&](ConsoleScreenHarness &c) {
             ConsoleTranscriptView *view = c.transcript();
             c->consoleEntries.append({outputEntry(longLine), outputEntry(linesAsWideAsTheBarlessWidth(view, QLatin1Char('x'))),
                                       outputEntry(linesAsWideAsTheBarlessWidth(view, QLatin1Char('x')))},
                                      kConsoleTranscriptLimit);
             settle();
             c->consoleSearchText.set(QStringLiteral("xxx"));
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ConsoleScreenHarness c;
        ConsoleTranscriptView *view = c.transcript();
        c->clearConsole(); // one short line left: "Консоль очищена"
        settle();
        ASSERT_FALSE(view->verticalScrollBar()->isVisible());
        test.act(c);
        const bool longRowShown = view->transcript()->searchText().isEmpty();
        waitUntil([&] { return rowsOffTheirLines(view).isEmpty(); }, kLaidOutWithinMs);
        EXPECT_EQ(rowsOffTheirLines(view).toStdString(), "");
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), longRowShown);
        if (!longRowShown)
            continue;

        // Scrolled to the end, the long line's last characters are drawn inside the viewport,
        // above the row after it (if any).
        view->scrollToBottom();
        settle();
        const auto drawn = PaintedText::of(*view->viewport());
        const ConsoleEntry longEntry = outputEntry(longLine);
        const ConsoleTextLayout layout = view->rowDelegate()->layoutFor(longEntry);
        const QString lastLine = layout.display.mid(layout.lines.last().start, layout.lines.last().length);
        const auto end = std::find_if(drawn->runs.begin(), drawn->runs.end(),
                                      [&](const PaintedText::Run &run) { return run.text == lastLine; });
        ASSERT_NE(end, drawn->runs.end()) << "the line's end is not drawn";
        const int lastRow = view->model()->rowCount() - 1;
        const int below = view->transcript()->entryAt(lastRow).text == longLine
                              ? view->viewport()->height()
                              : view->visualRect(view->model()->index(lastRow, 0)).top();
        EXPECT_GT(end->at.y(), 0);
        EXPECT_LE(end->at.y(), below);
    }
}

// Where the end of the transcript stands: empty when the last row lies whole inside the
// viewport and the view is scrolled to its end.
QString endOutOfView(ConsoleTranscriptView *view)
{
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    const QRect rect = view->visualRect(last);
    const QScrollBar *bar = view->verticalScrollBar();
    if (rect.top() >= 0 && rect.bottom() < view->viewport()->height() && bar->value() == bar->maximum())
        return {};
    return QStringLiteral("the last row is at %1..%2 in a viewport %3 high, scrolled to %4 of %5")
        .arg(rect.top())
        .arg(rect.bottom())
        .arg(view->viewport()->height())
        .arg(bar->value())
        .arg(bar->maximum());
}

// The transcript follows its end: the view scrolls there when output arrives, and the rows that
// are measured again afterwards (the long line wraps onto more lines once the scroll bar takes
// its room, or the window narrows) must not leave the end below the viewport. A view the user
// scrolled up stays where it was.
TEST(ConsoleRows, TheEndStaysInViewThroughNewRowsAResizeAndAWidthChange)
{
    const QString awk = QStringLiteral("awk 'BEGIN{for(i=0;i<2000;i++)printf \"%09d|\", i; print \"END\"}'");
    const struct Case {
        const char *name;
        QSize before, after;
        bool scrolledUp;
    } cases[] = {
        {"the long line and the end of its run arrive", {864, 720}, {864, 720}, false},
        {"the window shrinks", {1100, 720}, {584, 420}, false},
        {"the window narrows", {1100, 720}, {820, 720}, false},
        {"the window narrows after the user scrolled up", {1100, 720}, {820, 720}, true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        ConsoleScreenHarness c(test.before);
        ConsoleTranscriptView *view = c.transcript();
        c.h.fake.on(c.shellCall(awk), {.out = longOutputLine()});
        c->consoleInput.set(awk);
        settle();
        pressReturn(c.field());
        ASSERT_TRUE(c.finished());
        const auto laidOutAtTheEnd = [&] { return rowsOffTheirLines(view).isEmpty() && endOutOfView(view).isEmpty(); };
        EXPECT_TRUE(waitUntil(laidOutAtTheEnd, kLaidOutWithinMs)) << endOutOfView(view).toStdString();
        if (test.scrolledUp)
            QTest::keyClick(view, Qt::Key_PageUp);
        const int scrolled = view->verticalScrollBar()->value();
        c.window->resize(test.after);
        if (test.scrolledUp) {
            EXPECT_TRUE(waitUntil([&] { return rowsOffTheirLines(view).isEmpty(); }, kLaidOutWithinMs))
                << rowsOffTheirLines(view).toStdString();
            EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);
            EXPECT_FALSE(endOutOfView(view).isEmpty());
        } else {
            EXPECT_TRUE(waitUntil(laidOutAtTheEnd, kLaidOutWithinMs)) << endOutOfView(view).toStdString();
        }
    }
}

// What `seq 1 count` prints.
QString seqOutput(int count)
{
    QString text;
    text.reserve(count * 7);
    for (int i = 1; i <= count; ++i)
        text += QString::number(i) + QLatin1Char('\n');
    return text;
}

// The text drawn on each baseline inside `area`, top to bottom.
QStringList linesDrawn(const PaintedText &painted, const QRectF &area)
{
    QMap<qreal, QString> byBaseline;
    for (const PaintedText::Run &run : painted.runs)
        if (area.contains(run.at))
            byBaseline[run.at.y()] += run.text;
    return byBaseline.values();
}

// The lines of the transcript whose baselines lie inside the viewport, top to bottom, where the
// rows' places put them.
QStringList linesInView(ConsoleTranscriptView *view)
{
    ConsoleRowDelegate *rows = view->rowDelegate();
    const qreal ascent = QFontMetricsF([] {
                             QFont font = Typo::monoBody();
                             font.setKerning(false);
                             return font;
                         }())
                             .ascent();
    const int height = view->viewport()->height();
    QStringList lines;
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const int top = view->visualRect(view->model()->index(row, 0)).top();
        if (top > height)
            break;
        const ConsoleTextLayout layout = rows->layoutFor(view->transcript()->entryAt(row));
        const qsizetype first = std::max<qsizetype>(0, qsizetype((-top - ascent) / rows->lineHeight()));
        for (qsizetype i = first; i < layout.lines.size(); ++i) {
            const qreal baseline = top + i * rows->lineHeight() + ascent;
            if (baseline > height)
                break;
            if (baseline >= 0)
                lines << layout.display.mid(layout.lines.at(i).start, layout.lines.at(i).length);
        }
    }
    return lines;
}

// An output of any length is drawn wherever the transcript is scrolled: every line whose place
// is in view, at that place, beside its row's bar, and the rows after it. The list keeps a row's
// height in 16 bits, so a row taller than 32,767 pixels (some 2,000 lines) was handed to the
// delegate cut to that height: below its first part nothing was drawn, not even its bar.
TEST(ConsoleRows, AnOutputOfAnyLengthIsDrawnWhereverItIsScrolled)
{
    ConsoleScreenHarness c;
    ConsoleTranscriptView *view = c.transcript();
    ConsoleRowDelegate *rows = view->rowDelegate();
    QScrollBar *bar = view->verticalScrollBar();
    for (const int count : {7000, 20000, 200000}) {
        c->clearConsole();
        const QDateTime now = QDateTime::currentDateTime();
        const QString command = QStringLiteral("shell $ seq 1 %1").arg(count);
        const QString next = QStringLiteral("shell $ getprop ro.product.model");
        c->consoleEntries.append({outputEntry(command, ConsoleEntryKind::command), outputEntry(seqOutput(count)),
                                  outputEntry(QStringLiteral("[команда завершена]"), ConsoleEntryKind::system),
                                  outputEntry(next, ConsoleEntryKind::command)},
                                 kConsoleTranscriptLimit);
        const QModelIndex output = view->model()->index(2, 0);
        ASSERT_EQ(view->transcript()->entryAt(2).text, seqOutput(count));
        // Where the output's line `line` (counted from 1) stands in the transcript's content.
        const auto placeOf = [&](int line) {
            return view->visualRect(output).top() + bar->value() + int((line - 1) * rows->lineHeight());
        };
        const struct Place {
            const char *name;
            std::function<void()> scroll;
            QStringList shows; // among the lines in view
        } places[] = {
            {"at the end, where the view follows the output", [] {},
             {QString::number(count - 1), QString::number(count), QStringLiteral("[команда завершена]"), next}},
            {"in the middle",
             [&] { bar->setValue(placeOf(count / 2) - view->viewport()->height() / 2); },
             {QString::number(count / 2)}},
            {"near the top", [&] { bar->setValue(placeOf(40)); }, {QString::number(41)}},
        };
        for (const Place &place : places) {
            SCOPED_TRACE(QStringLiteral("%1 lines, %2").arg(count).arg(QLatin1String(place.name)).toStdString());
            place.scroll();
            settle();
            if (&place == &places[0])
                ASSERT_TRUE(waitUntil([&] { return endOutOfView(view).isEmpty(); }, kLaidOutWithinMs))
                    << endOutOfView(view).toStdString();
            const QStringList expected = linesInView(view);
            ASSERT_GE(expected.size(), int(view->viewport()->height() / rows->lineHeight()) - 1) << "a full page";
            for (const QString &line : place.shows)
                EXPECT_TRUE(expected.contains(line)) << line.toStdString();
            const auto drawn = PaintedText::of(*view->viewport());
            const QRectF textColumn(rows->textLeft(), 0, view->viewport()->width(), view->viewport()->height());
            EXPECT_EQ(linesDrawn(*drawn, textColumn), expected);

            // The output's bar runs along the part of its row in view.
            const QRect row = view->visualRect(output);
            const qreal shownTop = std::max(0, row.top());
            const qreal shownBottom = std::min<qreal>(view->viewport()->height(), row.top() + placeOf(count + 1) - placeOf(1));
            ASSERT_LT(shownTop, shownBottom);
            const QColor barColor = ConsoleRowDelegate::barColor(ConsoleEntryKind::standardOutput);
            const bool barAlong = std::any_of(drawn->shapes.begin(), drawn->shapes.end(), [&](const PaintedText::Shape &shape) {
                return shape.color == barColor && shape.bounds.width() <= ConsoleRowDelegate::kBarWidth + 1
                    && shape.bounds.top() <= shownTop + 1 && shape.bounds.bottom() >= shownBottom - 1;
            });
            EXPECT_TRUE(barAlong) << "no bar from " << shownTop << " to " << shownBottom;
        }
    }
}

// A row taller than the view is read where it stands: a row made current (the list scrolls to it
// after a click on one of its lines, or after a key) keeps the part in view, and the page keys
// turn whole pages from there, on past its edges. The list would have brought another part of a
// long output into view, thousands of lines away from the line clicked.
TEST(ConsoleRows, ARowTallerThanTheViewIsReadWhereItStands)
{
    ConsoleScreenHarness c;
    ConsoleTranscriptView *view = c.transcript();
    QScrollBar *bar = view->verticalScrollBar();
    const int count = 20000;
    c->consoleEntries.append({outputEntry(QStringLiteral("shell $ seq 1 20000"), ConsoleEntryKind::command),
                              outputEntry(seqOutput(count)),
                              outputEntry(QStringLiteral("[команда завершена]"), ConsoleEntryKind::system)},
                             kConsoleTranscriptLimit);
    settle();
    const QModelIndex output = view->model()->index(2, 0);
    ASSERT_EQ(view->transcript()->entryAt(2).text, seqOutput(count));
    const int page = bar->pageStep();
    ASSERT_GT(view->visualRect(output).height(), 10 * page);

    for (const qreal at : {0.05, 0.5, 0.95}) {
        SCOPED_TRACE(at);
        bar->setValue(int(bar->maximum() * at));
        settle();
        const int value = bar->value();
        view->setCurrentIndex(output); // as a click on one of its lines makes it current
        view->scrollTo(output);
        EXPECT_EQ(bar->value(), value);
        QTest::keyClick(view, Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), value - page);
        QTest::keyClick(view, Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), value);
        EXPECT_EQ(view->currentIndex(), output);
    }

    // At its first line the page turns up to the command above it.
    bar->setValue(view->visualRect(output).top() + bar->value());
    settle();
    QTest::keyClick(view, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(linesInView(view).contains(QStringLiteral("shell $ seq 1 20000")));
}

// An output comes in parts, a row each, that read as one text: a page key turns a whole page
// across the edge of one, and back. It stopped at the edge, a page short by lines nobody sees
// end, and its way back missed where it came from.
TEST(ConsoleRows, ThePageKeysTurnWholePagesAcrossThePartsOfAnOutput)
{
    ConsoleScreenHarness c;
    ConsoleTranscriptView *view = c.transcript();
    QScrollBar *bar = view->verticalScrollBar();
    QString second;
    for (int i = 3001; i <= 6000; ++i)
        second += QString::number(i) + QLatin1Char('\n');
    c->consoleEntries.append({outputEntry(QStringLiteral("shell $ seq 1 6000"), ConsoleEntryKind::command),
                              outputEntry(seqOutput(3000)), outputEntry(second),
                              outputEntry(QStringLiteral("[команда завершена]"), ConsoleEntryKind::system)},
                             kConsoleTranscriptLimit);
    settle();
    const QModelIndex first = view->model()->index(2, 0);
    const int page = bar->pageStep();
    ASSERT_GT(page, 3 * bar->singleStep());
    // The first part ends a few lines below the view.
    const int lineHeight = int(view->rowDelegate()->lineHeight());
    bar->setValue(bar->value() + view->visualRect(first).bottom() - view->viewport()->rect().bottom() - 3 * lineHeight);
    settle();
    view->setCurrentIndex(first);
    const int value = bar->value();
    const QStringList start = linesInView(view);
    ASSERT_TRUE(start.contains(QStringLiteral("2990"))) << start.join(' ').toStdString();

    for (const int turn : {1, 2}) {
        QTest::keyClick(view, Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), value + turn * page) << "page down " << turn;
    }
    EXPECT_EQ(view->currentIndex().row(), 3) << "the part in view is current";
    for (const int turn : {1, 2}) {
        QTest::keyClick(view, Qt::Key_PageUp);
        EXPECT_EQ(bar->value(), value + (2 - turn) * page) << "page up " << turn;
    }
    EXPECT_EQ(linesInView(view), start);
    EXPECT_TRUE(view->selectionModel()->isSelected(first)) << "paging leaves the selection as it was";
}

TEST(ConsoleRows, SelectedRowsCopyAndARowOpensItsTextToSelectAPart)
{
    FakeDesktop desktop;
    ConsoleScreenHarness c;
    c->consoleEntries.set({ConsoleEntry(QDateTime::currentDateTime(), ConsoleEntryKind::command, QStringLiteral("shell $ ls")),
                           ConsoleEntry(QDateTime::currentDateTime(), ConsoleEntryKind::standardOutput,
                                        QStringLiteral("DCIM\nDownload\n")),
                           ConsoleEntry(QDateTime::currentDateTime(), ConsoleEntryKind::system,
                                        QStringLiteral("[команда завершена]"))});
    settle();
    ConsoleTranscriptView *view = c.transcript();
    giveFocus(view);
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(desktop.copied, QStringList{QStringLiteral("shell $ ls\nDCIM\nDownload")});

    const QRect row = view->visualRect(view->model()->index(1, 0));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    auto *editor = qobject_cast<QPlainTextEdit *>(view->rowTextEditor());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("DCIM\nDownload"));
    EXPECT_GE(editor->geometry().left(), int(view->rowDelegate()->textLeft()));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(view->rowTextEditor());
    // The row's editor goes with its row when the transcript is cleared.
    view->openRowText(view->model()->index(2, 0));
    ASSERT_TRUE(view->rowTextEditor());
    c->clearConsole();
    EXPECT_FALSE(view->rowTextEditor());

    // A row far taller than the viewport, double-clicked in its middle: its editor stands in the
    // viewport, its text at the line drawn where its top is.
    c->consoleEntries.set({outputEntry(seqOutput(20000))});
    settle();
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
    settle();
    const int scrolled = view->verticalScrollBar()->value();
    QWidget *top = view->window();
    pausedDoubleClick(top->windowHandle(), view->viewport()->mapTo(top, view->viewport()->rect().center()), [] { settle(); });
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled) << "the transcript stays where it was";
    auto *tall = qobject_cast<QPlainTextEdit *>(view->rowTextEditor());
    ASSERT_TRUE(tall);
    settle();
    EXPECT_TRUE(view->viewport()->rect().contains(tall->geometry()))
        << tall->geometry().top() << ".." << tall->geometry().bottom();
    const int rowTop = view->visualRect(view->model()->index(0, 0)).top();
    const int lineAtItsTop = int((tall->geometry().top() - rowTop) / view->rowDelegate()->lineHeight()) + 1;
    EXPECT_GT(lineAtItsTop, 5000);
    EXPECT_EQ(tall->cursorForPosition(QPoint(1, 1)).block().text(), QString::number(lineAtItsTop));
}

} // namespace
