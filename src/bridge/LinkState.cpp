/*
 * Maps each LinkState case to what the interface shows for it: long and short titles, a subtitle,
 * a tone, an icon name, and two flags. Each mapper switches over the kind with no default branch.
 * A kind that no branch covers reaches the return after the switch and gets an empty string or the
 * neutral tone. Only working and failed read the carried text, in title and subtitle. The text
 * that noPermissions carries is read by none of these mappers.
 */
#include "LinkState.h"

using C = LinkState::Case;

// Two working or failed states with the same kind but different texts are unequal. For cases
// without text both texts are empty, so the kind alone decides.
bool LinkState::operator==(const LinkState &other) const
{
    if (kind != other.kind)
        return false;
    return text == other.text; // empty for the cases that carry none
}

// Returns the cases in declaration order. A case added to the enum but not listed here is absent
// from the returned list.
QList<LinkState::Case> allLinkStateCases()
{
    return {C::working, C::failed, C::adbMissing, C::searching, C::noDevice, C::unauthorized, C::noPermissions,
            C::offline, C::recovery, C::sideload, C::fastboot, C::connected};
}

QString title(const LinkState &state)
{
    // For working the title is the operation's own text. Every other case has a fixed string.
    switch (state.kind) {
    case C::working: return state.text;
    case C::failed: return QStringLiteral("Ошибка");
    case C::adbMissing: return QStringLiteral("ADB не установлен");
    case C::searching: return QStringLiteral("Поиск устройства");
    case C::noDevice: return QStringLiteral("Устройство не подключено");
    case C::unauthorized: return QStringLiteral("Требуется разрешить отладку");
    case C::noPermissions: return QStringLiteral("Нет прав на доступ к устройству");
    case C::offline: return QStringLiteral("Устройство offline");
    case C::recovery: return QStringLiteral("Режим Recovery");
    case C::sideload: return QStringLiteral("Режим Sideload");
    case C::fastboot: return QStringLiteral("Режим Fastboot");
    case C::connected: return QStringLiteral("Подключено");
    }
    // Reached only for a kind outside the enumerators, such as a value cast from an integer.
    return {};
}

QString shortTitle(const LinkState &state)
{
    // Unlike title, working gets a fixed string here, so the short form never depends on the
    // operation's text.
    switch (state.kind) {
    case C::working: return QStringLiteral("Выполняется…");
    case C::failed: return QStringLiteral("Ошибка");
    case C::adbMissing: return QStringLiteral("Нет ADB");
    case C::searching: return QStringLiteral("Поиск…");
    case C::noDevice: return QStringLiteral("Не подключено");
    case C::unauthorized: return QStringLiteral("Нет доступа");
    case C::noPermissions: return QStringLiteral("Нет прав");
    case C::offline: return QStringLiteral("Offline");
    case C::recovery: return QStringLiteral("Recovery");
    case C::sideload: return QStringLiteral("Sideload");
    case C::fastboot: return QStringLiteral("Fastboot");
    case C::connected: return QStringLiteral("Подключено");
    }
    return {};
}

QString subtitle(const LinkState &state)
{
    switch (state.kind) {
    // Both cases show their carried text here, so for working the subtitle repeats what title
    // already shows.
    case C::working:
    case C::failed: return state.text;
    case C::adbMissing: return QStringLiteral("Установите Android Platform Tools, чтобы начать работу");
    case C::searching: return QStringLiteral("Опрашиваем ADB-сервер");
    case C::noDevice: return QStringLiteral("Подключите Android по USB или добавьте устройство по сети");
    case C::unauthorized:
        return QStringLiteral("Подтвердите запрос «Разрешить отладку по USB» на экране устройства");
    case C::noPermissions:
        return QStringLiteral("Система не даёт ADB открыть устройство по USB: проверьте правила udev и группу plugdev");
    case C::offline: return QStringLiteral("ADB видит устройство, но не может с ним обмениваться данными");
    case C::recovery: return QStringLiteral("Доступен ограниченный набор команд");
    case C::sideload: return QStringLiteral("Устройство ждёт установку пакета обновления");
    case C::fastboot: return QStringLiteral("Доступны только команды fastboot");
    case C::connected: return QStringLiteral("Канал ADB установлен");
    }
    return {};
}

Tone tone(const LinkState &state)
{
    switch (state.kind) {
    // Running an operation and searching share the accent tone. Unauthorized, noPermissions,
    // offline, recovery and sideload all share the warning tone.
    case C::working:
    case C::searching: return Tone::accent;
    case C::failed:
    case C::adbMissing: return Tone::danger;
    case C::noDevice: return Tone::neutral;
    case C::unauthorized:
    case C::noPermissions:
    case C::offline:
    case C::recovery:
    case C::sideload: return Tone::warning;
    case C::fastboot: return Tone::violet;
    case C::connected: return Tone::success;
    }
    return Tone::neutral;
}

Tone ambientTone(const LinkState &state)
{
    // Differs from tone() only for connected: tone() gives Tone::success there, while this gives
    // Tone::accent.
    return state.kind == C::connected ? Tone::accent : tone(state);
}

QString icon(const LinkState &state)
{
    switch (state.kind) {
    // Working and recovery share the same circular-arrows symbol, so the icon alone cannot tell
    // them apart.
    case C::working:
    case C::recovery: return QStringLiteral("arrow.triangle.2.circlepath");
    case C::failed: return QStringLiteral("xmark.octagon.fill");
    case C::adbMissing: return QStringLiteral("exclamationmark.triangle.fill");
    case C::searching: return QStringLiteral("dot.radiowaves.left.and.right");
    case C::noDevice: return QStringLiteral("cable.connector.slash");
    case C::unauthorized: return QStringLiteral("lock.trianglebadge.exclamationmark.fill");
    case C::noPermissions: return QStringLiteral("key.fill");
    case C::offline: return QStringLiteral("bolt.horizontal.circle.fill");
    case C::sideload: return QStringLiteral("shippingbox.fill");
    case C::fastboot: return QStringLiteral("bolt.fill");
    case C::connected: return QStringLiteral("checkmark.circle.fill");
    }
    return {};
}

bool isLive(const LinkState &state)
{
    // Working counts as live too, so the link stays live while an operation runs over it.
    return state.kind == C::working || state.kind == C::connected;
}

bool isBusy(const LinkState &state)
{
    // Narrower than isLive: connected is live but not busy.
    return state.kind == C::working;
}
