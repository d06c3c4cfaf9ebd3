/*
 * Tests the Permissions screen end to end over a ShellHarness whose fake adb has one ready device
 * and three packages. The fixture builds a PermissionsView in a window. Tests drive it through
 * model setters, clicks and typing, and call settle() after each step so the views catch up. Each
 * package read is a canned `dumpsys package` answer registered on the fake before the read is
 * triggered. The cases cover the picker's matching rule and list, the manager shown inline or in
 * the shell's sheet, filter counts and fixed rows, grant and revoke confirmations with the pm
 * calls they run, the loading placeholder, and read failures.
 */
#include "screens/packages/PackagePickerDelegate.h"
#include "screens/packages/PaddedListView.h"
#include "screens/packages/PermissionLines.h"
#include "screens/packages/PermissionManagerContent.h"
#include "screens/packages/PermissionManagerSheet.h"
#include "screens/packages/PermissionRowDelegate.h"
#include "screens/packages/PermissionsView.h"
#include "shell/AppDialogs.h"
#include "screenkit/DialogPresenter.h"
#include "shell/MainWindow.h"
#include "shell/RootView.h"
#include "screenkit/ScreenMemory.h"

#include "design/DeckButton.h"
#include "design/DeckEmptyState.h"
#include "design/DeckParagraph.h"
#include "design/DeckSearchField.h"
#include "design/DeckSegmented.h"
#include "design/DeckText.h"
#include "design/FlowLayout.h"
#include "design/ScreenHeader.h"
#include "design/OperationBar.h"
#include "design/Skeleton.h"

#include "../shell/ShellHarness.h"
#include "../shell/UiTestSupport.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Serial of the single fake device; every expected adb argv starts with "-s" and this value.
const QString kDevice = QStringLiteral("R58N12ABCDE");
const QString kCamApp = QStringLiteral("com.example.camera");

// Every package shares the same apk path, version 1000 and enabled state, so only name, label and
// kind tell them apart.
AndroidPackage pkg(const QString &name, const QString &label, PackageKind kind)
{
    return AndroidPackage(name, QStringLiteral("/data/app/base.apk"), kind,
                          PackageMetadata{name, label, 1000, std::nullopt}, PackageState::enabled);
}

// One system package and two user packages; the two user ones are what the picker lists with an
// empty query.
QList<AndroidPackage> packages()
{
    return {pkg(QStringLiteral("com.android.settings"), QStringLiteral("Настройки"), PackageKind::system),
            pkg(kCamApp, QStringLiteral("Камера Плюс"), PackageKind::user),
            pkg(QStringLiteral("org.example.notes"), QStringLiteral("Заметки"), PackageKind::user)};
}

// Exact argv the fake adb matches for a permission read; defaults to the camera package that most
// tests open.
QStringList dumpsys(const QString &package = kCamApp)
{
    return {QStringLiteral("-s"), kDevice, QStringLiteral("shell"), QStringLiteral("dumpsys"), QStringLiteral("package"),
            package};
}

// Wraps permission lines in a dumpsys block under the "runtime permissions:" heading and closes it
// with a following section header; an empty list gives a section with no rows, which the loading
// test uses for the empty state.
QString runtimeList(const QStringList &lines)
{
    return QStringLiteral("Packages:\n  Package [com.example.camera]:\n    User 0: installed=true\n      runtime "
                          "permissions:\n")
        + lines.join(QLatin1Char('\n')) + QStringLiteral("\n    disabledComponents:\n");
}

// Two granted and three denied permissions, so the filter counts below come out as 5, 2 and 3;
// SEND_SMS carries POLICY_FIXED, which the tests expect to become a locked row.
const QString kFive = runtimeList({
    QStringLiteral("        android.permission.CAMERA: granted=true, flags=[ USER_SET ]"),
    QStringLiteral("        android.permission.RECORD_AUDIO: granted=true, flags=[ USER_SET ]"),
    QStringLiteral("        android.permission.READ_CONTACTS: granted=false"),
    QStringLiteral("        android.permission.ACCESS_FINE_LOCATION: granted=false"),
    QStringLiteral("        android.permission.SEND_SMS: granted=false, flags=[ POLICY_FIXED|USER_SENSITIVE_WHEN_GRANTED ]"),
});

// The model on the fake adb with one ready device and three packages, and the Permissions
// screen over it in a window.
struct PermissionsFixture {
    ShellHarness h;
    ScreenMemory memory;
    QWidget window;
    // Declared after window so it is destroyed first, before its parent widget.
    std::unique_ptr<PermissionsView> view;

    PermissionsFixture()
    {
        h.connect(QStringLiteral("device"), kDevice);
        // Lets the connection commands finish before the package list is set, so they cannot
        // overwrite it.
        settleCommands();
        h->packages.set(packages());
        // At 1000×720 the tests expect a picker search field exactly 320 wide.
        window.resize(1000, 720);
        view = std::make_unique<PermissionsView>(h.model.get(), &memory, &window);
        view->setGeometry(0, 0, 1000, 720);
        window.show();
        settle();
    }

    // Package names in the order the picker state lists its matches.
    QStringList picked() const
    {
        QStringList out;
        for (const AndroidPackage &p : view->state()->matches())
            out << p.name;
        return out;
    }

    void click(QListView *list, int row)
    {
        // scrollTo first so the row's visual rect lies inside the viewport before clicking its
        // centre.
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        settle();
    }

    // Opens a package from the picker and waits for its list.
    PermissionManagerContent *open(const QString &name = kCamApp, const QString &answer = kFive)
    {
        // Registered before the query is set, so the read triggered by the click gets this answer.
        h.fake.on(dumpsys(name), {.out = answer});
        view->state()->pickerQuery.set(name);
        settle();
        click(view->pickerList(), 0);
        // Both conditions are needed: the package is set as soon as the read starts, and busy
        // clears only when the answer has arrived.
        EXPECT_TRUE(waitUntil([&] { return !h->isPermissionBusy() && h->permissionPackage(); }));
        settle();
        return view->manager();
    }

    QStringList rows() const
    {
        QStringList out;
        // Only the rows left after the current filter and search, not every permission read.
        for (const PermissionLine &l : view->manager()->lines()->rows())
            out << l.permission.name;
        return out;
    }
};

QList<QStringList> pmCalls(ShellHarness &h)
{
    QList<QStringList> out;
    for (const QStringList &c : h.fake.calls())
        if (c.size() > 4 && c[3] == QStringLiteral("pm")
            && (c[4] == QStringLiteral("grant") || c[4] == QStringLiteral("revoke")))
            out << c;
    return out;
}

QMessageBox *shownBox(DialogPresenter *presenter)
{
    // Null both when nothing is presented and when the dialog is not a message box.
    return qobject_cast<QMessageBox *>(presenter->dialog());
}

// matches is static and is checked here without a view; user packages match an empty query, while
// system packages need a query that hits their name or label.
TEST(PermissionsPicker, MatchingTable)
{
    const AndroidPackage user = pkg(QStringLiteral("org.example.notes"), QStringLiteral("Заметки"), PackageKind::user);
    const AndroidPackage system = pkg(QStringLiteral("com.android.settings"), QStringLiteral("Настройки"), PackageKind::system);
    struct Case {
        const char *query;
        bool user, system;
    };
    const Case cases[] = {
        {"", true, false},
        {"  \t ", true, false},         // trimmed to empty: user packages only
        {"SETTINGS", false, true},      // name, any case
        {"настр", false, true},         // label, any case
        {"ЗАМЕТ", true, false},
        {" notes ", true, false},
        {"\nnotes", false, false},      // line breaks are not trimmed
        {"nothing", false, false},
    };
    for (const Case &c : cases) {
        // fromUtf8 because several queries are Cyrillic; the query is streamed so a failure names
        // its case.
        EXPECT_EQ(PermissionsView::matches(user, QString::fromUtf8(c.query)), c.user) << c.query;
        EXPECT_EQ(PermissionsView::matches(system, QString::fromUtf8(c.query)), c.system) << c.query;
    }
}

TEST(PermissionsPicker, ListsUserPackagesAndFindsSystemOnes)
{
    PermissionsFixture f;
    // Fatal mode aborts on the first inconsistency the picker's list model reports during the
    // test.
    QAbstractItemModelTester tester(f.view->state()->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(f.view->header()->titleLabel()->text(), QStringLiteral("Разрешения"));
    EXPECT_EQ(f.view->header()->subtitleLabel()->text(),
              QStringLiteral("Выберите приложение, чтобы прочитать его runtime-разрешения"));
    // No package is open yet, so the button that returns to the picker stays hidden.
    EXPECT_TRUE(f.view->otherAppButton()->isHidden());
    EXPECT_EQ(f.view->searchField()->width(), 320);
    // The model's order (by name), user packages only.
    EXPECT_EQ(f.picked(), (QStringList{kCamApp, "org.example.notes"}));
    EXPECT_EQ(f.view->emptyState(), nullptr);
    // Typing through the line edit checks that the field feeds pickerQuery, unlike the direct
    // set() calls below.
    typeText(f.view->searchField()->lineEdit(), QStringLiteral("SETTINGS"));
    settle();
    EXPECT_EQ(f.picked(), QStringList{"com.android.settings"});

    // No user packages: the empty state, whose title follows the query as typed.
    f.h->packages.set({packages().first()});
    f.view->state()->pickerQuery.set(QString());
    settle();
    ASSERT_TRUE(f.view->emptyState());
    EXPECT_EQ(f.view->emptyState()->titleLabel()->text(), QStringLiteral("Нет пользовательских приложений"));
    EXPECT_EQ(f.view->emptyState()->messageLabel()->text(),
              QStringLiteral("Начните вводить название или идентификатор пакета."));
    // Three spaces trim to an empty query and still match nothing, yet the title switches to
    // "nothing found".
    f.view->state()->pickerQuery.set(QStringLiteral("   "));
    settle();
    ASSERT_TRUE(f.view->emptyState());
    EXPECT_EQ(f.view->emptyState()->titleLabel()->text(), QStringLiteral("Ничего не найдено"));
}

TEST(PermissionsScreen, TappingAPackageOpensTheManagerInlineAndBack)
{
    PermissionsFixture f;
    // Two other packages are selected beforehand to show that opening one replaces the whole
    // selection.
    f.h->selectedPackageIDs.set({QStringLiteral("com.android.settings"), QStringLiteral("org.example.notes")});
    PermissionManagerContent *manager = f.open();
    ASSERT_TRUE(manager);
    // The tapped package alone is selected and open.
    EXPECT_EQ(f.h->selectedPackageIDs(), QSet<QString>{kCamApp});
    EXPECT_EQ(f.h->permissionPackage()->name, kCamApp);
    // The subtitle joins the package label and user 0 once a package is open.
    EXPECT_EQ(f.view->header()->subtitleLabel()->text(), QStringLiteral("Камера Плюс · пользователь 0"));
    EXPECT_FALSE(f.view->otherAppButton()->isHidden());
    // Inline: no header block nor close button, the wider margin.
    EXPECT_EQ(manager->headerBlock(), nullptr);
    EXPECT_EQ(manager->closeButton(), nullptr);
    // The inline margin is 24; the sheet test below expects 16.
    EXPECT_EQ(manager->toolbar()->layout()->contentsMargins().left(), 24);
    EXPECT_EQ(manager->footer()->layout()->contentsMargins().right(), 24);
    EXPECT_TRUE(manager->isVisible());

    // Closes the package and shows the picker again without leaving the screen.
    f.view->otherAppButton()->click();
    settle();
    EXPECT_FALSE(f.h->permissionPackage().has_value());
    EXPECT_EQ(f.view->manager(), nullptr);
    EXPECT_TRUE(f.view->picker()->isVisible());
    // The picker keeps its query.
    EXPECT_EQ(f.view->state()->pickerQuery(), kCamApp);
}

TEST(PermissionManager, ListFiltersCountsAndFixedRows)
{
    PermissionsFixture f;
    PermissionManagerContent *m = f.open();
    ASSERT_TRUE(m);
    // Checks the manager's row model for consistency while filters and search change it.
    QAbstractItemModelTester tester(m->lines()->listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(f.rows().size(), 5);
    const QList<DeckSegmented::Item> items = m->filter()->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].title, QStringLiteral("Все"));
    // Counts from kFive: all 5; granted CAMERA and RECORD_AUDIO make 2; the other three are
    // denied.
    EXPECT_EQ(items[0].count, 5);
    EXPECT_EQ(items[1].title, QStringLiteral("Предоставлены"));
    EXPECT_EQ(items[1].icon, QStringLiteral("checkmark.circle"));
    EXPECT_EQ(items[1].count, 2);
    EXPECT_EQ(items[2].title, QStringLiteral("Запрещены"));
    EXPECT_EQ(items[2].count, 3);
    EXPECT_EQ(m->statusLabel()->text(), QStringLiteral("Runtime-разрешений: 5, предоставлено: 2"));
    EXPECT_EQ(m->selectedLabel()->text(), QStringLiteral("Выбрано: 0"));
    // With nothing selected neither action applies.
    EXPECT_FALSE(m->revokeButton()->isEnabled());
    EXPECT_FALSE(m->grantButton()->isEnabled());

    // The fixed permission: flags as help, a faint box, no selection on click.
    const int fixedRow = m->lines()->rowOf(QStringLiteral("android.permission.SEND_SMS"));
    ASSERT_GE(fixedRow, 0);
    const AppPermission fixed = m->lines()->rows().at(fixedRow).permission;
    // The flags are joined with " | " for the help text.
    EXPECT_EQ(PermissionRowDelegate::fixedHelp(fixed), QStringLiteral("POLICY_FIXED | USER_SENSITIVE_WHEN_GRANTED"));
    // A 700×50 row rect still leaves room for the fixed badge.
    EXPECT_FALSE(PermissionRowDelegate::rowLayout(QRectF(0, 0, 700, 50), fixed).fixedBadge.isEmpty());
    EXPECT_EQ(PermissionLines::accessibilityLabel(fixed),
              fixed.displayName() + QStringLiteral(", запрещено, изменение заблокировано системой"));
    // Clicking the locked row must leave the selection untouched.
    f.click(m->list(), fixedRow);
    EXPECT_TRUE(f.h->selectedPermissionIDs().isEmpty());

    // Searching keeps the counts; a filter with nothing left shows the empty state.
    f.h->permissionSearchText.set(QStringLiteral("camera"));
    settle();
    EXPECT_EQ(f.rows(), QStringList{"android.permission.CAMERA"});
    EXPECT_EQ(m->filter()->items()[0].count, 5);
    // Search is cleared before the filter changes, then set again: CAMERA is granted, so the
    // denied filter plus "camera" leaves no rows.
    f.h->permissionSearchText.set(QString());
    f.h->permissionFilter.set(PermissionFilter::denied);
    f.h->permissionSearchText.set(QStringLiteral("camera"));
    settle();
    ASSERT_TRUE(m->emptyState());
    EXPECT_EQ(m->emptyState()->titleLabel()->text(), QStringLiteral("Ничего не найдено"));
    EXPECT_EQ(m->emptyState()->messageLabel()->text(), QStringLiteral("Измените фильтр или поисковый запрос."));
    EXPECT_EQ(m->filter()->selection().toInt(), int(PermissionFilter::denied));
}

// Picking granted permissions allows revoking only; the confirmation counts only its targets,
// and confirming runs one pm command per permission for user 0.
TEST(PermissionManager, RevokeAndGrantWithConfirmation)
{
    PermissionsFixture f;
    PermissionManagerContent *m = f.open();
    ASSERT_TRUE(m);
    // Spies tell a per-row edit apart from a full model reset.
    QSignalSpy edits(m->lines()->listModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(m->lines()->listModel(), &QAbstractItemModel::modelReset);
    f.click(m->list(), m->lines()->rowOf(QStringLiteral("android.permission.CAMERA")));
    EXPECT_EQ(f.h->selectedPermissionIDs(), QSet<QString>{"android.permission.CAMERA"});
    EXPECT_EQ(resets.count(), 0); // a toggle edits its row
    EXPECT_EQ(edits.count(), 1);
    EXPECT_TRUE(m->revokeButton()->isEnabled());
    EXPECT_FALSE(m->grantButton()->isEnabled());

    // A mixed pick, one of them hidden by the filter: both buttons, each counting its own.
    f.h->permissionFilter.set(PermissionFilter::granted);
    settle();
    f.click(m->list(), m->lines()->rowOf(QStringLiteral("android.permission.RECORD_AUDIO")));
    f.h->selectedPermissionIDs.mutate([](QSet<QString> &s) { s.insert(QStringLiteral("android.permission.READ_CONTACTS")); });
    settle();
    // The selection is CAMERA, RECORD_AUDIO and READ_CONTACTS; the denied READ_CONTACTS is what
    // enables Grant.
    EXPECT_EQ(m->selectedLabel()->text(), QStringLiteral("Выбрано: 3"));
    EXPECT_TRUE(m->grantButton()->isEnabled());

    m->grantButton()->click();
    settle();
    QMessageBox *box = shownBox(m->confirmation());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    // Grant counts only the one denied permission out of the three selected.
    EXPECT_EQ(box->text(), QStringLiteral("Предоставить: 1?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("Приложение «Камера Плюс» получит 1 выбранных разрешений через ADB. Это может открыть доступ "
                             "к камере, микрофону, местоположению или другим чувствительным данным."));
    // Cancelling leaves no pending operation, keeps all three selected and runs no pm command.
    press(box, QStringLiteral("Отмена"));
    settle();
    EXPECT_FALSE(f.h->pendingPermissionOperation().has_value());
    EXPECT_EQ(f.h->selectedPermissionIDs().size(), 3);
    EXPECT_TRUE(pmCalls(f.h).isEmpty());

    m->revokeButton()->click();
    settle();
    box = shownBox(m->confirmation());
    ASSERT_TRUE(box);
    // Revoke counts only the two granted permissions.
    EXPECT_EQ(box->text(), QStringLiteral("Отозвать: 2?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("У приложения «Камера Плюс» будут отозваны 2 разрешений. Связанные функции перестанут "
                             "работать, а приложение может закрываться с ошибкой при следующем обращении к ним."));
    // Any pm revoke on this device succeeds with empty output.
    f.h.fake.onPrefix({"-s", kDevice, "shell", "pm", "revoke"}, {});
    // The phone revokes both.
    f.h.fake.on(dumpsys(), {.out = QString(kFive)
                                       .replace(QStringLiteral("CAMERA: granted=true"), QStringLiteral("CAMERA: granted=false"))
                                       .replace(QStringLiteral("RECORD_AUDIO: granted=true"),
                                                QStringLiteral("RECORD_AUDIO: granted=false"))});
    press(box, QStringLiteral("Отозвать"));
    // Waits for both pm calls and for busy to clear; settleCommands then drains the follow-up
    // read.
    ASSERT_TRUE(waitUntil([&] { return pmCalls(f.h).size() == 2 && !f.h->isPermissionBusy(); }));
    ASSERT_TRUE(settleCommands());
    // Each command targets user 0 and the open package; one call per permission, in the order
    // CAMERA then RECORD_AUDIO.
    const QStringList head{"-s", kDevice, "shell", "pm", "revoke", "--user", "0", kCamApp};
    EXPECT_EQ(pmCalls(f.h), (QList<QStringList>{head + QStringList{"android.permission.CAMERA"},
                                               head + QStringList{"android.permission.RECORD_AUDIO"}}));
    settle();
    // The status reports how many permission commands completed.
    EXPECT_EQ(m->statusLabel()->text(), QStringLiteral("Операция завершена: 2"));
}

TEST(PermissionManager, PlaceholderRowsWhileLoadingThenEmptyState)
{
    PermissionsFixture f;
    ASSERT_TRUE(settleCommands());
    // The read answers only after one more call of the tool, so the loading state holds until then.
    const int calls = int(f.h.fake.calls().size() + f.h.fake.calls(QStringLiteral("fastboot")).size());
    f.h.fake.on(dumpsys(), {.out = runtimeList({}), .awaitCalls = calls + 2});
    f.h->selectedPackageIDs.set({kCamApp});
    // Opens the manager for the selected package without going through the picker.
    f.h->openPermissionManager();
    settle();
    PermissionManagerContent *m = f.view->manager();
    ASSERT_TRUE(m);
    EXPECT_TRUE(f.h->isPermissionBusy());
    EXPECT_TRUE(m->loadingPlaceholder()->isVisible());
    // Each placeholder row holds three skeletons.
    EXPECT_EQ(m->loadingPlaceholder()->findChildren<Skeleton *>().size(), 3 * PermissionManagerContent::kPlaceholderRows);
    EXPECT_EQ(m->emptyState(), nullptr);
    EXPECT_FALSE(m->reloadButton()->isEnabled());
    EXPECT_FALSE(m->busyIndicator()->isHidden());

    // The call that releases the read.
    EXPECT_EQ(QProcess::execute(f.h.fake.adbPath(), {QStringLiteral("version")}), 0);
    ASSERT_TRUE(waitUntil([&] { return !f.h->isPermissionBusy(); }));
    settle();
    EXPECT_FALSE(m->loadingPlaceholder()->isVisible());
    ASSERT_TRUE(m->emptyState());
    // An empty permission section gives this state, distinct from the "nothing found" state of a
    // filter.
    EXPECT_EQ(m->emptyState()->titleLabel()->text(), QStringLiteral("Runtime-разрешений нет"));
    EXPECT_EQ(m->emptyState()->messageLabel()->text(),
              QStringLiteral("Приложение не запрашивает изменяемых разрешений для пользователя 0."));
    EXPECT_TRUE(m->reloadButton()->isEnabled());
    EXPECT_TRUE(m->busyIndicator()->isHidden());
}

TEST(PermissionManager, ReadFailureShowsTheAlertUntilClosed)
{
    PermissionsFixture f;
    // The read fails with exit code 1 and an error on stderr.
    f.h.fake.on(dumpsys(), {.err = QStringLiteral("Error: device offline"), .exit = 1});
    f.h->selectedPackageIDs.set({kCamApp});
    f.h->openPermissionManager();
    ASSERT_TRUE(waitUntil([&] { return !f.h->isPermissionBusy() && f.h->permissionErrorMessage(); }));
    settle();
    PermissionManagerContent *m = f.view->manager();
    ASSERT_TRUE(m);
    // The alert can appear after the error reaches the model, so it is polled for.
    ASSERT_TRUE(waitUntil([&] { return shownBox(m->errorAlert()) != nullptr; }));
    QMessageBox *box = shownBox(m->errorAlert());
    EXPECT_EQ(box->text(), QStringLiteral("Ошибка разрешений"));
    EXPECT_TRUE(box->informativeText().contains(QStringLiteral("device offline")));
    EXPECT_EQ(m->statusLabel()->text(), QStringLiteral("Не удалось прочитать разрешения"));
    press(box, QStringLiteral("Закрыть"));
    settle();
    // Closing the alert clears the model's error message.
    EXPECT_FALSE(f.h->permissionErrorMessage().has_value());
}

// On other routes the shell shows the manager in its sheet, with the header and close button.
TEST(PermissionManagerSheet, ShellPresentsTheSheetElsewhereAndCloseEndsIt)
{
    ShellHarness h;
    h.connect(QStringLiteral("device"), kDevice);
    settleCommands();
    h->packages.set(packages());
    // Full window with default hooks; the debloat route makes the shell present the manager in its
    // sheet.
    MainWindow window(h.model.get(), h.settings.get(), MainWindow::Hooks{});
    window.show();
    h->route.set(AppRoute::debloat);
    settle();
    h.fake.on(dumpsys(), {.out = kFive});
    h->selectedPackageIDs.set({kCamApp});
    h->openPermissionManager();
    ASSERT_TRUE(waitUntil([&] { return !h->isPermissionBusy(); }));
    settle();
    DialogPresenter *presenter = window.root()->dialogs()->permissionManager();
    auto *sheet = qobject_cast<PermissionManagerSheet *>(presenter->dialog());
    ASSERT_TRUE(sheet);
    // The sheet is 780×620 and modal to the window only.
    EXPECT_EQ(sheet->size(), QSize(780, 620));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    PermissionManagerContent *m = sheet->content();
    ASSERT_TRUE(m->headerBlock());
    ASSERT_TRUE(m->closeButton());
    EXPECT_EQ(m->closeButton()->accessibleName(), QStringLiteral("Закрыть менеджер разрешений"));
    // The sheet uses a margin of 16, against 24 inline.
    EXPECT_EQ(m->toolbar()->layout()->contentsMargins().left(), 16);
    EXPECT_EQ(m->lines()->rows().size(), 5);
    // The header draws the icon; no element of its own stands there for accessibility.
    {
        QAccessibleInterface *header = QAccessible::queryAccessibleInterface(m->headerBlock());
        ASSERT_TRUE(header);
        // The icon's 44×44 square sits 16 from the left and is centred vertically, mapped to
        // global coordinates because accessible rects are screen-based; a header 76 high puts it
        // at y 16.
        const QRect icon(m->headerBlock()->mapToGlobal(QPoint(16, (m->headerBlock()->height() - 44) / 2)),
                         QSize(44, 44));
        for (int i = 0; i < header->childCount(); ++i) {
            QAccessibleInterface *child = header->child(i);
            ASSERT_TRUE(child);
            EXPECT_FALSE(child->rect().intersects(icon)) << child->object()->metaObject()->className();
        }
        // No accessible child is found at the icon's centre either.
        EXPECT_EQ(header->childAt(icon.center().x(), icon.center().y()), nullptr);
    }

    // Closing from the sheet ends the package and drops the permissions that were read.
    sheet->content()->closeButton()->click();
    settle();
    EXPECT_EQ(presenter->dialog(), nullptr);
    EXPECT_FALSE(h->permissionPackage().has_value());
    EXPECT_TRUE(h->permissions().isEmpty());

    // On the Permissions route the same package opens inline, with no sheet.
    h->route.set(AppRoute::permissions);
    settle();
    h->selectedPackageIDs.set({kCamApp});
    h->openPermissionManager();
    ASSERT_TRUE(waitUntil([&] { return !h->isPermissionBusy(); }));
    settle();
    EXPECT_EQ(presenter->dialog(), nullptr);
    auto *screen = window.findChild<PermissionsView *>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->manager());
    EXPECT_EQ(screen->manager()->lines()->rows().size(), 5);
}

} // namespace
