/*
 * Reads a preset file whole into memory under a byte limit. The file is opened with POSIX calls so
 * that a FIFO cannot block, and its type and size are checked on the opened descriptor before any
 * byte is read. Every failure comes back as a `DomainError` that names only the file's name,
 * chosen by errno where one is known.
 */
#include "PresetFileReader.h"

#include "FileNaming.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DomainError tooLarge()
{
    return FileNaming::presetError(QStringLiteral("Файл пресета превышает допустимый размер 1\u00a0МБ"));
}

DomainError readFailure(const QString &path, int error)
{
    const QString name = QFileInfo(path).fileName();
    switch (error) {
    case ENOENT: return FileNaming::presetError(QStringLiteral("Файл «%1» не найден").arg(name));
    case EACCES: case EPERM: return FileNaming::presetError(QStringLiteral("Нет доступа к файлу «%1»").arg(name));
    case EISDIR: return FileNaming::presetError(QStringLiteral("«%1» — это папка, а не файл пресета").arg(name));
    default:
        return FileNaming::presetError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                           .arg(name, QString::fromLocal8Bit(std::strerror(error))));
    }
}

// Closes the descriptor on every return path of `read`, the early error returns included.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

PresetFileReader::Result PresetFileReader::read(const QString &path, qint64 limit)
{
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor file;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    file.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file.fd < 0)
        return {{}, readFailure(path, errno)};

    // `fstat` on the open descriptor checks the very file that will be read, not whatever the path
    // names a moment later.
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        return {{}, readFailure(path, errno)};
    if (S_ISDIR(info.st_mode))
        return {{}, readFailure(path, EISDIR)};
    if (!S_ISREG(info.st_mode))
        return {{}, FileNaming::presetError(
                        QStringLiteral("«%1» не является обычным файлом").arg(QFileInfo(path).fileName()))};
    // Rejects by recorded size before allocating or reading anything.
    if (info.st_size > limit)
        return {{}, tooLarge()};

    // One byte past the limit tells a file that grew since fstat from one that fits.
    QByteArray data;
    // The buffer holds limit + 1 bytes. The loop stops at end of file, or once that many are read,
    // and retries reads interrupted by a signal. Example: with a 1 MiB limit, a file that grew
    // past it after `fstat` fills all limit + 1 bytes and is refused as too large.
    data.resize(limit + 1);
    qint64 total = 0;
    while (total < limit + 1) {
        const ssize_t n = ::read(file.fd, data.data() + total, size_t(limit + 1 - total));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {{}, readFailure(path, errno)};
        }
        if (n == 0)
            break;
        total += n;
    }
    if (total > limit)
        return {{}, tooLarge()};
    // Shrinks the buffer to the bytes actually read, since a file may be shorter than the
    // allocation.
    data.truncate(total);
    return {std::move(data), std::nullopt};
}
