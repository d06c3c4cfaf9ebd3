/*
 * Creates one DialogPresenter for each model value that raises a sheet, confirmation or alert over
 * the host window, and keeps each in step with that value. Every presenter gets an identity
 * function: an empty result means no dialog, and a different string means a new presentation. It
 * also gets a builder and a handler run on dismissal that clears the value or closes the workflow,
 * after calling the confirmed operation where there is one. Each presenter is synced right after
 * creation, so a value already set at start-up shows its dialog at once. It is synced again
 * whenever the model reports its value changed.
 */
#include "AppDialogs.h"

#include "screenkit/ConfirmationTexts.h"
#include "screenkit/DialogPresenter.h"
#include "screenkit/ScreenDialogs.h"

#include "screens/packages/DebloatReviewSheet.h"
#include "screens/packages/PermissionManagerSheet.h"

#include "core/AppModel.h"
#include "screens/packages/PresetPreviewSheet.h"
#include "bridge/PresetAction.h"

#include <QMessageBox>

using ScreenDialogs::alert;
using ScreenDialogs::confirmation;
using ScreenDialogs::wasConfirmed;

namespace {

// An alert titled `title` while `message` holds a text; closing it clears the text.
DialogPresenter *alertOver(AppModel *model, Published<std::optional<QString>> &message, const QString &title,
                           QWidget *host, QObject *owner)
{
    // message is captured by reference, so the Published value must outlive the presenter. The
    // identity is the message text itself, so a different message counts as a new alert.
    auto *presenter = new DialogPresenter(
        host, {.identity = [&message] { return message(); },
               .build = [&message, title](QWidget *parent) -> QDialog * {
                   // The builder reads the message again when it runs, so the alert shows the
                   // current text.
                   return alert(parent, title, ConfirmationTexts::alertMessage(message()));
               },
               .dismissed = [&message](QDialog *, int) { message.set(std::nullopt); },
               .afterDismissal = {}});
    // owner is the observation's context, so syncing stops when owner is destroyed.
    model->observe(message, owner, [presenter] { presenter->sync(); });
    presenter->sync();
    return presenter;
}

} // namespace

AppDialogs::AppDialogs(AppModel *model, QWidget *host) : QObject(host), m_model(model)
{
    // The identity is one fixed string while the flag is set, so setting the flag again while the
    // sheet is open is not a new presentation.
    m_debloatReview = new DialogPresenter(
        host, {.identity = [model]() -> std::optional<QString> {
                   return model->isDebloatReviewPresented() ? std::optional(QStringLiteral("debloat")) : std::nullopt;
               },
               .build = [model](QWidget *parent) -> QDialog * { return new DebloatReviewSheet(model, parent); },
               .dismissed = [model](QDialog *, int) { model->isDebloatReviewPresented.set(false); },
               .afterDismissal = {}});
    model->observe(model->isDebloatReviewPresented, this, [this] { m_debloatReview->sync(); });
    m_debloatReview->sync();

    m_packageAction = new DialogPresenter(
        host, {.identity = [model]() -> std::optional<QString> {
                   // The identity is the action's raw value. Replacing one pending action kind
                   // with another changes the identity; setting the same kind again does not.
                   return model->pendingAction() ? std::optional(rawValue(*model->pendingAction())) : std::nullopt;
               },
               .build = [model](QWidget *parent) -> QDialog * {
                   const auto action = model->pendingAction();
                   // The names the action will run on, in name order.
                   QStringList names = model->pendingActionPackageNames();
                   // When the pending action carries no names, the current selection is used
                   // instead.
                   if (names.isEmpty())
                       names = QStringList(model->selectedPackageIDs().cbegin(), model->selectedPackageIDs().cend());
                   // Sorted after the fallback too, so both sources list in name order.
                   // names.size() gives the count the title is built from.
                   names.sort();
                   return confirmation(parent, ConfirmationTexts::packageActionTitle(action, names.size()),
                                       ConfirmationTexts::packageActionMessage(action, names, model->packages()),
                                       ConfirmationTexts::packageActionConfirm(action), true);
               },
               .dismissed = [model](QDialog *dialog, int) {
                   // The confirmation reads and clears the pending action before the reset.
                   if (wasConfirmed(dialog))
                       model->confirmPendingAction();
                   // Runs on both outcomes, so closing the dialog in any way leaves no action
                   // pending.
                   model->cancelPendingAction();
               },
               .afterDismissal = {}});
    model->observe(model->pendingAction, this, [this] { m_packageAction->sync(); });
    m_packageAction->sync();

    m_exportError = alertOver(model, model->packageExportErrorMessage,
                              QStringLiteral("Выгрузка APK завершена с ошибками"), host, this);

    // A preview is identified by its own id: another loaded file is a new presentation.
    m_presetPreview = new DialogPresenter(
        host, {.identity = [model]() -> std::optional<QString> {
                   return model->presetPreview() ? std::optional(model->presetPreview()->id.toString()) : std::nullopt;
               },
               .build = [model](QWidget *parent) -> QDialog * {
                   // Built from the preview the model holds when the presenter builds.
                   return new PresetPreviewSheet(model, *model->presetPreview(), parent);
               },
               .dismissed = [model](QDialog *, int) { model->presetPreview.set(std::nullopt); },
               .afterDismissal = {}});
    model->observe(model->presetPreview, this, [this] { m_presetPreview->sync(); });
    m_presetPreview->sync();

    m_presetExecution = new DialogPresenter(
        host, {.identity = [model]() -> std::optional<QString> {
                   // Keyed by the pending execution's id, so a different pending preset is a new
                   // confirmation.
                   const auto &pending = model->pendingPresetExecution();
                   return pending ? std::optional(pending->id.toString()) : std::nullopt;
               },
               .build = [model](QWidget *parent) -> QDialog * {
                   const auto &pending = model->pendingPresetExecution();
                   // The confirm label is the preset action's title. The last argument is true
                   // only for uninstall presets, while the package-action confirmation above
                   // always passes true.
                   return confirmation(parent, ConfirmationTexts::presetExecutionTitle(pending),
                                       ConfirmationTexts::presetExecutionMessage(pending),
                                       pending ? std::optional(title(pending->preset.action)) : std::nullopt,
                                       pending && pending->preset.action == PresetAction::uninstall);
               },
               .dismissed = [model](QDialog *dialog, int) {
                   if (wasConfirmed(dialog))
                       model->confirmPresetExecution();
                   // Cleared whether or not the user confirmed, after confirmPresetExecution has
                   // run.
                   model->pendingPresetExecution.set(std::nullopt);
               },
               .afterDismissal = {}});
    model->observe(model->pendingPresetExecution, this, [this] { m_presetExecution->sync(); });
    m_presetExecution->sync();

    // Same pattern as the export error: shown while presetErrorMessage holds text, cleared on
    // close.
    m_presetError = alertOver(model, model->presetErrorMessage, QStringLiteral("Пресет не загружен"), host, this);

    // Shown while settingsProblem holds text; AppLaunch sets this once if the settings file could
    // not be read.
    m_settingsProblem =
        alertOver(model, model->settingsProblem, QStringLiteral("Настройки не прочитаны"), host, this);

    // The Permissions screen shows the same manager inline, so there the sheet is withdrawn.
    m_permissionManager = new DialogPresenter(
        host, {.identity = [model]() -> std::optional<QString> {
                   // The identity is the package name, so choosing another package replaces the
                   // sheet, and leaving the Permissions route brings it back.
                   if (model->route() == AppRoute::permissions || !model->permissionPackage())
                       return std::nullopt;
                   return model->permissionPackage()->name;
               },
               .build = [model](QWidget *parent) -> QDialog * {
                   return new PermissionManagerSheet(model, *model->permissionPackage(), parent);
               },
               .dismissed = {},
               .afterDismissal = [model] { model->closePermissionManager(); }});
    model->observe(model->permissionPackage, this, [this] { m_permissionManager->sync(); });
    // The identity depends on the route as well as the package, so both are observed.
    model->observe(model->route, this, [this] { m_permissionManager->sync(); });
    m_permissionManager->sync();
}
