/*
 * Text and symbol helpers for file rows: a symbol name chosen by kind and extension, the
 * accessible description, the notice shown for an unusable name, and the date shown in the
 * modified column.
 */
#include "FileTableModel.h"

#include "bridge/InterfaceLocale.h"
#include "design/ShownText.h"

QString fileSymbol(const QString &name, bool isDirectory)
{
    if (isDirectory)
        return QStringLiteral("folder.fill");
    // The extension follows the last dot and is lower-cased: "a.TAR.GZ" gives "gz". A name with no
    // dot or ending in a dot gives an empty extension and falls through to "doc".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    // Built once on first call; the first group that contains the extension wins.
    static const QList<std::pair<QStringList, QString>> groups{
        {{QStringLiteral("apk"), QStringLiteral("apks")}, QStringLiteral("shippingbox")},
        {{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("heic"),
          QStringLiteral("gif"), QStringLiteral("webp")},
         QStringLiteral("photo")},
        {{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("mkv"), QStringLiteral("avi")},
         QStringLiteral("film")},
        {{QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("flac"), QStringLiteral("ogg"),
          QStringLiteral("m4a")},
         QStringLiteral("waveform")},
        {{QStringLiteral("zip"), QStringLiteral("gz"), QStringLiteral("tar"), QStringLiteral("7z"), QStringLiteral("rar")},
         QStringLiteral("archivebox")},
        {{QStringLiteral("json"), QStringLiteral("xml"), QStringLiteral("txt"), QStringLiteral("log"), QStringLiteral("md")},
         QStringLiteral("doc.text")},
        {{QStringLiteral("pdf")}, QStringLiteral("doc.richtext")},
    };
    if (!extension.isEmpty())
        for (const auto &[extensions, symbol] : groups)
            if (extensions.contains(extension))
                return symbol;
    return QStringLiteral("doc");
}

QString fileAccessibleText(const QString &name, bool isDirectory)
{
    // Prefixes the accessible form of the name with a word for its kind.
    return (isDirectory ? QStringLiteral("Папка ") : QStringLiteral("Файл ")) + ShownText::accessible(name);
}

QString unusableFileText() { return QStringLiteral("имя не в кодировке UTF-8, объект недоступен"); }

QString fileDateText(const std::optional<QDateTime> &when)
{
    // A missing or invalid time is shown as a dash.
    if (!when || !when->isValid())
        return QStringLiteral("—");
    // The interface's short date; the time to the minute (some short formats carry seconds).
    const QDateTime local = when->toLocalTime();
    // The locale's short date followed by a 24-hour time to the minute.
    const QLocale locale = InterfaceLocale::locale();
    return locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           local.time().toString(QStringLiteral("HH:mm"));
}
