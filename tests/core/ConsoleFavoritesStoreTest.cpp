/*
 * Tests loading and saving console favorites through QSettings. The built-in list is used only
 * when the stored value cannot be read as any favorites. Broken elements are skipped one by one,
 * and a saved list reads back equal, ids included.
 */
#include "core/ConsoleFavoritesStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Strips the ids, which are new on every built-in list, so lists compare by mode and command only.
QList<QPair<ConsoleMode, QString>> contents(const QList<ConsoleFavorite> &list)
{
    QList<QPair<ConsoleMode, QString>> out;
    for (const ConsoleFavorite &f : list)
        out.append({f.mode, f.command});
    return out;
}

const QList<QPair<ConsoleMode, QString>> kBuiltIns = {
    {ConsoleMode::deviceShell, QStringLiteral("getprop ro.product.model")},
    {ConsoleMode::deviceShell, QStringLiteral("getprop ro.build.version.release")},
    {ConsoleMode::deviceShell, QStringLiteral("dumpsys battery")},
    {ConsoleMode::deviceShell, QStringLiteral("df -h /data")},
    {ConsoleMode::deviceShell, QStringLiteral("pm list packages -3 --user 0")},
    {ConsoleMode::adb, QStringLiteral("devices -l")},
};

TEST(ConsoleFavoritesStore, FallsBackToTheBuiltInsOnlyWhenNothingIsReadable)
{
    struct Case {
        const char *name;
        std::optional<QVariant> stored;
        bool builtIns;
    };
    // Only a byte array holding a JSON array counts as readable, and it must either be empty or
    // have at least one valid element. A QString with the same text does not count. The element
    // with id x is dropped, which leaves nothing and so brings the built-ins.
    const Case cases[] = {
        {"nothing stored", std::nullopt, true},
        {"not JSON", QVariant(QByteArray("garbage")), true},
        {"not an array", QVariant(QByteArray("{}")), true},
        {"a text, not data", QVariant(QStringLiteral("[]")), true},
        {"every element broken", QVariant(QByteArray("[{\"id\":\"x\",\"mode\":\"ADB\",\"command\":\"a\"}]")), true},
        {"empty list", QVariant(QByteArray("[]")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempSettings temp;
        if (c.stored)
            temp.settings->setValue(QLatin1String(kConsoleFavoritesKey), *c.stored);
        const QList<ConsoleFavorite> loaded = loadConsoleFavorites(*temp.settings);
        EXPECT_EQ(contents(loaded), c.builtIns ? kBuiltIns : (QList<QPair<ConsoleMode, QString>>{}));
        // Reading writes nothing back.
        EXPECT_EQ(temp.settings->contains(QLatin1String(kConsoleFavoritesKey)), c.stored.has_value());
    }
    // Each call makes the built-ins with fresh ids.
    const QList<ConsoleFavorite> a = builtInConsoleFavorites(), b = builtInConsoleFavorites();
    EXPECT_NE(a.first().id, b.first().id);
}

TEST(ConsoleFavoritesStore, OneBrokenElementDoesNotCostTheRestOnTheNextSave)
{
    TempSettings temp;
    // The middle element has no command and is dropped alone. The ids are accepted in either
    // letter case, and the escaped slash reads back as /.
    const QByteArray stored =
        "[{\"id\":\"6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b\",\"mode\":\"ADB\",\"command\":\"devices\"},"
        "{\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4C\",\"mode\":\"ADB\"},"
        "{\"id\":\"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4D\",\"mode\":\"Shell устройства\",\"command\":\"ls \\/sdcard\"}]";
    temp.settings->setValue(QLatin1String(kConsoleFavoritesKey), stored);

    QList<ConsoleFavorite> loaded = loadConsoleFavorites(*temp.settings);
    EXPECT_EQ(contents(loaded), (QList<QPair<ConsoleMode, QString>>{{ConsoleMode::adb, QStringLiteral("devices")},
                                                                     {ConsoleMode::deviceShell, QStringLiteral("ls /sdcard")}}));
    saveConsoleFavorites(*temp.settings, loaded);
    // sync writes the file so that the second QSettings, opened on the same path, sees the saved
    // list.
    temp.settings->sync();
    QSettings reread(temp.settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(loadConsoleFavorites(reread), loaded);
}

} // namespace
