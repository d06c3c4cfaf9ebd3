/*
 * Creates, renames and deletes items on either pane: the public entry points check the typed name
 * and pass it, by side, to a local or a device routine. Local routines test the name on the
 * process thread pool, then act through LocalFiles or TrashMove; device routines pin the device,
 * test against the shown listing where they can, and run adb commands while holding a busy token.
 * Each routine keeps a QPointer to the model and stops after any await once the model is gone. On
 * success most end by refreshing the affected pane; results go to statusText, fail or reportBatch.
 */
#include "DeviceFileManagerModel.h"

#include "LocalFiles.h"
#include "TrashMove.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

// --- create, rename, delete ---

QCoro::Task<void> DeviceFileManagerModel::createFolder(QString name, FileManagerSide side)
{
    // A name that validatedName rejects ends the call here, and neither side is touched; the side
    // only picks which routine gets the accepted name.
    const auto valid = validatedName(name);
    if (!valid)
        co_return;
    if (side == FileManagerSide::local)
        co_await createLocalFolder(*valid);
    else
        co_await createDeviceFolder(*valid);
}

QCoro::Task<void> DeviceFileManagerModel::renameSelected(QString name, FileManagerSide side)
{
    const auto valid = validatedName(name);
    if (!valid)
        co_return;
    if (side == FileManagerSide::local)
        co_await renameLocal(*valid);
    else
        co_await renameDevice(*valid);
}

// Local items go to the Trash, while device items are removed outright by adb.
QCoro::Task<void> DeviceFileManagerModel::deleteSelected(FileManagerSide side)
{
    if (side == FileManagerSide::local)
        co_await trashLocalSelection();
    else
        co_await deleteDeviceSelection();
}

QCoro::Task<void> DeviceFileManagerModel::createLocalFolder(QString name)
{
    QPointer<DeviceFileManagerModel> self(this);
    // The folder is read once, before the await, so the check and the creation both use the same
    // folder even if the pane moves on meanwhile.
    const QString folder = localDirectory();
    const QString target = joinPath(folder, name);
    const bool taken = co_await QtConcurrent::run(processThreadPool(),
                                                  [folder, name] { return LocalFiles::isNameTaken(folder, name); });
    if (!self)
        co_return;
    if (taken) {
        fail(QStringLiteral("Объект «") + name + QStringLiteral("» уже существует"));
        co_return;
    }
    // An empty error string means success; on failure the pane is not refreshed.
    if (const QString error = LocalFiles::createFolder(target); !error.isEmpty()) {
        fail(QStringLiteral("Не удалось создать папку: ") + error);
        co_return;
    }
    statusText.set(QStringLiteral("Папка создана: ") + name);
    co_await refreshLocal();
}

QCoro::Task<void> DeviceFileManagerModel::renameLocal(QString name)
{
    const QList<LocalFileItem> selected = selectedLocalItems();
    // Renaming acts only on exactly one selected item; with none or several selected this does
    // nothing.
    if (selected.size() != 1)
        co_return;
    const LocalFileItem item = selected.first();
    // The same name, perhaps composed otherwise: nothing to do.
    if (FileNaming::nameKey(name, FileNaming::NameMatch::exact) ==
        FileNaming::nameKey(item.name, FileNaming::NameMatch::exact))
        co_return;
    // The item's own folder: the pane may already be on its way elsewhere.
    const QString folder = QFileInfo(item.url).absolutePath();
    const QString destination = joinPath(folder, name);
    QPointer<DeviceFileManagerModel> self(this);
    const bool taken = co_await QtConcurrent::run(processThreadPool(),
                                                  [folder, name] { return LocalFiles::isNameTaken(folder, name); });
    if (!self)
        co_return;
    if (taken) {
        fail(QStringLiteral("Объект «") + name + QStringLiteral("» уже существует"));
        co_return;
    }
    // The check above already gives a plain message for a taken name, and this call is named so
    // that it does not replace whatever else might hold that name by now.
    if (const QString error = LocalFiles::renameWithoutReplacing(item.url, destination); !error.isEmpty()) {
        fail(QStringLiteral("Не удалось переименовать: ") + error);
        co_return;
    }
    statusText.set(QStringLiteral("Переименовано: ") + name);
    // The selection is pointed at the new path, so the renamed item stays selected once the
    // refresh lists it.
    localSelection.set({destination});
    co_await refreshLocal();
}

QCoro::Task<void> DeviceFileManagerModel::trashLocalSelection()
{
    const QList<LocalFileItem> items = selectedLocalItems();
    if (items.isEmpty())
        co_return;
    QPointer<DeviceFileManagerModel> self(this);
    QStringList failures;
    // Items are moved one at a time, each move awaited before the next begins.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString url = items[i].url;
        const TrashMove::Outcome outcome =
            co_await QtConcurrent::run(processThreadPool(), [url] { return TrashMove::move(url); });
        if (!self)
            co_return;
        if (outcome.kind == TrashMove::Outcome::Kind::failed)
            failures << items[i].name + QStringLiteral(": ") + outcome.message;
        // A failed move is recorded and the loop goes on; only a misplaced outcome stops it.
        if (outcome.kind != TrashMove::Outcome::Kind::misplaced)
            continue;
        // The Trash is not where Qt put it: moving more would only scatter more of the user's files.
        failures << outcome.message;
        // With five items and the third misplaced, items four and five each get a "not moved" line
        // and are left where they are.
        for (qsizetype rest = i + 1; rest < items.size(); ++rest)
            failures << items[rest].name + QStringLiteral(": не перемещено, Корзина недоступна");
        break;
    }
    // The selection is cleared whatever the outcome, because moved items are no longer in the
    // folder.
    localSelection.set({});
    co_await refreshLocal();
    if (!self)
        co_return;
    if (failures.isEmpty())
        statusText.set(QStringLiteral("Перемещено в Корзину: ") + QString::number(items.size()));
    reportBatch(failures);
}

bool DeviceFileManagerModel::deviceNameListed(const QString &folder, const QString &name,
                                              const QString &exceptPath) const
{
    // Only a listing of that very folder that did not fail can tell; otherwise the device
    // command decides (it refuses an existing target).
    if (!m_deviceListingTrusted || folder != m_shownDeviceDirectory)
        return false;
    const FileNaming::NameMatch match = nameMatch(folder);
    // Under the folder's match rule, ignoringCase makes "A.txt" and "a.txt" the same key.
    // exceptPath keeps a rename from counting the item it renames.
    const QString key = FileNaming::nameKey(name, match);
    // A name that is not UTF-8 never equals one typed or copied here.
    for (const DeviceFileItem &item : deviceItems())
        if (item.isUsable() && item.path != exceptPath && FileNaming::nameKey(item.name, match) == key)
            return true;
    return false;
}

void DeviceFileManagerModel::reportDeviceOperation(const CommandResult &result)
{
    if (result.succeeded()) {
        statusText.set(QStringLiteral("Операция завершена"));
        return;
    }
    const QString output = trimmedOutput(result);
    // A failure that produced no output still gets a generic message.
    fail(output.isEmpty() ? QStringLiteral("Команда ADB завершилась с ошибкой") : output);
}

QCoro::Task<void> DeviceFileManagerModel::createDeviceFolder(QString name)
{
    const auto binding = pinDevice();
    if (!binding)
        co_return;
    const QString folder = deviceDirectory();
    // No item is exempt here, so any usable listed entry with the same key blocks the folder.
    if (deviceNameListed(folder, name, QString())) {
        fail(QStringLiteral("Объект «") + name + QStringLiteral("» уже существует на Android"));
        co_return;
    }
    QPointer<DeviceFileManagerModel> self(this);
    BusyLedger::Token busy = m_busy.begin();
    statusText.set(QStringLiteral("Создание папки…"));
    const CommandResult result =
        co_await binding->adb.createDeviceDirectory(deviceChildPath(folder, name), binding->serial);
    if (!self)
        co_return;
    // The token is released before the refresh, so the refresh does not count as part of this
    // operation.
    busy.release();
    reportDeviceOperation(result);
    co_await refreshDevice(true);
}

QCoro::Task<void> DeviceFileManagerModel::renameDevice(QString name)
{
    const auto binding = pinDevice();
    if (!binding)
        co_return;
    const QList<DeviceFileItem> selected = selectedDeviceItems();
    if (selected.size() != 1)
        co_return;
    const DeviceFileItem item = selected.first();
    // The item's own folder: the pane may already be on its way elsewhere.
    const QString folder = parentDevicePath(item.path);
    const QString target = deviceChildPath(folder, name);
    // The same name, perhaps composed otherwise: nothing to do.
    if (FileNaming::nameKey(name, FileNaming::NameMatch::exact) ==
        FileNaming::nameKey(item.name, FileNaming::NameMatch::exact))
        co_return;
    // The item's own path is exempt, so a case-only rename is not refused as a clash with itself.
    if (deviceNameListed(folder, name, item.path)) {
        fail(QStringLiteral("Объект «") + name + QStringLiteral("» уже существует на Android"));
        co_return;
    }
    QPointer<DeviceFileManagerModel> self(this);
    BusyLedger::Token busy = m_busy.begin();
    statusText.set(QStringLiteral("Переименование…"));
    const ADBService &adb = binding->adb;
    CommandResult result;
    const FileNaming::NameMatch match = nameMatch(folder);
    // For example, "photo.jpg" renamed to "Photo.jpg" in an ignoringCase folder has equal keys and
    // takes the two-step route; "photo.jpg" to "image.jpg" moves directly.
    if (match == FileNaming::NameMatch::ignoringCase &&
        FileNaming::nameKey(item.name, match) == FileNaming::nameKey(name, match)) {
        // Only the letter case changes: such storage sees the new name as taken by the item
        // itself, so the item moves through a temporary name (and back should the second step fail).
        const QString temporary = deviceChildPath(
            folder, QStringLiteral(".kestrel-rename-") + QUuid::createUuid().toString(QUuid::Id128).left(12));
        result = co_await adb.moveDeviceItem(item.path, temporary, binding->serial);
        if (!self)
            co_return;
        if (result.succeeded()) {
            result = co_await adb.moveDeviceItem(temporary, target, binding->serial);
            if (!self)
                co_return;
            if (!result.succeeded()) {
                // The result of moving back is not kept; result still holds the failure of the
                // second step, and that is what gets reported.
                co_await adb.moveDeviceItem(temporary, item.path, binding->serial);
                if (!self)
                    co_return;
            }
        }
    } else {
        result = co_await adb.moveDeviceItem(item.path, target, binding->serial);
        if (!self)
            co_return;
    }
    busy.release();
    reportDeviceOperation(result);
    co_await refreshDevice(true);
}

QCoro::Task<void> DeviceFileManagerModel::deleteDeviceSelection()
{
    const auto binding = pinDevice();
    if (!binding)
        co_return;
    const QList<DeviceFileItem> items = selectedDeviceItems();
    if (items.isEmpty())
        co_return;
    QPointer<DeviceFileManagerModel> self(this);
    const QString total = QString::number(items.size());
    QStringList failures;
    BusyLedger::Token busy = m_busy.begin();
    for (qsizetype k = 0; k < items.size(); ++k) {
        const DeviceFileItem &item = items.at(k);
        // Once the binding has ended, every item left is reported as not deleted, with
        // m_interruption as the reason.
        if (!stillBound(*binding)) {
            failures << item.name + QStringLiteral(": не удалено (") + m_interruption + QLatin1Char(')');
            continue;
        }
        statusText.set(QStringLiteral("Удаление ") + QString::number(k + 1) + QStringLiteral(" из ") + total +
                       QStringLiteral("…"));
        const CommandResult result = co_await binding->adb.removeDeviceItem(item.path, binding->serial);
        if (!self)
            co_return;
        if (!result.succeeded())
            failures << item.name + QStringLiteral(": ") + result.combinedOutput();
    }
    busy.release();
    // The selection is cleared, because the removed paths no longer exist.
    deviceSelection.set({});
    co_await refreshDevice(true);
    if (!self)
        co_return;
    if (failures.isEmpty())
        statusText.set(QStringLiteral("Удалено с Android: ") + total);
    reportBatch(failures);
}
