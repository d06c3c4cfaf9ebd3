#pragma once

#include "CommandResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// adb writes an APK's file name, as it is, into the command line that the device's shell reads
// ("cmd package install-write -S SIZE SESSION NAME -"), so no name we did not choose may reach
// adb. Each file to install is handed to adb under a name of ours inside a private folder.

// One file as adb gets it: `path` under our name, `shown` the name the user knows it by (their
// file's path, or an archive entry's name).
struct StagedFile {
    QString path;
    QString shown;
};

// How a file is put under our name, in the order tried: a hard link costs no disk and holds the
// very file; a symbolic link (adb follows it) works across file systems; a copy is the last resort.
enum class StagingMethod { hardLink, symbolicLink, copy };

struct Staging {
    QList<StagedFile> files;       // in the order of the sources
    std::optional<QString> error; // Russian; nothing is left staged then
};

// The name a source gets: its position, and its extension when that is plain ASCII letters and
// digits ("0.apk", "1.APK"), so adb judges it by the same extension as the user's file.
QString stagedName(qsizetype index, const QString &source);

// Puts every source into `folder` (which must exist) under `stagedName`. Sources are absolute
// or relative to the working folder; `shown` holds one name per source. On a failure whatever
// this call put into `folder` is removed again. Blocking: callers run it off the main thread.
Staging stageInstallFiles(const QStringList &sources, const QStringList &shown, const QString &folder,
                          const QList<StagingMethod> &methods = {StagingMethod::hardLink, StagingMethod::symbolicLink,
                                                                 StagingMethod::copy});

// adb's and the device's texts name the staged files ("failed to install /tmp/kestrel-…/1.apk",
// "Failed to parse /data/app/vmdl7.tmp/1.apk"): each is written back as the user's name, a full
// staged path as the shown name, a device path's last component as the shown name's last one.
QString withShownNames(const QString &text, const QList<StagedFile> &files, const QString &folder);
CommandResult withShownNames(CommandResult result, const QList<StagedFile> &files, const QString &folder);
