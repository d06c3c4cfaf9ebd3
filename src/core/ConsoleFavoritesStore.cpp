/*
 * Supplies the console's favorite commands. It provides a fixed default list, and it reads and
 * writes the user's own list as one byte array under a single settings key, using
 * encodeConsoleFavorites and decodeConsoleFavorites.
 */
#include "ConsoleFavoritesStore.h"

#include <QSettings>

QList<ConsoleFavorite> builtInConsoleFavorites()
{
    return {
        ConsoleFavorite(ConsoleMode::deviceShell, QStringLiteral("getprop ro.product.model")),
        ConsoleFavorite(ConsoleMode::deviceShell, QStringLiteral("getprop ro.build.version.release")),
        ConsoleFavorite(ConsoleMode::deviceShell, QStringLiteral("dumpsys battery")),
        ConsoleFavorite(ConsoleMode::deviceShell, QStringLiteral("df -h /data")),
        ConsoleFavorite(ConsoleMode::deviceShell, QStringLiteral("pm list packages -3 --user 0")),
        ConsoleFavorite(ConsoleMode::adb, QStringLiteral("devices -l")),
    };
}

QList<ConsoleFavorite> loadConsoleFavorites(QSettings &settings)
{
    const QVariant stored = settings.value(QLatin1String(kConsoleFavoritesKey));
    // A missing value, or a value that is not a byte array, is never decoded; the defaults are
    // returned instead.
    if (!stored.isValid() || stored.typeId() != QMetaType::QByteArray)
        return builtInConsoleFavorites();
    const std::optional<DecodedConsoleFavorites> decoded = decodeConsoleFavorites(stored.toByteArray());
    // If decoding fails, the defaults come back, and also when every stored entry was skipped.
    // Example: 0 kept and 3 skipped gives the defaults, but 0 kept and 0 skipped returns the
    // user's deliberately empty list.
    if (!decoded || (decoded->favorites.isEmpty() && decoded->skipped > 0))
        return builtInConsoleFavorites();
    return decoded->favorites;
}

void saveConsoleFavorites(QSettings &settings, const QList<ConsoleFavorite> &favorites)
{
    settings.setValue(QLatin1String(kConsoleFavoritesKey), encodeConsoleFavorites(favorites));
}
