#include "SettingsRescue.h"

#include "FileNaming.h"
#include "JsonSettingsFormat.h"
#include "LocalFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole file, or none when it cannot be read or is not a regular file.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    struct stat info {};
    bool complete = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    while (complete) {
        char chunk[65536];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        data.append(chunk, n);
    }
    ::close(fd);
    return complete ? std::optional(data) : std::nullopt;
}

} // namespace

bool SettingsRescue::isReadable(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return true;
    std::optional<QByteArray> data = readRegularFile(path);
    if (!data)
        return false;
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QSettings::SettingsMap map;
    return readJsonSettings(buffer, map);
}

std::optional<SettingsRescue::Outcome> SettingsRescue::setAsideIfUnreadable(const QString &path, const QDateTime &now)
{
    if (isReadable(path))
        return std::nullopt;
    // A link stays where it is: what it points to is the file written next.
    const QFileInfo link(path);
    const QString file = link.isSymLink() ? link.canonicalFilePath() : path;
    Outcome outcome{file, {}, {}};
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    const QString wanted = info.completeBaseName() + QStringLiteral("-unreadable-") + FileNaming::timestamp(now) +
                           QStringLiteral(".json");
    // A name taken between the choice and the move is refused by the move: the next one is tried.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString target = folder + QLatin1Char('/') + LocalFiles::freeName(folder, wanted, true);
        const QString failure = LocalFiles::renameWithoutReplacing(file, target);
        if (failure.isEmpty()) {
            outcome.setAside = target;
            return outcome;
        }
        outcome.failure = failure;
        if (!LocalFiles::isTaken(target))
            break;
    }
    return outcome;
}

QString SettingsRescue::message(const Outcome &outcome)
{
    if (!outcome.setAside.isEmpty())
        return QStringLiteral("Файл настроек «%1» не удалось прочитать. Он сохранён без изменений как «%2»; "
                              "приложение запущено с настройками по умолчанию.")
            .arg(outcome.path, outcome.setAside);
    return QStringLiteral("Файл настроек «%1» не удалось прочитать и не удалось переименовать (%2). Приложение "
                          "запущено с настройками по умолчанию и не записывает их в этот файл.")
        .arg(outcome.path, outcome.failure);
}
