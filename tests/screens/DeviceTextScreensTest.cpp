// Text from the device as the screens draw it: labels, package and file names and log lines
// with line breaks, bidirectional controls, escapes and markup. What is drawn is read from the
// text the painter is handed, never from pixels.

#include "screens/files/FilePane.h"
#include "screens/files/FileTableModel.h"
#include "screens/device/LogRowsModel.h"
#include "screens/device/LogStreamView.h"
#include "screens/device/LogsScreen.h"
#include "screens/packages/AppInspectorView.h"
#include "screens/packages/PackageListPane.h"
#include "screens/packages/PackageListView.h"
#include "screens/packages/PackageRowDelegate.h"

#include "core/LogcatModel.h"
#include "design/DeckButton.h"
#include "design/DeckParagraph.h"
#include "design/Labels.h"
#include "design/ShownText.h"
#include "screenkit/ScreenMemory.h"

#include "ApplicationsHarness.h"
#include "FileManagerHarness.h"
#include "PaintedText.h"

#include <QListView>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The whole literal, NUL characters included.
template <std::size_t N>
QString u(const char16_t (&text)[N])
{
    // fromUtf16 with N - 1 drops only the terminating NUL the literal adds, so NULs inside the
    // text stay; u"a\0b" has N = 4 and gives a three-character string.
    return QString::fromUtf16(text, N - 1);
}

// Labels a device may report, with what a one-line row draws for each.
struct Label {
    // Names the case in SCOPED_TRACE output, so a failure says which label broke.
    const char *what;
    QString name; // the package
    QString label;
    // Each control character appears as its bracketed name and markup as plain text;
    // "one\r\ntwo\rthree" becomes "one<CR><LF>two<CR>three".
    QString drawn;
};
// Builds a fresh list on each call; the package names are all distinct, which packageNamed and the
// row lookups rely on.
QList<Label> labels()
{
    return {
        {"override", u(u"com.example.evil"), u(u"\u202Eevil.apk"), u(u"<RLO>evil.apk")},
        {"isolate and mark", u(u"com.example.iso"), u(u"a\u2067b\u2069\u200Fc"), u(u"a<RLI>b<PDI><RLM>c")},
        {"line break", u(u"com.example.lines"), u(u"Первая\nвторая"), u(u"Первая<LF>вторая")},
        {"carriage return", u(u"com.example.cr"), u(u"one\r\ntwo\rthree"), u(u"one<CR><LF>two<CR>three")},
        {"escape and bell", u(u"com.example.esc"), u(u"\u001B[31mred\u0007"), u(u"<ESC>[31mred<BEL>")},
        {"markup", u(u"com.example.markup"), u(u"<b>Bold</b> &lt;"), u(u"<b>Bold</b> &lt;")},
    };
}

// One package per label, in the same order as labels().
QList<AndroidPackage> labelledPackages()
{
    QList<AndroidPackage> packages;
    for (const Label &l : labels())
        packages << package(l.name, l.label);
    return packages;
}

// Linear search by name; when nothing matches it returns a default-constructed AndroidPackage
// rather than failing.
AndroidPackage packageNamed(const QList<AndroidPackage> &packages, const QString &name)
{
    for (const AndroidPackage &p : packages)
        if (p.name == name)
            return p;
    return {};
}

TEST(DeviceTextScreens, PackageRowsDrawLabelsOnOneLineWithVisibleControls)
{
    AppsHarness h(labelledPackages());
    PackageListView *list = h.view->listPane()->list();
    // Captures the text handed to the viewport's painter; painted is a reference into the object
    // drawn owns, so drawn must outlive it.
    const auto drawn = PaintedText::of(*list->viewport());
    const PaintedText &painted = *drawn;
    const QAbstractItemModel *rows = h.state().listModel();
    for (const Label &l : labels()) {
        SCOPED_TRACE(l.what);
        // The row is found by package name; an invalid rectangle means the row is not laid out,
        // and the ASSERT ends the test there.
        const QRect row = list->rowRect(l.name);
        ASSERT_TRUE(row.isValid());
        // Laying out the same row rectangle and package again gives the rectangles the delegate
        // drew the label and package name into.
        const PackageRowDelegate::Layout layout =
            list->rowDelegate()->layout(row, packageNamed(h->packages(), l.name));
        EXPECT_EQ(layout.shownName, l.drawn);
        EXPECT_EQ(painted.textIn(layout.name), l.drawn);
        // The label rectangle is stretched down to the row's bottom so it also covers the package
        // name; exactly two lines means no LF or CR in the label started a new line.
        EXPECT_EQ(painted.linesIn(layout.name.adjusted(0, 0, 0, row.bottom() - layout.name.bottom())), 2)
            << "the label and the package name below it, nothing more";
        EXPECT_EQ(painted.textIn(layout.packageName), l.name);
        // Read aloud: the label as the device gave it, its line breaks as spaces.
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex index = rows->index(r, 0);
            if (index.data(ApplicationsState::PackageNameRole).toString() != l.name)
                continue;
            EXPECT_EQ(index.data(Qt::DisplayRole).toString(), l.label);
            // Only the start is checked: the accessible form of the label followed by ", ",
            // whatever follows.
            EXPECT_TRUE(index.data(Qt::AccessibleTextRole).toString().startsWith(ShownText::accessible(l.label) + QStringLiteral(", ")));
        }
    }
}

struct InspectedLabels : AppsHarness {
    InspectedLabels() : AppsHarness(labelledPackages())
    {
        // Stubs the package dumpsys call for this serial with a minimal reply, so loading details
        // can finish.
        fake.onPrefix(S({"-s", "R58N12ABCDE", "shell", "dumpsys", "package"}), {.out = QStringLiteral("Packages:\n")});
    }
    AppInspectorView *inspector() { return view->inspector(); }
    void show(const QString &name)
    {
        // The details load is awaited and then settled so the title is repainted before its text
        // is read.
        model->showInspector(name);
        EXPECT_TRUE(waitUntil([&] { return !model->isDetailsLoading(); }));
        settle();
    }
};

TEST(DeviceTextScreens, TheInspectorTitleIsOneParagraphWithVisibleControls)
{
    InspectedLabels h;
    for (const Label &l : labels()) {
        SCOPED_TRACE(l.what);
        h.show(l.name);
        auto *title = h.inspector()->findChild<DeckParagraph *>(QStringLiteral("inspectorTitle"));
        ASSERT_TRUE(title);
        // Waits for a laid-out, visible title; otherwise nothing may be painted and the width test
        // below means nothing.
        ASSERT_TRUE(waitUntil([&] { return title->isVisible() && title->width() > 0; }));
        const auto painted = PaintedText::of(*title);
        // The draw calls may split the text; only their concatenation must equal the drawn form.
        EXPECT_EQ(painted->texts().join(QString()), l.drawn);
        // Wrapped only where the width ends: on one line whenever it fits.
        if (QFontMetricsF(title->font()).horizontalAdvance(l.drawn) < title->width())
            EXPECT_EQ(painted->linesIn(QRectF(title->rect())), 1);
        EXPECT_EQ(title->accessibleName(), ShownText::accessible(l.label));
    }
}

// ---- Log lines

QString threadtime(int n, const QString &message)
{
    return QStringLiteral("01-02 03:04:05.%1  100  200 I Tag: %2\n").arg(n, 3, 10, QLatin1Char('0')).arg(message);
}

struct LogsWithCodes {
    ShellHarness h;
    FakeDesktop desktop;
    ScreenMemory memory;
    // Declared last, so it is destroyed first, before the memory, desktop and harness it was
    // given.
    std::unique_ptr<LogsScreen> screen;

    LogsWithCodes()
    {
        // The route is set to logs before the screen is built.
        h->route.set(AppRoute::logs);
        screen = std::make_unique<LogsScreen>(h.model.get(), h.settings.get(), &memory);
        // A fixed size gives a known message width, which the wrap test's preconditions depend on.
        screen->resize(1100, 760);
        screen->show();
        settle();
    }
    LogcatModel &logcat() { return *screen->logcat(); }
    void feed(const QStringList &messages)
    {
        // All messages go in as one chunk with one flush, and message i carries timestamp suffix
        // i.
        QString chunk;
        for (int i = 0; i < messages.size(); ++i)
            chunk += threadtime(i, messages[i]);
        logcat().injectOutput(chunk);
        logcat().flush();
        settle();
    }
    QListView *list() { return screen->stream()->list(); }
    const LogRowsModel &rows() { return *screen->stream()->rows(); }
    // What the list draws in the message cell of `row`.
    QString drawnMessage(const PaintedText &painted, int row)
    {
        const QRect rect = list()->visualRect(rows().index(row));
        const LogRowLayout &layout = rows().layout();
        // The message cell is the row's rectangle shifted right by messageX and cut to
        // messageWidth, at full row height.
        return painted.textIn(QRectF(rect.left() + layout.messageX(), rect.top(), layout.messageWidth(), rect.height()));
    }
};

TEST(DeviceTextScreens, LogMessagesDropColourCodesShowOtherControlsAndCopyAsReceived)
{
    LogsWithCodes f;
    struct Case {
        const char *what;
        QString message;
        QString drawn;
    };
    // Colour codes vanish, other escape sequences such as erase-line stay as <ESC>, and markup is
    // drawn literally.
    const QList<Case> cases = {
        {"colour around a word", u(u"\u001B[31merror\u001B[0m in \u001B[1;33mmodule\u001B[m"), u(u"error in module")},
        {"cursor movement stays visible", u(u"\u001B[2Kprogress"), u(u"<ESC>[2Kprogress")},
        {"bell and override", u(u"ding\u0007 \u202Eevil"), u(u"ding<BEL> <RLO>evil")},
        {"markup", u(u"<font color=red>x</font>"), u(u"<font color=red>x</font>")},
    };
    QStringList messages;
    for (const Case &c : cases)
        messages << c.message;
    f.feed(messages);
    // One row per message: none is split or dropped.
    ASSERT_EQ(f.rows().rowCount(), cases.size());
    const auto drawn = PaintedText::of(*f.list()->viewport());
    const PaintedText &painted = *drawn;
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(f.drawnMessage(painted, i), cases[i].drawn);
        // Read as level, tag and message, without the codes.
        const QString message = f.logcat().visibleLines()[i].message().toString();
        EXPECT_EQ(f.rows().index(i).data(Qt::AccessibleTextRole).toString(),
                  QStringLiteral("Info, Tag: ") + ShownText::accessible(ShownText::withoutStyleCodes(message)));
    }

    // A mark in a coloured word covers the word as drawn.
    f.logcat().searchText.set(QStringLiteral("error"));
    settle();
    const auto marked = PaintedText::of(*f.list()->viewport());
    // Marking the search match leaves row 0's drawn text unchanged, and the next check wants
    // "error" painted as a piece of its own.
    EXPECT_EQ(f.drawnMessage(*marked, 0), cases[0].drawn);
    EXPECT_TRUE(marked->texts().contains(QStringLiteral("error")));

    // Copy and save keep the lines as the device sent them, codes and all.
    f.list()->selectAll();
    // Ctrl+C with every row selected copies the lines exactly as exportText gives them.
    pressKey(f.list(), Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    ASSERT_FALSE(f.desktop.copied.isEmpty());
    EXPECT_TRUE(f.desktop.copied.last().contains(cases[0].message));
    EXPECT_EQ(f.desktop.copied.last(), f.logcat().exportText());
    // The copy button must also hand over the raw lines with their codes.
    f.screen->copyButton()->click();
    EXPECT_TRUE(f.desktop.copied.last().contains(cases[0].message));
}

TEST(DeviceTextScreens, ALogMessageWrapsByWhatIsDrawnNotByItsCodes)
{
    LogsWithCodes f;
    // Twenty coloured words: short as drawn, long as received.
    QString message;
    // Each word is 14 characters as received (7-character colour code, "ab", 4-character reset,
    // space) but 3 as drawn, so 280 against 60.
    for (int i = 0; i < 20; ++i)
        message += QStringLiteral("\u001B[1;31mab\u001B[0m ");
    const LogRowLayout &layout = f.rows().layout();
    QString storage;
    // The returned view may point into storage, so storage must live as long as drawn is used.
    const QStringView drawn = LogRowLayout::shownMessage(message, storage);
    EXPECT_EQ(drawn.toString(), QString(QStringLiteral("ab ")).repeated(20));
    // Both preconditions together make a single row after feeding prove that wrapping measures the
    // drawn text, not the codes.
    ASSERT_LE(layout.advance(drawn), layout.messageWidth()) << "the drawn message must fit one row here";
    ASSERT_GT(layout.advance(ShownText::line(message)), layout.messageWidth()) << "the codes must not";
    f.feed({message});
    EXPECT_EQ(f.rows().rowCount(), 1);
}

TEST(DeviceTextScreens, ALogMessageKeepsItsIndentationATabToTheNextStop)
{
    LogsWithCodes f;
    // The frames of a crash stand out under its title, as logcat prints them.
    const QString frame = QStringLiteral("at android.app.Activity.performCreate(Activity.java:8000)");
    f.feed({QStringLiteral("FATAL EXCEPTION: main"), QStringLiteral("\t") + frame,
            QStringLiteral("  Force finishing activity"), QStringLiteral("key\tvalue\t\tend")});
    ASSERT_EQ(f.rows().rowCount(), 4);
    const auto painted = PaintedText::of(*f.list()->viewport());
    EXPECT_EQ(f.drawnMessage(*painted, 0), QStringLiteral("FATAL EXCEPTION: main"));
    // Tab stops fall every four columns: a leading tab becomes four spaces.
    EXPECT_EQ(f.drawnMessage(*painted, 1), QStringLiteral("    ") + frame);
    EXPECT_EQ(f.drawnMessage(*painted, 2), QStringLiteral("  Force finishing activity"));
    // "key" ends at column 3, so its tab adds one space; "value" ends at column 9, and two tabs
    // reach 12 and then 16, adding seven spaces.
    EXPECT_EQ(f.drawnMessage(*painted, 3), QStringLiteral("key value       end"));
    // Copied as received, tab and all.
    f.list()->selectAll();
    pressKey(f.list(), Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    ASSERT_FALSE(f.desktop.copied.isEmpty());
    // The copied line uses the "I/Tag: " form and keeps the raw tab before the frame.
    EXPECT_TRUE(f.desktop.copied.last().contains(QStringLiteral("I/Tag: \t") + frame)) << f.desktop.copied.last().toStdString();
}

// ---- File names

TEST(DeviceTextScreens, FileRowsDrawNamesOnOneLineWithVisibleControls)
{
    struct Name {
        const char *what;
        QString name;
        QString drawn;
    };
    const QList<Name> names = {
        {"line break", u(u"x\ny.txt"), u(u"x<LF>y.txt")},
        {"hidden extension", u(u"photo\u202Egnp.apk"), u(u"photo<RLO>gnp.apk")},
        {"backspace and escape", u(u"a\u0008b\u001B.log"), u(u"a<BS>b<ESC>.log")},
        {"markup", u(u"<b>bold<br>&lt;.txt"), u(u"<b>bold<br>&lt;.txt")},
    };
    // The same names are listed on the device and in the local folder, so both panes draw them.
    QList<FileScreenHarness::Entry> sdcard;
    QStringList local;
    for (const Name &n : names) {
        sdcard << FileScreenHarness::Entry{n.name};
        local << n.name;
    }
    FileScreenHarness f(sdcard, local);
    // LocalFileTableModel::nameColumn is used for both panes' models.
    for (FilePane *pane : {f.view->devicePane(), f.view->localPane()}) {
        FileTableView *table = pane->table();
        // Waits until the listing has loaded all names before painting is captured.
        ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == names.size(); }));
        const auto drawn = PaintedText::of(*table->viewport());
        const PaintedText &painted = *drawn;
        for (const Name &n : names) {
            SCOPED_TRACE(n.what);
            int row = -1;
            // The last matching row wins; the names are distinct, so at most one matches.
            for (int r = 0; r < table->model()->rowCount(); ++r)
                if (table->model()->index(r, LocalFileTableModel::nameColumn).data().toString() == n.name)
                    row = r;
            ASSERT_GE(row, 0);
            const QModelIndex index = table->model()->index(row, LocalFileTableModel::nameColumn);
            const QRect cell = table->visualRect(index);
            EXPECT_EQ(painted.textIn(cell), n.drawn);
            EXPECT_EQ(painted.linesIn(cell), 1);
            // The accessible text is the prefix "Файл " plus the accessible form of the raw name.
            EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Файл ") + ShownText::accessible(n.name));
        }
    }
}

} // namespace
