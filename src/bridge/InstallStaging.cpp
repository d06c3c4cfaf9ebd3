/*
 * Places each file to install into a folder under a generated name, trying the given methods in
 * order, and rewrites adb's texts so they name the user's files again. stageInstallFiles builds
 * the list of staged files, and withShownNames maps each staged name back to its shown name. If
 * any source cannot be placed, every file already staged is removed and only an error is returned.
 */
#include "InstallStaging.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The paths go to linkat with AT_FDCWD, so a relative path resolves against the process's working
// folder.
bool hardLink(const QString &source, const QString &target)
{
    // Follows a link the user chose, as adb would have: a hard link to the link itself could
    // point nowhere from our folder.
    return ::linkat(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                    AT_SYMLINK_FOLLOW)
           == 0;
}

bool symbolicLink(const QString &source, const QString &target)
{
    // The link gets an absolute target, because a relative one would resolve against the staging
    // folder and not the folder it was given from.
    return QFile::link(QFileInfo(source).absoluteFilePath(), target);
}

// Block by block, so a full disk says so ("No space left on device"); a partial copy is removed.
std::optional<QString> copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    QFile out(target);
    // NewOnly makes the open fail if the target already exists, so an existing file is never
    // overwritten. Unbuffered makes each write report its own failure.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return out.errorString();
    QByteArray block(1 << 20, Qt::Uninitialized);
    std::optional<QString> failure;
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            failure = in.errorString();
            break;
        }
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n) {
            failure = out.errorString();
            break;
        }
    }
    out.close();
    // Closing can still fail, so the error is checked after close as well.
    if (!failure && out.error() != QFileDevice::NoError)
        failure = out.errorString();
    if (failure)
        QFile::remove(target);
    return failure;
}

} // namespace

QString stagedName(qsizetype index, const QString &source)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString suffix = QFileInfo(source).suffix();
    QString name = QString::number(index);
    // A suffix outside 1 to 16 ASCII letters and digits is dropped. For example, index 0 with
    // "app.apk" gives "0.apk", while "x.ap k" at index 1 gives just "1".
    if (plain.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix;
    return name;
}

Staging stageInstallFiles(const QStringList &sources, const QStringList &shown, const QString &folder,
                          const QList<StagingMethod> &methods)
{
    Staging staging;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString &source = sources.at(i);
        const QString target = folder + QLatin1Char('/') + stagedName(i, source);
        bool placed = false;
        std::optional<QString> copyFailure;
        // Methods are tried in order until one places the file. Only the copy method leaves a
        // reason, so without one the error falls back to a generic text.
        for (const StagingMethod method : methods) {
            switch (method) {
            case StagingMethod::hardLink: placed = hardLink(source, target); break;
            case StagingMethod::symbolicLink: placed = symbolicLink(source, target); break;
            case StagingMethod::copy:
                copyFailure = copyFile(source, target);
                placed = !copyFailure;
                break;
            }
            if (placed)
                break;
        }
        if (!placed) {
            // Only this call's earlier files are removed; a failed copy has already deleted its
            // own partial target.
            for (const StagedFile &file : std::as_const(staging.files))
                QFile::remove(file.path);
            staging.files.clear();
            // When shown has no entry for this index, the source path stands in as the name.
            const QString name = i < shown.size() ? shown.at(i) : source;
            staging.error = QStringLiteral("Не удалось подготовить файл «%1» к установке: %2. Ничего не установлено")
                                .arg(name, copyFailure.value_or(QStringLiteral("не удалось создать ссылку или копию")));
            return staging;
        }
        staging.files << StagedFile{target, i < shown.size() ? shown.at(i) : source};
    }
    return staging;
}

QString withShownNames(const QString &text, const QList<StagedFile> &files, const QString &folder)
{
    if (files.isEmpty() || text.isEmpty())
        return text;
    QHash<QString, QString> shownByName;
    QStringList alternatives;
    for (const StagedFile &file : files) {
        const QString name = QFileInfo(file.path).fileName();
        shownByName.insert(name, file.shown);
        alternatives << QRegularExpression::escape(name);
    }
    // A full staged path, or a staged name as the last component of a device path.
    const QRegularExpression staged(QStringLiteral("(?:(%1)|(?<=/))(%2)(?![A-Za-z0-9._-])")
                                        .arg(QRegularExpression::escape(folder + QLatin1Char('/')),
                                             alternatives.join(QLatin1Char('|'))));
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = staged.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Group 1 matches only for a full staged path. For example, with folder /tmp/k,
        // "/tmp/k/1.apk" becomes the whole shown path "/home/u/app.apk", and
        // "/data/app/vmdl7.tmp/1.apk" keeps its device folder and becomes ".../vmdl7.tmp/app.apk".
        const bool fullPath = match.capturedLength(1) > 0;
        const QString shown = shownByName.value(match.captured(2));
        // Text between matches is copied unchanged, and the text after the last match is appended
        // below.
        out += QStringView(text).mid(from, match.capturedStart(0) - from);
        out += fullPath ? shown : QFileInfo(shown).fileName();
        from = match.capturedEnd(0);
    }
    out += QStringView(text).mid(from);
    return out;
}

CommandResult withShownNames(CommandResult result, const QList<StagedFile> &files, const QString &folder)
{
    // Both streams are rewritten, since adb and the device may name a staged file on either one.
    result.stdOut = withShownNames(result.stdOut, files, folder);
    result.stdErr = withShownNames(result.stdErr, files, folder);
    return result;
}
