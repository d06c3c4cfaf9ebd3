/*
 * Loads and changes one user's runtime permissions for a package. loadRuntimePermissions runs
 * dumpsys package and, on success, parses it on the process pool. The parse reads the same
 * PackageDump lists as the inspector, then orders them by their shown label.
 * changeRuntimePermission checks both names before running pm with the operation's raw value for
 * the given user.
 */
#include "ADBService.h"
#include "AppPermission.h"
#include "NameCollation.h"
#include "PackageDump.h"
#include "PackageName.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

QList<AppPermission> ADBService::parseRuntimePermissions(const QString &text, int userID)
{
    // The same reading as the inspector's counts.
    QList<AppPermission> permissions = PackageDump::runtimePermissions(text, userID);

    // By label, in the order of every name the interface shows.
    const QCollator &collator = NameCollation::collator();
    // Each label is computed once, not again on every comparison; it is taken before the
    // permission is moved, since the braces evaluate left to right.
    QList<std::pair<QString, AppPermission>> keyed;
    keyed.reserve(permissions.size());
    for (AppPermission &p : permissions)
        keyed.append({p.displayName(), std::move(p)});
    // A stable sort keeps the dump's order for labels the collator counts as equal.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
    QList<AppPermission> sorted;
    sorted.reserve(keyed.size());
    for (auto &entry : keyed)
        sorted << std::move(entry.second);
    return sorted;
}

QCoro::Task<RuntimePermissionsResult> ADBService::loadRuntimePermissions(QString packageName, QString serial,
                                                                          int userID) const
{
    RuntimePermissionsResult out;
    if (!isValidPackageName(packageName)) {
        out.result = invalidPackageNameResult(packageName);
        co_return out;
    }
    // When the run fails, permissions stays empty and the result carries the failure.
    out.result = co_await run({QStringLiteral("shell"), QStringLiteral("dumpsys"), QStringLiteral("package"), packageName},
                              serial);
    if (out.result.succeeded()) {
        // A large application's dumpsys runs to hundreds of kilobytes: parse off the main thread.
        out.permissions = co_await QtConcurrent::run(processThreadPool(), [text = out.result.stdOut, userID] {
            return parseRuntimePermissions(text, userID);
        });
    }
    co_return out;
}

QCoro::Task<CommandResult> ADBService::changeRuntimePermission(QString packageName, QString permissionName,
                                                               PermissionOperation operation, QString serial,
                                                               int userID) const
{
    // pm is never run when either name fails its check.
    if (!isValidPackageName(packageName))
        co_return invalidPackageNameResult(packageName);
    if (!isValidPermissionName(permissionName))
        co_return invalidPermissionNameResult(permissionName);
    co_return co_await run({QStringLiteral("shell"), QStringLiteral("pm"), rawValue(operation), QStringLiteral("--user"),
                            QString::number(userID), packageName, permissionName},
                           serial);
}
