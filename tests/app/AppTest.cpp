/*
 * A gtest fixture for acceptance tests. It starts a phone session and an adb server, then launches
 * the application as main does. Tests drive the windows as a user would. Widgets are found by the
 * names a user sees. The pointer is moved before each click, and the widget under it is checked.
 * Conditions are awaited by polling through eventually. The phone's tool wrappers can be patched
 * to wait on gate files or to return prepared output. TearDown quits the application, prints the
 * widget trees of the shown windows when a test failed, and waits for the session's marked
 * processes to end.
 */
#include "AppTest.h"

#include "E2eTools.h"
#include "GeometryWalk.h"
#include "ProcessSweep.h"

#include "bridge/Resources.h"
#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "core/JsonSettingsFormat.h"
#include "design/Accessibility.h"
#include "design/DeckParagraph.h"
#include "design/DeckSegmented.h"
#include "design/DeckText.h"
#include "design/ToastView.h"
#include "design/Transition.h"
#include "shell/AppLaunch.h"
#include "shell/KestrelApp.h"
#include "shell/MainWindow.h"
#include "shell/SidebarView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <iostream>

namespace {

// How many polled conditions (`eventually`) are under way on this thread.
int pollDepth = 0;

// Removes every ampersand, so a mnemonic title such as "&Quit" compares as "Quit".
QString plainText(QString text) { return text.remove(QLatin1Char('&')); }

// What a user calls a widget: its accessible name, else its text, else its object name.
QStringList namesOf(const QWidget *w)
{
    // The accessible name comes first and is kept even when empty. describeInto removes empty and
    // repeated entries before printing.
    QStringList names{w->accessibleName()};
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        names << plainText(button->text());
    names << w->objectName();
    if (auto *field = qobject_cast<const QLineEdit *>(w))
        names << field->placeholderText();
    return names;
}

// A hidden widget is skipped along with its whole subtree. Child windows are skipped too, since
// each of them is described as a separate top level. A line looks like `  QPushButton "OK" 10,20
// 80×24`, with two spaces of indent per depth level.
void describeInto(const QWidget *w, int depth, QString *out)
{
    if (!w->isVisible())
        return;
    const QStringList names = namesOf(w);
    QStringList shown;
    for (const QString &n : names)
        if (!n.isEmpty() && !shown.contains(n))
            shown << n;
    *out += QString(depth * 2, QLatin1Char(' ')) + QString::fromLatin1(w->metaObject()->className())
          + (shown.isEmpty() ? QString() : QStringLiteral(" \"") + shown.join(QStringLiteral("\" \"")) + QLatin1Char('"'))
          + QStringLiteral(" %1,%2 %3×%4\n").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
    for (QObject *child : w->children())
        if (auto *c = qobject_cast<QWidget *>(child); c && !c->isWindow())
            describeInto(c, depth + 1, out);
}

} // namespace

QString describeTree(const QWidget *root)
{
    QString out;
    describeInto(root, 0, &out);
    return out;
}

QSize AppTest::windowSize() const { return MainWindow::kDefaultSize; }

// The order matters. The adb server runs before the phone is added, and the phone is connected
// before the application launches, so the application finds the phone on its first poll.
void AppTest::SetUp()
{
    if (const auto why = E2eTools::unavailableReason())
        GTEST_SKIP() << "acceptance suite skipped: " << why->toStdString();
    session = std::make_unique<PhoneSession>();
    ASSERT_TRUE(session->isValid());
    QString error;
    ASSERT_TRUE(session->startAdbServer(&error)) << error.toStdString();
    session->useHomeFolders();
    phone = session->addPhone(phoneOptions(), {}, &error);
    ASSERT_NE(phone, nullptr) << error.toStdString();
    if (connectsPhone())
        ASSERT_TRUE(session->connect(*phone, &error)) << error.toStdString();

    // As main makes them, with Debian's adb given rather than searched for. The application finds
    // its resources (the metadata program that reads labels and icons) beside itself; the test
    // executable lives elsewhere.
    Resources::setRootForTesting(E2eTools::resourcesFolder());
    // The tests assume that transitions actually run. settle and the click helpers wait for
    // transitions to finish.
    ASSERT_FALSE(A11y::reduceMotion());
    beforeLaunch();
    // A fatal assertion in beforeLaunch stops the setup before the application starts.
    if (HasFatalFailure())
        return;
    // As main starts the application, with Debian's adb given rather than searched for.
    std::unique_ptr<AppLaunch> launch = startApplication([this](QSettings *defaults, const AppSettings &) {
        return std::make_unique<AppModel>(defaults, ADBService(adbTool()), true, true,
                                          KestrelApp::monitorIntervalNanoseconds(1.0), ToolSearchEnvironment{});
    });
    // TearDown resets these in the reverse order: the application first, because it works on the
    // model and settings, and the store last.
    store = std::move(launch->store);
    unreadableSettings = launch->unreadableSettings;
    settings = std::move(launch->settings);
    appModel = std::move(launch->model);
    app = std::move(launch->app);
    model = appModel.get();
    // Quitting or closing every window must not end the test runner.
    app->endProcess = [] {}; // the test ends, not the process
    mainWindow()->resize(windowSize());
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow()));
    if (connectsPhone())
        ASSERT_TRUE(eventually([&] {
            const auto device = model->selectedDevice();
            return device && device->id == phone->serial() && device->isReady() && !model->packages().isEmpty()
                && !model->isBusy();
        })) << "the application finds the phone and lists its packages";
}

QString AppTest::adbTool() const
{
    return E2eTools::adb();
}

// When SetUp skipped before making a session, there is nothing to tear down.
void AppTest::TearDown()
{
    if (!session)
        return;
    if (HasFailure() && app)
        for (QWidget *w : windows())
            std::cerr << describeTree(w).toStdString();
    if (app)
        app->quit();
    app.reset();
    model = nullptr;
    appModel.reset();
    settings.reset();
    store.reset();
    const QByteArray marker = session->marker();
    phone = nullptr;
    session->shutdown();
    QList<MarkedProcess> left;
    // Waits up to 30 s for the session's processes. Their list is printed if any are still
    // running.
    EXPECT_TRUE(awaitNoneMarkedWith(marker, 30000, &left)) << "processes left behind:\n" << describe(left).toStdString();
    if (HasFailure()) {
        session->keepFolder();
        std::cerr << "the session's folder is kept: " << marker.toStdString() << "\n";
    }
    session.reset();
    Resources::setRootForTesting(QString());
}

QWidget *AppTest::mainWindow() const { return app ? app->mainWindow() : nullptr; }

// Lists the main window first, then the other visible top-level windows, leaving out tooltips.
QList<QWidget *> AppTest::windows() const
{
    QList<QWidget *> list;
    if (mainWindow() && mainWindow()->isVisible())
        list << mainWindow();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != mainWindow() && !w->windowFlags().testFlag(Qt::ToolTip))
            list << w;
    return list;
}

QList<QWidget *> AppTest::findAll(const QString &name, QWidget *within) const
{
    QList<QWidget *> found;
    for (QWidget *top : within ? QList<QWidget *>{within} : windows())
        for (QWidget *w : top->findChildren<QWidget *>())
            if (w->isVisible() && namesOf(w).contains(name))
                found << w;
    return found;
}

// Requires exactly one match. Outside a polled condition, zero or several matches add a failure
// and return null. Inside a polled condition, the misuse itself is reported, only on the first
// occasion, because a widget that is briefly missing would fail the test.
QWidget *AppTest::find(const QString &name, QWidget *within) const
{
    if (pollDepth > 0 && !reportedFindInPoll) {
        reportedFindInPoll = true;
        ADD_FAILURE() << "find(\"" << name.toStdString()
                      << "\") inside a polled condition fails whenever the widget is briefly missing: use lookup()";
    }
    const QList<QWidget *> found = findAll(name, within);
    if (found.size() == 1)
        return found.first();
    if (pollDepth == 0)
        ADD_FAILURE() << (found.isEmpty() ? "no shown widget is called \"" : "several shown widgets are called \"")
                      << name.toStdString() << "\"";
    return nullptr;
}

// The quiet form of find, for use inside eventually. It returns null unless there is exactly one
// match.
QWidget *AppTest::lookup(const QString &name, QWidget *within) const
{
    const QList<QWidget *> found = findAll(name, within);
    return found.size() == 1 ? found.first() : nullptr;
}

// Only DeckText, DeckParagraph and QLabel are read. An empty prefix matches every shown text.
QStringList AppTest::shownTexts(const QString &prefix, QWidget *within) const
{
    QStringList texts;
    for (QWidget *top : within ? QList<QWidget *>{within} : windows())
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            QString text;
            if (auto *t = qobject_cast<DeckText *>(w))
                text = t->text();
            else if (auto *p = qobject_cast<DeckParagraph *>(w))
                text = p->text();
            else if (auto *l = qobject_cast<QLabel *>(w))
                text = l->text();
            else
                continue;
            if (text.startsWith(prefix))
                texts << text;
        }
    return texts;
}

// Returns an empty string only when the last row lies wholly inside the viewport and the scroll
// bar is at its maximum. A null view gives "no rows".
QString AppTest::lastRowOutOfView(const QAbstractItemView *view)
{
    const int rows = view ? view->model()->rowCount() : 0;
    if (rows == 0)
        return QStringLiteral("no rows");
    const QModelIndex last = view->model()->index(rows - 1, 0);
    const QRect rect = view->visualRect(last);
    const QScrollBar *bar = view->verticalScrollBar();
    if (rect.top() >= 0 && rect.bottom() < view->viewport()->height() && bar->value() == bar->maximum())
        return {};
    return QStringLiteral("the last of %1 rows (\"%2\") is at %3..%4 in a viewport %5 high, scrolled to %6 of %7")
        .arg(rows)
        .arg(last.data().toString().left(40))
        .arg(rect.top())
        .arg(rect.bottom())
        .arg(view->viewport()->height())
        .arg(bar->value())
        .arg(bar->maximum());
}

// Reads column 0 under the view's root index. A null view gives an empty list.
QStringList AppTest::rowTexts(const QAbstractItemView *view, int role)
{
    QStringList rows;
    const QAbstractItemModel *m = view ? view->model() : nullptr;
    for (int r = 0; m && r < m->rowCount(view->rootIndex()); ++r)
        rows << m->index(r, 0, view->rootIndex()).data(role).toString();
    return rows;
}

QWidget *AppTest::dialog() const { return QApplication::activeModalWidget(); }

// The point is in w's own coordinates and defaults to its centre. The point is hit-tested in the
// top-level window, so any widget lying over w makes this return false.
bool AppTest::reachable(const QWidget *w, std::optional<QPoint> at)
{
    if (!w || !w->isVisible() || !w->isEnabled())
        return false;
    const QWidget *top = w->window();
    const QWidget *hit = top->childAt(w->mapTo(top, at.value_or(w->rect().center())));
    return hit == w || w->isAncestorOf(hit);
}

void AppTest::click(QWidget *w, std::optional<QPoint> at, Qt::MouseButton button)
{
    if (!w) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    if (!w->isVisible() || !w->isEnabled()) {
        ADD_FAILURE() << GeometryWalk::describe(w).toStdString() << (w->isVisible() ? " is disabled" : " is not shown");
        return;
    }
    QWidget *top = w->window();
    const QPoint point = w->mapTo(top, at.value_or(w->rect().center()));
    QWindow *window = top->windowHandle();
    // The move runs the event loop (an animation may step): what lies under the pointer is
    // checked after it, with nothing run between the check and the press.
    QTest::mouseMove(window, point);
    QWidget *hit = top->childAt(point);
    if (hit != w && !w->isAncestorOf(hit)) {
        ADD_FAILURE() << GeometryWalk::describe(w).toStdString() << " is not under the pointer at the click: "
                      << (hit ? GeometryWalk::describe(hit).toStdString() : std::string("the window itself"))
                      << " is";
        return;
    }
    QTest::mouseClick(window, button, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

// Polls until the widget's centre is hit under the pointer. atPress runs between the aim and the
// press, with no event processing in between.
void AppTest::clickOnceClear(QWidget *w, const std::function<void()> &atPress, int timeoutMs)
{
    ASSERT_TRUE(w);
    QWidget *top = w->window();
    QWindow *window = top->windowHandle();
    QPoint point;
    // The move runs the event loop: what lies under the pointer is checked after it, with
    // nothing run between the check and the press.
    const bool aimed = eventually([&] {
        if (!w->isVisible() || !w->isEnabled() || !reachable(w))
            return false;
        point = w->mapTo(top, w->rect().center());
        QTest::mouseMove(window, point);
        return reachable(w, w->mapFrom(top, point));
    }, timeoutMs);
    ASSERT_TRUE(aimed) << GeometryWalk::describe(w).toStdString() << " stayed covered, disabled or hidden";
    if (atPress)
        atPress();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

void AppTest::doubleClick(QWidget *w, std::optional<QPoint> at)
{
    // Unlike clickOnceClear, this does not wait; a covered widget fails at once.
    ASSERT_TRUE(w && w->isVisible() && w->isEnabled());
    QWidget *top = w->window();
    const QPoint point = w->mapTo(top, at.value_or(w->rect().center()));
    QWindow *window = top->windowHandle();
    QTest::mouseMove(window, point);
    ASSERT_TRUE(reachable(w, w->mapFrom(top, point))) << GeometryWalk::describe(w).toStdString()
                                                      << " is not under the pointer at the double click";
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

void AppTest::clickRow(QAbstractItemView *view, const QString &text, Qt::MouseButton button,
                       Qt::KeyboardModifiers modifiers)
{
    ASSERT_TRUE(view);
    const QStringList rows = rowTexts(view);
    ASSERT_GE(rows.indexOf(text), 0) << "no row \"" << text.toStdString() << "\" among "
                                     << rows.join(QStringLiteral(" | ")).toStdString();
    // The row is looked up again at every aim: a list read anew meanwhile (labels and icons arriving
    // after an install) may have moved it.
    const auto indexOf = [&] {
        const int row = int(rowTexts(view).indexOf(text));
        return row < 0 ? QModelIndex() : view->model()->index(row, 0, view->rootIndex());
    };
    view->scrollTo(indexOf()); // as the user scrolls to it
    QCoreApplication::processEvents();
    // A floating bar over the list's edge, also one still moving in: the user scrolls the row to
    // the middle. A toast of the last action may lie over the row until it goes, as the user
    // sees. The pointer goes to the row once nothing lies over it, and again while something
    // moved over it on the way.
    QWidget *top = view->window();
    QWindow *window = top->windowHandle();
    QPoint point;
    const bool aimed = eventually([&] {
        const QModelIndex index = indexOf();
        if (!index.isValid())
            return false;
        QRect rect = view->visualRect(index);
        // An off-screen or covered centre gets one scroll to the middle before this attempt gives
        // up and waits for the next poll.
        if (!view->viewport()->rect().contains(rect.center()) || !reachable(view->viewport(), rect.center())) {
            view->scrollTo(index, QAbstractItemView::PositionAtCenter);
            QCoreApplication::processEvents();
            rect = view->visualRect(index);
        }
        if (!view->viewport()->rect().contains(rect.center()) || !reachable(view->viewport(), rect.center()))
            return false;
        point = view->viewport()->mapTo(top, rect.center());
        QTest::mouseMove(window, point);
        const QPoint at = view->viewport()->mapFrom(top, point);
        // The row under the pointer must still show the text, because the list may have been read
        // again after the aim.
        return reachable(view->viewport(), at) && view->indexAt(at).data().toString() == text;
    }, 20000);
    ASSERT_TRUE(aimed) << "something lies over the row \"" << text.toStdString() << "\"";
    QTest::mouseClick(window, button, modifiers, point);
    QCoreApplication::processEvents();
}

// Printable ASCII is sent as key clicks. Every other character, such as 'Б' or a control
// character, goes as Key_unknown carrying the character as its text. With a null widget, QTest
// delivers the keys to the focused widget.
void AppTest::type(const QString &text)
{
    for (const QChar c : text) {
        const char ascii = c.toLatin1();
        if (c.unicode() < 0x80 && ascii >= 0x20)
            QTest::keyClick(static_cast<QWidget *>(nullptr), ascii);
        else
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget *>(nullptr), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}

void AppTest::key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(static_cast<QWidget *>(nullptr), k, modifiers);
    QCoreApplication::processEvents();
}

void AppTest::chooseMenu(const QString &menu, const QString &item)
{
    // Falls back to the main window when no window is active.
    QWidget *active = QApplication::activeWindow() ? QApplication::activeWindow() : mainWindow();
    auto *bar = active->findChild<QMenuBar *>();
    ASSERT_TRUE(bar) << "the active window has no menu bar";
    QAction *title = nullptr;
    // If several titles match, the last one wins.
    for (QAction *a : bar->actions())
        if (plainText(a->text()) == menu)
            title = a;
    ASSERT_TRUE(title) << "no menu \"" << menu.toStdString() << "\"";
    const QPoint point = bar->mapTo(active, bar->actionGeometry(title).center());
    QTest::mouseClick(active->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_TRUE(eventually([&] { return shownMenu() != nullptr; }, 10000)) << "the menu did not open";
    chooseInMenu(item);
}

// Returns null while there is no single selection bar, while the bar is moving, or while the
// button is missing, disabled or covered. This lets a test poll for the button.
QWidget *AppTest::selectionBarButton(const QString &text) const
{
    const QList<QWidget *> bars = findAll(QStringLiteral("selectionBar"));
    if (bars.size() != 1 || Transition::isRunning(bars.first()))
        return nullptr;
    const QList<QWidget *> found = findAll(text, bars.first());
    return found.size() == 1 && found.first()->isEnabled() && reachable(found.first()) ? found.first() : nullptr;
}

QStringList AppTest::historyRows() const
{
    QStringList rows;
    for (QWidget *row : findAll(QStringLiteral("history-row"), mainWindow()))
        rows << row->accessibleName();
    return rows;
}

QStringList AppTest::shownToasts() const
{
    QStringList texts;
    for (QWidget *top : windows())
        for (ToastView *toast : top->findChildren<ToastView *>())
            if (toast->isVisible())
                texts << toast->accessibleName();
    return texts;
}

// Uses lookup, so it can be called inside eventually.
QStringList AppTest::journalRows() const
{
    auto *list = lookup<QAbstractItemView>(QStringLiteral("activityList"));
    return list ? rowTexts(list) : QStringList();
}

void AppTest::openJournal()
{
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::logs));
    ASSERT_NO_FATAL_FAILURE(clickSegment(QStringLiteral("Источник логов"), QStringLiteral("Журнал приложения")));
    ASSERT_TRUE(eventually([&] { return lookup(QStringLiteral("activityList")) != nullptr; })) << "no journal is shown";
}

QMenu *AppTest::shownMenu() const { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

void AppTest::chooseInMenu(const QString &item)
{
    QMenu *menu = nullptr;
    ASSERT_TRUE(eventually([&] { return (menu = shownMenu()) != nullptr; }, 10000)) << "no menu is shown";
    QAction *chosen = nullptr;
    QStringList texts;
    // Collects every item text for the failure message. The last matching item is chosen.
    for (QAction *a : menu->actions()) {
        texts << plainText(a->text());
        if (plainText(a->text()) == item)
            chosen = a;
    }
    ASSERT_TRUE(chosen) << "no item \"" << item.toStdString() << "\" among " << texts.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(chosen->isEnabled()) << "\"" << item.toStdString() << "\" is disabled";
    const QPoint point = menu->actionGeometry(chosen).center();
    QTest::mouseMove(menu->windowHandle(), point);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
    QCoreApplication::processEvents();
}

void AppTest::clickSegment(const QString &control, const QString &title)
{
    auto *picker = find<DeckSegmented>(control);
    ASSERT_TRUE(picker);
    QStringList titles;
    for (const DeckSegmented::Item &item : picker->items())
        titles << item.title;
    const qsizetype segment = titles.indexOf(title);
    ASSERT_GE(segment, 0) << "no segment \"" << title.toStdString() << "\" among " << titles.join(QStringLiteral(" | ")).toStdString();
    // Scrolled into view first, as the user scrolls to it.
    for (QWidget *p = picker->parentWidget(); p; p = p->parentWidget())
        if (auto *page = qobject_cast<QScrollArea *>(p)) {
            page->ensureWidgetVisible(picker);
            QCoreApplication::processEvents();
            break;
        }
    // A toast of the last action may lie over it until it goes, as the user waits for it.
    const QPoint at = picker->segmentRects().at(segment).center().toPoint();
    ASSERT_TRUE(eventually([&] { return reachable(picker, at); }, 20000)) << "the segment stays covered";
    click(picker, at);
}

void AppTest::goTo(AppRoute route)
{
    auto *sidebar = mainWindow()->findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    QWidget *item = nullptr;
    // The sidebar item is matched by accessible name, and the last visible match is used. The
    // helper then waits until the model's route changes.
    for (QWidget *w : sidebar->findChildren<QWidget *>())
        if (w->isVisible() && w->accessibleName() == title(route))
            item = w;
    ASSERT_TRUE(item) << "no sidebar item \"" << title(route).toStdString() << "\"";
    click(item);
    ASSERT_TRUE(eventually([&] { return model->route() == route; }, 10000));
}

void AppTest::answer(const QString &buttonText)
{
    QWidget *shown = nullptr;
    ASSERT_TRUE(eventually([&] { return (shown = dialog()) != nullptr; }, 10000)) << "no dialog is shown";
    QAbstractButton *chosen = nullptr;
    QStringList texts;
    // Only visible buttons of the active modal widget are considered.
    for (QAbstractButton *b : shown->findChildren<QAbstractButton *>()) {
        if (!b->isVisible())
            continue;
        texts << plainText(b->text());
        if (plainText(b->text()) == buttonText)
            chosen = b;
    }
    ASSERT_TRUE(chosen) << "no button \"" << buttonText.toStdString() << "\" among "
                        << texts.join(QStringLiteral(" | ")).toStdString();
    click(chosen);
}

void AppTest::patchTool(const QString &tool, const QString &line)
{
    QFile script(phone->stateFolder() + QStringLiteral("/bin/") + tool);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly)) << tool.toStdString();
    QString text = QString::fromUtf8(script.readAll());
    script.close();
    // The wrapper must contain a line that starts with "exec ". The new line goes just before it,
    // so it runs before the real tool.
    const qsizetype exec = text.indexOf(QStringLiteral("\nexec "));
    ASSERT_GE(exec, 0) << "the phone's " << tool.toStdString() << " is not the wrapper it used to be";
    text.insert(exec + 1, line + QLatin1Char('\n'));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write(text.toUtf8());
}

void AppTest::hold(const QString &tool, const QString &arguments, const QString &gate)
{
    // arguments is a shell case pattern matched against "$*". A matching call loops every 0.05 s
    // until the gate file exists, then falls through to the exec.
    patchTool(tool, QStringLiteral("case \"$*\" in %1) while [ ! -e '%2' ]; do sleep 0.05; done;; esac")
                        .arg(arguments, gates.filePath(gate)));
}

void AppTest::answerInstead(const QString &tool, const QString &arguments, const QString &output, int exitCode)
{
    // The output goes through a file of its own: no quoting of it in the wrapper.
    const QString answer = gates.filePath(QStringLiteral("answer-%1-%2").arg(tool).arg(++answers));
    QFile file(answer);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(output.toUtf8());
    file.close();
    // The read loop also prints a last line that has no newline, and each printed line ends with
    // one. For example, "a\nb" comes out as "a\nb\n". The exit comes before the exec, so the real
    // tool never runs for matching arguments.
    patchTool(tool, QStringLiteral("case \"$*\" in %1) while IFS= read -r line || [ -n \"$line\" ]; do "
                                   "printf '%s\\n' \"$line\"; done < '%2'; exit %3;; esac")
                        .arg(arguments, answer, QString::number(exitCode)));
}

void AppTest::openGate(const QString &gate)
{
    // Creating the empty file is enough to release every wrapper waiting on this gate.
    QFile file(gates.filePath(gate));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void AppTest::resizeWindow(QSize size)
{
    mainWindow()->resize(size);
    ASSERT_TRUE(eventually([&] { return mainWindow()->size() == size; }, 10000));
}

// endProcess is swapped for a flag, Ctrl+Q is sent to the main window, and the test waits for
// windowClosed to call endProcess. The scope guard puts the no-op back even when an assertion
// returns early.
void AppTest::quitAndEnd()
{
    bool ended = false;
    app->endProcess = [&] { ended = true; };
    const auto reset = qScopeGuard([&] { app->endProcess = [] {}; });
    QWidget *window = mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    key(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return ended; })) << "Ctrl+Q did not end the application";
    endApplication(std::chrono::seconds(2));
}

bool AppTest::eventually(const std::function<bool()> &done, int timeoutMs)
{
    // Counts nested polls, so that find can tell it is inside one.
    ++pollDepth;
    const bool held = waitUntil(done, timeoutMs);
    --pollDepth;
    return held;
}

// Waits for pending commands, then for every transition in the shown windows to end. Finally it
// delivers deferred deletes, so views removed with deleteLater are really gone before the test
// looks.
void AppTest::settle(int timeoutMs)
{
    const auto anyRunning = [&] {
        for (QWidget *top : windows())
            for (QWidget *w : top->findChildren<QWidget *>())
                if (Transition::isRunning(w))
                    return true;
        return false;
    };
    EXPECT_TRUE(settleCommands(timeoutMs));
    EXPECT_TRUE(eventually([&] { return !anyRunning(); }, timeoutMs)) << "a transition never ended";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
