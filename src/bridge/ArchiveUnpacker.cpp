/*
 * Checks zip archives before anything from them reaches the disk, unpacks them into a folder, and
 * lists the APK files under a folder. inspectArchive and unpackArchive each run one ArchiveWalk.
 * The walk checks each entry's header for name, encryption, type and declared size, and it reads
 * and writes the entry's data only when unpacking. Declared and written bytes are counted against
 * one limit, and each new top-level path the walk creates is recorded, so a refusal at any entry
 * removes what earlier entries left. Failures come back as user-facing text; no text means
 * success.
 */
#include "ArchiveUnpacker.h"
#include "ProcessExecution.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// The count rises before an entry is checked, so entry 200001 is refused whatever its name.
constexpr quint64 kMaxEntries = 200000;
// Holds one archive_read_data block: 262144 bytes, with a single buffer per written file.
constexpr qsizetype kBlockBytes = 256 * 1024;

QString refused(const QString &reason)
{
    return QStringLiteral("Архив отклонён: %1. Ничего не установлено.").arg(reason);
}

QString tooLarge(qint64 maxTotalBytes)
{
    // Uses integer division in MiB: a limit of 524288000 reads "500", and any limit under 1 MiB
    // reads "0".
    return refused(QStringLiteral("распакованный объём больше %1\u00a0МиБ").arg(maxTotalBytes / (1024 * 1024)));
}

// Names are judged with both separators, as some unpackers turn "\" into "/".
std::optional<QString> badName(const QByteArray &raw)
{
    const QString name = QString::fromUtf8(raw);
    // An empty name, or one with an embedded NUL byte, is refused before any path test.
    if (raw.isEmpty() || raw.contains('\0'))
        return refused(QStringLiteral("пустое или повреждённое имя элемента"));
    // A drive-letter form such as "C:x" counts as absolute even without a separator after the
    // colon.
    if (raw.startsWith('/') || raw.startsWith('\\')
        || (raw.size() >= 2 && raw.at(1) == ':' && std::isalpha(quint8(raw.at(0)))))
        return refused(QStringLiteral("абсолютный путь «%1»").arg(name));
    QByteArray normalised = raw;
    normalised.replace('\\', '/');
    // Only a whole ".." component is refused: "a/..b" and "..." pass, while "a\..\b" is caught
    // after the separator swap.
    for (const QByteArray &part : normalised.split('/'))
        if (part == "..")
            return refused(QStringLiteral("путь с «..» «%1»").arg(name));
    return std::nullopt;
}

// Frees the reader on every return path of run, including the early refusals.
struct ArchiveFree {
    void operator()(archive *a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// One walk over a zip archive's entries: every entry is checked before anything of it
// is written; with a target folder its data is then written there and counted.
class ArchiveWalk {
public:
    ArchiveWalk(const QString &archivePath, qint64 maxTotalBytes) : m_path(archivePath), m_max(maxTotalBytes) {}

    // Inspects every entry; unpacks them into `folder` when one is given.
    std::optional<QString> run(const QString *folder)
    {
        // Only the zip reader that works from the central directory: a damaged or cut
        // directory is refused, never read around through the local headers.
        ArchivePtr reader(archive_read_new());
        if (!reader)
            return QStringLiteral("Не удалось подготовить распаковку архива");
        archive_read_support_format_zip_seekable(reader.get());
        // The name goes through QFile::encodeName, so it is the local file-system encoding of the
        // path; 64 KiB is libarchive's read block size.
        if (archive_read_open_filename(reader.get(), QFile::encodeName(m_path).constData(), 64 * 1024) != ARCHIVE_OK)
            return openFailure(reader.get());

        quint64 count = 0;
        for (;;) {
            archive_entry *entry = nullptr;
            const int status = archive_read_next_header(reader.get(), &entry);
            // EOF with no earlier return means every entry passed and, when a folder was given,
            // every entry was written.
            if (status == ARCHIVE_EOF)
                return std::nullopt;
            // A warning is accepted; ARCHIVE_FAILED and ARCHIVE_FATAL are reported as a damaged
            // archive.
            if (status < ARCHIVE_WARN)
                return damaged(reader.get());
            if (++count > kMaxEntries)
                return refused(QStringLiteral("слишком много элементов (больше %1)").arg(kMaxEntries));
            if (auto why = check(entry))
                return why;
            // When no folder is given, the entry's data is never read; the next header call skips
            // it.
            if (folder) {
                if (auto why = write(reader.get(), entry, *folder))
                    return why;
            }
        }
    }

private:
    static QByteArray rawName(archive_entry *entry)
    {
        // Prefers libarchive's UTF-8 form and falls back to the raw bytes, which callers still
        // decode as UTF-8.
        if (const char *utf8 = archive_entry_pathname_utf8(entry))
            return QByteArray(utf8);
        const char *name = archive_entry_pathname(entry);
        return name ? QByteArray(name) : QByteArray();
    }

    std::optional<QString> check(archive_entry *entry)
    {
        const QByteArray raw = rawName(entry);
        if (auto why = badName(raw))
            return why;
        const QString name = QString::fromUtf8(raw);
        if (archive_entry_is_encrypted(entry))
            return refused(QStringLiteral("зашифрованный элемент «%1»").arg(name));
        const auto type = archive_entry_filetype(entry);
        // A hard-link or symlink target refuses the entry even when its type says regular file.
        if (type == AE_IFLNK || archive_entry_hardlink(entry) || archive_entry_symlink(entry))
            return refused(QStringLiteral("символическая ссылка «%1»").arg(name));
        if (type != AE_IFREG && type != AE_IFDIR)
            return refused(QStringLiteral("специальный файл «%1»").arg(name));
        // Only a size the header declares is counted here; entries without one are bounded later
        // by m_written in write.
        if (archive_entry_size_is_set(entry)) {
            const la_int64_t size = archive_entry_size(entry);
            // The test is written as m_declared > m_max - size so the sum cannot overflow: with
            // max 100, declared 70 and size 40, 70 > 60 refuses.
            if (size < 0 || size > m_max || m_declared > m_max - size)
                return tooLarge(m_max);
            m_declared += size;
        }
        return std::nullopt;
    }

    std::optional<QString> write(archive *reader, archive_entry *entry, const QString &folder)
    {
        const QString name = QString::fromUtf8(rawName(entry));
        const QString root = QDir::cleanPath(folder);
        const QString target = QDir::cleanPath(folder + QLatin1Char('/') + name);
        // A name such as "./" cleans to the folder itself and is skipped rather than refused.
        if (target == root && archive_entry_filetype(entry) == AE_IFDIR)
            return std::nullopt; // "./": the folder itself
        // The checked name cannot leave the folder; this stays true whatever cleanPath made of it.
        if (!target.startsWith(root + QLatin1Char('/')))
            return refused(QStringLiteral("путь вне папки распаковки «%1»").arg(name));
        // Must run before mkpath or open, because remember records a top-level path only while it
        // does not yet exist.
        remember(folder, target);

        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (!QDir().mkpath(target))
                return QStringLiteral("Не удалось создать папку «%1»").arg(name);
            return std::nullopt;
        }
        // Creates parent folders for files whose directory entries come later or are absent.
        if (!QDir().mkpath(QFileInfo(target).path()))
            return QStringLiteral("Не удалось создать папку для «%1»").arg(name);
        // NewOnly also fails on a file that was in the folder before unpacking, so existing files
        // are never overwritten.
        QFile file(target);
        // A name that comes twice is refused rather than written over.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return QFileInfo::exists(target) ? refused(QStringLiteral("элемент «%1» повторяется").arg(name))
                                             : QStringLiteral("Не удалось записать «%1»: %2").arg(name, file.errorString());
        std::unique_ptr<char[]> block(new char[kBlockBytes]);
        for (;;) {
            const la_ssize_t got = archive_read_data(reader, block.get(), size_t(kBlockBytes));
            if (got == 0)
                break;
            if (got < 0)
                return damaged(reader);
            // The application is ending: its working folder goes, nothing more is written into it.
            if (childProcessesEnding())
                return QStringLiteral("Распаковка прервана: приложение завершается");
            // Counts the bytes actually read across all entries and checks them before the block
            // is written, which catches sizes the headers understated.
            m_written += got;
            if (m_written > m_max)
                return tooLarge(m_max);
            if (file.write(block.get(), got) != got)
                return QStringLiteral("Не удалось записать «%1»: %2").arg(name, file.errorString());
        }
        // The file is closed when the QFile goes out of scope; only the flush result is checked.
        if (!file.flush())
            return QStringLiteral("Не удалось записать «%1»: %2").arg(name, file.errorString());
        return std::nullopt;
    }

    // The top-level entries this walk creates, so a refusal can take them back.
    void remember(const QString &folder, const QString &target)
    {
        // Takes the first component below the folder: with folder "/t" and target "/t/a/b/x.apk"
        // it gives "a", so top is "/t/a".
        const QString first = target.mid(QDir::cleanPath(folder).size() + 1).section(QLatin1Char('/'), 0, 0);
        const QString top = QDir::cleanPath(folder) + QLatin1Char('/') + first;
        // Paths already on disk are never recorded, so removeCreated cannot delete anything that
        // existed before this walk; each new path is recorded once.
        if (!m_created.contains(top) && !QFileInfo::exists(top))
            m_created << top;
    }

public:
    void removeCreated() const
    {
        for (const QString &path : m_created) {
            const QFileInfo info(path);
            // A directory is removed recursively unless it is a symlink; a symlink or a file is
            // removed as a single entry.
            if (info.isDir() && !info.isSymLink())
                QDir(path).removeRecursively();
            else
                QFile::remove(path);
        }
    }

private:
    static QString detail(archive *reader)
    {
        const char *text = archive_error_string(reader);
        return text ? QString::fromLocal8Bit(text) : QString();
    }

    std::optional<QString> openFailure(archive *reader) const
    {
        const QFileInfo info(m_path);
        // A missing or unreadable file reports libarchive's message; any other open failure is
        // treated as a file that is not a zip.
        if (!info.exists() || !info.isReadable())
            return QStringLiteral("Не удалось открыть архив: %1").arg(detail(reader));
        return damaged(reader);
    }

    // The reader is ignored; the message is the same for every cause.
    static QString damaged(archive *)
    {
        return refused(QStringLiteral("файл не является ZIP-архивом или повреждён"));
    }

    QString m_path;
    qint64 m_max;
    // Sum of header-declared sizes, filled in by check.
    qint64 m_declared = 0;
    // Sum of data bytes actually read, filled in by write.
    qint64 m_written = 0;
    QStringList m_created;
};

} // namespace

std::optional<QString> inspectArchive(const QString &archivePath, qint64 maxTotalBytes)
{
    // A null folder makes the walk check headers only, with nothing written to disk.
    return ArchiveWalk(archivePath, maxTotalBytes).run(nullptr);
}

CommandResult unpackArchive(const QString &archivePath, const QString &folder, qint64 maxTotalBytes)
{
    // Absolute paths make the cleanPath prefix tests in write and remember compare full paths; a
    // relative path resolves against the current directory at the time of the call.
    ArchiveWalk walk(QFileInfo(archivePath).absoluteFilePath(), maxTotalBytes);
    const QString target = QFileInfo(folder).absoluteFilePath();
    if (auto why = walk.run(&target)) {
        // Removes only the top-level paths this walk created, so earlier contents of the folder
        // stay.
        walk.removeCreated();
        return CommandResult{-1, QString(), *why};
    }
    return CommandResult{0, QString(), QString()};
}

QStringList collectApkFiles(const QString &folder)
{
    QStringList found;
    // The walk is breadth-first: sub-folders are queued and read in name order.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QDir dir(pending.takeFirst());
        const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name);
        for (const QFileInfo &info : infos) {
            // Skipping dot-named entries and symlinks keeps hidden folders out of the search and
            // stops link loops.
            if (info.fileName().startsWith(QLatin1Char('.')) || info.isSymLink())
                continue;
            if (info.isDir())
                pending << info.filePath();
            else if (info.isFile() && info.suffix().toLower() == QStringLiteral("apk"))
                found << info.filePath();
        }
    }
    // Orders by file name alone, NFC-normalised and compared by code point, so the order ignores
    // the locale and the folder a file sits in; stable_sort keeps walk order for equal names.
    auto key = [](const QString &path) {
        return QFileInfo(path).fileName().normalized(QString::NormalizationForm_C).toUcs4();
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const QString &a, const QString &b) { return key(a) < key(b); });
    return found;
}
