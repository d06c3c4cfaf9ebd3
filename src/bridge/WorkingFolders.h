#pragma once

#include <QString>

// The private folders installs stage their files in ("kestrel-<UUID>" in the temporary folder).
// Each holds a lock file while this instance uses it, so a later start can tell the folders of an
// instance that was killed outright (removed then) from those of one still running (kept). All
// calls are blocking file-system work: run them off the main thread, or at the application's end.
namespace WorkingFolders {

// Makes a new folder readable by us alone and marks it ours. Empty when it could not be made.
QString create();

// Removes a folder made by `create`, whatever modes an archive gave the folders inside it.
void remove(const QString &folder);

// Removes every folder this instance still holds: for the application's end, once no child that
// reads them runs any more.
void removeAll();

// Removes the working folders in `tempFolder` whose instance has ended without removing them;
// folders still locked by a running instance, and folders without a lock file, stay. Returns how
// many went.
int removeStale(const QString &tempFolder);

// The lock file's name inside a folder.
QString lockFileName();

} // namespace WorkingFolders
