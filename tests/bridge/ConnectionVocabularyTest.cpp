/*
 * Checks the connection vocabulary of the bridge. It covers which kind of link a device serial
 * implies, how ConnectionKind values round-trip through their raw text, and the title and icon
 * they carry. It also covers the words, tones, icon and live and busy flags each LinkState shows.
 * The LinkState table is tied to allLinkStateCases() by size, and the equality checks confirm that
 * the text carried by working, failed and noPermissions states takes part in comparison.
 */
#include "bridge/ConnectionKind.h"
#include "bridge/LinkState.h"

#include <gtest/gtest.h>

namespace {

TEST(ConnectionKind, DetectsFromTheSerial)
{
    // Each serial is paired with the kind detection must give. An empty, lettered, space-led or
    // twenty-digit port gives usb. So do a "localhost" or IPv6-looking host, an upper-case "ADB-"
    // prefix and the empty serial. A doubled colon or a plus sign before the port still gives
    // wireless.
    const std::pair<const char *, ConnectionKind> cases[] = {
        {"192.168.1.25:5555", ConnectionKind::wireless},
        {"192.168.1.25", ConnectionKind::usb},
        {"192.168.1.25:", ConnectionKind::usb},
        {"adb-R5CT10ABCDE-aBcDeF._adb-tls-connect._tcp", ConnectionKind::wireless},
        {"adb-anything", ConnectionKind::wireless},
        {"phone._adb-tls-pairing", ConnectionKind::wireless},
        {"ADB-R5CT10", ConnectionKind::usb},
        {"10.0.0.2::5555", ConnectionKind::wireless},
        {"10.0.0.2:+5555", ConnectionKind::wireless},
        {"10.0.0.2:55a5", ConnectionKind::usb},
        {"10.0.0.2: 5555", ConnectionKind::usb},
        {"10.0.0.2:12345678901234567890", ConnectionKind::usb},
        {"localhost:5555", ConnectionKind::usb},
        {"emulator-5554", ConnectionKind::usb},
        {"fe80::1:5555", ConnectionKind::usb},
        {"R5CT10ABCDE", ConnectionKind::usb},
        {"", ConnectionKind::usb},
    };
    // The serial is streamed into each failure so the failing row is named.
    for (auto [serial, kind] : cases)
        EXPECT_EQ(detectConnectionKind(QString::fromUtf8(serial)), kind) << serial;
}

TEST(ConnectionKind, RawValuesTitlesIcons)
{
    // Raw values are case-sensitive: "Wireless" is not accepted, so parsing gives nullopt rather
    // than a kind.
    EXPECT_EQ(fromRawValue<ConnectionKind>(QStringLiteral("Wireless")), std::nullopt);
    EXPECT_EQ(fromRawValue<ConnectionKind>(QStringLiteral("unknown")), ConnectionKind::unknown);
    // The round trip over every case must return the same kind, so no two cases may share a raw
    // value.
    for (ConnectionKind k : allCases<ConnectionKind>())
        EXPECT_EQ(fromRawValue<ConnectionKind>(rawValue(k)), k);
    EXPECT_EQ(title(ConnectionKind::unknown), QStringLiteral("—"));
    EXPECT_EQ(icon(ConnectionKind::unknown), QStringLiteral("questionmark"));
    EXPECT_EQ(title(ConnectionKind::wireless), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(icon(ConnectionKind::usb), QStringLiteral("cable.connector"));
}

TEST(LinkState, EveryStatesWordsToneAndIcon)
{
    using C = LinkState::Case;
    // One expected rendering of a state: its three texts, tone and ambient tone, icon name, and
    // live and busy flags.
    struct Row { LinkState state; const char *title, *shortTitle, *subtitle; Tone tone, ambient; const char *icon;
                 bool live, busy; };
    const Row rows[] = {
        {LinkState::working(QStringLiteral("Отключение")), "Отключение", "Выполняется…", "Отключение", Tone::accent,
         Tone::accent, "arrow.triangle.2.circlepath", true, true},
        {LinkState::failed(QStringLiteral("Сбой связи")), "Ошибка", "Ошибка", "Сбой связи", Tone::danger, Tone::danger,
         "xmark.octagon.fill", false, false},
        {C::adbMissing, "ADB не установлен", "Нет ADB", "Установите Android Platform Tools, чтобы начать работу",
         Tone::danger, Tone::danger, "exclamationmark.triangle.fill", false, false},
        {C::searching, "Поиск устройства", "Поиск…", "Опрашиваем ADB-сервер", Tone::accent, Tone::accent,
         "dot.radiowaves.left.and.right", false, false},
        {C::noDevice, "Устройство не подключено", "Не подключено",
         "Подключите Android по USB или добавьте устройство по сети", Tone::neutral, Tone::neutral,
         "cable.connector.slash", false, false},
        {C::unauthorized, "Требуется разрешить отладку", "Нет доступа",
         "Подтвердите запрос «Разрешить отладку по USB» на экране устройства", Tone::warning, Tone::warning,
         "lock.trianglebadge.exclamationmark.fill", false, false},
        {LinkState::noPermissions(QStringLiteral("no permissions (verify udev rules)")), "Нет прав на доступ к устройству",
         "Нет прав", "Система не даёт ADB открыть устройство по USB: проверьте правила udev и группу plugdev",
         Tone::warning, Tone::warning, "key.fill", false, false},
        {C::offline, "Устройство offline", "Offline", "ADB видит устройство, но не может с ним обмениваться данными",
         Tone::warning, Tone::warning, "bolt.horizontal.circle.fill", false, false},
        {C::recovery, "Режим Recovery", "Recovery", "Доступен ограниченный набор команд", Tone::warning, Tone::warning,
         "arrow.triangle.2.circlepath", false, false},
        {C::sideload, "Режим Sideload", "Sideload", "Устройство ждёт установку пакета обновления", Tone::warning,
         Tone::warning, "shippingbox.fill", false, false},
        {C::fastboot, "Режим Fastboot", "Fastboot", "Доступны только команды fastboot", Tone::violet, Tone::violet,
         "bolt.fill", false, false},
        {C::connected, "Подключено", "Подключено", "Канал ADB установлен", Tone::success, Tone::accent,
         "checkmark.circle.fill", true, false},
    };
    // One row is needed per case listed by allLinkStateCases(), so a case added without its row
    // fails here before any text is compared.
    ASSERT_EQ(std::size(rows), size_t(allLinkStateCases().size()));
    for (const Row &r : rows) {
        // The expected title labels every failure message of its row.
        const std::string name = r.title;
        EXPECT_EQ(title(r.state), QString::fromUtf8(r.title)) << name;
        EXPECT_EQ(shortTitle(r.state), QString::fromUtf8(r.shortTitle)) << name;
        EXPECT_EQ(subtitle(r.state), QString::fromUtf8(r.subtitle)) << name;
        EXPECT_EQ(tone(r.state), r.tone) << name;
        // In this table the ambient tone differs from the tone only for connected, which is
        // success with an accent ambient.
        EXPECT_EQ(ambientTone(r.state), r.ambient) << name;
        EXPECT_EQ(icon(r.state), QString::fromUtf8(r.icon)) << name;
        EXPECT_EQ(isLive(r.state), r.live) << name;
        EXPECT_EQ(isBusy(r.state), r.busy) << name;
    }
}

TEST(LinkState, EqualityComparesTheCarriedText)
{
    // Working and failed carry their text, so different texts differ and the same text under two
    // cases also differs.
    EXPECT_EQ(LinkState::working(QStringLiteral("a")), LinkState::working(QStringLiteral("a")));
    EXPECT_NE(LinkState::working(QStringLiteral("a")), LinkState::working(QStringLiteral("b")));
    EXPECT_NE(LinkState::working(QStringLiteral("a")), LinkState::failed(QStringLiteral("a")));
    EXPECT_EQ(LinkState(LinkState::Case::offline), LinkState(LinkState::Case::offline));
    EXPECT_NE(LinkState(LinkState::Case::offline), LinkState(LinkState::Case::noDevice));
    // noPermissions carries the raw adb text too, and that text counts in equality.
    EXPECT_NE(LinkState::noPermissions(QStringLiteral("a")), LinkState::noPermissions(QStringLiteral("b")));
}

} // namespace
