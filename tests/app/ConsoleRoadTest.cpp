#include "AppTest.h"
#include "GeometryWalk.h"
#include "FakeDesktop.h"
#include "PaintedText.h"
#include "WidgetTestSupport.h"

#include "design/DeckSearchField.h"
#include "design/DeckText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

class ConsoleRoad : public AppTest {
protected:
    QStringList phoneOptions() const override { return {QStringLiteral("--packages"), QStringLiteral("20")}; }

    QWidget *console(QWidget *window) const { return find(QStringLiteral("console-view"), window); }
    QLineEdit *commandLine(QWidget *window) const { return find<QLineEdit>(QStringLiteral("Командная строка"), window); }
    QLineEdit *outputSearch(QWidget *window) const { return find<QLineEdit>(QStringLiteral("Поиск в выводе"), window); }
    QAbstractItemView *transcript(QWidget *window) const
    {
        return find<QAbstractItemView>(QStringLiteral("Вывод консоли"), window);
    }
    static bool shows(const QStringList &rows, const QString &text)
    {
        return std::any_of(rows.begin(), rows.end(), [&](const QString &row) { return row.trimmed() == text; });
    }

    // Types a command where the keyboard is and presses Return; the output shows and the
    // console is ready for the next one.
    void runTyped(QWidget *window, const QString &command, const QString &output)
    {
        const qsizetype before = phone->shellCommands().count(command);
        type(command);
        key(Qt::Key_Return);
        ASSERT_TRUE(eventually([&] {
            const auto *line = lookup<QLineEdit>(QStringLiteral("Командная строка"), window);
            return phone->shellCommands().count(command) == before + 1
                && shows(rowTexts(lookup<QAbstractItemView>(QStringLiteral("Вывод консоли"), window)), output) && line
                && line->isEnabled();
        })) << "\"" << command.toStdString() << "\" runs and shows \"" << output.toStdString() << "\"";
    }

    // Where the last row of the transcript stands: empty when it is "[команда завершена]" and
    // lies whole inside the viewport with the view scrolled to its end.
    static QString endOutOfView(const QAbstractItemView *view)
    {
        const QString where = lastRowOutOfView(view);
        if (!where.isEmpty())
            return where;
        const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
        if (last.data().toString() != QStringLiteral("[команда завершена]"))
            return QStringLiteral("the last row is \"%1\"").arg(last.data().toString().left(40));
        return {};
    }
    // Whether the line `text`, the last of its row, lies inside the viewport of `view`.
    static bool inView(const QAbstractItemView *view, const QString &text)
    {
        for (int row = view->model()->rowCount() - 1; row >= 0; --row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data().toString().trimmed().section(QLatin1Char('\n'), -1) == text) {
                const QRect rect = view->visualRect(index);
                return rect.bottom() >= 0 && rect.bottom() < view->viewport()->height();
            }
        }
        return false;
    }

    // The lines of the transcript drawn inside its viewport, top to bottom, without their times.
    static QStringList drawnLines(QAbstractItemView *view)
    {
        const auto painted = PaintedText::of(*view->viewport());
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        QMap<qreal, QString> byBaseline;
        for (const PaintedText::Run &run : painted->runs)
            if (QRectF(view->viewport()->rect()).contains(run.at) && !time.match(run.text).hasMatch())
                byBaseline[run.at.y()] += run.text;
        return byBaseline.values();
    }
    // Empty when `lines` are a page (`pageLines` or more) of consecutive numbers, as seq prints
    // them, followed by `after`; else what was drawn.
    static QString pageOfNumbers(const QStringList &lines, const QStringList &after, int pageLines)
    {
        const QStringList numbers = lines.mid(0, lines.size() - after.size());
        if (lines.size() < pageLines || lines.mid(lines.size() - after.size()) != after)
            return QStringLiteral("drawn: ") + lines.join(QLatin1Char(' ')).left(300);
        for (qsizetype i = 0; i < numbers.size(); ++i)
            if (numbers.at(i).toInt() != numbers.first().toInt() + i || numbers.first().toInt() < 1)
                return QStringLiteral("drawn: ") + lines.join(QLatin1Char(' ')).left(300);
        return {};
    }
    // Drags the thumb of `bar` to `fraction` of its groove, as a user does.
    static void dragThumb(QScrollBar *bar, qreal fraction)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
        QWidget *top = bar->window();
        QWindow *window = top->windowHandle();
        const QPoint from = bar->mapTo(top, thumb.center());
        const QPoint to = bar->mapTo(top, QPoint(thumb.center().x(), groove.top() + thumb.height() / 2
                                                                         + int((groove.height() - thumb.height()) * fraction)));
        QTest::mouseMove(window, from);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        QCoreApplication::processEvents();
    }

    QWidget *openConsoleWindow()
    {
        chooseMenu(QStringLiteral("Окно"), QStringLiteral("ADB-консоль"));
        QWidget *window = nullptr;
        EXPECT_TRUE(eventually([&] {
            window = QApplication::activeWindow();
            return window && window->objectName() == QStringLiteral("adb-console");
        }, 10000)) << "the console window opens";
        return window && window->objectName() == QStringLiteral("adb-console") ? window : nullptr;
    }
};

// What `awk 'BEGIN{for(i=0;i<2000;i++)printf "%09d|", i; print "END"}'` prints: one line of
// 20,003 characters, which reaches the application in several reads.
QString longLine()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += QStringLiteral("%1|").arg(i, 9, 10, QLatin1Char('0'));
    return text + QStringLiteral("END");
}

// The lines of a copied or saved transcript that hold a part of the long line.
QStringList linesOfTheLongLine(const QString &transcript)
{
    return transcript.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("\\d{9}\\|")));
}

// Commands typed one after another, with no click between them, all land in the command line
// and run, in the Console screen and in the console window; the window opens with the keyboard
// in its command line. The output search is cleared with its own ×, the command line with Escape.
TEST_F(ConsoleRoad, EachCommandTypedLandsInTheCommandLine)
{
    struct Place {
        const char *name;
        std::function<QWidget *()> open;
        QString first, firstOutput, second, secondOutput;
    };
    const QList<Place> places = {
        {"the Console screen",
         [&]() -> QWidget * {
             goTo(AppRoute::console);
             return mainWindow();
         },
         QStringLiteral("getprop ro.product.model"), QStringLiteral("Pixel 8"),
         QStringLiteral("getprop ro.build.version.release"), QStringLiteral("14")},
        {"the console window",
         [&]() -> QWidget * {
             chooseMenu(QStringLiteral("Окно"), QStringLiteral("ADB-консоль"));
             QWidget *window = nullptr;
             EXPECT_TRUE(eventually([&] {
                 window = QApplication::activeWindow();
                 return window && window != mainWindow() && window->objectName() == QStringLiteral("adb-console");
             }, 10000)) << "the console window opens";
             return window;
         },
         QStringLiteral("whoami"), QStringLiteral("shell"), QStringLiteral("getprop ro.product.model"),
         QStringLiteral("Pixel 8")},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        QWidget *window = place.open();
        ASSERT_TRUE(window && console(window));
        QLineEdit *line = commandLine(window);
        ASSERT_TRUE(line);
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == line; }, 10000))
            << "the keyboard is in the command line, not in "
            << (QApplication::focusWidget() ? describeTree(QApplication::focusWidget()).toStdString() : "nothing");
        if (QApplication::focusWidget() != line)
            click(line); // as the user would, to go on

        runTyped(window, place.first, place.firstOutput);
        EXPECT_EQ(QApplication::focusWidget(), line) << "the focus stays in the command line";
        runTyped(window, place.second, place.secondOutput);
        EXPECT_EQ(QApplication::focusWidget(), line);
        EXPECT_EQ(outputSearch(window)->text(), QString()) << "nothing went into the output search";
        EXPECT_EQ(line->text(), QString());
        const QStringList rows = rowTexts(transcript(window));
        EXPECT_TRUE(shows(rows, place.firstOutput) && shows(rows, place.secondOutput));
    }

    // The output search of the console window, typed and cleared with its ×.
    QWidget *window = QApplication::activeWindow();
    QAbstractItemView *output = transcript(window);
    settle();
    const QStringList full = rowTexts(output);
    click(outputSearch(window));
    type(QStringLiteral("pixel"));
    ASSERT_TRUE(eventually([&] {
        const QStringList rows = rowTexts(output);
        return !rows.isEmpty() && rows.size() < full.size();
    })) << "the search keeps the matching lines";
    const QStringList matches = rowTexts(output);
    EXPECT_TRUE(std::all_of(matches.begin(), matches.end(),
                            [](const QString &row) { return row.contains(QStringLiteral("pixel"), Qt::CaseInsensitive); }));
    auto *count = find<DeckText>(QStringLiteral("console-match-count"), window);
    ASSERT_TRUE(count) << "the match count shows";
    EXPECT_NE(count->text(), QStringLiteral("0"));
    auto *search = qobject_cast<DeckSearchField *>(outputSearch(window)->parentWidget());
    ASSERT_TRUE(search);
    click(find(QStringLiteral("Очистить поиск"), search));
    ASSERT_TRUE(eventually([&] { return rowTexts(output) == full; })) << "the × brings every line back";
    settle();
    EXPECT_TRUE(findAll(QStringLiteral("console-match-count"), window).isEmpty()) << "no count without a search";

    // Escape clears the command line.
    QLineEdit *line = commandLine(window);
    click(line);
    type(QStringLiteral("df -h"));
    ASSERT_EQ(line->text(), QStringLiteral("df -h"));
    key(Qt::Key_Escape); // the suggestions first
    key(Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return line->text().isEmpty(); }, 10000));
    EXPECT_EQ(rowTexts(output), full) << "Escape ran nothing";
}

// A line longer than a read shows as one row and is copied and saved as one line, and the
// transcript keeps its end in view when the output ends, when the window shrinks and when the
// console window narrows.
TEST_F(ConsoleRoad, ALongLineIsOneRowAndTheEndStaysInView)
{
    FakeDesktop desktop;
    QTemporaryDir files;
    resizeWindow({820, 540});
    goTo(AppRoute::console);
    QWidget *window = mainWindow();
    QLineEdit *line = commandLine(window);
    ASSERT_TRUE(line);
    click(line);
    const QString awk = QStringLiteral("awk 'BEGIN{for(i=0;i<2000;i++)printf \"%09d|\", i; print \"END\"}'");
    type(awk);
    key(Qt::Key_Return);
    QAbstractItemView *output = transcript(window);
    ASSERT_TRUE(eventually([&] {
        const QStringList rows = rowTexts(lookup<QAbstractItemView>(QStringLiteral("Вывод консоли"), window));
        return !rows.isEmpty() && rows.last() == QStringLiteral("[команда завершена]");
    })) << "the command ends";
    settle();
    const QStringList rows = rowTexts(output);
    const qsizetype echo = rows.indexOf(QStringLiteral("shell $ ") + awk);
    ASSERT_GE(echo, 0);
    EXPECT_EQ(rows.mid(echo + 1), (QStringList{longLine() + QLatin1Char('\n'), QStringLiteral("[команда завершена]")}))
        << "the line came in " << rows.size() - echo - 2 << " rows";
    EXPECT_TRUE(eventually([&] { return endOutOfView(output).isEmpty(); }, 5000)) << endOutOfView(output).toStdString();

    const QRegularExpression whole(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\] ") + QRegularExpression::escape(longLine()) + QLatin1Char('$'));
    click(find(QStringLiteral("Скопировать весь вывод консоли"), window));
    const QStringList copied = linesOfTheLongLine(QApplication::clipboard()->text());
    ASSERT_EQ(copied.size(), 1) << "the copy breaks the line in " << copied.size() << " lines";
    EXPECT_TRUE(whole.match(copied.first()).hasMatch()) << copied.first().left(60).toStdString();
    const QString saved = files.filePath(QStringLiteral("console.txt"));
    desktop.saveAnswer = saved;
    click(find(QStringLiteral("Сохранить вывод консоли в файл"), window));
    QFile file(saved);
    ASSERT_TRUE(eventually([&] { return file.exists(); }, 10000)) << "the transcript is saved";
    settle();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList savedLines = linesOfTheLongLine(QString::fromUtf8(file.readAll()));
    ASSERT_EQ(savedLines.size(), 1) << "the file breaks the line in " << savedLines.size() << " lines";
    EXPECT_TRUE(whole.match(savedLines.first()).hasMatch());

    // The window grows and shrinks back while the transcript is at its end.
    resizeWindow({1360, 880});
    settle();
    EXPECT_TRUE(eventually([&] { return endOutOfView(output).isEmpty(); }, 5000)) << endOutOfView(output).toStdString();
    resizeWindow({820, 540});
    settle();
    EXPECT_TRUE(eventually([&] { return endOutOfView(output).isEmpty(); }, 5000)) << endOutOfView(output).toStdString();

    // The console window, 1100 wide and at the end, narrowed to 820.
    chooseMenu(QStringLiteral("Окно"), QStringLiteral("ADB-консоль"));
    QWidget *consoleWindow = nullptr;
    ASSERT_TRUE(eventually([&] {
        consoleWindow = QApplication::activeWindow();
        return consoleWindow && consoleWindow->objectName() == QStringLiteral("adb-console");
    }, 10000)) << "the console window opens";
    consoleWindow->resize(1100, 700);
    settle();
    QAbstractItemView *windowOutput = transcript(consoleWindow);
    ASSERT_TRUE(windowOutput);
    click(windowOutput->viewport(), QPoint(windowOutput->viewport()->width() / 2, 4));
    key(Qt::Key_End, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(eventually([&] { return endOutOfView(windowOutput).isEmpty(); }, 5000)) << endOutOfView(windowOutput).toStdString();
    consoleWindow->resize(820, 700);
    settle();
    EXPECT_TRUE(eventually([&] { return endOutOfView(windowOutput).isEmpty(); }, 5000))
        << endOutOfView(windowOutput).toStdString();
}

// A console shows its newest output when it opens: the console window opened after a run in the
// Console screen, and the Console screen come back to after a run in the window.
TEST_F(ConsoleRoad, AConsoleOpensAtItsNewestOutput)
{
    struct Step {
        const char *name;
        std::function<QWidget *()> runElsewhere; // gives the window the run went to
        std::function<QWidget *()> open;
        QString command, last;
    };
    const QList<Step> steps{
        {"the console window after a run in the Console screen",
         [&]() -> QWidget * {
             goTo(AppRoute::console);
             return mainWindow();
         },
         [&] { return openConsoleWindow(); }, QStringLiteral("seq 1 400"), QStringLiteral("400")},
        {"the Console screen after a run in the console window",
         [&]() -> QWidget * {
             goTo(AppRoute::logs);
             return openConsoleWindow();
         },
         [&]() -> QWidget * {
             mainWindow()->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
             goTo(AppRoute::console);
             return mainWindow();
         },
         QStringLiteral("seq 401 800"), QStringLiteral("800")},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        QWidget *ran = step.runElsewhere();
        ASSERT_TRUE(ran);
        settle();
        QLineEdit *line = commandLine(ran);
        click(line);
        type(step.command);
        key(Qt::Key_Return);
        ASSERT_TRUE(eventually([&] {
            const QStringList rows = rowTexts(lookup<QAbstractItemView>(QStringLiteral("Вывод консоли"), ran));
            return rows.size() > 2 && rows.last() == QStringLiteral("[команда завершена]")
                && rows.at(rows.size() - 2).trimmed().endsWith(QLatin1Char('\n') + step.last) && line->isEnabled();
        })) << step.command.toStdString() << " ran";
        QAbstractItemView *ranOutput = transcript(ran);
        ASSERT_TRUE(eventually([&] { return endOutOfView(ranOutput).isEmpty(); }, 10000))
            << "where it ran: " << endOutOfView(ranOutput).toStdString();

        QWidget *window = step.open();
        ASSERT_TRUE(window);
        settle();
        QAbstractItemView *output = transcript(window);
        ASSERT_TRUE(output);
        EXPECT_TRUE(eventually([&] { return endOutOfView(output).isEmpty() && inView(output, step.last); }, 10000))
            << endOutOfView(output).toStdString() << (inView(output, step.last) ? "" : ", the last number not in view");
    }
}

// A long output (logcat -d, dumpsys and pm dump print as much on a real phone) is drawn: when the
// command ends its last lines stand above the end of its run, and scrolled up with the wheel or
// by the scroll bar's thumb the lines there are drawn, a page of them. The list kept a row's
// height in 16 bits, so below the first 32,767 pixels of an output's row nothing was drawn.
TEST_F(ConsoleRoad, ALongOutputIsDrawnWhereverItIsScrolled)
{
    goTo(AppRoute::console);
    QWidget *window = mainWindow();
    QLineEdit *line = commandLine(window);
    ASSERT_TRUE(line);
    click(line);
    type(QStringLiteral("seq 1 20000"));
    key(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] {
        const QStringList rows = rowTexts(lookup<QAbstractItemView>(QStringLiteral("Вывод консоли"), window));
        return rows.size() > 2 && rows.last() == QStringLiteral("[команда завершена]")
            && (QLatin1Char('\n') + rows.at(rows.size() - 2)).endsWith(QStringLiteral("\n20000\n")) && line->isEnabled();
    })) << "seq 1 20000 ran";
    settle();
    QAbstractItemView *output = transcript(window);
    ASSERT_TRUE(output);
    EXPECT_TRUE(eventually([&] { return endOutOfView(output).isEmpty(); }, 10000)) << endOutOfView(output).toStdString();
    // A page: the lines the viewport holds, less the one cut at each edge.
    const int page = output->viewport()->height() / output->verticalScrollBar()->singleStep() - 2;
    const QStringList end = drawnLines(output);
    EXPECT_EQ(pageOfNumbers(end, {QStringLiteral("[команда завершена]")}, page).toStdString(), "");
    EXPECT_TRUE(end.size() > 1 && end.at(end.size() - 2) == QStringLiteral("20000"));

    // The wheel, a few turns up: the lines above the end.
    turnWheel(output->viewport(), -10);
    settle();
    const QStringList above = drawnLines(output);
    EXPECT_EQ(pageOfNumbers(above, {}, page).toStdString(), "");
    EXPECT_TRUE(!above.isEmpty() && above.last().toInt() < 20000 && above.last().toInt() > 19000) << above.join(' ').toStdString();
    // A click on a line there picks the output where it stands: the list would have brought
    // another part of it into view.
    click(output->viewport(), output->viewport()->rect().center());
    settle();
    EXPECT_EQ(drawnLines(output), above) << "a click moved the view";

    // The thumb dragged to the middle of the bar: lines from the middle of the output.
    QScrollBar *bar = output->verticalScrollBar();
    dragThumb(bar, 0.5);
    settle();
    EXPECT_LT(bar->value(), bar->maximum() * 3 / 4) << "the thumb was dragged";
    const QStringList middle = drawnLines(output);
    EXPECT_EQ(pageOfNumbers(middle, {}, page).toStdString(), "");
    EXPECT_TRUE(!middle.isEmpty() && middle.first().toInt() > 5000 && middle.last().toInt() < 15000)
        << middle.join(' ').toStdString();

    // A click on a line there, and the page keys turn the output's pages (the list would go to a
    // row a page away, here the output's first line).
    click(output->viewport(), output->viewport()->rect().center());
    settle();
    EXPECT_EQ(drawnLines(output), middle) << "a click moved the view";
    const auto where = [&] {
        QWidget *focus = QApplication::focusWidget();
        return "; the focus is on " + (focus ? GeometryWalk::describe(focus).toStdString() : std::string("nothing"))
            + ", the current row is " + std::to_string(output->currentIndex().row()) + " of "
            + std::to_string(output->model()->rowCount());
    };
    // Each key turns a page of the viewport as it stands when the key is pressed; what is drawn
    // is waited for, and a view that moved meanwhile says where it went.
    const auto firstLine = [&] {
        const QStringList lines = drawnLines(output);
        return lines.isEmpty() ? -1 : lines.first().toInt();
    };
    const auto scrolled = [&] {
        return "; the viewport is " + std::to_string(output->viewport()->height()) + " px tall, scrolled to "
            + std::to_string(bar->value()) + " by pages of " + std::to_string(bar->pageStep()) + where();
    };
    const auto turnPage = [&](Qt::Key pageKey, const QStringList &from) {
        const int lines = (pageKey == Qt::Key_PageUp ? -1 : 1) * bar->pageStep() / bar->singleStep();
        const int before = bar->value();
        const int wanted = from.value(0).toInt() + lines;
        key(pageKey);
        settle();
        EXPECT_TRUE(eventually([&] {
            return std::abs(firstLine() - wanted) <= 1 && pageOfNumbers(drawnLines(output), {}, page).isEmpty();
        })) << "a page " << (pageKey == Qt::Key_PageUp ? "up" : "down") << " from "
            << from.join(' ').left(40).toStdString() << " (scrolled to " << before << ") shows "
            << drawnLines(output).join(' ').left(40).toStdString() << scrolled();
    };
    turnPage(Qt::Key_PageUp, middle);
    const QStringList previous = drawnLines(output);
    const int pageAtPageUp = bar->pageStep();
    turnPage(Qt::Key_PageDown, previous);
    if (bar->pageStep() == pageAtPageUp)
        EXPECT_TRUE(eventually([&] { return drawnLines(output) == middle; })) << "a page down comes back" << scrolled();
}

} // namespace
