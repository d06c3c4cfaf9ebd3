#include "core/AppSettings.h"
#include "core/JsonSettingsFormat.h"
#include "core/SettingsRescue.h"

#include "UnprivilegedRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kHandEdited = R"({"deck.appearance": "light", "deck.customADBPath": "/opt/platform-tools/adb",
 "deck.logcatBuffer": 20000, "deck.lastRoute": "logs",})";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The files set aside in `folder`, by name.
QStringList setAside(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Larkspur-unreadable-*")},
                                  QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
}

struct Store {
    QTemporaryDir config;
    QString folder = config.path() + QStringLiteral("/Larkspur");
    QString path = folder + QStringLiteral("/Larkspur.json");
    Store() { QDir().mkpath(folder); }
};

// What the preference file holds: a file the format cannot read is moved aside whole before
// anything is written, the application starts with the defaults, and the next start has nothing
// to tell. Whatever reads (nothing, an empty file, an object) stays where it is.
TEST(SettingsRescue, AFileThatCannotBeReadIsMovedAsideWholeBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        std::function<void(const QString &path)> make;
        bool unreadable;
        QByteArray bytes; // what a moved regular file must still hold
        qsizetype keysAfter = 1; // in the file after the first change
    };
    const auto bytes = [](const QByteArray &content) {
        return [content](const QString &path) { writeFile(path, content); };
    };
    const QByteArray truncated = R"({"deck.appearance": "light", "deck.customADBPath": "/opt/pla)";
    const QByteArray garbage("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    const QByteArray badUtf8 = "{\"deck.customADBPath\": \"/opt/\xff\xfe/adb\"}";
    const QByteArray good = R"({"deck.appearance": "light", "deck.logcatBuffer": 20000})";
    const Case cases[] = {
        {"a trailing comma", bytes(kHandEdited), true, kHandEdited},
        {"a write cut short", bytes(truncated), true, truncated},
        {"an array", bytes("[\"deck.appearance\", \"light\"]"), true, "[\"deck.appearance\", \"light\"]"},
        {"a text", bytes("\"light\""), true, "\"light\""},
        {"null", bytes("null"), true, "null"},
        {"binary bytes", bytes(garbage), true, garbage},
        {"a text that is not UTF-8", bytes(badUtf8), true, badUtf8},
        {"a FIFO, never opened to wait on it",
         [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, true, {}},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }, true, {}},
        {"nothing", [](const QString &) {}, false, {}},
        {"an empty file (it holds nothing to lose)", bytes(""), false, {}},
        {"white space only", bytes(" \n\t\n"), false, {}},
        {"preferences that read", bytes(good), false, {}, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        ASSERT_NO_FATAL_FAILURE(c.make(store.path));
        const bool wasThere = QFileInfo::exists(store.path) || QFileInfo(store.path).isSymLink();
        std::optional<SettingsRescue::Outcome> rescued;
        {
            std::unique_ptr<QSettings> settings(openJsonSettings(store.config.path(), nullptr, &rescued));
            ASSERT_EQ(rescued.has_value(), c.unreadable);
            AppSettings s(settings.get());
            if (c.unreadable) {
                ASSERT_EQ(setAside(store.folder).size(), 1);
                const QString aside = store.folder + QLatin1Char('/') + setAside(store.folder).first();
                EXPECT_EQ(rescued->path, store.path);
                EXPECT_EQ(rescued->setAside, aside);
                EXPECT_FALSE(QFileInfo::exists(store.path) || QFileInfo(store.path).isSymLink());
                EXPECT_EQ(s.appearance(), AppearanceMode::dark);
                EXPECT_TRUE(SettingsRescue::message(*rescued).contains(aside));
            } else {
                EXPECT_TRUE(setAside(store.folder).isEmpty());
                EXPECT_EQ(QFileInfo::exists(store.path), wasThere);
            }
            // The first change of any setting.
            s.lastRoute.set(AppRoute::console);
        }
        const QJsonObject written = QJsonDocument::fromJson(readFile(store.path)).object();
        EXPECT_EQ(written.value(QStringLiteral("deck.lastRoute")).toString(), QStringLiteral("console"));
        EXPECT_EQ(written.size(), c.keysAfter) << QJsonDocument(written).toJson().toStdString();
        if (!c.bytes.isNull())
            EXPECT_EQ(readFile(store.folder + QLatin1Char('/') + setAside(store.folder).value(0)), c.bytes);
        // The next start reads what was written and has nothing to tell.
        std::unique_ptr<QSettings> again(openJsonSettings(store.config.path(), nullptr, &rescued));
        EXPECT_FALSE(rescued.has_value());
        EXPECT_EQ(AppSettings(again.get()).lastRoute(), AppRoute::console);
        EXPECT_EQ(setAside(store.folder).size(), c.unreadable ? 1 : 0);
    }
}

// A file that cannot be opened at all is moved aside the same way (root opens every file).
TEST(SettingsRescue, AFileThatCannotBeOpenedIsMovedAsideToo)
{
    if (checkedAsUnprivilegedUser())
        return;
    Store store;
    writeFile(store.path, R"({"deck.appearance": "light"})");
    ASSERT_TRUE(QFile::setPermissions(store.path, QFileDevice::WriteOwner));
    std::optional<SettingsRescue::Outcome> rescued;
    std::unique_ptr<QSettings> settings(openJsonSettings(store.config.path(), nullptr, &rescued));
    ASSERT_TRUE(rescued.has_value());
    ASSERT_EQ(setAside(store.folder).size(), 1);
    AppSettings(settings.get()).lastRoute.set(AppRoute::console);
    const QString aside = store.folder + QLatin1Char('/') + setAside(store.folder).first();
    ASSERT_TRUE(QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(readFile(aside), QByteArray(R"({"deck.appearance": "light"})"));
}

// Paths that no process can open, root included: the user is told, the start goes on with the
// defaults, and nothing that is there is lost.
TEST(SettingsRescue, APathNoProcessCanOpenIsToldAndLosesNothing)
{
    {
        SCOPED_TRACE("a symbolic-link loop: the loop itself is moved aside, and the settings are written anew");
        Store store;
        const QString other = store.folder + QStringLiteral("/loop");
        ASSERT_TRUE(QFile::link(other, store.path));
        ASSERT_TRUE(QFile::link(store.path, other));
        std::optional<SettingsRescue::Outcome> rescued;
        std::unique_ptr<QSettings> settings(openJsonSettings(store.config.path(), nullptr, &rescued));
        ASSERT_TRUE(rescued.has_value());
        EXPECT_EQ(rescued->path, store.path);
        ASSERT_EQ(setAside(store.folder).size(), 1);
        EXPECT_EQ(rescued->setAside, store.folder + QLatin1Char('/') + setAside(store.folder).first());
        EXPECT_EQ(QFileInfo(rescued->setAside).symLinkTarget(), other);
        AppSettings(settings.get()).lastRoute.set(AppRoute::console);
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
        EXPECT_EQ(QJsonDocument::fromJson(readFile(store.path)).object().value(QStringLiteral("deck.lastRoute")),
                  QStringLiteral("console"));
    }
    {
        SCOPED_TRACE("a path through a regular file: the file stays as it is, and the user learns why");
        QTemporaryDir config;
        const QString blocker = config.path() + QStringLiteral("/Larkspur");
        writeFile(blocker, "notes of the user's own");
        std::optional<SettingsRescue::Outcome> rescued;
        std::unique_ptr<QSettings> settings(openJsonSettings(config.path(), nullptr, &rescued));
        ASSERT_TRUE(rescued.has_value());
        EXPECT_EQ(rescued->path, blocker + QStringLiteral("/Larkspur.json"));
        EXPECT_TRUE(rescued->setAside.isEmpty());
        EXPECT_FALSE(rescued->failure.isEmpty());
        AppSettings(settings.get()).lastRoute.set(AppRoute::console);
        settings->sync();
        EXPECT_EQ(readFile(blocker), QByteArray("notes of the user's own"));
        EXPECT_EQ(QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("Larkspur")});
    }
}

// The new name is the file's own with a time stamp, and never one already taken.
TEST(SettingsRescue, TheNameAsideNeverReplacesAFile)
{
    Store store;
    const QDateTime when(QDate(2026, 12, 10), QTime(3, 15));
    const QString first = store.folder + QStringLiteral("/Larkspur-unreadable-20261210-031500.json");
    const QString second = store.folder + QStringLiteral("/Larkspur-unreadable-20261210-031500-2.json");
    const QString third = store.folder + QStringLiteral("/Larkspur-unreadable-20261210-031500-3.json");
    writeFile(store.path, "{,}");
    auto outcome = SettingsRescue::setAsideIfUnreadable(store.path, when);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->setAside, first);

    writeFile(store.path, "{,,}");
    writeFile(second, "taken");
    outcome = SettingsRescue::setAsideIfUnreadable(store.path, when);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->setAside, third);
    EXPECT_EQ(readFile(first), QByteArray("{,}"));
    EXPECT_EQ(readFile(second), QByteArray("taken"));
    EXPECT_EQ(readFile(third), QByteArray("{,,}"));
    EXPECT_FALSE(QFileInfo::exists(store.path));
}

// A file that stops reading while the application runs (a slip in a hand edit) is never written
// over: the application's changes wait in memory until the file reads again, and are then written
// beside what the file holds.
TEST(SettingsRescue, AFileSpoiltWhileRunningIsWrittenOnlyOnceItReadsAgain)
{
    Store store;
    writeFile(store.path, R"({"deck.appearance": "light"})");
    std::optional<SettingsRescue::Outcome> rescued;
    std::unique_ptr<QSettings> settings(openJsonSettings(store.config.path(), nullptr, &rescued));
    EXPECT_FALSE(rescued.has_value());
    AppSettings s(settings.get());
    writeFile(store.path, kHandEdited);
    s.lastRoute.set(AppRoute::console);
    EXPECT_EQ(readFile(store.path), kHandEdited);
    EXPECT_TRUE(setAside(store.folder).isEmpty());

    QByteArray mended = kHandEdited;
    mended.replace("\"logs\",}", "\"logs\"}");
    writeFile(store.path, mended);
    s.density.set(ListDensity::compact);
    const QJsonObject written = QJsonDocument::fromJson(readFile(store.path)).object();
    EXPECT_EQ(written.value(QStringLiteral("deck.lastRoute")).toString(), QStringLiteral("console"));
    EXPECT_EQ(written.value(QStringLiteral("deck.listDensity")).toString(), QStringLiteral("compact"));
    EXPECT_EQ(written.value(QStringLiteral("deck.customADBPath")).toString(), QStringLiteral("/opt/platform-tools/adb"));
    EXPECT_EQ(written.value(QStringLiteral("deck.logcatBuffer")).toInt(), 20000);
}

// A preference file kept elsewhere through a link: the file it points to goes aside beside
// itself, the link stays, and the next write goes through it.
TEST(SettingsRescue, ALinkStaysAndWhatItPointsToIsMovedAside)
{
    Store store;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.path() + QStringLiteral("/dotfiles.json");
    writeFile(target, kHandEdited);
    ASSERT_TRUE(QFile::link(target, store.path));
    std::optional<SettingsRescue::Outcome> rescued;
    {
        std::unique_ptr<QSettings> settings(openJsonSettings(store.config.path(), nullptr, &rescued));
        ASSERT_TRUE(rescued.has_value());
        EXPECT_EQ(rescued->path, target);
        EXPECT_EQ(rescued->setAside.section(QLatin1Char('/'), 0, -2), elsewhere.path());
        EXPECT_EQ(readFile(rescued->setAside), kHandEdited);
        AppSettings(settings.get()).lastRoute.set(AppRoute::console);
    }
    EXPECT_TRUE(QFileInfo(store.path).isSymLink());
    EXPECT_EQ(QJsonDocument::fromJson(readFile(target)).object().value(QStringLiteral("deck.lastRoute")).toString(),
              QStringLiteral("console"));
    EXPECT_EQ(readFile(rescued->setAside), kHandEdited);
}

} // namespace
