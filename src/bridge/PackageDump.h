#pragma once

#include "AppPermission.h"
#include "PackageDetails.h"

#include <QList>
#include <QString>
#include <QStringView>

// "dumpsys package <name>", read once for the inspector and once for the permission manager by
// the same reading, so the inspector's counts and the manager's list never disagree.
//
// A dump holds more than the installed package: one "User N:" block per user of the phone (a
// work profile, a second user), each with its own runtime list, and for an updated system app
// the hidden system copy ("Hidden system packages:"), which repeats the package's facts, lists
// and user blocks. Only the installed package is read, and of the runtime lists only the user's.
namespace PackageDump {

// The inspector's facts of the package, with the counts of user 0's runtime permissions.
PackageDetails details(QStringView text, const QString &packageName);

// One user's runtime permissions, in the order of the dump.
QList<AppPermission> runtimePermissions(QStringView text, int userID);

} // namespace PackageDump
