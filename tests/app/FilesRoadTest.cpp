#include "AppTest.h"
#include "FakeDesktop.h"

#include "bridge/ProcessExecution.h"
#include "core/AppModel.h"
#include "core/PlatformTexts.h"
#include "design/DeckText.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QScopeGuard>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Names a shell would read as something else: quotes, command substitution, a leading dash,
// Cyrillic letters and guillemets.
const QString kQuoted = QStringLiteral("it's \"quoted\".txt");
const QString kDollar = QStringLiteral("$(touch PWNED).txt");
const QString kDash = QStringLiteral("-rf");
const QString kCyrillic = QStringLiteral("Отчёт «март».txt");
const QString kDeviceDash = QStringLiteral("-n 'x'.log");
const QString kDeviceDollar = QStringLiteral("$(reboot)");
const QString kDeviceCyrillic = QStringLiteral("Фото «лето».jpg");

// Every entry under `root` by its relative path: "dir" for a folder, else the file's content.
using Tree = QMap<QString, QByteArray>;
Tree treeOf(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        const QFileInfo info(path);
        if (info.isDir()) {
            tree.insert(relative, "dir");
        } else {
            QFile file(path);
            tree.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        }
    }
    return tree;
}

QString describe(const Tree &tree)
{
    QStringList lines;
    for (auto it = tree.begin(); it != tree.end(); ++it)
        lines << it.key() + QStringLiteral(" = ") + QString::fromUtf8(it.value());
    return lines.join(QLatin1Char('\n'));
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Whether a file called `name` exists anywhere under `root`.
bool foundAnywhere(const QString &root, const QString &name)
{
    QDirIterator it(root, {name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

class FilesRoad : public AppTest {
protected:
    const QString deviceFolder = QStringLiteral("/sdcard/Road");
    QString computerFolder;

    void SetUp() override
    {
        AppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        computerFolder = session->path(QStringLiteral("home/work"));
        for (const auto &[name, content] :
             {std::pair{kQuoted, "quote"}, std::pair{kDollar, "dollar"}, std::pair{kDash, "dash"},
              std::pair{kCyrillic, "cyrillic"}, std::pair{QStringLiteral("keep.txt"), "keep"}})
            writeFile(computerFolder + QLatin1Char('/') + name, content);
        for (const auto &[name, content] :
             {std::pair{kDeviceDash, "device dash"}, std::pair{kDeviceDollar, "device dollar"},
              std::pair{kDeviceCyrillic, "device cyrillic"}, std::pair{QStringLiteral("untouched.txt"), "untouched"}})
            writeFile(phone->storagePath(deviceFolder + QLatin1Char('/') + name), content);
    }

    // The phone's whole shared storage, the road's folder inside it.
    QString storageRoot() const { return phone->storagePath(QStringLiteral("/sdcard")); }
    QString inStorage(const QString &name) const
    {
        return QDir(storageRoot()).relativeFilePath(phone->storagePath(deviceFolder + QLatin1Char('/') + name));
    }

    // --- the file manager as shown in `window`
    static QString paneName(FileManagerSide side)
    {
        return side == FileManagerSide::local ? QStringLiteral("localPane") : QStringLiteral("devicePane");
    }
    // The pane, or none while it is not shown.
    QWidget *pane(QWidget *window, FileManagerSide side) const { return lookup(paneName(side), window); }
    // A button of a shown pane, by its name.
    QWidget *paneButton(QWidget *window, FileManagerSide side, const QString &name) const
    {
        QWidget *shown = find(paneName(side), window);
        return shown ? find(name, shown) : nullptr;
    }
    QTableView *table(QWidget *window, FileManagerSide side) const
    {
        QWidget *p = pane(window, side);
        return p ? firstShown<QTableView>(p) : nullptr;
    }
    QStringList rows(QWidget *window, FileManagerSide side) const { return rowTexts(table(window, side)); }
    QString status(QWidget *window) const
    {
        QWidget *bar = lookup(QStringLiteral("statusBar"), window);
        auto *text = bar ? firstShown<DeckText>(bar) : nullptr;
        return text ? text->text() : QString();
    }
    void waitForStatus(QWidget *window, const QString &text)
    {
        ASSERT_TRUE(eventually([&] { return status(window) == text; }))
            << "status \"" << status(window).toStdString() << "\", awaited \"" << text.toStdString() << "\"";
    }
    bool shows(QWidget *window, FileManagerSide side, const QStringList &names) const
    {
        const QStringList shown = rows(window, side);
        return std::all_of(names.begin(), names.end(), [&](const QString &n) { return shown.contains(n); });
    }

    // Types a folder into a pane's path field and goes there with Return.
    void goToFolder(QWidget *window, FileManagerSide side, const QString &path, const QStringList &expected)
    {
        auto *field = findAll(side == FileManagerSide::local ? QStringLiteral("localPath") : QStringLiteral("devicePath"),
                              window)
                          .value(0);
        ASSERT_TRUE(field);
        auto *edit = field->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        ASSERT_TRUE(eventually([&] { return edit->isEnabled(); })) << "the path field stays disabled";
        click(edit);
        key(Qt::Key_A, Qt::ControlModifier);
        type(path);
        // Keys that went elsewhere (the field lost its focus on the way) say so here, not as a
        // pane that never moves.
        const QWidget *focused = QApplication::focusWidget();
        ASSERT_EQ(edit->text(), path) << "the path field lost what was typed: the focus is on "
                                      << (focused ? focused->metaObject()->className() : "nothing")
                                      << ", the field is " << (edit->isEnabled() ? "enabled" : "disabled");
        key(Qt::Key_Return);
        ASSERT_TRUE(eventually([&] { return shows(window, side, expected); }))
            << "the pane does not come to " << path.toStdString() << ": it shows "
            << rows(window, side).join(QStringLiteral(" | ")).toStdString() << "; the status line says \""
            << status(window).toStdString() << "\"" << " EDIT[" << edit->text().toStdString() << "] focus="
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
            << " editfocus=" << edit->hasFocus() << " enabled=" << edit->isEnabled() << " alive=" << edit->isVisible()
            << " active=" << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    }

    // Selects exactly `names` in a pane: a plain click, then clicks with Control held.
    void select(QWidget *window, FileManagerSide side, const QStringList &names)
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            clickRow(table(window, side), names[i], Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }

    // The name dialog: waits for its field, replaces the text and confirms with Return or a button.
    void answerName(const QString &name, const QString &confirmButton = QString())
    {
        QLineEdit *edit = nullptr;
        ASSERT_TRUE(eventually([&] {
            QWidget *shown = dialog();
            edit = shown ? qobject_cast<QLineEdit *>(shown->focusWidget()) : nullptr;
            return edit && shown->isActiveWindow();
        }, 10000)) << "no name dialog with its field focused";
        key(Qt::Key_A, Qt::ControlModifier);
        type(name);
        ASSERT_EQ(edit->text(), name);
        if (confirmButton.isEmpty())
            key(Qt::Key_Return);
        else
            answer(confirmButton);
        ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000)) << "the dialog stayed";
    }

    // Double-clicks the row showing `name`, as a user opens it.
    void doubleClickRow(QWidget *window, FileManagerSide side, const QString &name)
    {
        QTableView *view = table(window, side);
        ASSERT_TRUE(view);
        const int row = int(rows(window, side).indexOf(name));
        ASSERT_GE(row, 0) << "no row \"" << name.toStdString() << "\"";
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        doubleClick(view->viewport(), view->visualRect(index).center());
    }
    // Whether a pane (not the status bar under it) shows the label `text`.
    bool paneSays(QWidget *window, FileManagerSide side, const QString &text) const
    {
        QWidget *p = pane(window, side);
        return p && shownTexts(text, p).contains(text);
    }
    // The text of a pane's path field.
    QString pathText(QWidget *window, FileManagerSide side) const
    {
        QWidget *p = pane(window, side);
        auto *edit = p ? p->findChild<QLineEdit *>() : nullptr;
        return edit ? edit->text() : QString();
    }

    void rightClickRow(QWidget *window, FileManagerSide side, const QString &name)
    {
        clickRow(table(window, side), name, Qt::RightButton);
    }

    // The simulated phone's shell tests a path such as `[ -e /sdcard/x ]` against the computer's
    // files, not the phone's, so the check a rename or an upload makes before it changes anything
    // sees the phone's files only where the phone's path of a file is also the computer's. A link
    // on the phone, from the computer's path of the phone's root back to that root, gives such a
    // folder: the phone's (and the computer's) path of `storageFolder`, made empty.
    QString mirroredFolder(const QString &storageFolder) const
    {
        const QString root = QFileInfo(phone->stateFolder() + QStringLiteral("/fs")).canonicalFilePath();
        const QString link = root + root;
        if (!QFileInfo(link).isSymLink()) {
            QDir().mkpath(QFileInfo(link).absolutePath());
            EXPECT_TRUE(QFile::link(QStringLiteral("/"), link)) << link.toStdString();
        }
        const QString folder = root + storageFolder;
        EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        return folder;
    }
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Makes the phone keep the folder at `devicePath` (under /sdcard) closed to its shell and to
    // adb's file service, as Android keeps an app's folder closed; the folders it keeps closed
    // anyway stay so.
    void closeOnPhone(const QString &devicePath)
    {
        QString real = devicePath;
        real.replace(0, int(qstrlen("/sdcard")), QStringLiteral("/storage/emulated/0"));
        QJsonObject device = phone->device();
        QJsonArray denied;
        for (const char *closed : {"/data/data", "/data/user", "/data/user_de", "/data/system", "/data/misc",
                                   "/data/vendor", "/data/media", "/cache"})
            denied.append(QString::fromUtf8(closed));
        denied.append(real);
        device.insert(QStringLiteral("access"), QJsonObject{{QStringLiteral("denied"), denied}});
        QSaveFile state(phone->stateFolder() + QStringLiteral("/device.json"));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(QJsonDocument(device).toJson());
        ASSERT_TRUE(state.commit());
    }
    // The alert shown now says `text` (one of its lines); a description of what it says otherwise.
    QString alertSaying(const QString &text) const
    {
        QWidget *shown = dialog();
        if (!shown)
            return QStringLiteral("no alert");
        const QStringList said = shownTexts({}, shown);
        for (const QString &label : said)
            if (label.split(QLatin1Char('\n')).contains(text))
                return {};
        return said.join(QStringLiteral(" | "));
    }
    // Closes the alert shown, and gives the window the focus back as a window manager would.
    void closeAlert(QWidget *window)
    {
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Закрыть")));
        ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000)) << "the alert stayed";
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        }
    }

    // No error alert is shown.
    void expectNoAlert()
    {
        if (QWidget *shown = dialog())
            ADD_FAILURE() << "an unexpected dialog: " << describeTree(shown).toStdString();
    }

    // The whole round of operations in `window`, then both folders compared with what they
    // should hold.
    void driveEveryOperation(QWidget *window)
    {
        const Tree computerBefore = treeOf(computerFolder);
        const Tree deviceBefore = treeOf(storageRoot());
        const int bootsBefore = phone->device().value(QStringLiteral("boot_count")).toInt();

        ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {kQuoted, kDollar, kDash, kCyrillic}));
        ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::device, deviceFolder, {kDeviceDash, kDeviceDollar, kDeviceCyrillic}));

        // Upload through the transfer column.
        ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::local, {kQuoted, kDollar, kDash, kCyrillic}));
        click(find(QStringLiteral("Скопировать выбранное с компьютера на Android"), window));
        ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Скопировано на Android: 4 из 4")));
        ASSERT_TRUE(eventually([&] { return shows(window, FileManagerSide::device, {kQuoted, kDollar, kDash, kCyrillic}); }));

        // Download through the transfer column.
        ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::device, {kDeviceDash, kDeviceDollar, kDeviceCyrillic}));
        click(find(QStringLiteral("Скопировать выбранное с Android на компьютер"), window));
        ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Скопировано на компьютер: 3 из 3")));
        ASSERT_TRUE(eventually([&] {
            return shows(window, FileManagerSide::local, {kDeviceDash, kDeviceDollar, kDeviceCyrillic});
        }));

        // A new device folder through the pane's button, confirmed with Return.
        const QString deviceNew = QStringLiteral("$(id) -p 'папка'");
        click(paneButton(window, FileManagerSide::device, QStringLiteral("Новая папка")));
        ASSERT_NO_FATAL_FAILURE(answerName(deviceNew));
        ASSERT_TRUE(eventually([&] { return shows(window, FileManagerSide::device, {deviceNew}); }));

        // A new computer folder through the context menu, confirmed with the dialog's button.
        const QString computerNew = QStringLiteral("\"x\" -v $(pwd)");
        ASSERT_NO_FATAL_FAILURE(rightClickRow(window, FileManagerSide::local, QStringLiteral("keep.txt")));
        ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("Новая папка")));
        ASSERT_NO_FATAL_FAILURE(answerName(computerNew, QStringLiteral("Создать")));
        ASSERT_TRUE(eventually([&] { return shows(window, FileManagerSide::local, {computerNew}); }));

        // A device rename through the context menu (the row right-clicked is the one renamed).
        const QString deviceRenamed = QStringLiteral("-rf 'renamed' $(x)");
        ASSERT_NO_FATAL_FAILURE(rightClickRow(window, FileManagerSide::device, kDash));
        ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("Переименовать")));
        ASSERT_NO_FATAL_FAILURE(answerName(deviceRenamed));
        ASSERT_TRUE(eventually([&] {
            return shows(window, FileManagerSide::device, {deviceRenamed}) && !rows(window, FileManagerSide::device).contains(kDash);
        }));

        // A computer rename through the pane's button.
        const QString computerRenamed = QStringLiteral("Лог \"-n\".log");
        ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::local, {kDeviceDash}));
        click(paneButton(window, FileManagerSide::local, QStringLiteral("Переименовать")));
        ASSERT_NO_FATAL_FAILURE(answerName(computerRenamed, QStringLiteral("Переименовать")));
        ASSERT_TRUE(eventually([&] { return shows(window, FileManagerSide::local, {computerRenamed}); }));

        // A device delete through the pane's button.
        ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::device, {kDeviceDollar}));
        click(paneButton(window, FileManagerSide::device, QStringLiteral("Удалить")));
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Удалить безвозвратно")));
        ASSERT_TRUE(eventually([&] { return !rows(window, FileManagerSide::device).contains(kDeviceDollar); }));

        // A computer delete through the context menu: to the Trash.
        ASSERT_NO_FATAL_FAILURE(rightClickRow(window, FileManagerSide::local, kDollar));
        ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("Переместить в Корзину")));
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Переместить в Корзину")));
        ASSERT_TRUE(eventually([&] { return !rows(window, FileManagerSide::local).contains(kDollar); }));
        settle();
        expectNoAlert();

        // Exactly these changes, and nothing else on either side.
        Tree computerExpected = computerBefore;
        computerExpected.insert(computerRenamed, "device dash");
        computerExpected.insert(kDeviceDollar, "device dollar");
        computerExpected.insert(kDeviceCyrillic, "device cyrillic");
        computerExpected.insert(computerNew, "dir");
        computerExpected.remove(kDollar);
        EXPECT_EQ(treeOf(computerFolder), computerExpected) << describe(treeOf(computerFolder)).toStdString();
        Tree deviceExpected = deviceBefore;
        deviceExpected.insert(inStorage(kQuoted), "quote");
        deviceExpected.insert(inStorage(kDollar), "dollar");
        deviceExpected.insert(inStorage(deviceRenamed), "dash");
        deviceExpected.insert(inStorage(kCyrillic), "cyrillic");
        deviceExpected.insert(inStorage(deviceNew), "dir");
        deviceExpected.remove(inStorage(kDeviceDollar));
        EXPECT_EQ(treeOf(storageRoot()), deviceExpected) << describe(treeOf(storageRoot())).toStdString();

        // The file sent to the Trash can be had back.
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Trash/files/") + kDollar;
        QFile trashed(trash);
        EXPECT_TRUE(trashed.open(QIODevice::ReadOnly) && trashed.readAll() == "dollar") << trash.toStdString();

        // No name ran as a command on either side.
        EXPECT_FALSE(foundAnywhere(phone->stateFolder() + QStringLiteral("/fs"), QStringLiteral("PWNED")));
        EXPECT_FALSE(foundAnywhere(session->path(), QStringLiteral("PWNED")));
        EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/PWNED")));
        EXPECT_EQ(phone->device().value(QStringLiteral("boot_count")).toInt(), bootsBefore) << "the phone rebooted";
    }
};

// The files route: every operation through the panes' buttons, the transfer column and the
// context menus, with names a shell would misread.
TEST_F(FilesRoad, EveryOperationOnTheFilesRouteChangesOnlyWhatItShould)
{
    goTo(AppRoute::files);
    driveEveryOperation(mainWindow());
}

// The same in the file-manager window, opened from the menu.
TEST_F(FilesRoad, EveryOperationInTheFileManagerWindowChangesOnlyWhatItShould)
{
    chooseMenu(QStringLiteral("Окно"), QStringLiteral("Файловый менеджер"));
    QWidget *window = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget *w : windows())
            if (w != mainWindow() && w->objectName() == QStringLiteral("file-manager") && w->isActiveWindow())
                window = w;
        return window != nullptr;
    }, 10000)) << "the file-manager window did not open";
    driveEveryOperation(window);
}

// A device folder holding one name that is not UTF-8: every other entry is listed and usable;
// that one is shown, marked, counted in the status line, and takes no action.
TEST_F(FilesRoad, ANameThatIsNotUtf8LeavesTheRestOfTheFolderUsable)
{
    const QString folder = QStringLiteral("/sdcard/Mixed");
    writeFile(phone->storagePath(folder + QStringLiteral("/a.txt")), "a");
    writeFile(phone->storagePath(folder + QStringLiteral("/b.txt")), "b");
    const QByteArray bad = QFile::encodeName(phone->storagePath(folder)) + "/bad\xff.txt";
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // Qt cannot name it to remove it with the session's folder.
    const auto removeBad = qScopeGuard([&] { ::unlink(bad.constData()); });
    ASSERT_EQ(::write(fd, "x", 1), 1);
    ::close(fd);

    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    const QString shownBad = QStringLiteral("bad") + QChar(QChar::ReplacementCharacter) + QStringLiteral(".txt");
    // Each step stops the road when it fails: a later one would only wait out its own time on a
    // pane that never came.
    ASSERT_NO_FATAL_FAILURE(
        goToFolder(window, FileManagerSide::device, folder, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), shownBad}));
    EXPECT_EQ(status(window), QStringLiteral("Объектов на Android: 3 · недоступны (имя не в UTF-8): 1"));
    expectNoAlert();

    // A click on it selects nothing; the download stays unavailable.
    QWidget *download = find(QStringLiteral("Скопировать выбранное с Android на компьютер"), window);
    ASSERT_NO_FATAL_FAILURE(clickRow(table(window, FileManagerSide::device), shownBad));
    settle();
    ASSERT_TRUE(table(window, FileManagerSide::device));
    EXPECT_TRUE(table(window, FileManagerSide::device)->selectionModel()->selectedRows().isEmpty());
    EXPECT_FALSE(download->isEnabled());

    // The other names are reached as usual.
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {QStringLiteral("keep.txt")}));
    ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::device, {QStringLiteral("a.txt")}));
    click(download);
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Скопировано на компьютер: 1 из 1")));
    QFile copied(computerFolder + QStringLiteral("/a.txt"));
    EXPECT_TRUE(copied.open(QIODevice::ReadOnly) && copied.readAll() == "a");
}

// A phone that stops answering while a folder is read: the folder's path comes over a list that
// says it is being read and holds nothing of the folder before; its entries come once the phone
// answers. A folder the phone refuses gives the error and brings back the folder before, from
// where the pane goes on.
TEST_F(FilesRoad, AFolderBeingReadShowsNoneOfTheFolderBefore)
{
    const FileManagerSide device = FileManagerSide::device;
    const QString photos = deviceFolder + QStringLiteral("/Фото");
    writeFile(phone->storagePath(photos + QStringLiteral("/лето.jpg")), "jpg");
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    const QStringList before{kDeviceDash, kDeviceDollar, kDeviceCyrillic, QStringLiteral("untouched.txt")};
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, deviceFolder, before));
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Объектов на Android: 5")));

    phone->pause();
    auto resumed = qScopeGuard([&] { phone->resume(); });
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("Фото")));
    const QString reading = QStringLiteral("Чтение ") + photos + QStringLiteral("…");
    const auto readingShown = [&] {
        const QStringList shown = rows(window, device);
        return pathText(window, device) == photos &&
               std::none_of(before.begin(), before.end(), [&](const QString &n) { return shown.contains(n); }) &&
               paneSays(window, device, reading);
    };
    EXPECT_TRUE(eventually(readingShown, 10000))
        << "while the phone is silent the pane shows \"" << pathText(window, device).toStdString() << "\" over "
        << rows(window, device).join(QStringLiteral(" | ")).toStdString();

    phone->resume();
    ASSERT_TRUE(eventually([&] {
        return rows(window, device) == QStringList{QStringLiteral("лето.jpg")} && !paneSays(window, device, reading);
    })) << "the pane shows " << rows(window, device).join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(pathText(window, device), photos);
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Объектов на Android: 1")));

    // A folder the phone does not let the shell enter.
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, QStringLiteral("/"), {QStringLiteral("cache"), QStringLiteral("data")}));
    const QStringList root = rows(window, device);
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("cache")));
    ASSERT_TRUE(eventually([&] { return dialog() != nullptr; })) << "no error for the refused folder";
    EXPECT_TRUE(eventually([&] { return pathText(window, device) == QStringLiteral("/") && rows(window, device) == root; }))
        << "after the refusal the pane shows \"" << pathText(window, device).toStdString() << "\" over "
        << rows(window, device).join(QStringLiteral(" | ")).toStdString();
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Закрыть")));
    ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000)) << "the alert stayed";

    ASSERT_TRUE(eventually([&] {
        QWidget *p = pane(window, device);
        QWidget *refresh = p ? lookup(QStringLiteral("Обновить панель"), p) : nullptr;
        return refresh && refresh->isEnabled();
    }, 10000))
        << "the pane stays busy after the refusal";
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("storage")));
    EXPECT_TRUE(eventually([&] {
        return pathText(window, device) == QStringLiteral("/storage") && rows(window, device).contains(QStringLiteral("emulated"));
    })) << "the pane shows \"" << pathText(window, device).toStdString() << "\" over "
        << rows(window, device).join(QStringLiteral(" | ")).toStdString();
    expectNoAlert();
}

// /data, which the shell may enter but not read, is said to be refused, never shown as an empty
// folder; a folder that is empty says so; shared storage lists as before.
TEST_F(FilesRoad, AFolderThePhoneWillNotLetBeReadIsNoEmptyFolder)
{
    const FileManagerSide device = FileManagerSide::device;
    const QString empty = deviceFolder + QStringLiteral("/Пусто");
    ASSERT_TRUE(QDir().mkpath(phone->storagePath(empty)));
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, QStringLiteral("/"), {QStringLiteral("data"), QStringLiteral("storage")}));
    const QStringList root = rows(window, device);

    ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("data")));
    const QString refusal = QStringLiteral("Android не разрешил открыть /data");
    QWidget *alert = nullptr;
    ASSERT_TRUE(eventually([&] { return (alert = dialog()) != nullptr; })) << "no word of the refusal";
    EXPECT_TRUE(shownTexts({}, alert).contains(refusal)) << describeTree(alert).toStdString();
    EXPECT_TRUE(eventually([&] { return pathText(window, device) == QStringLiteral("/") && rows(window, device) == root; }))
        << "after the refusal the pane shows \"" << pathText(window, device).toStdString() << "\" over "
        << rows(window, device).join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(paneSays(window, device, QStringLiteral("Папка пуста")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Закрыть")));
    ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000)) << "the alert stayed";
    // A window manager gives the focus back to the window under a closed alert; the offscreen
    // platform has none, so the road does what it would.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, deviceFolder, {QStringLiteral("Пусто"), kDeviceDash}));
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("Пусто")));
    EXPECT_TRUE(eventually([&] {
        return pathText(window, device) == empty && rows(window, device).isEmpty()
            && paneSays(window, device, QStringLiteral("Папка пуста"));
    })) << "the pane shows \"" << pathText(window, device).toStdString() << "\" over "
        << rows(window, device).join(QStringLiteral(" | ")).toStdString();
    expectNoAlert();

    ASSERT_NO_FATAL_FAILURE(
        goToFolder(window, device, QStringLiteral("/sdcard"), {QStringLiteral("Road"), QStringLiteral("Download")}));
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Объектов на Android: %1").arg(rows(window, device).size())));
    expectNoAlert();
}

// A folder the phone lets be copied only in part: the phone answers adb's listing of a folder its
// shell may not read with an empty one, and adb copies that folder empty and says it copied the
// rest. The window does not count such a copy as copied: its status line says it failed and its
// alert names the folder left out; what arrived stays on the computer. A folder the phone lets
// be read whole still counts as copied.
TEST_F(FilesRoad, ACopiedFolderMissingWhatThePhoneKeptClosedIsNotReportedAsCopied)
{
    const FileManagerSide device = FileManagerSide::device;
    const QString photos = QStringLiteral("Фото «лето»");
    const QString closed = QStringLiteral("it's closed");
    const QString onPhone = deviceFolder + QLatin1Char('/') + photos;
    writeFile(phone->storagePath(onPhone + QStringLiteral("/open.jpg")), "open");
    writeFile(phone->storagePath(onPhone + QStringLiteral("/Альбом/inner.jpg")), "inner");
    writeFile(phone->storagePath(onPhone + QLatin1Char('/') + closed + QStringLiteral("/secret.jpg")), "secret");
    writeFile(phone->storagePath(onPhone + QLatin1Char('/') + closed + QStringLiteral("/deep/deeper.jpg")), "deeper");
    writeFile(phone->storagePath(deviceFolder + QStringLiteral("/Whole/inner/w.txt")), "whole");
    ASSERT_NO_FATAL_FAILURE(closeOnPhone(onPhone + QLatin1Char('/') + closed));

    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {QStringLiteral("keep.txt")}));
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, deviceFolder, {photos, QStringLiteral("Whole")}));
    QWidget *download = find(QStringLiteral("Скопировать выбранное с Android на компьютер"), window);

    ASSERT_NO_FATAL_FAILURE(select(window, device, {photos}));
    click(download);
    const QString leftOut = photos + QStringLiteral(": скопировано не всё: Android не дал прочитать папку «") + closed +
                            QStringLiteral("», она скопирована пустой");
    EXPECT_TRUE(eventually([&] { return alertSaying(leftOut).isEmpty(); }))
        << "the alert says: " << alertSaying(leftOut).toStdString() << "; the status line \""
        << status(window).toStdString() << "\"";
    EXPECT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Ошибка")));
    // What the phone let be read arrived and stays; the closed folder came empty.
    const QString copied = computerFolder + QLatin1Char('/') + photos;
    EXPECT_EQ(contentOf(copied + QStringLiteral("/open.jpg")), QByteArray("open"));
    EXPECT_EQ(contentOf(copied + QStringLiteral("/Альбом/inner.jpg")), QByteArray("inner"));
    EXPECT_TRUE(QDir(copied + QLatin1Char('/') + closed).isEmpty()) << describe(treeOf(copied)).toStdString();
    if (dialog())
        ASSERT_NO_FATAL_FAILURE(closeAlert(window));

    ASSERT_NO_FATAL_FAILURE(select(window, device, {QStringLiteral("Whole")}));
    click(download);
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Скопировано на компьютер: 1 из 1")));
    EXPECT_EQ(contentOf(computerFolder + QStringLiteral("/Whole/inner/w.txt")), QByteArray("whole"));
    expectNoAlert();
}

// A rename to a name holding "%1" that the phone has though the pane does not show it yet: the
// phone refuses in the same shell line, keeps both files, and the user is told the name is taken.
TEST_F(FilesRoad, ARenameToANameWithPlaceMarkersNeverReplacesWhatThePhoneHas)
{
    const QString folder = mirroredFolder(QStringLiteral("/storage/emulated/0/Markers"));
    const QString late = QStringLiteral("late%1.txt");
    writeFile(folder + QStringLiteral("/notes.txt"), QByteArray("notes"));
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::device, folder, {QStringLiteral("notes.txt")}));
    // After the pane read the folder: only the phone's own check can see it.
    writeFile(folder + QLatin1Char('/') + late, QByteArray("late, on the phone"));

    ASSERT_NO_FATAL_FAILURE(rightClickRow(window, FileManagerSide::device, QStringLiteral("notes.txt")));
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("Переименовать")));
    ASSERT_NO_FATAL_FAILURE(answerName(late));
    const QString refusal = QStringLiteral("На устройстве уже есть «") + folder + QLatin1Char('/') + late +
                            QStringLiteral("»; ничего не заменено");
    EXPECT_TRUE(eventually([&] {
        QWidget *shown = dialog();
        return shown && shownTexts(refusal, shown).contains(refusal);
    }, 20000)) << "no alert that the name is taken; the phone got:\n"
               << phone->shellCommands().filter(QStringLiteral("mv --")).join(QLatin1Char('\n')).toStdString();
    if (dialog()) {
        ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Закрыть")));
        ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000)) << "the alert stayed";
    }
    EXPECT_EQ(contentOf(folder + QStringLiteral("/notes.txt")), QByteArray("notes"));
    EXPECT_EQ(contentOf(folder + QLatin1Char('/') + late), QByteArray("late, on the phone"));
    EXPECT_TRUE(eventually([&] {
        return shows(window, FileManagerSide::device, {QStringLiteral("notes.txt"), late});
    })) << "the pane shows " << rows(window, FileManagerSide::device).join(QStringLiteral(" | ")).toStdString();
}

// An upload of a computer file named with "%1" while the phone gets a file of that name after the
// upload read the folder: the phone's check refuses the name, the phone's file stays, and the
// upload takes the next free name.
TEST_F(FilesRoad, AnUploadNamedWithPlaceMarkersNeverReplacesWhatThePhoneHas)
{
    const QString folder = mirroredFolder(QStringLiteral("/storage/emulated/0/Upload"));
    const QString photo = QStringLiteral("photo%1.jpg");
    const QString big = QStringLiteral("a-big.bin");
    writeFile(folder + QStringLiteral("/keep.jpg"), "keep");
    // First in the upload, and large enough to take a while.
    writeFile(computerFolder + QLatin1Char('/') + big, QByteArray(64 << 20, 'b'));
    writeFile(computerFolder + QLatin1Char('/') + photo, QByteArray("from the computer"));
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {big, photo}));
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::device, folder, {QStringLiteral("keep.jpg")}));
    ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::local, {big, photo}));
    const qsizetype servicesBefore = phone->services().size();
    click(find(QStringLiteral("Скопировать выбранное с компьютера на Android"), window));

    // Once the upload has read the folder and asks about the first name, the phone stops for a
    // moment and gets a file of the second name meanwhile (the first file's push leaves the road
    // time to step in before the upload asks about the second name: checked below).
    const auto sinceClick = [&] { return phone->services().mid(servicesBefore); };
    ASSERT_TRUE(eventually([&] {
        const QStringList services = sinceClick();
        return std::any_of(services.begin(), services.end(), [&](const QString &service) {
            return service.startsWith(QStringLiteral("shell")) && service.contains(QStringLiteral("[ -e ")) &&
                   service.contains(big);
        });
    })) << "the upload never asked about the first name (status \"" << status(window).toStdString() << "\"): "
        << sinceClick().join(QLatin1Char('\n')).toStdString();
    phone->pause();
    {
        const auto resumed = qScopeGuard([&] { phone->resume(); });
        ASSERT_TRUE(sinceClick().filter(QStringLiteral("photo")).isEmpty())
            << "the phone was asked about the second name before the road could add it";
        writeFile(folder + QLatin1Char('/') + photo, QByteArray("on the phone"));
    }
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Скопировано на Android: 2 из 2")));
    EXPECT_EQ(contentOf(folder + QLatin1Char('/') + photo), QByteArray("on the phone"));
    EXPECT_EQ(contentOf(folder + QStringLiteral("/photo%1-2.jpg")), QByteArray("from the computer"));
    EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + big).size(), 64 << 20);
    expectNoAlert();
}

// A phone whose shell has neither printf nor stat (Android 5.1 and older): the files route says
// which commands the phone lacks, in the alert and in the pane, and never that a folder is empty.
class FilesRoadWithoutListingTools : public FilesRoad {
protected:
    QStringList phoneOptions() const override
    {
        return {QStringLiteral("--packages"), QStringLiteral("60"), QStringLiteral("--missing-tools"),
                QStringLiteral("printf,stat")};
    }
};

TEST_F(FilesRoadWithoutListingTools, TheFilesRouteNamesTheCommandsThePhoneLacks)
{
    const FileManagerSide device = FileManagerSide::device;
    const QString why = QStringLiteral("На Android нет команд printf и stat, которыми файловый менеджер читает папки: "
                                       "нужен Android 6.0 или новее");
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_TRUE(eventually([&] { return alertSaying(why).isEmpty(); }))
        << "the alert says: " << alertSaying(why).toStdString() << "; the status line \"" << status(window).toStdString()
        << "\"";
    EXPECT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Ошибка")));
    ASSERT_NO_FATAL_FAILURE(closeAlert(window));
    const auto saysWhy = [&] {
        return paneSays(window, device, QStringLiteral("Папка не прочитана")) && paneSays(window, device, why) &&
               !paneSays(window, device, QStringLiteral("Папка пуста")) && rows(window, device).isEmpty();
    };
    EXPECT_TRUE(eventually(saysWhy)) << describeTree(pane(window, device)).toStdString();

    // A folder typed in fails the same way, and the pane still says why.
    auto *field = findAll(QStringLiteral("devicePath"), window).value(0);
    ASSERT_TRUE(field);
    auto *edit = field->findChild<QLineEdit *>();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(eventually([&] { return edit->isEnabled(); }));
    click(edit);
    key(Qt::Key_A, Qt::ControlModifier);
    type(deviceFolder);
    key(Qt::Key_Return);
    ASSERT_TRUE(eventually([&] { return alertSaying(why).isEmpty(); })) << alertSaying(why).toStdString();
    ASSERT_NO_FATAL_FAILURE(closeAlert(window));
    EXPECT_TRUE(eventually(saysWhy)) << describeTree(pane(window, device)).toStdString();
}

// A phone whose shell has printf but no stat: the folder lists, no size or date is made up (the
// columns show none), the status line says why, and the entries take their actions.
class FilesRoadWithoutStat : public FilesRoad {
protected:
    QStringList phoneOptions() const override
    {
        return {QStringLiteral("--packages"), QStringLiteral("60"), QStringLiteral("--missing-tools"), QStringLiteral("stat")};
    }
};

TEST_F(FilesRoadWithoutStat, SizesAndDatesThePhoneCannotTellAreNotMadeUp)
{
    const FileManagerSide device = FileManagerSide::device;
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    const QStringList names{kDeviceDash, kDeviceDollar, kDeviceCyrillic, QStringLiteral("untouched.txt")};
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, deviceFolder, names));
    ASSERT_NO_FATAL_FAILURE(waitForStatus(
        window, QStringLiteral("Объектов на Android: 4 · размеры и даты неизвестны: на Android нет команды stat")));
    QTableView *view = table(window, device);
    ASSERT_TRUE(view);
    for (int row = 0; row < view->model()->rowCount(); ++row) {
        const QString name = view->model()->index(row, 0).data().toString();
        EXPECT_EQ(view->model()->index(row, 1).data().toString(), QStringLiteral("—")) << name.toStdString();
        EXPECT_EQ(view->model()->index(row, 2).data().toString(), QStringLiteral("—")) << name.toStdString();
    }
    expectNoAlert();

    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {QStringLiteral("keep.txt")}));
    ASSERT_NO_FATAL_FAILURE(select(window, device, {QStringLiteral("untouched.txt")}));
    click(find(QStringLiteral("Скопировать выбранное с Android на компьютер"), window));
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Скопировано на компьютер: 1 из 1")));
    EXPECT_EQ(contentOf(computerFolder + QStringLiteral("/untouched.txt")), QByteArray("untouched"));
    expectNoAlert();
}

// Ctrl+Q while the phone holds a copy to the computer: the copy that finished before stays whole,
// the one cut off leaves nothing under its name.
TEST_F(FilesRoad, AQuitDuringACopyToTheComputerLeavesNothingCutShort)
{
    const QString done = QStringLiteral("a-done.txt");
    const QString big = QStringLiteral("big.bin");
    writeFile(phone->storagePath(deviceFolder + QLatin1Char('/') + done), "done");
    // Large on the phone, a file of holes that takes no room there.
    const qint64 size = qint64(2) << 30;
    {
        QFile file(phone->storagePath(deviceFolder + QLatin1Char('/') + big));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {QStringLiteral("keep.txt")}));
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::device, deviceFolder, {done, big}));
    const auto names = [&] { return QDir(computerFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = names();
    ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::device, {done, big}));
    click(find(QStringLiteral("Скопировать выбранное с Android на компьютер"), window));

    // The first copy is whole and the second under way: the phone stops answering there.
    const QString copy = computerFolder + QLatin1Char('/') + big;
    ASSERT_TRUE(eventually([&] {
        return contentOf(computerFolder + QLatin1Char('/') + done) == "done" && QFileInfo::exists(copy) &&
               QFileInfo(copy).size() < size;
    })) << "status \"" << status(window).toStdString() << "\"; the folder holds "
        << names().join(QStringLiteral(" | ")).toStdString();
    phone->pause();
    const auto resumed = qScopeGuard([&] { phone->resume(); });
    EXPECT_LT(QFileInfo(copy).size(), size);

    ASSERT_NO_FATAL_FAILURE(quitAndEnd());
    QStringList expected = before + QStringList{done};
    expected.sort();
    QStringList after = names();
    after.sort();
    EXPECT_EQ(after, expected);
    EXPECT_EQ(contentOf(computerFolder + QLatin1Char('/') + done), QByteArray("done"));
}

// Ctrl+Q while a copy to the phone is under way: the phone never shows the copy under its name, and
// drops what it had received once the end of adb's run reaches it.
TEST_F(FilesRoad, AQuitDuringACopyToThePhoneLeavesNothingUnderItsName)
{
    const QString big = QStringLiteral("upload.bin");
    {
        QFile file(computerFolder + QLatin1Char('/') + big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(2) << 30));
    }
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {big}));
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::device, deviceFolder, {QStringLiteral("untouched.txt")}));
    const QString onPhone = phone->storagePath(deviceFolder);
    const auto names = [&] { return QDir(onPhone).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    const QStringList before = names();
    ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::local, {big}));
    click(find(QStringLiteral("Скопировать выбранное с компьютера на Android"), window));

    // The phone is writing what it receives: it stops answering there.
    ASSERT_TRUE(eventually([&] { return names() != before; }))
        << "status \"" << status(window).toStdString() << "\"";
    phone->pause();
    {
        const auto resumed = qScopeGuard([&] { phone->resume(); });
        EXPECT_FALSE(names().contains(big));
        ASSERT_NO_FATAL_FAILURE(quitAndEnd());
    }
    EXPECT_TRUE(eventually([&] { return names() == before; })) << names().join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(QFileInfo::exists(onPhone + QLatin1Char('/') + big));
}

// Debian's adb, but for a pull ("-s SERIAL pull SOURCE TARGET"): it takes the item from the phone,
// then writes it as adb does, only slowly. A file goes through the one descriptor adb keeps open,
// its second half once the gate "<name>.open" beside this script is there; a folder's files come
// one after another, each time into the folder made anew if it is gone.
const char kSlowPullAdb[] = R"(#!/bin/sh
adb='%1'
[ "$3" = pull ] || exec "$adb" "$@"
here=$(dirname "$0")
staged="$here/staged.$$"
"$adb" -s "$2" pull "$4" "$staged" >/dev/null || exit 1
if [ -d "$staged" ]; then
    for file in "$staged"/*; do
        mkdir -p "$5" && cat "$file" > "$5/${file##*/}" || exit 1
        sleep 0.25
    done
else
    exec 3> "$5"
    head -c %2 "$staged" >&3
    while [ ! -e "$here/${4##*/}.open" ]; do sleep 0.05; done
    tail -c +%3 "$staged" >&3
fi
)";

const QString kVideo = QStringLiteral("Видео.mp4");
const QString kAlbum = QStringLiteral("Альбом"); // far more files than the end waits for
constexpr int kHalf = 32 << 10;

// A copy to the computer under way when the user quits.
struct CopyAtTheQuit {
    const char *label;
    QString item;
    bool finishes; // the phone lets it finish while the application ends
};

const CopyAtTheQuit kCopiesAtTheQuit[] = {
    {"FileFinishingWithinTheGrace", kVideo, true},
    {"FileCutOff", kVideo, false},
    {"FolderStillBeingCopied", kAlbum, false},
};

void PrintTo(const CopyAtTheQuit &copy, std::ostream *out) { *out << copy.label; }

std::string copyLabel(const ::testing::TestParamInfo<CopyAtTheQuit> &info) { return info.param.label; }

class FilesRoadQuitDuringACopy : public FilesRoad, public ::testing::WithParamInterface<CopyAtTheQuit> {
protected:
    QTemporaryDir tools;
    FakeDesktop desktop;

    FilesRoadQuitDuringACopy()
    {
        QFile script(adbTool());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString::fromUtf8(kSlowPullAdb).arg(AppTest::adbTool()).arg(kHalf).arg(kHalf + 1).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString adbTool() const override { return tools.filePath(QStringLiteral("adb")); }

    static QByteArray video()
    {
        QByteArray bytes;
        for (int i = 0; i < 2 * kHalf; ++i)
            bytes += char(i * 7 % 251);
        return bytes;
    }
    void SetUp() override
    {
        FilesRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeFile(phone->storagePath(deviceFolder + QLatin1Char('/') + kVideo), video());
        for (int i = 1; i <= 120; ++i) {
            const QString photo = QStringLiteral("/%1/photo-%2.jpg").arg(kAlbum).arg(i, 3, 10, QLatin1Char('0'));
            writeFile(phone->storagePath(deviceFolder + photo), "photo " + QByteArray::number(i));
        }
    }
    // Lets the phone finish the copy of `item`.
    void letFinish(const QString &item) const
    {
        QFile gate(tools.filePath(item + QStringLiteral(".open")));
        gate.open(QIODevice::WriteOnly);
    }
};

// Ctrl+Q while a copy to the computer is under way: one the phone finishes while the application
// ends stays whole; a file or a folder the end cut off leaves nothing under its name, though the
// folder's copy went on writing file after file.
TEST_P(FilesRoadQuitDuringACopy, OnlyACopyThatFinishedStaysOnTheComputer)
{
    const CopyAtTheQuit &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    desktop.folderAnswer = computerFolder;
    // The chooser opens once the pane has read its first folder.
    QWidget *choose = nullptr;
    ASSERT_TRUE(eventually([&] {
        QWidget *local = pane(window, FileManagerSide::local);
        choose = local ? lookup(PlatformTexts::text(QStringLiteral("Выбрать папку на Mac")), local) : nullptr;
        return choose && choose->isEnabled();
    })) << "the folder chooser stays disabled";
    click(choose);
    ASSERT_TRUE(eventually([&] { return shows(window, FileManagerSide::local, {QStringLiteral("keep.txt")}); }))
        << rows(window, FileManagerSide::local).join(QStringLiteral(" | ")).toStdString();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::device, deviceFolder, {kVideo, kAlbum}));
    const auto names = [&] {
        QStringList found =
            QDir(computerFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        found.sort();
        return found;
    };
    const QStringList before = names();
    // Whatever the road's end, no copy of the phone's waits on after it.
    const auto finished = qScopeGuard([&] { letFinish(c.item); });
    ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::device, {c.item}));
    click(find(QStringLiteral("Скопировать выбранное с Android на компьютер"), window));

    // Under way: the file's first half written, or the folder's first files.
    const QString copy = computerFolder + QLatin1Char('/') + c.item;
    ASSERT_TRUE(eventually([&] {
        return c.item == kAlbum ? QDir(copy).entryList(QDir::Files).size() >= 2 : contentOf(copy) == video().left(kHalf);
    })) << "status \"" << status(window).toStdString() << "\"; the folder holds "
        << names().join(QStringLiteral(" | ")).toStdString();

    // The phone finishes once the application has begun to end, and not before.
    std::atomic<bool> quitDone = false;
    std::thread phoneSide;
    if (c.finishes)
        phoneSide = std::thread([&] {
            while (!childProcessesEnding() && !quitDone)
                QThread::yieldCurrentThread();
            letFinish(c.item);
        });
    {
        const auto joined = qScopeGuard([&] {
            quitDone = true;
            if (phoneSide.joinable())
                phoneSide.join();
        });
        ASSERT_NO_FATAL_FAILURE(quitAndEnd());
    }

    QStringList expected = before;
    if (c.finishes)
        expected << c.item;
    expected.sort();
    EXPECT_EQ(names(), expected);
    if (c.finishes)
        EXPECT_TRUE(contentOf(copy) == video()) << "the copy holds " << contentOf(copy).size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Copies, FilesRoadQuitDuringACopy, ::testing::ValuesIn(kCopiesAtTheQuit), copyLabel);

// A new account or a minimal desktop: the home folder has no data folder yet, and the application
// was started from a folder that holds a "files" folder of the user's own.
class FilesRoadWithoutDataFolder : public FilesRoad {
protected:
    QString startFolder;
    QString previousCurrent;

    void beforeLaunch() override
    {
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        ASSERT_TRUE(data.startsWith(session->path(QStringLiteral("home/"))));
        ASSERT_TRUE(QDir(data).removeRecursively());
        startFolder = session->path(QStringLiteral("start"));
        writeFile(startFolder + QStringLiteral("/files/mine.txt"), "mine");
        previousCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(startFolder));
    }
    void TearDown() override
    {
        if (!previousCurrent.isEmpty())
            QDir::setCurrent(previousCurrent);
        FilesRoad::TearDown();
    }
};

TEST_F(FilesRoadWithoutDataFolder, AComputerFileSentToTheTrashIsInTheTrash)
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_FALSE(QFileInfo::exists(data)) << "the application made the data folder at its start";
    const Tree startBefore = treeOf(startFolder);
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();
    ASSERT_NO_FATAL_FAILURE(goToFolder(window, FileManagerSide::local, computerFolder, {kQuoted, kCyrillic}));
    ASSERT_NO_FATAL_FAILURE(select(window, FileManagerSide::local, {kQuoted, kCyrillic}));
    click(paneButton(window, FileManagerSide::local, QStringLiteral("В Корзину")));
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Переместить в Корзину")));
    ASSERT_NO_FATAL_FAILURE(waitForStatus(window, QStringLiteral("Перемещено в Корзину: 2")));
    expectNoAlert();
    EXPECT_FALSE(shows(window, FileManagerSide::local, {kQuoted}) || shows(window, FileManagerSide::local, {kCyrillic}));

    const QString trash = data + QStringLiteral("/Trash/files/");
    EXPECT_EQ(contentOf(trash + kQuoted), QByteArray("quote"));
    EXPECT_EQ(contentOf(trash + kCyrillic), QByteArray("cyrillic"));
    EXPECT_EQ(treeOf(startFolder), startBefore) << describe(treeOf(startFolder)).toStdString();
    EXPECT_EQ(QFileInfo(data).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                                                QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
              QFileDevice::Permissions());
}

// A phone on Android 6, whose adbd predates the shell protocol: adb itself ends with 0 whatever a
// command did there, and mixes the command's errors into its output.
class FilesRoadOnOldShell : public FilesRoad {
protected:
    QStringList phoneOptions() const override { return AppTest::phoneOptions() << QStringLiteral("--old-shell"); }
    QString onPhone(const QString &devicePath) const { return phone->stateFolder() + QStringLiteral("/fs") + devicePath; }
};

// What that phone refuses is refused in the window, in the phone's own words, and changes nothing;
// a folder it will not list is never shown as an empty one.
TEST_F(FilesRoadOnOldShell, WhatThePhoneRefusesIsRefusedInItsOwnWords)
{
    const FileManagerSide device = FileManagerSide::device;
    const QString closed = deviceFolder + QStringLiteral("/Закрыто");
    ASSERT_TRUE(QDir().mkpath(phone->storagePath(closed)));
    ASSERT_NO_FATAL_FAILURE(closeOnPhone(closed));
    const QByteArray buildProp = contentOf(onPhone(QStringLiteral("/system/build.prop")));
    ASSERT_NE(buildProp, QByteArray("<missing>"));
    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::files));
    QWidget *window = mainWindow();

    // A pane's button, once the pane has settled after the last action and lets it be pressed.
    const auto press = [&](const QString &name) {
        ASSERT_TRUE(eventually([&] {
            QWidget *shown = pane(window, device);
            const QList<QWidget *> found = shown ? findAll(name, shown) : QList<QWidget *>();
            return found.size() == 1 && found.first()->isEnabled();
        })) << "\"" << name.toStdString() << "\" stays disabled";
        click(paneButton(window, device, name));
    };
    struct Row {
        const char *what;
        QString folder;                 // where the pane stands first
        std::function<void()> act;      // what the user does there
        QStringList said;               // what one line of the alert holds
        std::function<bool()> unchanged; // the phone's side
    };
    const Row cases[] = {
        {"a delete in /system", QStringLiteral("/system"),
         [&] {
             ASSERT_NO_FATAL_FAILURE(select(window, device, {QStringLiteral("build.prop")}));
             ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Удалить")));
             ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Удалить безвозвратно")));
         },
         {QStringLiteral("build.prop: rm: /system/build.prop: Read-only file system")},
         [&] { return contentOf(onPhone(QStringLiteral("/system/build.prop"))) == buildProp; }},
        {"a new folder in /system", QStringLiteral("/system"),
         [&] {
             ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Новая папка")));
             ASSERT_NO_FATAL_FAILURE(answerName(QStringLiteral("Новая")));
         },
         {QStringLiteral("mkdir: '/system/Новая': Read-only file system")},
         [&] { return !QFileInfo::exists(onPhone(QStringLiteral("/system/Новая"))); }},
        {"a rename in /system", QStringLiteral("/system"),
         [&] {
             ASSERT_NO_FATAL_FAILURE(rightClickRow(window, device, QStringLiteral("build.prop")));
             ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("Переименовать")));
             ASSERT_NO_FATAL_FAILURE(answerName(QStringLiteral("build.old")));
         },
         {QStringLiteral("mv: '/system/build.old': Read-only file system")},
         [&] {
             return contentOf(onPhone(QStringLiteral("/system/build.prop"))) == buildProp &&
                    !QFileInfo::exists(onPhone(QStringLiteral("/system/build.old")));
         }},
        {"a rename onto a name the phone got after the pane read the folder", deviceFolder,
         [&] {
             writeFile(phone->storagePath(deviceFolder + QStringLiteral("/late.txt")), "late");
             ASSERT_NO_FATAL_FAILURE(rightClickRow(window, device, QStringLiteral("untouched.txt")));
             ASSERT_NO_FATAL_FAILURE(chooseInMenu(QStringLiteral("Переименовать")));
             ASSERT_NO_FATAL_FAILURE(answerName(QStringLiteral("late.txt")));
         },
         {QStringLiteral("На устройстве уже есть «/sdcard/Road/late.txt»; ничего не заменено")},
         [&] {
             return contentOf(phone->storagePath(deviceFolder + QStringLiteral("/untouched.txt"))) == "untouched" &&
                    contentOf(phone->storagePath(deviceFolder + QStringLiteral("/late.txt"))) == "late";
         }},
        {"/data, which the shell may enter but not read", QStringLiteral("/"),
         [&] { ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("data"))); },
         {QStringLiteral("Android не разрешил открыть /data")}, [] { return true; }},
        {"a folder the phone keeps closed", deviceFolder,
         [&] { ASSERT_NO_FATAL_FAILURE(doubleClickRow(window, device, QStringLiteral("Закрыто"))); },
         {QStringLiteral("cd"), closed}, [] { return true; }},
        {"a folder that is not there", deviceFolder,
         [&] {
             auto *edit = pane(window, device)->findChild<QLineEdit *>();
             ASSERT_TRUE(edit);
             click(edit);
             key(Qt::Key_A, Qt::ControlModifier);
             type(deviceFolder + QStringLiteral("/Нет такой"));
             key(Qt::Key_Return);
         },
         {QStringLiteral("cd"), deviceFolder + QStringLiteral("/Нет такой")}, [] { return true; }},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(goToFolder(window, device, row.folder,
                                           {row.folder == QStringLiteral("/") ? QStringLiteral("data")
                                            : row.folder == deviceFolder ? QStringLiteral("untouched.txt")
                                                                         : QStringLiteral("build.prop")}));
        settle(); // the pane has read the folder again after the last row
        const QStringList before = rows(window, device);
        ASSERT_NO_FATAL_FAILURE(row.act());
        // The shell's own words, whichever shell the phone has, name the folder it would not enter.
        const auto saysIt = [&] {
            QWidget *shown = dialog();
            for (const QString &label : shown ? shownTexts({}, shown) : QStringList())
                for (const QString &line : label.split(QLatin1Char('\n')))
                    if (std::all_of(row.said.begin(), row.said.end(), [&](const QString &part) { return line.contains(part); }))
                        return true;
            return false;
        };
        EXPECT_TRUE(eventually(saysIt)) << "no line holding \"" << row.said.join(QStringLiteral("\", \"")).toStdString()
                                        << "\"; the alert: " << (dialog() ? describeTree(dialog()) : QStringLiteral("none")).toStdString()
                                        << "; the status line \"" << status(window).toStdString() << "\"";
        EXPECT_TRUE(row.unchanged()) << "the phone changed";
        // The pane stays on the folder it showed, as it was, and never says a folder is empty.
        EXPECT_TRUE(eventually([&] { return pathText(window, device) == row.folder && rows(window, device) == before; }))
            << "the pane shows \"" << pathText(window, device).toStdString() << "\" over "
            << rows(window, device).join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(paneSays(window, device, QStringLiteral("Папка пуста")));
        if (dialog())
            ASSERT_NO_FATAL_FAILURE(closeAlert(window));
    }
    // Each command ran in the line that reports its status; none twice.
    EXPECT_EQ(phone->shellCommands().count(QStringLiteral("( rm -rf -- '/system/build.prop'\n); echo kestrel-status:$?")), 1)
        << phone->shellCommands().filter(QStringLiteral("rm -rf")).join(QLatin1Char('\n')).toStdString();
}

// What that phone allows is done, as on a newer phone: every operation of the file manager.
TEST_F(FilesRoadOnOldShell, EveryOperationChangesOnlyWhatItShould)
{
    goTo(AppRoute::files);
    driveEveryOperation(mainWindow());
}

} // namespace
