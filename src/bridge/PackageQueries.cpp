/*
 * Runs package queries on a device and parses what pm and dumpsys print. packageStates starts both
 * of its pm list runs for user 0 before awaiting either, so they run side by side. packageDetails
 * runs dumpsys package, has PackageDump read it on the process pool, then awaits packageAPKPaths
 * and adds its paths. Each coroutine first copies the service, since the caller's object may be
 * gone when it resumes.
 */
#include "ADBService.h"
#include "PackageDump.h"
#include "PackageName.h"
#include "PackageOutputLines.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

const QString kPackagePrefix = QStringLiteral("package:");

} // namespace

QSet<QString> ADBService::parsePackageNames(const QString &output)
{
    QSet<QString> names;
    forEachOutputLine(output, [&](QStringView raw) {
        const QStringView line = trimmedLine(raw);
        if (!line.startsWith(kPackagePrefix))
            return;
        QStringView rest = line.mid(kPackagePrefix.size());
        // A line may carry a path before the name, as in
        // "package:/data/app/x/base.apk=com.example"; everything after the last '=' is kept,
        // giving "com.example". Without an '=', the whole rest is the name.
        const qsizetype eq = rest.lastIndexOf(u'=');
        if (eq >= 0)
            rest = rest.mid(eq + 1);
        if (!rest.isEmpty())
            names.insert(rest.toString());
    });
    return names;
}

QStringList ADBService::parsePackageAPKPaths(const QString &output)
{
    QStringList paths;
    QSet<QString> seen;
    forEachOutputLine(output, [&](QStringView raw) {
        const QStringView line = trimmedLine(raw);
        if (!line.startsWith(kPackagePrefix))
            return;
        const QString path = line.mid(kPackagePrefix.size()).trimmed().toString();
        // Only absolute paths ending in ".apk", in any case, are kept; any other "package:" line
        // is skipped.
        if (!path.startsWith(u'/') || !path.endsWith(QStringLiteral(".apk"), Qt::CaseInsensitive))
            return;
        // A path that appears twice is listed once, in the order it was first seen.
        if (seen.contains(path))
            return;
        seen.insert(path);
        paths << path;
    });
    return paths;
}

PackageDetails ADBService::parsePackageDetails(const QString &output, const QString &packageName)
{
    return PackageDump::details(output, packageName);
}

QCoro::Task<PackageStates> ADBService::packageStates(QString serial) const
{
    const ADBService self = *this; // the caller's value may be gone once we resume
    auto disabledRun = self.run({QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"),
                                 QStringLiteral("packages"), QStringLiteral("-d"), QStringLiteral("--user"),
                                 QStringLiteral("0")},
                                serial);
    auto knownRun = self.run({QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("list"),
                              QStringLiteral("packages"), QStringLiteral("-u"), QStringLiteral("--user"),
                              QStringLiteral("0")},
                             serial);
    // Both runs are already under way, so awaiting them in turn costs only the longer of the two.
    const CommandResult disabled = co_await std::move(disabledRun);
    const CommandResult known = co_await std::move(knownRun);
    // Both sets are parsed even after a failure. The result reported is the -d run's when it
    // failed, otherwise the -u run's.
    co_return PackageStates{parsePackageNames(disabled.stdOut), parsePackageNames(known.stdOut),
                            disabled.succeeded() ? known : disabled};
}

QCoro::Task<PackageAPKPaths> ADBService::packageAPKPaths(QString packageName, QString serial) const
{
    if (!isValidPackageName(packageName))
        co_return PackageAPKPaths{{}, invalidPackageNameResult(packageName)};
    const ADBService self = *this;
    const CommandResult r = co_await self.run(
        {QStringLiteral("shell"), QStringLiteral("pm"), QStringLiteral("path"), packageName}, serial);
    co_return PackageAPKPaths{r.succeeded() ? parsePackageAPKPaths(r.stdOut) : QStringList(), r};
}

QCoro::Task<PackageDetailsAnswer> ADBService::packageDetails(QString packageName, QString serial) const
{
    PackageDetails details;
    details.packageName = packageName;
    if (!isValidPackageName(packageName))
        co_return PackageDetailsAnswer{details, invalidPackageNameResult(packageName)};
    const ADBService self = *this;
    const CommandResult dump = co_await self.run(
        {QStringLiteral("shell"), QStringLiteral("dumpsys"), QStringLiteral("package"), packageName}, serial);
    // On failure, the answer's details carry only the package name.
    if (!dump.succeeded())
        co_return PackageDetailsAnswer{details, dump};
    // Hundreds of kilobytes for a large application: parsed off the calling thread.
    details = co_await QtConcurrent::run(processThreadPool(), [text = dump.stdOut, packageName] {
        return parsePackageDetails(text, packageName);
    });
    // A failure here is not reported: apkPaths is then empty, and the answer still carries the
    // dump's result.
    const PackageAPKPaths paths = co_await self.packageAPKPaths(packageName, serial);
    details.apkPaths = paths.paths;
    co_return PackageDetailsAnswer{details, dump};
}
