/*
 * Moves a file to the desktop Trash with `QFile::moveToTrash` and then checks where it really
 * went, reporting trashed, failed or misplaced. `isInTrash` accepts a path only when it lies in a
 * "files" folder whose parent, resolved through links, is the home Trash under the data location
 * or the `.Trash-UID` / `.Trash/UID` folder at the root of the original folder's volume.
 */
#include "TrashMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

namespace TrashMove {

namespace {

// Empty for a path that does not exist, so a missing candidate Trash folder never equals the
// non-empty `trashFolder`.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A desktop creates the data folder on first use, private to the user; without it Qt cannot
// find the home Trash.
void ensureDataFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty() || QFileInfo::exists(data))
        return;
    if (QDir().mkpath(data))
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

bool isInTrash(const QString &trashedPath, const QString &originalFolder)
{
    const QFileInfo trashed(trashedPath);
    const QDir files = trashed.dir();
    if (files.dirName() != QStringLiteral("files"))
        return false;
    // Example: ".../share/Trash/files/a.json" gives the folder "files", whose parent
    // ".../share/Trash" is compared, resolved through links.
    const QString trashFolder = canonical(QFileInfo(files.absolutePath()).absolutePath());
    if (trashFolder.isEmpty())
        return false;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty() && trashFolder == canonical(data + QStringLiteral("/Trash")))
        return true;
    // The volume is looked up from the folder the item came from, since a Trash on another volume
    // belongs to that volume.
    const QString root = QStorageInfo(originalFolder).rootPath();
    if (root.isEmpty())
        return false;
    // Per-volume Trash folders are named after the numeric user id.
    const QString uid = QString::number(::getuid());
    const QDir volume(root);
    return trashFolder == canonical(volume.filePath(QStringLiteral(".Trash-") + uid)) ||
           trashFolder == canonical(volume.filePath(QStringLiteral(".Trash/") + uid));
}

Outcome move(const QString &path)
{
    // Must run before `moveToTrash`, so that Qt finds the home Trash.
    ensureDataFolder();
    const QString originalFolder = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.moveToTrash())
        return {Outcome::Kind::failed, path, file.errorString()};
    // Qt may give the new path relative to the current folder.
    const QString where = QFileInfo(file.fileName()).absoluteFilePath();
    if (isInTrash(where, originalFolder))
        return {Outcome::Kind::trashed, where, QString()};
    return {Outcome::Kind::misplaced, where,
            QStringLiteral("«") + QDir::toNativeSeparators(path) + QStringLiteral("» перемещён не в Корзину, а в «") +
                QDir::toNativeSeparators(where) + QStringLiteral("»; он лежит там")};
}

} // namespace TrashMove
