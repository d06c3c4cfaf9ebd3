#include "screenkit/DeckTextField.h"
#include "shell/DevicePickerPopover.h"

#include "design/DeckButton.h"
#include "design/DeckSegmented.h"
#include "design/Labels.h"

#include "ShellHarness.h"
#include "UiTestSupport.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

using Mode = DevicePickerPopover::Mode;

// Builds a picker on the harness model, counts its dismissed signals and shows it; only a
// reference to the harness is kept, so the harness must outlive the fixture.
struct OpenPicker {
    ShellHarness &h;
    DevicePickerPopover picker;
    // Tests use this count to tell actions that close the popover (1) from those that leave it
    // open (0).
    int dismissed = 0;

    explicit OpenPicker(ShellHarness &harness) : h(harness), picker(harness.model.get())
    {
        // Connected before show() so every dismissal after opening is counted.
        QObject::connect(&picker, &DevicePickerPopover::dismissed, [this] { ++dismissed; });
        picker.show();
    }
};

QStringList calls(ShellHarness &h)
{
    QStringList lines;
    for (const QStringList &call : h.fake.calls())
        lines << call.join(QLatin1Char(' '));
    return lines;
}

// Polls until some recorded call equals line exactly; it returns false if none does before
// waitUntil gives up.
bool calledWith(ShellHarness &h, const QString &line)
{
    return waitUntil([&] { return calls(h).contains(line); });
}

TEST(DevicePicker, ThreeModesSwapOnlyTheContent)
{
    ShellHarness h;
    OpenPicker o(h);
    QStringList titles;
    for (const auto &item : o.picker.modeSwitch()->items())
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Устройства"), QStringLiteral("По адресу"), QStringLiteral("Сопряжение")}));
    EXPECT_EQ(o.picker.modeSwitch()->accessibleName(), QStringLiteral("Способ подключения"));
    // The width stays the same in each mode.
    EXPECT_EQ(o.picker.width(), 344);

    // Each case says which of the three mode-specific widgets should show; the order network,
    // pair, list moves away from the opening list mode first, so every switch changes the content
    // and the loop ends back on the list.
    struct Case { Mode mode; bool list, address, pair; } cases[] = {
        {Mode::network, false, true, false}, {Mode::pair, false, false, true}, {Mode::list, true, false, false}};
    // Set before any switch, so the final check proves the text came from the model through every
    // mode.
    h->wirelessAddress.set(QStringLiteral("10.0.0.7"));
    for (const Case &c : cases) {
        chooseSegment(o.picker.modeSwitch(), QVariant(int(c.mode)));
        EXPECT_EQ(o.picker.mode(), c.mode);
        // isVisibleTo is measured against the picker, so the result does not depend on whether the
        // popover's own window is on screen.
        EXPECT_EQ(o.picker.emptyNotice()->isVisibleTo(&o.picker), c.list);
        EXPECT_EQ(o.picker.addressField()->isVisibleTo(&o.picker), c.address);
        EXPECT_EQ(o.picker.pairCodeField()->isVisibleTo(&o.picker), c.pair);
        // The footer is there in every mode.
        EXPECT_TRUE(o.picker.refreshButton()->isVisibleTo(&o.picker));
        EXPECT_TRUE(o.picker.restartButton()->isVisibleTo(&o.picker));
    }
    // What was typed lives in the model and survives the mode switches.
    EXPECT_EQ(o.picker.addressField()->text(), QStringLiteral("10.0.0.7"));
}

TEST(DevicePicker, ListShowsTheNoticeOnlyWithoutAnyDevice)
{
    ShellHarness h;
    OpenPicker o(h);
    // A fresh harness has no devices, so the list starts with the notice and no rows.
    EXPECT_TRUE(o.picker.emptyNotice()->isVisibleTo(&o.picker));
    EXPECT_TRUE(o.picker.deviceRows().isEmpty());

    // A fastboot device alone hides the notice, so the notice depends on both device lists, not on
    // the adb list alone.
    h->fastbootDevices.set({FastbootDevice{QStringLiteral("FB01"), QStringLiteral("fastbootd")}});
    EXPECT_FALSE(o.picker.emptyNotice()->isVisibleTo(&o.picker));
    ASSERT_EQ(o.picker.fastbootRows().size(), 1);
    auto *badge = o.picker.fastbootRows()[0]->findChild<StatusBadge *>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->tone(), Tone::violet);
    EXPECT_TRUE(badge->isCompact());

    const QString noPermissions = QStringLiteral("no permissions (user in plugdev group; are your udev rules wrong?); "
                                                 "see [http://developer.android.com/tools/device.html]");
    // Three adb states: usable and reporting a model, unauthorized without a model, and a long
    // self-explaining state.
    h.listDevices({device(QStringLiteral("R58M123"), QStringLiteral("device"), QStringLiteral("SM_G991B")),
                   device(QStringLiteral("emulator-5554"), QStringLiteral("unauthorized")),
                   device(QStringLiteral("18************"), noPermissions)});
    ASSERT_EQ(o.picker.deviceRows().size(), 3);
    // A state that explains itself shows its first words; the rest is the row's tooltip.
    struct Case { QString serial; QString name; QString badge; Tone tone; QString tip; } cases[] = {
        {QStringLiteral("R58M123"), QStringLiteral("SM G991B"), QStringLiteral("Готово"), Tone::success, {}},
        {QStringLiteral("emulator-5554"), QStringLiteral("emulator-5554"), QStringLiteral("unauthorized"), Tone::warning, {}},
        {QStringLiteral("18************"), QStringLiteral("18************"), QStringLiteral("no permissions"), Tone::warning,
         noPermissions},
    };
    // Names come from the model with underscores turned to spaces ("SM_G991B" shows as "SM
    // G991B"), or fall back to the serial; a usable device gets the "Готово" badge, other states
    // show their text only up to the parenthesis.
    for (const Case &c : cases) {
        QAbstractButton *row = o.picker.deviceRow(c.serial);
        ASSERT_TRUE(row);
        auto *b = row->findChild<StatusBadge *>();
        EXPECT_EQ(b->tone(), c.tone);
        EXPECT_EQ(row->accessibleName(), c.name + QStringLiteral(", ") + c.badge);
        EXPECT_EQ(row->toolTip(), c.tip);
        QStringList texts;
        for (auto *t : row->findChildren<DeckText *>())
            texts << t->text();
        // Both texts appear, name before serial, even when they are the same string.
        EXPECT_EQ(texts, (QStringList{c.name, c.serial}));
    }
}

// The open popover fits its rows as the list changes: no rows floating in empty space after one
// goes away, none squeezed after one arrives.
TEST(DevicePicker, HeightFollowsTheRowsWhileOpen)
{
    const QList<AndroidDevice> three{device(QStringLiteral("A1")), device(QStringLiteral("192.168.1.25:5555")),
                                     device(QStringLiteral("emulator-5554"), QStringLiteral("unauthorized"))};
    // The height each list gets in a popover opened on it.
    QList<int> fresh;
    // One fresh popover per prefix of the list, n = 0 to 3, so fresh[n] is the height a popover
    // opened on n rows settles at.
    for (qsizetype n = 0; n <= three.size(); ++n) {
        ShellHarness h;
        h.listDevices(three.mid(0, n));
        OpenPicker open(h);
        settle();
        fresh << open.picker.height();
    }
    // fresh[0] is not compared with fresh[1], since an empty list shows the notice instead of
    // rows.
    EXPECT_LT(fresh[1], fresh[2]);
    EXPECT_LT(fresh[2], fresh[3]);

    ShellHarness h;
    h.listDevices(three);
    OpenPicker open(h);
    settle();
    // The sequence shrinks, grows, empties and refills; going from 3 to 1 rows, for example, must
    // end at fresh[1], not somewhere between.
    for (qsizetype n : {1, 3, 2, 0, 3}) {
        h.listDevices(three.mid(0, n));
        // The five-second limit lets the height reach its value over time rather than at once.
        EXPECT_TRUE(waitUntil([&] { return open.picker.height() == fresh[n]; }, 5000))
            << n << " rows: " << open.picker.height() << " instead of " << fresh[n];
        // No row may be squeezed below its size hint.
        for (QAbstractButton *row : open.picker.deviceRows())
            EXPECT_EQ(row->height(), row->sizeHint().height());
    }
}

TEST(DevicePicker, ARowSelectsItsDeviceAndCloses)
{
    ShellHarness h;
    h.fake.setDefault({.out = QString(), .exit = 0});
    // A1 starts selected; B2 is clicked even though it is unauthorized.
    h.listDevices({device(QStringLiteral("A1")), device(QStringLiteral("B2"), QStringLiteral("unauthorized"))},
                  QStringLiteral("A1"));
    OpenPicker o(h);
    o.picker.deviceRow(QStringLiteral("B2"))->click();
    EXPECT_EQ(h->selectedDeviceID(), QStringLiteral("B2"));
    EXPECT_EQ(o.dismissed, 1);
    EXPECT_FALSE(o.picker.isVisible());
}

TEST(DevicePicker, SelectionMadeElsewhereMovesTheMark)
{
    ShellHarness h;
    h.listDevices({device(QStringLiteral("A1")), device(QStringLiteral("B2"))}, QStringLiteral("A1"));
    OpenPicker o(h);
    auto selected = [&](const QString &serial) {
        // A row's selection mark is the isSelected state of its InteractiveSurface child.
        return o.picker.deviceRow(serial)->findChild<InteractiveSurface *>()->isSelected();
    };
    EXPECT_TRUE(selected(QStringLiteral("A1")));
    EXPECT_FALSE(selected(QStringLiteral("B2")));
    // Changing the selection in the model, not through the picker, must still move the mark.
    h->selectedDeviceID.set(QStringLiteral("B2"));
    EXPECT_FALSE(selected(QStringLiteral("A1")));
    EXPECT_TRUE(selected(QStringLiteral("B2")));
}

TEST(DevicePicker, OnlyNetworkSerialsOfferDisconnectWhichKeepsThePopoverOpen)
{
    ShellHarness h;
    h.fake.setDefault({.out = QString(), .exit = 0});
    h.listDevices({device(QStringLiteral("R58M123")), device(QStringLiteral("192.168.1.25:5555")),
                   device(QStringLiteral("adb-R58M123-AbCdEf._adb-tls-connect._tcp"))});
    OpenPicker o(h);
    // A serial with neither an address nor the service-name form gets no actions and no context
    // menu.
    EXPECT_TRUE(o.picker.deviceRow(QStringLiteral("R58M123"))->actions().isEmpty());
    EXPECT_EQ(o.picker.deviceRow(QStringLiteral("R58M123"))->contextMenuPolicy(), Qt::NoContextMenu);
    for (const QString &serial : {QStringLiteral("192.168.1.25:5555"),
                                 QStringLiteral("adb-R58M123-AbCdEf._adb-tls-connect._tcp")}) {
        const auto actions = o.picker.deviceRow(serial)->actions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Отключить от сети"));
    }
    // Disconnect sends "disconnect <serial>" and leaves dismissed at 0.
    o.picker.deviceRow(QStringLiteral("192.168.1.25:5555"))->actions()[0]->trigger();
    EXPECT_TRUE(calledWith(h, QStringLiteral("disconnect 192.168.1.25:5555")));
    EXPECT_EQ(o.dismissed, 0);
}

TEST(DevicePicker, ConnectNeedsANonBlankAddressAndCloses)
{
    ShellHarness h;
    h.fake.setDefault({.out = QString(), .exit = 0});
    OpenPicker o(h);
    o.picker.setMode(Mode::network);
    // A null string, spaces and mixed whitespace all keep connect disabled, so blank means blank
    // after trimming.
    for (const QString &blank : {QString(), QStringLiteral("   "), QStringLiteral("\t \n")}) {
        h->wirelessAddress.set(blank);
        EXPECT_FALSE(o.picker.connectButton()->isEnabled()) << blank.toStdString();
    }
    giveFocus(o.picker.addressField()->lineEdit());
    // The field still holds "\t \n" from the last loop pass, so typing appends to it and writes
    // straight through to the model, as the next check shows.
    typeText(o.picker.addressField()->lineEdit(), QStringLiteral("192.168.1.25"));
    EXPECT_EQ(h->wirelessAddress(), QStringLiteral("\t \n192.168.1.25"));
    h->wirelessAddress.set(QStringLiteral("192.168.1.25"));
    EXPECT_TRUE(o.picker.connectButton()->isEnabled());

    // Return in the field sends nothing.
    pressReturn(o.picker.addressField()->lineEdit());
    // Pending commands must settle before the absence of calls means anything.
    ASSERT_TRUE(settleCommands());
    EXPECT_TRUE(h.fake.calls().isEmpty());
    EXPECT_EQ(o.dismissed, 0);

    o.picker.connectButton()->click();
    EXPECT_EQ(o.dismissed, 1);
    // A bare address gets port 5555 appended in the command, while the model keeps the address
    // without a port.
    EXPECT_TRUE(calledWith(h, QStringLiteral("connect 192.168.1.25:5555")));
    EXPECT_EQ(h->wirelessAddress(), QStringLiteral("192.168.1.25")); // left as typed
}

TEST(DevicePicker, SwitchToWifiOnlyWhileTheDeviceIsUsable)
{
    ShellHarness h;
    // Commands fail here (exit 1); the test only checks that the first one was issued.
    h.fake.setDefault({.out = QString(), .exit = 1});
    OpenPicker o(h);
    o.picker.setMode(Mode::network);
    // With no device selected there is nothing to switch, so the button is hidden.
    EXPECT_FALSE(o.picker.switchButton()->isVisibleTo(&o.picker));
    for (const QString &state : {QStringLiteral("unauthorized"), QStringLiteral("offline")}) {
        h.listDevices({device(QStringLiteral("A1"), state)}, QStringLiteral("A1"));
        EXPECT_FALSE(o.picker.switchButton()->isVisibleTo(&o.picker)) << state.toStdString();
    }
    h.listDevices({device(QStringLiteral("A1"))}, QStringLiteral("A1"));
    EXPECT_TRUE(o.picker.switchButton()->isVisibleTo(&o.picker));
    o.picker.switchButton()->click();
    EXPECT_EQ(o.dismissed, 1);
    // The switch has begun on the selected device (its first command addresses it).
    EXPECT_TRUE(waitUntil([&] { return !calls(h).isEmpty() && calls(h).first().startsWith(QStringLiteral("-s A1 ")); }));
}

TEST(DevicePicker, PairingTakesAnyCodeAndStaysOpen)
{
    ShellHarness h;
    h.fake.setDefault({.out = QString(), .exit = 1});
    OpenPicker o(h);
    o.picker.setMode(Mode::pair);
    // Pairing needs both an address and a code that is not blank; a two-digit code like "12" is
    // enough.
    EXPECT_FALSE(o.picker.pairButton()->isEnabled());
    h->wirelessPairAddress.set(QStringLiteral("192.168.1.25:37000"));
    EXPECT_FALSE(o.picker.pairButton()->isEnabled());
    h->wirelessPairCode.set(QStringLiteral("  "));
    EXPECT_FALSE(o.picker.pairButton()->isEnabled());
    h->wirelessPairCode.set(QStringLiteral("12"));
    EXPECT_TRUE(o.picker.pairButton()->isEnabled());
    pressReturn(o.picker.pairCodeField()->lineEdit());
    ASSERT_TRUE(settleCommands());
    EXPECT_TRUE(h.fake.calls().isEmpty());

    o.picker.pairButton()->click();
    // The command is "pair", then the address, then the code exactly as entered.
    EXPECT_TRUE(calledWith(h, QStringLiteral("pair 192.168.1.25:37000 12")));
    EXPECT_EQ(o.dismissed, 0);
    // Pairing keeps the popover open and in pair mode.
    EXPECT_EQ(o.picker.mode(), Mode::pair);
}

TEST(DevicePicker, FooterRefreshesAndRestartsWithoutClosing)
{
    ShellHarness h;
    h.fake.setDefault({.out = QString(), .exit = 0});
    OpenPicker o(h);
    o.picker.refreshButton()->click();
    // Refresh sends "devices -l" and restart sends "start-server", and neither one closes the
    // popover.
    EXPECT_TRUE(calledWith(h, QStringLiteral("devices -l")));
    o.picker.restartButton()->click();
    EXPECT_TRUE(calledWith(h, QStringLiteral("start-server")));
    EXPECT_EQ(o.dismissed, 0);
    EXPECT_TRUE(o.picker.isVisible());
}

} // namespace
