#pragma once

#include <QString>

// The private folders installs stage their files in ("kestrel-<UUID>" in the temporary folder).
// Each holds a lock file while this instance uses it, so a later start can tell the folders of an
// instance that was killed outright (removed then) from those of one still running (kept). All
// calls are blocking file-system work: run them off the main thread, or at the application's end.
namespace WorkingFolders {

// Where the folders are made: the temporary folder, as TMPDIR names it even when it names no
// folder yet (Qt's own answer is empty then, which would put them at the root).
QString location();

// Makes a new folder in `location()` readable by us alone and marks it ours. Empty when it could
// not be made.
QString create();

// Removes a folder made by `create`, whatever modes an archive gave the folders inside it. Any
// other path (one this instance does not hold, an empty one) is left as it is.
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
