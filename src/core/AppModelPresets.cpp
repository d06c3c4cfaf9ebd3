/*
 * Reads, previews, saves and runs package presets against the model's current package list and
 * selection. readPreset decodes a file, checks its version, name and entries, splits the entries
 * into usable package names and inapplicable ones, and matches the names against the installed
 * catalogue. loadPreset turns that result into presetPreview or into an error message. From a
 * preview the user either selects the installed packages, or requests execution, which parks the
 * preview in pendingPresetExecution until confirmPresetExecution runs the preset's action.
 * savePreset writes the sorted selection either into the library folder under a free name or
 * atomically to a chosen path.
 */
#include "AppModel.h"

#include "bridge/PackageName.h"
#include "core/AppPaths.h"
#include "core/FileNaming.h"
#include "core/PresetFileReader.h"
#include "core/PresetFileWriter.h"
#include "core/PresetLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

namespace {

// Prefix shared by every load failure; the full text goes both to presetErrorMessage and to the
// log.
const QString kLoadFailed = QStringLiteral("Не удалось загрузить пресет: ");
const QString kSaveFailed = QStringLiteral("Не удалось сохранить пресет: ");

// Looks at every character, not only the ends, so an entry with an inner space is set aside as
// inapplicable before the package-name check runs.
bool holdsWhiteSpace(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

QString writeFailure(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл «%1»: %2").arg(fileName, reason);
}

// An empty folder setting never matches, so with no library configured every save takes the atomic
// path.
bool isInFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // canonicalPath is empty for a directory that does not exist; the emptiness check stops two
    // missing folders from comparing equal as two empty strings.
    const QString parent = QFileInfo(path).absoluteDir().canonicalPath();
    return !parent.isEmpty() && parent == QDir(folder).canonicalPath();
}

} // namespace

QString AppModel::safeFileName(const QString &name, const QString &fallback)
{
    return FileNaming::safeFileName(name, fallback);
}

QString AppModel::uniqueFileName(const QString &name, QSet<QString> &usedNames)
{
    return FileNaming::uniqueFileName(name, usedNames);
}

DomainError AppModel::presetError(const QString &message)
{
    return FileNaming::presetError(message);
}

QString AppModel::defaultPresetLibraryFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Falls back to the home folder when the platform reports no generic data location.
    if (base.isEmpty())
        base = QDir::homePath();
    const QString current = base + QLatin1Char('/') + AppPaths::supportFolder + QStringLiteral("/Presets");
    // A library left under the former folder name moves over once per process, on first use.
    static std::once_flag adopted;
    // call_once runs the adoption at most once per process, even across threads; later calls only
    // build and return the path.
    std::call_once(adopted, [&] {
        PresetLibrary::adoptLegacyFolder(base + QLatin1Char('/') + AppPaths::legacySupportFolder
                                             + QStringLiteral("/Presets"),
                                         current);
    });
    return current;
}

// Checks run in order: file read, decode, version, name, entries, size. The first failure is
// returned as a DomainError, and any success yields a cleaned preset plus one preview entry per
// usable name.
std::variant<PresetPreview, DomainError> AppModel::readPreset(const QString &path) const
{
    PresetFileReader::Result read = PresetFileReader::read(path);
    if (read.error)
        return *read.error;
    const std::optional<PackagePreset> decoded = PackagePreset::decode(read.data);
    if (!decoded)
        return presetError(QStringLiteral("Не удалось прочитать данные, так как они имеют неверный формат."));
    if (decoded->version != PackagePreset::supportedVersion)
        return presetError(QStringLiteral("Версия пресета %1 не поддерживается").arg(decoded->version));
    const QString name = decoded->name.trimmed();
    if (name.isEmpty())
        return presetError(QStringLiteral("В пресете не указано название"));

    // Only package names count and reach the device; other entries are named in the
    // preview as not applicable.
    QStringList names;
    QStringList inapplicable;
    QSet<QString> seen;
    // Entries are trimmed, blanks dropped and repeats kept once, at their first position. For
    // example, "a.b", " a.b " and "x y" give names "a.b" and inapplicable "x y".
    for (const QString &entry : decoded->packages) {
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty() || seen.contains(trimmed))
            continue;
        seen.insert(trimmed);
        if (holdsWhiteSpace(trimmed) || !isValidPackageName(trimmed))
            inapplicable << trimmed;
        else
            names << trimmed;
    }
    if (names.isEmpty())
        return presetError(QStringLiteral("В пресете нет корректных идентификаторов пакетов"));
    // The limit counts usable names after removing duplicates, not the raw entries in the file.
    if (names.size() > maxPresetPackages)
        return presetError(QStringLiteral("Пресет содержит больше 5000 пакетов"));

    // The preview carries the trimmed name and description and only the usable names, so saving or
    // running it never sees the rejected entries.
    PackagePreset cleaned = *decoded;
    cleaned.name = name;
    cleaned.description = decoded->description.trimmed();
    cleaned.packages = names;

    // Maps each catalogue name to its position so every preset name is looked up once; with
    // duplicate names in the catalogue, QHash::insert keeps the last position.
    QHash<QString, qsizetype> index;
    const QList<AndroidPackage> &catalogue = packages();
    for (qsizetype i = 0; i < catalogue.size(); ++i)
        index.insert(catalogue[i].name, i);
    QList<PresetPackageEntry> entries;
    entries.reserve(names.size());
    // Entries keep the preset's order; a name not on the device shows itself as its display name
    // and has no kind.
    for (const QString &n : names) {
        const auto it = index.constFind(n);
        if (it != index.constEnd())
            entries << PresetPackageEntry{n, catalogue[*it].displayName, catalogue[*it].kind};
        else
            entries << PresetPackageEntry{n, n, std::nullopt};
    }
    PresetPreview preview(std::move(cleaned), std::move(entries));
    preview.inapplicableNames = inapplicable;
    return preview;
}

void AppModel::loadPreset(const QString &path)
{
    auto outcome = readPreset(path);
    if (const DomainError *error = std::get_if<DomainError>(&outcome)) {
        const QString text = kLoadFailed + error->localizedDescription();
        presetErrorMessage.set(text);
        appendLog(text);
        return;
    }
    PresetPreview preview = std::get<PresetPreview>(std::move(outcome));
    // With 5 entries of which 3 are installed, the status reads "найдено 3 из 5" and the log line
    // says "отсутствует 2".
    const qsizetype installed = preview.installedEntries().size();
    const qsizetype total = preview.entries.size();
    const qsizetype inapplicable = preview.inapplicableNames.size();
    const QString presetName = preview.preset.name;
    presetPreview.set(std::move(preview));
    statusText.set(QStringLiteral("Пресет загружен: найдено %1 из %2").arg(installed).arg(total));
    QString line = QStringLiteral("Пресет «%1»: найдено %2, отсутствует %3")
                       .arg(presetName, QString::number(installed), QString::number(total - installed));
    if (inapplicable > 0)
        line += QStringLiteral(", неприменимо %1").arg(inapplicable);
    appendLog(line);
}

void AppModel::savePreset(const QString &path, const QString &name, const QString &description, PresetAction action)
{
    // Used as "return fail(...)": it reports the error and the save stops there without writing
    // anything.
    const auto fail = [this](const QString &message) {
        const QString text = kSaveFailed + message;
        presetErrorMessage.set(text);
        appendLog(text);
    };
    const QString trimmedName = name.trimmed();
    if (trimmedName.isEmpty())
        return fail(QStringLiteral("Укажите название пресета"));
    QStringList selected = selectedPackageIDs().values();
    if (selected.isEmpty())
        return fail(QStringLiteral("Выберите хотя бы одно приложение"));
    // Sorting fixes the saved order, which would otherwise follow QSet's iteration order.
    std::sort(selected.begin(), selected.end());

    const PackagePreset preset{PackagePreset::supportedVersion, trimmedName, description.trimmed(), action, selected,
                               PackagePreset::timestamp(QDateTime::currentDateTimeUtc())};
    const QByteArray data = preset.encode();

    QString written = path;
    if (isInFolder(path, presetLibraryFolder)) {
        // The library keeps every preset: a name that is taken gets "-2", "-3", ...
        const QFileInfo target(path);
        const PresetFileWriter::Outcome outcome =
            PresetFileWriter::writeNew(target.absolutePath(), target.fileName(), target.fileName(), data);
        if (!outcome.error.isEmpty())
            return fail(outcome.error);
        // The writer may have picked another file name, so the log names the file actually
        // written.
        written = outcome.path;
    } else {
        // Elsewhere the save panel has asked about replacing; the write is atomic, so a
        // failure leaves the old file (or none) in place, never a partial one.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(writeFailure(QFileInfo(path).fileName(), file.errorString()));
        file.write(data);
        if (!file.commit())
            return fail(writeFailure(QFileInfo(path).fileName(), file.errorString()));
    }
    // The count is the number of selected packages, all of which were written into the preset.
    statusText.set(QStringLiteral("Пресет сохранён: %1 приложений").arg(selected.size()));
    appendLog(QStringLiteral("Пресет «%1» сохранён: %2").arg(trimmedName, QFileInfo(written).fileName()));
}

void AppModel::selectPackages(PresetPreview preview)
{
    // Only entries the preview reports as installed are selected; missing and inapplicable names
    // are dropped.
    QSet<QString> names;
    for (const PresetPackageEntry &entry : preview.installedEntries())
        names.insert(entry.packageName);
    const qsizetype count = names.size();
    selectedPackageIDs.set(std::move(names));
    // Search and filter are cleared so every package just selected is visible in the list.
    searchText.set(QString());
    packageFilter.set(PackageFilter::all);
    presetPreview.set(std::nullopt);
    statusText.set(QStringLiteral("Выбрано из пресета: %1").arg(count));
}

void AppModel::requestPresetExecution(PresetPreview preview)
{
    // A preview with nothing installed stays open and nothing is parked for confirmation.
    if (preview.installedEntries().isEmpty())
        return;
    presetPreview.set(std::nullopt);
    pendingPresetExecution.set(std::move(preview));
}

void AppModel::confirmPresetExecution()
{
    if (!pendingPresetExecution())
        return;
    // Copied before the pending value is cleared, because clearing it destroys the stored preview.
    const PresetPreview preview = *pendingPresetExecution();
    pendingPresetExecution.set(std::nullopt);
    QStringList names;
    // Names are checked again with isValidPackageName, and the preset's order is kept for
    // execution.
    for (const PresetPackageEntry &entry : preview.installedEntries())
        if (isValidPackageName(entry.packageName))
            names << entry.packageName;
    selectedPackageIDs.set(QSet<QString>(names.begin(), names.end()));
    execute(packageAction(preview.preset.action), names); // runs on by itself, in the preset's order
}

void AppModel::clearPresetDeviceState()
{
    presetPreview.set(std::nullopt);
    pendingPresetExecution.set(std::nullopt);
    presetErrorMessage.set(std::nullopt);
}
