// Names that hold arg() place markers, through every builder that puts such a name into a device
// shell line or a text beside numbers of its own.
#include "ModelHarness.h"
#include "PlaceMarkerNames.h"

#include "bridge/ProcessExecution.h"
#include "bridge/ShellQuote.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kSerial = QStringLiteral("R58M");

QStringList shell(const QString &line) { return {QStringLiteral("-s"), kSerial, QStringLiteral("shell"), line}; }

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

TEST(PlaceMarkerNames, ReachDeviceLinesAndTextsAsTheyAre)
{
    ModelHarness h;
    h.fake.setDefault({.exit = ADBService::kTargetExistsExitCode});
    const ADBService &adb = *h->service;
    const QString exitCode = QString::number(ADBService::kTargetExistsExitCode);
    for (const QString &name : kPlaceMarkerNames) {
        SCOPED_TRACE(name.toStdString());
        // A real folder, so the very line the device gets can be run by a POSIX shell here.
        QTemporaryDir dir;
        const QString from = dir.filePath(QStringLiteral("notes.txt"));
        const QString target = dir.filePath(name);
        const QString quoted = shellQuote(target);
        const QString check = QStringLiteral("if [ -e ") + quoted + QStringLiteral(" ] || [ -L ") + quoted +
                              QStringLiteral(" ]; then exit ") + exitCode + QStringLiteral("; fi; ");

        // Rename: the check and the move name the same target.
        h.fake.clearCalls();
        const CommandResult moved = runSync(adb.moveDeviceItem(from, target, kSerial));
        const QString moveLine = check + QStringLiteral("mv -- ") + shellQuote(from) + QLatin1Char(' ') + quoted;
        EXPECT_EQ(h.fake.calls(), QList<QStringList>{shell(moveLine)});
        EXPECT_EQ(moved.stdErr, QStringLiteral("На устройстве уже есть «") + target +
                                    QStringLiteral("»; ничего не заменено"));
        writeFile(from, "notes");
        writeFile(target, "kept");
        EXPECT_EQ(runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), moveLine}).exitCode,
                  ADBService::kTargetExistsExitCode);
        EXPECT_EQ(contentOf(target), "kept");
        EXPECT_EQ(contentOf(from), "notes");

        // Upload: the check before the push names the push's target.
        h.fake.clearCalls();
        const CommandResult pushed = runSync(adb.pushLocalItem(from, target, kSerial));
        EXPECT_FALSE(pushed.succeeded());
        const QString pushCheck = check + QStringLiteral("exit 0");
        EXPECT_EQ(h.fake.calls(), QList<QStringList>{shell(pushCheck)});
        EXPECT_EQ(runProcess(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), pushCheck}).exitCode,
                  ADBService::kTargetExistsExitCode);

        // A preset named so: its name and counts in the activity log.
        const QJsonObject preset{{"version", 1},         {"name", name},
                                 {"description", ""},    {"action", "disable"},
                                 {"packages", QJsonArray{"com.a", "com.b"}}, {"createdAt", "2026-01-02T03:04:05Z"}};
        const QString presetPath = dir.filePath(QStringLiteral("preset.json"));
        writeFile(presetPath, QJsonDocument(preset).toJson());
        h->loadPreset(presetPath);
        EXPECT_EQ(logTexts(*h).value(logTexts(*h).size() - 1),
                  QStringLiteral("Пресет «") + name + QStringLiteral("»: найдено 0, отсутствует 2"));
    }
}

} // namespace
