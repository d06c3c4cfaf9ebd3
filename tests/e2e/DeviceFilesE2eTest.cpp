/*
 * End-to-end tests of file transfer and file management on a simulated phone through ADBService,
 * using names a shell would split or run and folders the phone refuses to read. The first test
 * writes local files and snapshots both the device tree and the local folder. It then runs every
 * name through roundTrip side by side, lists and removes the results, and snapshots again to show
 * that only the chosen folder changed. The second test writes a denied list into the phone's
 * device.json, pulls a folder and checks that unreadableDeviceFolders names exactly the closed
 * folders. The helpers read and write files and turn trees and listings into sorted string lists
 * for comparison.
 */
#include "E2eTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <vector>

namespace {

using DeviceFiles = E2eTest;

// Names a shell would split, expand or read as an option, unless quoted.
const QStringList kOddNames{
    QStringLiteral("with  two spaces.txt"),
    QStringLiteral("it's \"quoted\".txt"),
    QStringLiteral("$(touch pwned).txt"),
    QStringLiteral("`touch pwned`; x"),
    QStringLiteral("-leading dash.txt"),
    QStringLiteral("Кириллица в имени.txt"),
    QStringLiteral("line\nbreak.txt"),
};

// An empty array stands for a file that could not be opened, so a missing file compares unequal to
// any nonempty expected content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte goes out in the one write call.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One name's way: pushed, pulled back, a folder made after it, then renamed.
struct Trip {
    // Each step's result is kept apart, so a failure is reported against the step that failed.
    CommandResult push, pull, create, rename;
};

// Parameters are taken by value, so each coroutine frame keeps its own copies while several trips
// run at once from temporaries built in the caller's loop.
QCoro::Task<Trip> roundTrip(ADBService adb, QString serial, QString localFile, QString folder, QString pulled,
                            QString name)
{
    Trip trip;
    // The steps must run in this order: the pull and the rename both need the pushed file, and the
    // rename moves it away, so the pull comes before it.
    const QString remote = folder + QLatin1Char('/') + name;
    trip.push = co_await adb.pushLocalItem(localFile, remote, serial);
    trip.pull = co_await adb.pullDeviceItem(remote, pulled + QLatin1Char('/') + name, serial);
    trip.create = co_await adb.createDeviceDirectory(folder + QStringLiteral("/dir ") + name, serial);
    trip.rename = co_await adb.moveDeviceItem(remote, folder + QStringLiteral("/renamed ") + name, serial);
    co_return trip;
}

// Every file and folder under `root` but those under `except`: path, kind, size and time
// of files (a folder's own time changes when an entry is added to it).
QStringList treeOutside(const QString &root, const QString &except)
{
    QStringList entries;
    // Hidden and system entries are included, so a file created by a name that ran as a command
    // cannot escape the snapshot.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Comparing with except plus "/" skips except and what lies under it, but not a sibling.
        // For example, with except "/a/b", "/a/b/c" is skipped while "/a/bc" is kept.
        if (!except.isEmpty() && (path == except || path.startsWith(except + QLatin1Char('/'))))
            continue;
        const QFileInfo info = it.fileInfo();
        // Files carry size and modification time, so a rewrite shows. Folders carry only their
        // path, because adding an entry changes their time.
        entries << (info.isSymLink() ? QStringLiteral("link ") + path + QStringLiteral(" -> ") + info.symLinkTarget()
                    : info.isDir()   ? QStringLiteral("dir ") + path
                                     : QStringLiteral("file %1 %2 %3")
                                         .arg(path)
                                         .arg(info.size())
                                         .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    // Sorted because the iteration order is not fixed, so two snapshots of the same tree compare
    // equal.
    entries.sort();
    return entries;
}

QStringList namesIn(const DeviceDirectoryListing &listing)
{
    QStringList names;
    for (const DeviceFileItem &item : listing.items)
        names << (item.isDirectory ? QStringLiteral("dir:") : QStringLiteral("file:")) + item.name;
    names.sort();
    return names;
}

// Copy to and from the device, create, rename and delete names that hold spaces, quotes,
// "$(…)", a leading "-", Cyrillic letters and a line break: every name arrives as it is,
// nothing of it runs, and nothing outside the chosen folder changes on either side.
TEST_F(DeviceFiles, OddNamesTravelBothWaysAndNothingElseChanges)
{
    const ADBService adb = *model->service;
    const QString serial = phone->serial();
    const QString folder = QStringLiteral("/sdcard/Kestrel проба 'e2e'");
    // The simulated phone keeps the device folder under this host path, and deviceRoot is the root
    // of its whole file tree.
    const QString hostFolder = phone->storagePath(folder);
    const QString deviceRoot = phone->stateFolder() + QStringLiteral("/fs");
    const QString local = session->path(QStringLiteral("local"));
    const QString pulled = session->path(QStringLiteral("pulled"));
    ASSERT_TRUE(QDir().mkpath(local) && QDir().mkpath(pulled));
    // The content differs per name, so pulling or renaming the wrong file shows up in the byte
    // comparison.
    const auto contentOf = [](const QString &name) { return "content of " + name.toUtf8() + "\n"; };
    for (const QString &name : kOddNames)
        ASSERT_TRUE(writeFile(local + QLatin1Char('/') + name, contentOf(name)));
    // Taken before any device operation. The chosen folder is excluded because it is meant to
    // change.
    const QStringList deviceBefore = treeOutside(deviceRoot, hostFolder);
    const QStringList localBefore = treeOutside(local, QString());
    // A nonempty snapshot keeps the final equality from passing trivially.
    ASSERT_FALSE(deviceBefore.isEmpty());

    // Returns an AssertionResult, so a failed command prints its exit code and output.
    const auto succeeds = [](const CommandResult &r) {
        return r.succeeded() ? ::testing::AssertionSuccess()
                             : ::testing::AssertionFailure() << r.exitCode << " " << r.combinedOutput().toStdString();
    };
    // The folder must exist before the trips run, since every push targets it.
    ASSERT_TRUE(succeeds(finish(adb.createDeviceDirectory(folder, serial))));
    ASSERT_TRUE(QFileInfo(hostFolder).isDir());

    // The names travel side by side, each through its own sequence of operations.
    std::vector<QCoro::Task<Trip>> running;
    // All trips are created in this loop and awaited in the next, so they can progress side by
    // side while each keeps its own step order.
    for (const QString &name : kOddNames)
        running.push_back(roundTrip(adb, serial, local + QLatin1Char('/') + name, folder, pulled, name));
    QStringList expected;
    for (qsizetype i = 0; i < kOddNames.size(); ++i) {
        const QString &name = kOddNames[i];
        SCOPED_TRACE(name.toStdString());
        // Awaited in kOddNames order, so index i matches the task created for the same name.
        const Trip trip = finish(std::move(running[size_t(i)]));
        const QByteArray content = contentOf(name);
        EXPECT_TRUE(succeeds(trip.push));
        EXPECT_TRUE(succeeds(trip.pull));
        EXPECT_EQ(fileBytes(pulled + QLatin1Char('/') + name), content);
        EXPECT_TRUE(succeeds(trip.create));
        EXPECT_TRUE(QFileInfo(hostFolder + QStringLiteral("/dir ") + name).isDir());
        EXPECT_TRUE(succeeds(trip.rename));
        EXPECT_FALSE(QFileInfo::exists(hostFolder + QLatin1Char('/') + name));
        EXPECT_EQ(fileBytes(hostFolder + QStringLiteral("/renamed ") + name), content);
        // After the rename, each name leaves a folder "dir X" and a file "renamed X", which is
        // what the listing must show.
        expected << QStringLiteral("dir:dir ") + name << QStringLiteral("file:renamed ") + name;
    }
    expected.sort();

    const DeviceDirectoryListing listing = finish(adb.listDeviceDirectory(folder, serial));
    ASSERT_TRUE(succeeds(listing.result));
    EXPECT_EQ(namesIn(listing), expected);
    // Sizes and paths in the listing are checked against the host copy, so a name cut or altered
    // in parsing fails here.
    for (const DeviceFileItem &item : listing.items) {
        if (!item.isDirectory)
            EXPECT_EQ(item.size, QFileInfo(hostFolder + QLatin1Char('/') + item.name).size())
                << item.name.toStdString();
        EXPECT_EQ(item.path, folder + QLatin1Char('/') + item.name);
    }

    // Both removals per name are started before any is awaited.
    std::vector<QCoro::Task<CommandResult>> removals;
    for (const QString &name : kOddNames) {
        removals.push_back(adb.removeDeviceItem(folder + QStringLiteral("/renamed ") + name, serial));
        removals.push_back(adb.removeDeviceItem(folder + QStringLiteral("/dir ") + name, serial));
    }
    for (auto &removal : removals)
        EXPECT_TRUE(succeeds(finish(std::move(removal))));
    // The folder must be empty before it is removed itself.
    EXPECT_TRUE(namesIn(finish(adb.listDeviceDirectory(folder, serial))).isEmpty());
    EXPECT_TRUE(succeeds(finish(adb.removeDeviceItem(folder, serial))));
    EXPECT_FALSE(QFileInfo::exists(hostFolder));

    // Nothing ran: no "pwned" anywhere, and the rest of both sides is as it was.
    EXPECT_EQ(treeOutside(deviceRoot, hostFolder), deviceBefore);
    EXPECT_EQ(treeOutside(local, QString()), localBefore);
    // Files only and sorted, so the pulled names must equal the odd names exactly, with nothing
    // extra.
    QStringList pulledNames = QDir(pulled).entryList(QDir::Files | QDir::Hidden);
    QStringList oddNames = kOddNames;
    pulledNames.sort();
    oddNames.sort();
    EXPECT_EQ(pulledNames, oddNames);
    for (const QString &root : {session->path(), QDir::currentPath(), phone->stateFolder()}) {
        QDirIterator it(root, {QStringLiteral("pwned")}, QDir::AllEntries | QDir::Hidden, QDirIterator::Subdirectories);
        // it.next() is evaluated only when the expectation fails, to print the path that was
        // found.
        EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    }
}

// A folder whose folders the phone keeps closed in part: adb copies each closed one as an empty
// folder and succeeds, and the check names exactly those, relative to the folder, however they
// are named; a folder the phone does not let be read at all is itself named.
TEST_F(DeviceFiles, TheFoldersAPullCouldNotReadAreNamed)
{
    const ADBService adb = *model->service;
    const QString serial = phone->serial();
    const QString folder = QStringLiteral("/sdcard/Kestrel 'проба'");
    // Some closed folders sit under open or .hidden, so mkpath also creates those parents, and the
    // open list names them as readable.
    const QStringList closed{QStringLiteral("it's \"closed\""), QStringLiteral("-n closed"),
                             QStringLiteral("open/Кириллица закрыта"), QStringLiteral("open/line\nbreak"),
                             QStringLiteral(".hidden/$(touch pwned)")};
    const QStringList open{QStringLiteral("open"), QStringLiteral("open/deeper/deepest"), QStringLiteral(".hidden")};
    for (const QString &relative : closed + open)
        ASSERT_TRUE(QDir().mkpath(phone->storagePath(folder + QLatin1Char('/') + relative)));
    // A file inside each closed folder shows whether the pull copied it or left the folder empty.
    for (const QString &relative : closed)
        ASSERT_TRUE(writeFile(phone->storagePath(folder + QLatin1Char('/') + relative + QStringLiteral("/kept.txt")), "kept"));
    ASSERT_TRUE(writeFile(phone->storagePath(folder + QStringLiteral("/open/deeper/deepest/read.txt")), "read"));

    // /data/data is denied as a whole for the last check; the closed folders are listed in their
    // /storage/emulated/0 form.
    QJsonArray denied{QStringLiteral("/data/data")};
    for (const QString &relative : closed)
        denied.append(QStringLiteral("/storage/emulated/0/Kestrel 'проба'/") + relative);
    QJsonObject device = phone->device();
    device.insert(QStringLiteral("access"), QJsonObject{{QStringLiteral("denied"), denied}});
    // QSaveFile replaces device.json only on commit, so the phone never reads a half-written
    // state.
    QSaveFile state(phone->stateFolder() + QStringLiteral("/device.json"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write(QJsonDocument(device).toJson());
    ASSERT_TRUE(state.commit());

    // What adb does with such a folder: it succeeds, and the closed folders arrive empty.
    const QString pulled = session->path(QStringLiteral("pulled"));
    const CommandResult pull = finish(adb.pullDeviceItem(folder, pulled, serial));
    // The pull must succeed even though some folders could not be read, which is why the separate
    // check below is needed.
    ASSERT_TRUE(pull.succeeded()) << pull.combinedOutput().toStdString();
    EXPECT_EQ(fileBytes(pulled + QStringLiteral("/open/deeper/deepest/read.txt")), QByteArray("read"));
    for (const QString &relative : closed)
        EXPECT_TRUE(QDir(pulled + QLatin1Char('/') + relative).isEmpty()) << relative.toStdString();

    // The names are relative to the folder checked and include those nested below open and
    // .hidden.
    const UnreadableDeviceFolders found = finish(adb.unreadableDeviceFolders(folder, serial));
    ASSERT_TRUE(found.result.succeeded()) << found.result.combinedOutput().toStdString();
    QStringList named = found.folders;
    named.sort();
    QStringList expected = closed;
    expected.sort();
    EXPECT_EQ(named, expected);

    // A subfolder with no closed folder in it yields an empty list rather than an error.
    const UnreadableDeviceFolders whole = finish(adb.unreadableDeviceFolders(folder + QStringLiteral("/open/deeper"), serial));
    ASSERT_TRUE(whole.result.succeeded()) << whole.result.combinedOutput().toStdString();
    EXPECT_EQ(whole.folders, QStringList());

    // When the folder checked is itself unreadable, it is named as ".".
    const UnreadableDeviceFolders itself = finish(adb.unreadableDeviceFolders(QStringLiteral("/data/data"), serial));
    ASSERT_TRUE(itself.result.succeeded()) << itself.result.combinedOutput().toStdString();
    EXPECT_EQ(itself.folders, QStringList{QStringLiteral(".")});

    QDirIterator it(phone->stateFolder(), {QStringLiteral("pwned")}, QDir::AllEntries | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << "a name ran as a command";
}

} // namespace
