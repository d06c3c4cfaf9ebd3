/*
 * Tests ConnectionGateView against a ShellHarness whose fake adb answers scripted commands and
 * records each call in h.fake.calls(). The reach helper drives the model into a given LinkState
 * case; the tests then read the gate's headline, subtitle, badge tone, link diagram and step list.
 * Further tests cover the primary action with and without adb, the button layout at two widths,
 * and the diagnostics panel that runs adb devices -l and adb version and builds a transcript. The
 * last test covers the focus ring on that transcript. State changes are delivered through settle
 * or waitUntil before the assertions read the view.
 */
#include "shell/ConnectionGateView.h"
#include "shell/LinkDiagram.h"
#include "core/PlatformTexts.h"

#include "design/DeckButton.h"
#include "design/FocusRing.h"
#include "design/Labels.h"

#include "ShellHarness.h"
#include "UiTestSupport.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QtMath>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

using Case = LinkState::Case;

// Puts the model into `kind` the way adb would.
void reach(ShellHarness &h, Case kind)
{
    // Cases without a branch, such as adbMissing and noDevice, need no action: a harness built
    // without adb, or a fresh one with no devices listed, already reports them.
    switch (kind) {
    case Case::searching: h->isBusy.set(true); break;
    // Each adb device state is reached by listing one device "A1" that carries adb's state text.
    case Case::unauthorized: h.listDevices({device(QStringLiteral("A1"), QStringLiteral("unauthorized"))}, QStringLiteral("A1")); break;
    case Case::offline: h.listDevices({device(QStringLiteral("A1"), QStringLiteral("offline"))}, QStringLiteral("A1")); break;
    case Case::noPermissions:
        h.listDevices({device(QStringLiteral("A1"), QStringLiteral("no permissions (verify udev rules); see [http://x]"))},
                      QStringLiteral("A1"));
        break;
    case Case::recovery: h.listDevices({device(QStringLiteral("A1"), QStringLiteral("recovery"))}, QStringLiteral("A1")); break;
    case Case::sideload: h.listDevices({device(QStringLiteral("A1"), QStringLiteral("sideload"))}, QStringLiteral("A1")); break;
    // Fastboot is reached through the fastboot device list, not through adb's list.
    case Case::fastboot: h->fastbootDevices.set({FastbootDevice{QStringLiteral("FB1"), QStringLiteral("fastboot")}}); break;
    case Case::connected: h.listDevices({device(QStringLiteral("A1"))}, QStringLiteral("A1")); break;
    // Only a running operation is set, and on its own that yields working.
    case Case::working: h->runningOperation.set(RunningOperation{QStringLiteral("Отключение"), QString(), std::nullopt, false}); break;
    default: break;
    }
}

TEST(ConnectionGate, EveryStateHasItsHeadlineAndSteps)
{
    // Each row gives a case, its headline, its step count and its first step; for rows with 0
    // steps, firstStep is empty and is not checked.
    struct Row { Case kind; QString headline; int steps; QString firstStep; };
    const Row rows[] = {
        {Case::adbMissing, QStringLiteral("Нужен Android Debug Bridge"), 3, PlatformTexts::text(PlatformTexts::installToolsStep)},
        {Case::searching, QStringLiteral("Ищем устройство"), 0, {}},
        {Case::noDevice, QStringLiteral("Подключите устройство"), 4, PlatformTexts::text(PlatformTexts::connectCableStep)},
        {Case::unauthorized, QStringLiteral("Подтвердите доступ на телефоне"), 4,
         QStringLiteral("Разблокируйте экран Android — запрос появляется только на разблокированном устройстве.")},
        {Case::noPermissions, QStringLiteral("Настройте права доступа к устройству"), 3,
         QStringLiteral("Добавьте пользователя в группу plugdev: sudo usermod -aG plugdev $USER — и войдите в систему заново.")},
        {Case::offline, QStringLiteral("Связь с устройством потеряна"), 4,
         QStringLiteral("Переподключите USB-кабель или используйте другой порт.")},
        {Case::recovery, QStringLiteral("Устройство в режиме Recovery"), 0, {}},
        {Case::sideload, QStringLiteral("Устройство ждёт пакет обновления"), 0, {}},
        {Case::fastboot, QStringLiteral("Устройство в режиме Fastboot"), 3,
         QStringLiteral("В режиме Fastboot доступны только команды загрузчика.")},
        {Case::connected, QStringLiteral("Устройство готово"), 0, {}},
        {Case::working, QStringLiteral("Устройство готово"), 0, {}},
    };
    for (const Row &row : rows) {
        // Only the adbMissing row builds a harness without adb.
        ShellHarness h(row.kind != Case::adbMissing);
        reach(h, row.kind);
        // ASSERT stops the loop if a row's setup missed its case, so no later check reads the
        // wrong state.
        ASSERT_EQ(h->linkState().kind, row.kind) << row.headline.toStdString();
        // The gate is built after reach, so here it reads the state at construction; redrawing on
        // later changes is tested separately.
        ConnectionGateView gate(h.model.get(), h.settings.get());
        const LinkState state = h->linkState();
        EXPECT_EQ(gate.shownHeadline(), row.headline);
        // Subtitle and tone are compared with the free functions subtitle and tone for the same
        // state, not with literals.
        EXPECT_EQ(gate.shownSubtitle(), subtitle(state));
        EXPECT_EQ(gate.badge()->tone(), tone(state));
        EXPECT_EQ(gate.diagram()->state(), state);
        const QStringList steps = gate.shownSteps();
        EXPECT_EQ(steps.size(), row.steps) << row.headline.toStdString();
        if (row.steps)
            EXPECT_EQ(steps.first(), row.firstStep);
    }
    // The model never reports a failure itself; the gate shows the failure's own message.
    ShellHarness h;
    ConnectionGateView gate(h.model.get(), h.settings.get());
    // setPreviewState sets the shown state directly, which is how a failed state is shown here.
    gate.setPreviewState(LinkState::failed(QStringLiteral("Не удалось запустить adb")));
    EXPECT_EQ(gate.shownHeadline(), QStringLiteral("Не удалось запустить adb"));
    EXPECT_TRUE(gate.shownSteps().isEmpty());
    // steps gives an empty list for a failure, whatever its message.
    EXPECT_EQ(ConnectionGateView::steps(LinkState::failed(QStringLiteral("x"))), QStringList());
}

// A phone adb may not open says so in adb's own words, with what fixes it, never as a lost link.
TEST(ConnectionGate, NoPermissionsShowsAdbsWordsAndTheFix)
{
    ShellHarness h;
    // adb's full state text for a device it may not open.
    const QString words = QStringLiteral("no permissions (user in plugdev group; are your udev rules wrong?); see "
                                         "[http://developer.android.com/tools/device.html]");
    h.listDevices({device(QStringLiteral("18************"), words)}, QStringLiteral("18************"));
    ConnectionGateView gate(h.model.get(), h.settings.get());
    EXPECT_EQ(gate.shownHeadline(), QStringLiteral("Настройте права доступа к устройству"));
    EXPECT_EQ(gate.badge()->tone(), Tone::warning);
    EXPECT_TRUE(gate.shownSubtitle().contains(QStringLiteral("правила udev и группу plugdev")));
    // adb's words are shown unchanged after the prefix.
    EXPECT_EQ(gate.shownAdbWords(), QStringLiteral("Ответ adb: ") + words);
    EXPECT_TRUE(gate.shownSteps().join(QLatin1Char(' ')).contains(QStringLiteral("udev")));
    // Any other state has no such line.
    reach(h, Case::offline);
    settle();
    EXPECT_EQ(gate.shownHeadline(), QStringLiteral("Связь с устройством потеряна"));
    EXPECT_EQ(gate.shownAdbWords(), QString());
}

TEST(ConnectionGate, StateChangesRedrawInPlace)
{
    ShellHarness h;
    ConnectionGateView gate(h.model.get(), h.settings.get());
    // A default harness shows noDevice, with its four steps.
    EXPECT_EQ(gate.shownSteps().size(), 4);
    reach(h, Case::recovery);
    settle();
    EXPECT_EQ(gate.shownHeadline(), QStringLiteral("Устройство в режиме Recovery"));
    EXPECT_TRUE(gate.shownSteps().isEmpty());
}

TEST(ConnectionGate, NarrowWindowStacksTheActionsInsteadOfCuttingThem)
{
    ShellHarness h;
    // A fastboot service makes the fastboot button visible, so all three buttons take part in the
    // layout being measured.
    h->fastbootService = FastbootService(h.fake.fastbootPath());
    // At both widths, every button must lie fully inside the gate, horizontally.
    for (const int width : {584, 1124}) {
        ConnectionGateView gate(h.model.get(), h.settings.get());
        gate.resize(width, 520);
        gate.show();
        settle();
        for (QWidget *button : {static_cast<QWidget *>(gate.primaryButton()), static_cast<QWidget *>(gate.restartButton()),
                                static_cast<QWidget *>(gate.fastbootButton())}) {
            // Maps the button's origin into gate coordinates so that nested layouts are taken into
            // account.
            const QRect r(button->mapTo(&gate, QPoint(0, 0)), button->size());
            EXPECT_GE(r.left(), 0) << width;
            EXPECT_LE(r.right(), width) << width;
        }
    }
}

TEST(ConnectionGate, PrimaryActionSwitchesWithAdb)
{
    {
        // Without adb, the primary action offers a recheck, restart is disabled and fastboot is
        // hidden.
        ShellHarness h(false);
        ConnectionGateView gate(h.model.get(), h.settings.get());
        EXPECT_EQ(gate.primaryButton()->text(), QStringLiteral("Проверить снова"));
        EXPECT_FALSE(gate.restartButton()->isEnabled());
        EXPECT_FALSE(gate.fastbootButton()->isVisibleTo(&gate));
        // Relinking with nothing to find keeps adb missing and runs no tool.
        gate.triggerPrimaryAction();
        EXPECT_FALSE(h->service);
        EXPECT_TRUE(h->showADBSetup());
        EXPECT_TRUE(h.fake.calls().isEmpty());
    }
    ShellHarness h;
    // An empty device list gives the search an answer.
    h.fake.on({QStringLiteral("devices"), QStringLiteral("-l")}, {.out = QStringLiteral("List of devices attached\n\n")});
    h->fastbootService = FastbootService(h.fake.fastbootPath());
    ConnectionGateView gate(h.model.get(), h.settings.get());
    EXPECT_EQ(gate.primaryButton()->text(), QStringLiteral("Искать устройства"));
    EXPECT_TRUE(gate.restartButton()->isEnabled());
    EXPECT_TRUE(gate.fastbootButton()->isVisibleTo(&gate));
    gate.primaryButton()->click();
    // The search runs asynchronously, so the test waits until devices -l is recorded.
    EXPECT_TRUE(waitUntil([&] { return h.fake.calls().contains({QStringLiteral("devices"), QStringLiteral("-l")}); }));
}

TEST(ConnectionGate, DiagnosticsRunDevicesThenVersionAndListVersionFirst)
{
    ShellHarness h;
    // devices -l is delayed 300 ms so the run is still in flight when the rerun button is clicked;
    // the <b> in the model text must appear literally.
    h.fake.on({QStringLiteral("devices"), QStringLiteral("-l")},
              {.out = QStringLiteral("List of devices attached\nR58M device usb:1-1 model:<b>X</b>\n\n"), .delayMs = 300});
    // version writes "warn" to stderr, so the transcript must include stderr too.
    h.fake.on({QStringLiteral("version")}, {.out = QStringLiteral("Android Debug Bridge version 1.0.41\n"),
                                            .err = QStringLiteral("warn")});
    ConnectionGateView gate(h.model.get(), h.settings.get());
    gate.show();
    EXPECT_FALSE(gate.diagnosticsBody()->isVisible());
    EXPECT_FALSE(gate.copyButton()->isEnabled());

    // Opening the panel starts a run by itself.
    gate.diagnosticsHeader()->click();
    EXPECT_TRUE(gate.showDiagnostics());
    EXPECT_TRUE(gate.isRunningDiagnostics());
    EXPECT_TRUE(gate.diagnosticsBody()->isVisible());
    // A second run is refused while one is in flight.
    gate.rerunDiagnosticsButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !gate.isRunningDiagnostics(); }));
    // Exactly two calls, devices first and then version, so the refused rerun added none.
    EXPECT_EQ(h.fake.calls(), (QList<QStringList>{{QStringLiteral("devices"), QStringLiteral("-l")}, {QStringLiteral("version")}}));
    // The transcript lists version first even though it ran second. Its stderr follows its stdout
    // after a blank line, and the listing's trailing blank lines are dropped.
    EXPECT_EQ(gate.diagnosticsText(),
              QStringLiteral("$ adb version\nAndroid Debug Bridge version 1.0.41\n\nwarn\n\n$ adb devices -l\n"
                             "List of devices attached\nR58M device usb:1-1 model:<b>X</b>"));

    // Collapsing and expanding keeps the transcript and runs nothing.
    gate.diagnosticsHeader()->click();
    gate.diagnosticsHeader()->click();
    // Still two calls, so toggling the panel reran nothing.
    EXPECT_EQ(h.fake.calls().size(), 2);
    EXPECT_TRUE(gate.copyButton()->isEnabled());
    gate.copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), gate.diagnosticsText());

    // "Обновить диагностику" replaces it.
    h.fake.on({QStringLiteral("version")}, {.out = QStringLiteral("Android Debug Bridge version 1.0.42\n")});
    gate.rerunDiagnosticsButton()->click();
    // Four calls means both commands ran a second time.
    ASSERT_TRUE(waitUntil([&] { return !gate.isRunningDiagnostics() && h.fake.calls().size() == 4; }));
    EXPECT_TRUE(gate.diagnosticsText().contains(QStringLiteral("1.0.42")));
}

TEST(ConnectionGate, EmptyOutputsLeaveOnlyTheTwoCommandLines)
{
    ShellHarness h;
    // Every command answers with no output and exit code 1.
    h.fake.setDefault({.out = QString(), .exit = 1});
    ConnectionGateView gate(h.model.get(), h.settings.get());
    gate.runDiagnostics();
    ASSERT_TRUE(waitUntil([&] { return !gate.isRunningDiagnostics(); }));
    // Each empty output leaves only its command line and the blank separators; the failing exit
    // code adds no text.
    EXPECT_EQ(gate.diagnosticsText(), QStringLiteral("$ adb version\n\n\n$ adb devices -l"));
}

TEST(ConnectionGate, WithoutAdbDiagnosticsShowOnlyTheRows)
{
    ShellHarness h(false);
    ConnectionGateView gate(h.model.get(), h.settings.get());
    // Without adb, opening the panel starts no run, so there is no transcript to copy and only the
    // fact rows are filled.
    gate.toggleDiagnostics();
    EXPECT_TRUE(gate.showDiagnostics());
    EXPECT_FALSE(gate.isRunningDiagnostics());
    EXPECT_TRUE(gate.diagnosticsText().isEmpty());
    EXPECT_FALSE(gate.copyButton()->isEnabled());
    const auto rows = gate.diagnosticsRows();
    // The rows come in this order: adb path, adb version, fastboot path, device count.
    EXPECT_EQ(rows[0], qMakePair(QStringLiteral("Путь к adb"), QStringLiteral("не найден")));
    EXPECT_EQ(rows[1], qMakePair(QStringLiteral("Версия adb"), QStringLiteral("—")));
    EXPECT_EQ(rows[2], qMakePair(QStringLiteral("Путь к fastboot"), QStringLiteral("не найден")));
    EXPECT_EQ(rows[3], qMakePair(QStringLiteral("Устройств в списке"), QStringLiteral("0")));
}

TEST(ConnectionGate, AGateReleasedDuringARunIsLeftAlone)
{
    ShellHarness h;
    // Every command waits on the "listing" gate until it is opened, so the first command stays in
    // flight.
    h.fake.setDefault({.out = QStringLiteral("x"), .gate = QStringLiteral("listing")});
    auto *gate = new ConnectionGateView(h.model.get(), h.settings.get());
    // The returned run is kept so the test can finish it by hand after the view is deleted.
    auto run = gate->runDiagnostics();
    ASSERT_TRUE(waitUntil([&] { return h.fake.calls().size() == 1; }));
    // The view is deleted while devices -l is still waiting.
    delete gate;
    h.fake.open(QStringLiteral("listing"));
    runSync(std::move(run)); // the listing's answer arrived after the release
    ASSERT_TRUE(settleCommands());
    EXPECT_EQ(h.fake.calls().size(), 1); // the version run never starts
}


// The diagnostics transcript is a Tab stop (the keys scroll it): reached with Tab, its well
// shows the focus ring, as the window shows it; focused by a click, or without the focus, it looks
// as always.
TEST(ConnectionGate, TheDiagnosticsTranscriptShowsTheKeyboardFocus)
{
    ShellHarness h;
    h.fake.on({QStringLiteral("version")}, {.out = QStringLiteral("Android Debug Bridge version 1.0.41\n")});
    ConnectionGateView gate(h.model.get(), h.settings.get());
    // Tall enough for the whole well to be on screen, which the ASSERT below checks.
    gate.resize(900, 1400);
    gate.show();
    gate.activateWindow();
    // Keyboard focus only takes effect in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gate));
    gate.diagnosticsHeader()->click();
    ASSERT_TRUE(waitUntil([&] { return !gate.isRunningDiagnostics() && !gate.diagnosticsText().isEmpty(); }));
    auto *transcript = gate.findChild<QPlainTextEdit *>();
    ASSERT_TRUE(transcript && transcript->isVisible());

    // The ring is drawn on the well around the transcript, not on the transcript itself.
    QWidget *well = FocusRing::shownBy(transcript);
    ASSERT_NE(well, transcript);
    // The well's edge, where the ring goes (the text inside may change as it scrolls).
    const auto edge = [well] {
        const QImage shown = shownImage(*well);
        // A strip 3 logical pixels wide, scaled by the device pixel ratio so it covers the same
        // area on high-DPI screens.
        return shown.copy(0, 0, qCeil(3 * shown.devicePixelRatio()), shown.height());
    };
    // With focus on the header and keyboard input on, the baseline edge is captured while the
    // transcript is unfocused.
    gate.diagnosticsHeader()->setFocus(Qt::TabFocusReason);
    FocusRing::setKeyboardInput(true);
    settle();
    // Whole in sight: Tab scrolls nothing under the edge.
    ASSERT_EQ(well->visibleRegion().boundingRect(), well->rect());
    const QImage plain = edge();
    // Presses Tab at most ten times, starting from the header, until the transcript has focus.
    for (int i = 0; i < 10 && QApplication::focusWidget() != transcript; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), transcript) << "Tab never reaches the transcript";
    EXPECT_TRUE(waitUntil([&] { return edge() != plain; })) << "the transcript shows no focus";
    // Keyboard input off stands for focus taken by a click: the ring must go even though the
    // transcript keeps focus.
    FocusRing::setKeyboardInput(false);
    EXPECT_TRUE(waitUntil([&] { return edge() == plain; })) << "focused by a click, the well still shows the ring";
    FocusRing::setKeyboardInput(true);
    EXPECT_TRUE(waitUntil([&] { return edge() != plain; }));
    // Moving focus away with keyboard input on must remove the ring.
    gate.rerunDiagnosticsButton()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitUntil([&] { return edge() == plain; })) << "the ring stays after the focus left";
}

} // namespace
