#include "bridge/ADBService.h"
#include "bridge/ProcessExecution.h"
#include "bridge/PullDestinations.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kSerial = QStringLiteral("R58M");

// An adb whose pull ("-s SERIAL pull SOURCE DESTINATION") writes the first part of the copy at
// once (a folder's file inside the folder, for a source named "folder"), and the rest once the
// test opens the source's gate: until then it is a pull under way. For a source named "link" its
// destination has meanwhile become a link to the user's folder "album"; the part goes elsewhere.
const char kAdb[] = R"(#!/bin/sh
source="$4"
target="$5"
case "$source" in
*folder) mkdir "$target" && mkdir "$target/inner" && target="$target/inner/a.bin" ;;
*link) ln -s album "$target" && target="$source.part" ;;
esac
printf 'part' > "$target"
while [ ! -e "$source.open" ]; do sleep 0.01; done
printf 'rest' >> "$target"
)";

class PullDestinationsTest : public ::testing::Test {
protected:
    QTemporaryDir tools;
    QTemporaryDir phone;    // the sources and their gates
    QTemporaryDir computer; // where the copies go
    ADBService adb;

    void SetUp() override
    {
        const QString path = tools.filePath(QStringLiteral("adb"));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kAdb);
        script.close();
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        adb = ADBService(path);
        // A file and a folder of the user's beside the copies.
        for (const QString &name : {QStringLiteral("mine.txt"), QStringLiteral("album/photo.jpg")}) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(computer.filePath(name)).path()));
            QFile mine(computer.filePath(name));
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("mine");
        }
    }

    QString source(const QString &name) const { return phone.filePath(name); }
    QString target(const QString &name) const { return computer.filePath(name); }
    void open(const QString &name) const
    {
        QFile gate(source(name) + QStringLiteral(".open"));
        ASSERT_TRUE(gate.open(QIODevice::WriteOnly));
    }
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList computerHolds() const
    {
        return QDir(computer.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// A pull that finished before the end, or within its grace, stays whole; one the end cut off
// leaves nothing under its name, a folder with all it holds.
TEST_F(PullDestinationsTest, TheEndRemovesOnlyWhatItsCutOffPullsWrote)
{
    open(QStringLiteral("early.bin"));
    const CommandResult early = runSync(adb.pullAPK(source(QStringLiteral("early.bin")), target(QStringLiteral("early.bin")), kSerial));
    EXPECT_TRUE(early.succeeded()) << early.combinedOutput().toStdString();

    // Under way when the end comes, and done within the grace.
    auto graced = adb.pullAPK(source(QStringLiteral("graced.bin")), target(QStringLiteral("graced.bin")), kSerial);
    ASSERT_TRUE(waitUntil([&] { return contentOf(target(QStringLiteral("graced.bin"))) == "part"; }));
    open(QStringLiteral("graced.bin"));
    endChildProcesses(std::chrono::seconds(20));
    EXPECT_EQ(PullDestinations::removeUnfinished(), QStringList());
    EXPECT_TRUE(runSync(std::move(graced)).succeeded());

    // Under way and still held when the grace runs out; the last one's destination a link by then.
    auto cutFile = adb.pullAPK(source(QStringLiteral("cut.apk")), target(QStringLiteral("cut.apk")), kSerial);
    auto cutFolder = adb.pullDeviceItem(source(QStringLiteral("folder")), target(QStringLiteral("DCIM")), kSerial);
    auto cutLink = adb.pullDeviceItem(source(QStringLiteral("link")), target(QStringLiteral("Camera")), kSerial);
    ASSERT_TRUE(waitUntil([&] {
        return contentOf(target(QStringLiteral("cut.apk"))) == "part"
            && contentOf(target(QStringLiteral("DCIM/inner/a.bin"))) == "part"
            && contentOf(source(QStringLiteral("link.part"))) == "part";
    }));
    endChildProcesses(std::chrono::milliseconds(100));
    const QStringList removed = PullDestinations::removeUnfinished();
    EXPECT_EQ(QSet<QString>(removed.begin(), removed.end()),
              (QSet<QString>{target(QStringLiteral("cut.apk")), target(QStringLiteral("DCIM")),
                             target(QStringLiteral("Camera"))}));
    EXPECT_EQ(computerHolds(), (QStringList{QStringLiteral("album"), QStringLiteral("early.bin"),
                                            QStringLiteral("graced.bin"), QStringLiteral("mine.txt")}));
    EXPECT_EQ(contentOf(target(QStringLiteral("early.bin"))), QByteArray("partrest"));
    EXPECT_EQ(contentOf(target(QStringLiteral("graced.bin"))), QByteArray("partrest"));
    EXPECT_EQ(contentOf(target(QStringLiteral("mine.txt"))), QByteArray("mine"));
    EXPECT_EQ(contentOf(target(QStringLiteral("album/photo.jpg"))), QByteArray("mine"));
    EXPECT_EQ(runSync(std::move(cutFile)).exitCode, SIGTERM);
    EXPECT_EQ(runSync(std::move(cutFolder)).exitCode, SIGTERM);
    EXPECT_EQ(runSync(std::move(cutLink)).exitCode, SIGTERM);

    // Pulls go on as before after it, and a failure of their own stays their caller's.
    open(QStringLiteral("late.bin"));
    EXPECT_TRUE(runSync(adb.pullAPK(source(QStringLiteral("late.bin")), target(QStringLiteral("late.bin")), kSerial)).succeeded());
    EXPECT_FALSE(runSync(adb.pullAPK(source(QStringLiteral("late.bin")), target(QStringLiteral("no/such/file")), kSerial)).succeeded());
    EXPECT_EQ(PullDestinations::removeUnfinished(), QStringList());
    EXPECT_EQ(contentOf(target(QStringLiteral("late.bin"))), QByteArray("partrest"));
}

} // namespace
