#pragma once

#include "AppPermission.h"
#include "CommandResult.h"
#include "PackageQueries.h"
#include "DeviceFileItem.h"
#include "FastbootDevice.h"
#include "ProcessExecution.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>

// Where the locators look; tests build one of their own instead of the machine's.
struct ToolSearchEnvironment {
    QString bundledPlatformTools;   // the bundle's "platform-tools" folder, empty when absent
    QStringList fixedFolders;       // "/opt/homebrew/bin", "/usr/local/bin"
    QString home;                   // the user's home folder
    std::optional<QString> path;    // PATH; none when unset
    QStringList lateFolders;        // after PATH: where Android's SDK lands on Linux

    static ToolSearchEnvironment current();
};

// Whether `path` names a regular file the current user may execute.
bool isExecutableFile(const QString &path);

// Device snapshot: one probe run parsed into the device's facts (DeviceSnapshot.cpp).
struct DeviceSnapshotLoad;

// The adb tool at one location. A plain value: copies are interchangeable and any
// number of calls may run at once. `executableURL` holds a local file path.
class ADBService {
public:
    ADBService() = default;
    explicit ADBService(QString executableURL) : executableURL(std::move(executableURL)) {}

    QString executableURL;

    static std::optional<QString> locateADB(const ToolSearchEnvironment &env = ToolSearchEnvironment::current());
    static std::optional<QString> locateFastboot(const std::optional<QString> &nextTo,
                                                 const ToolSearchEnvironment &env = ToolSearchEnvironment::current());

    // Runs adb with "-s serial" in front when the serial is not empty. Never fails:
    // errors come back as a CommandResult. The child runs off the calling thread.
    QCoro::Task<CommandResult> run(QStringList arguments, QString serial = {},
                                   RunTimeout timeout = std::nullopt) const;

    // Package queries, package details and the on-device metadata program.
    QCoro::Task<PackageStates> packageStates(QString serial) const;
    static QSet<QString> parsePackageNames(const QString &output);
    QCoro::Task<PackageAPKPaths> packageAPKPaths(QString packageName, QString serial) const;
    static QStringList parsePackageAPKPaths(const QString &output);
    QCoro::Task<PackageDetailsAnswer> packageDetails(QString packageName, QString serial) const;
    static PackageDetails parsePackageDetails(const QString &output, const QString &packageName);
    QCoro::Task<PackageMetadataAnswer> loadPackageMetadata(QString serial) const;
    static QHash<QString, PackageMetadata> parsePackageMetadata(const QString &output);
    // Installs, pulls, screenshots, device files, device control and fastboot parsing.
    QCoro::Task<CommandResult> install(QStringList urls, QString serial) const;
    // Why an install did not happen, in adb's own words: its code and the sentence after it
    // ("INSTALL_FAILED_INVALID_APK: Full install must include a base package", a long sentence cut
    // with "…"), or its last line when it names no code; none when it happened. A "Failure [...]"
    // answer counts as a failure whatever the exit code.
    static std::optional<QString> installFailure(const CommandResult &result);
    // The message of the exception a package command answered with instead of a "Failure [...]"
    // ("Requested internal only, but not enough space" of "Exception occurred while executing
    // 'install':" and "android.os.ParcelableException: java.io.IOException: Requested …", "Permission
    // … is not changeable" of "Operation not allowed: java.lang.SecurityException: Permission …"),
    // without the class names and the stack frames; none when the output names no exception.
    static std::optional<QString> exceptionReason(const QString &output);
    // Pulls write to `destination`, a free name chosen for them: when the application's end cuts
    // one off, what it wrote there goes (PullDestinations).
    QCoro::Task<CommandResult> pullAPK(QString remotePath, QString destination, QString serial) const;
    // Why a pull copied nothing, in adb's own words: its last error line without "adb: error: "
    // and the quoted paths ("No space left on device" of "cannot write '…': No space left on
    // device"); none when the run succeeded.
    static std::optional<QString> pullFailure(const CommandResult &result);
    QCoro::Task<CommandResult> pullDeviceItem(QString remotePath, QString destination, QString serial) const;
    QCoro::Task<CommandResult> captureScreenshot(QString serial, QString destination) const;

    QCoro::Task<DeviceDirectoryListing> listDeviceDirectory(QString path, QString serial) const;
    QCoro::Task<CommandResult> pushLocalItem(QString source, QString remotePath, QString serial) const;
    QCoro::Task<CommandResult> createDeviceDirectory(QString path, QString serial) const;
    QCoro::Task<CommandResult> moveDeviceItem(QString from, QString to, QString serial) const;
    QCoro::Task<CommandResult> removeDeviceItem(QString path, QString serial) const;
    // The device shell line that lists `path` (what listDeviceDirectory runs after "shell").
    static QString deviceListingCommand(const QString &path);
    static QList<DeviceFileItem> parseDeviceDirectoryListing(const QString &output, const QString &basePath);
    // The device's own bytes: a name that is not UTF-8 is listed with `undecodableName` set.
    static QList<DeviceFileItem> parseDeviceDirectoryListing(const QByteArray &output, const QString &basePath);
    static constexpr int kTargetExistsExitCode = 17; // the device shell's answer when a move or push would replace
    static constexpr int kMissingToolExitCode = 127;  // the shell's own code for a command it cannot find
    // Why a folder cannot be listed on a device whose shell lacks `tools` (printf, perhaps stat).
    static QString missingListingToolsText(const QStringList &tools);
    // The folders inside the device folder `path` that the shell may not read. adb pull copies
    // each as an empty folder and still succeeds, since the device answers its listing with an
    // empty one. A result that failed says why nothing is known.
    QCoro::Task<UnreadableDeviceFolders> unreadableDeviceFolders(QString path, QString serial) const;
    // The device shell line of that check, and the reading of its output (none when the output
    // is not the whole answer).
    static QString unreadableFoldersCommand(const QString &path);
    static std::optional<QStringList> parseUnreadableFolders(const QByteArray &output);

    QCoro::Task<std::optional<QString>> version() const;
    QCoro::Task<CommandResult> restartServer() const;
    QCoro::Task<CommandResult> connect(QString address) const;
    QCoro::Task<CommandResult> disconnect(QString address) const;
    QCoro::Task<CommandResult> pair(QString address, QString code) const;
    QCoro::Task<CommandResult> enableWirelessMode(QString serial, int port = 5555) const;
    QCoro::Task<std::optional<QString>> deviceIPAddress(QString serial) const;
    QCoro::Task<CommandResult> setScreenSize(QString size, QString serial) const;
    QCoro::Task<CommandResult> resetScreenSize(QString serial) const;
    QCoro::Task<CommandResult> setScreenDensity(int density, QString serial) const;
    QCoro::Task<CommandResult> resetScreenDensity(QString serial) const;
    QCoro::Task<CommandResult> setScreenTimeout(qint64 milliseconds, QString serial) const;
    QCoro::Task<std::optional<qint64>> readScreenTimeout(QString serial) const;
    QCoro::Task<CommandResult> sendKeyEvent(QString keyCode, QString serial) const;
    QCoro::Task<CommandResult> launchPackage(QString packageName, QString serial) const;
    QCoro::Task<CommandResult> forceStopPackage(QString packageName, QString serial) const;
    static std::optional<QString> parseDeviceIPAddress(const QString &ipRouteOutput);
    static std::optional<qint64> parseScreenTimeout(const QString &output);
    // "adb connect" exits 0 also when it fails; only these words mean a link.
    static bool connectionEstablished(const CommandResult &result);
    // "adb pair" exits 0 also when it fails ("Failed: Wrong password or connection was dropped.");
    // only these words mean a pairing.
    static bool pairingSucceeded(const CommandResult &result);
    static bool isValidScreenSize(const QString &size);
    static bool isValidKeyCode(const QString &keyCode);
    static bool isValidNetworkAddress(const QString &address);

    static QList<FastbootDevice> parseFastbootDevices(const QString &output);
    static QList<FastbootVariable> parseFastbootVariables(const QString &output);
    static bool fastbootReportsNoPermissions(const QString &output);
    // --- device snapshot (DeviceSnapshot.cpp) ---
    // Runs the probe script; a failed run gives the empty snapshot and its result.
    QCoro::Task<DeviceSnapshotLoad> deviceSnapshot(QString serial) const;

    // Runtime permissions of one package for one Android user (RuntimePermissions.cpp).
    QCoro::Task<RuntimePermissionsResult> loadRuntimePermissions(QString packageName, QString serial, int userID) const;
    static QList<AppPermission> parseRuntimePermissions(const QString &text, int userID);
    QCoro::Task<CommandResult> changeRuntimePermission(QString packageName, QString permissionName,
                                                       PermissionOperation operation, QString serial, int userID) const;

    bool operator==(const ADBService &) const = default;
};

// Runs any executable off the calling thread and awaits its result.
QCoro::Task<CommandResult> runProcessAsync(QString executable, QStringList arguments,
                                           RunTimeout timeout = std::nullopt);
