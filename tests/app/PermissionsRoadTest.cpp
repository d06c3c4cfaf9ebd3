#include "AppTest.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QScrollArea>

#include <algorithm>
#include <functional>

namespace {

class PermissionsRoad : public AppTest {
protected:
    struct Choice {
        QJsonObject package;
        QStringList granted; // changeable runtime permissions granted now
        QStringList denied;  // changeable runtime permissions not granted now
    };
    // A user package with at least two changeable permissions granted and one denied.
    Choice choose() const
    {
        QStringList labels;
        for (const QJsonValue &v : phone->packages())
            labels << v.toObject().value(QStringLiteral("label")).toString();
        for (const QJsonValue &v : phone->packages()) {
            const QJsonObject p = v.toObject();
            if (p.value(QStringLiteral("system")).toBool() || !p.value(QStringLiteral("installed")).toBool()
                || labels.count(p.value(QStringLiteral("label")).toString()) != 1)
                continue;
            Choice c{p, {}, {}};
            for (const QJsonValue &r : p.value(QStringLiteral("runtimePermissions")).toArray()) {
                const QJsonObject permission = r.toObject();
                const QJsonArray flags = permission.value(QStringLiteral("flags")).toArray();
                if (flags.contains(QStringLiteral("SYSTEM_FIXED")) || flags.contains(QStringLiteral("POLICY_FIXED")))
                    continue;
                (permission.value(QStringLiteral("granted")).toBool() ? c.granted : c.denied)
                    << permission.value(QStringLiteral("name")).toString();
            }
            if (c.granted.size() >= 2 && !c.denied.isEmpty())
                return c;
        }
        return {};
    }
    // Whether the phone lists `permission` of the package as granted (`granted`) or as denied; a
    // permission the phone no longer lists is neither.
    bool phoneHas(const QString &package, const QString &permission, bool granted) const
    {
        for (const QJsonValue &r : phone->package(package).value(QStringLiteral("runtimePermissions")).toArray())
            if (r.toObject().value(QStringLiteral("name")).toString() == permission)
                return r.toObject().value(QStringLiteral("granted")).toBool() == granted;
        return false;
    }
    bool grantedOnPhone(const QString &package, const QString &permission) const
    {
        return phoneHas(package, permission, true);
    }
    bool deniedOnPhone(const QString &package, const QString &permission) const
    {
        return phoneHas(package, permission, false);
    }
    // Where the manager is looked for: its sheet when it opened as one (a window of its own and a
    // child of the main window, looked at by itself so nothing in it is seen twice), else every window.
    QWidget *managerScope() const { return lookup(QStringLiteral("permissionSheet")); }
    // The manager's list, once it is shown.
    QAbstractItemView *permissionList() const
    {
        const QList<QWidget *> shown = findAll(QStringLiteral("permissionList"), managerScope());
        return shown.size() == 1 ? qobject_cast<QAbstractItemView *>(shown.first()) : nullptr;
    }
    // The row text the list shows for a permission (its readable name; the raw name is its tooltip).
    QString rowOf(const QString &permission) const
    {
        QAbstractItemView *list = permissionList();
        const int row = int(rowTexts(list, Qt::ToolTipRole).indexOf(permission));
        return row < 0 ? QString() : rowTexts(list).at(row);
    }
    // What the list says of a permission's row ("…, предоставлено" or "…, запрещено").
    QString describedAs(const QString &permission) const
    {
        QAbstractItemView *list = permissionList();
        const int row = int(rowTexts(list, Qt::ToolTipRole).indexOf(permission));
        return row < 0 ? QString() : rowTexts(list, Qt::AccessibleTextRole).at(row);
    }
    bool shownGranted(const QString &permission) const
    {
        return describedAs(permission).contains(QStringLiteral(", предоставлено"));
    }
    bool shownDenied(const QString &permission) const
    {
        return describedAs(permission).contains(QStringLiteral(", запрещено"));
    }
    QWidget *manager() const { return find(QStringLiteral("permissionManager"), managerScope()); }
    bool managerSays(const QString &text) const
    {
        const QList<QWidget *> shown = findAll(QStringLiteral("permissionManager"), managerScope());
        return shown.size() == 1 && shownTexts({}, shown.first()).contains(text);
    }
    // Picks `permission` alone in the manager and presses `verb` ("Предоставить", "Отозвать"): the
    // confirmation asks about that one permission.
    void askToChange(const QString &permission, const QString &verb)
    {
        clickRow(permissionList(), rowOf(permission));
        QWidget *button = find(verb, manager());
        ASSERT_TRUE(button);
        ASSERT_TRUE(eventually([&] { return managerSays(QStringLiteral("Выбрано: 1")) && button->isEnabled(); }));
        click(button);
        EXPECT_EQ(question(), verb + QStringLiteral(": 1?"));
    }
    // The confirmation's question, once it is shown.
    QString question() const
    {
        QMessageBox *box = nullptr;
        eventually([&] { return (box = qobject_cast<QMessageBox *>(dialog())) != nullptr; }, 10000);
        return box ? box->text() : QString();
    }
    QStringList permissionCommands() const
    {
        QStringList found;
        for (const QString &command : phone->shellCommands())
            if (command.startsWith(QStringLiteral("pm grant")) || command.startsWith(QStringLiteral("pm revoke")))
                found << command;
        return found;
    }
    enum class Kind { user, updatedSystem, system };
    struct Pick {
        QJsonObject package;
        QString permission;
    };
    // A package of `kind`, enabled, shown under a label of its own, with a changeable runtime
    // permission that is granted now (`granted`) or not, and that `also` accepts; none when the
    // phone has no such package.
    Pick pick(Kind kind, bool granted, const std::function<bool(const QJsonObject &)> &also = {}) const
    {
        QStringList labels;
        for (const QJsonValue &v : phone->packages())
            labels << v.toObject().value(QStringLiteral("label")).toString();
        for (const QJsonValue &v : phone->packages()) {
            const QJsonObject p = v.toObject();
            const Kind is = p.value(QStringLiteral("updated")).toBool() ? Kind::updatedSystem
                            : p.value(QStringLiteral("system")).toBool() ? Kind::system
                                                                         : Kind::user;
            const int enabled = p.value(QStringLiteral("enabled")).toInt();
            if (is != kind || !p.value(QStringLiteral("installed")).toBool() || (enabled != 0 && enabled != 1)
                || labels.count(p.value(QStringLiteral("label")).toString()) != 1 || (also && !also(p)))
                continue;
            for (const QJsonValue &r : p.value(QStringLiteral("runtimePermissions")).toArray()) {
                const QJsonObject permission = r.toObject();
                const QJsonArray flags = permission.value(QStringLiteral("flags")).toArray();
                if (!flags.contains(QStringLiteral("SYSTEM_FIXED")) && !flags.contains(QStringLiteral("POLICY_FIXED"))
                    && permission.value(QStringLiteral("granted")).toBool() == granted)
                    return {p, permission.value(QStringLiteral("name")).toString()};
            }
        }
        return {};
    }
    // The Applications list, once the screen shows it.
    QAbstractItemView *packageList() const
    {
        const QList<QWidget *> panes = findAll(QStringLiteral("packageListPane"));
        return panes.size() == 1 ? firstShown<QAbstractItemView>(panes.first()) : nullptr;
    }
    // Whether the list shows `package`, and then the text of its row: the label once the phone
    // told it, else the package's name.
    bool listed(const QJsonObject &package, QString *row) const
    {
        QAbstractItemView *list = packageList();
        const QString label = package.value(QStringLiteral("label")).toString();
        *row = list && rowTexts(list).contains(label) ? label : package.value(QStringLiteral("name")).toString();
        return list && rowTexts(list).contains(*row);
    }
    QWidget *inspector() const
    {
        const QList<QWidget *> shown = findAll(QStringLiteral("inspector"));
        return shown.size() == 1 ? shown.first() : nullptr;
    }
    // The inspector's "Предоставлено N из M" lines.
    QStringList inspectorCounts() const
    {
        QWidget *pane = inspector();
        return pane ? shownTexts(QStringLiteral("Предоставлено "), pane) : QStringList();
    }
    // "Предоставлено N из M" with the phone's runtime permissions of `package` now.
    QString phoneCounts(const QString &package) const
    {
        const QJsonArray runtime = phone->package(package).value(QStringLiteral("runtimePermissions")).toArray();
        const qsizetype granted = std::count_if(runtime.begin(), runtime.end(), [](const QJsonValue &r) {
            return r.toObject().value(QStringLiteral("granted")).toBool();
        });
        return QStringLiteral("Предоставлено %1 из %2").arg(granted).arg(runtime.size());
    }
    // The inspector's "Открыть менеджер разрешений", scrolled into view as the user scrolls to
    // it; the manager's sheet once it opens.
    QWidget *openManagerFromInspector()
    {
        QWidget *open = find(QStringLiteral("Открыть менеджер разрешений"), inspector());
        if (!open)
            return nullptr;
        for (QWidget *p = open->parentWidget(); p; p = p->parentWidget())
            if (auto *page = qobject_cast<QScrollArea *>(p)) {
                page->ensureWidgetVisible(open);
                QCoreApplication::processEvents();
                break;
            }
        click(open);
        QWidget *sheet = nullptr;
        eventually([&] { return (sheet = managerScope()) != nullptr; });
        return sheet;
    }
};

// A package picked on the Permissions screen: two granted permissions revoked (the first
// confirmation cancelled, the second accepted), then one of them and a denied one granted. The
// phone's runtime permissions change exactly so, and every row says what the phone has.
TEST_F(PermissionsRoad, RevokeAndGrantThroughTheConfirmations)
{
    const Choice choice = choose();
    ASSERT_FALSE(choice.package.isEmpty()) << "the phone has no user package with changeable permissions of both kinds";
    const QString name = choice.package.value(QStringLiteral("name")).toString();
    const QString label = choice.package.value(QStringLiteral("label")).toString();
    const QString first = choice.granted.at(0), second = choice.granted.at(1), denied = choice.denied.at(0);

    goTo(AppRoute::permissions);
    auto *picker = find<QAbstractItemView>(QStringLiteral("packagePicker"));
    ASSERT_TRUE(eventually([&] { return !rowTexts(picker).isEmpty(); }));
    // The label once the phone told it, else the package's name.
    clickRow(picker, rowTexts(picker).contains(label) ? label : name);
    const int total = int(choice.package.value(QStringLiteral("runtimePermissions")).toArray().size());
    ASSERT_TRUE(eventually([&] { return permissionList() && rowTexts(permissionList()).size() == total; }))
        << "the manager lists the package's runtime permissions";
    ASSERT_TRUE(shownGranted(first) && shownGranted(second) && shownDenied(denied))
        << describedAs(first).toStdString() << " | " << describedAs(second).toStdString() << " | "
        << describedAs(denied).toStdString();

    // Two granted ones picked: only "Отозвать" has something to do.
    clickRow(permissionList(), rowOf(first));
    clickRow(permissionList(), rowOf(second));
    ASSERT_TRUE(eventually([&] { return managerSays(QStringLiteral("Выбрано: 2")); }));
    QWidget *revoke = find(QStringLiteral("Отозвать"), manager());
    QWidget *grant = find(QStringLiteral("Предоставить"), manager());
    ASSERT_TRUE(revoke && grant);
    EXPECT_TRUE(revoke->isEnabled());
    EXPECT_FALSE(grant->isEnabled());

    // Cancelled: nothing reaches the phone and the choice stays.
    click(revoke);
    EXPECT_EQ(question(), QStringLiteral("Отозвать: 2?"));
    answer(QStringLiteral("Отмена"));
    ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000));
    settle();
    EXPECT_TRUE(permissionCommands().isEmpty()) << permissionCommands().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(grantedOnPhone(name, first) && grantedOnPhone(name, second));
    EXPECT_TRUE(managerSays(QStringLiteral("Выбрано: 2")));

    // Confirmed: both are revoked on the phone, and the rows say so.
    click(revoke);
    EXPECT_EQ(question(), QStringLiteral("Отозвать: 2?"));
    answer(QStringLiteral("Отозвать"));
    ASSERT_TRUE(eventually([&] { return deniedOnPhone(name, first) && deniedOnPhone(name, second); }));
    EXPECT_TRUE(eventually([&] { return shownDenied(first) && shownDenied(second); }))
        << describedAs(first).toStdString() << " | " << describedAs(second).toStdString();

    // The second one dropped from the choice and the denied one added: two to grant.
    ASSERT_TRUE(eventually([&] { return managerSays(QStringLiteral("Выбрано: 2")) && grant->isEnabled(); }));
    clickRow(permissionList(), rowOf(second));
    clickRow(permissionList(), rowOf(denied));
    ASSERT_TRUE(eventually([&] { return managerSays(QStringLiteral("Выбрано: 2")) && grant->isEnabled(); }));
    EXPECT_FALSE(revoke->isEnabled()) << "nothing chosen is granted";
    click(grant);
    EXPECT_EQ(question(), QStringLiteral("Предоставить: 2?"));
    answer(QStringLiteral("Предоставить"));
    ASSERT_TRUE(eventually([&] { return grantedOnPhone(name, first) && grantedOnPhone(name, denied); }));
    EXPECT_TRUE(eventually([&] { return shownGranted(first) && shownGranted(denied) && shownDenied(second); }))
        << describedAs(first).toStdString() << " | " << describedAs(denied).toStdString() << " | "
        << describedAs(second).toStdString();
    settle();
    EXPECT_TRUE(deniedOnPhone(name, second));
    const QStringList commands = permissionCommands();
    EXPECT_EQ(commands.size(), 4) << commands.join(QStringLiteral(" | ")).toStdString();
    for (const QString &expected : {QStringLiteral("revoke --user 0 %1 %2").arg(name, first),
                                    QStringLiteral("revoke --user 0 %1 %2").arg(name, second),
                                    QStringLiteral("grant --user 0 %1 %2").arg(name, first),
                                    QStringLiteral("grant --user 0 %1 %2").arg(name, denied)})
        EXPECT_EQ(commands.count(QStringLiteral("pm ") + expected), 1)
            << expected.toStdString() << " among " << commands.join(QStringLiteral(" | ")).toStdString();
}

// A permission granted or revoked in the manager opened from the inspector: once the phone has
// it, the inspector beside the manager reads the counts the manager shows, and still does after
// the manager closed, also when it closed while the slow phone had not yet answered the manager's
// reading of the package again.
TEST_F(PermissionsRoad, TheInspectorCountsWhatTheManagerChanged)
{
    struct Case {
        const char *what;
        Kind kind;
        bool grant;
        bool closedWhileReading = false;
    };
    const Case cases[] = {
        {"a grant on a user app", Kind::user, true},
        {"a revoke on an updated system app", Kind::updatedSystem, false},
        {"a revoke on a system app", Kind::system, false},
        {"a revoke on a user app, closed while the manager reads again", Kind::user, false, true},
    };
    const auto dumps = [&](const QString &package) {
        return phone->shellCommands().filter(QStringLiteral("dumpsys package ") + package).size();
    };
    goTo(AppRoute::applications);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Pick chosen = pick(c.kind, !c.grant);
        ASSERT_FALSE(chosen.package.isEmpty()) << "the phone has no such package";
        const QString name = chosen.package.value(QStringLiteral("name")).toString();
        QString row;
        ASSERT_TRUE(eventually([&] { return listed(chosen.package, &row); })) << "the list shows " << name.toStdString();
        clickRow(packageList(), row);
        const QString before = phoneCounts(name);
        ASSERT_TRUE(eventually([&] { return inspectorCounts() == QStringList{before}; }))
            << before.toStdString() << " but the inspector says " << inspectorCounts().join(QStringLiteral(" | ")).toStdString();

        QWidget *sheet = openManagerFromInspector();
        ASSERT_TRUE(sheet) << "the permission manager opens";
        ASSERT_TRUE(eventually([&] { return !rowOf(chosen.permission).isEmpty(); }))
            << "the manager lists " << chosen.permission.toStdString();
        const QString verb = c.grant ? QStringLiteral("Предоставить") : QStringLiteral("Отозвать");
        ASSERT_NO_FATAL_FAILURE(askToChange(chosen.permission, verb));
        // The slow phone holds the manager's reading of the package again until the road lets it go.
        const QString gate = QStringLiteral("reading");
        if (c.closedWhileReading)
            hold(QStringLiteral("dumpsys"), QStringLiteral("'package %1'").arg(name), gate);
        const qsizetype read = dumps(name);
        answer(verb);
        ASSERT_TRUE(eventually([&] { return phoneHas(name, chosen.permission, c.grant); })) << "the phone has the change";
        const QString after = phoneCounts(name);
        ASSERT_NE(after, before);
        const auto closeManager = [&] {
            click(find(QStringLiteral("Закрыть менеджер разрешений"), sheet));
            ASSERT_TRUE(eventually([&] { return findAll(QStringLiteral("permissionSheet")).isEmpty(); })) << "the manager closes";
        };
        if (c.closedWhileReading) {
            ASSERT_TRUE(eventually([&] { return dumps(name) == read + 1 && managerSays(QStringLiteral("Чтение разрешений…")); }))
                << "the manager reads the package again";
            ASSERT_NO_FATAL_FAILURE(closeManager());
            openGate(gate);
            EXPECT_TRUE(eventually([&] { return inspectorCounts() == QStringList{after}; }, 20000))
                << after.toStdString() << " but the inspector says " << inspectorCounts().join(QStringLiteral(" | ")).toStdString();
            continue;
        }
        ASSERT_TRUE(eventually([&] { return c.grant ? shownGranted(chosen.permission) : shownDenied(chosen.permission); }))
            << describedAs(chosen.permission).toStdString();
        EXPECT_TRUE(eventually([&] { return inspectorCounts() == QStringList{after}; }, 20000))
            << after.toStdString() << " but the inspector says " << inspectorCounts().join(QStringLiteral(" | ")).toStdString();
        ASSERT_NO_FATAL_FAILURE(closeManager());
        settle();
        EXPECT_EQ(inspectorCounts(), QStringList{after});
    }
}

// A phone whose first user apps were built before runtime permissions (target API 22): Android
// answers a grant or revoke of theirs with status 0 and no output, and changes nothing.
class LegacyAppsRoad : public PermissionsRoad {
protected:
    QStringList phoneOptions() const override
    {
        return {QStringLiteral("--packages"), QStringLiteral("60"), QStringLiteral("--legacy-apps"), QStringLiteral("4")};
    }
    // A user app built for API 22 (`legacy`) or a later one, with a changeable permission granted
    // now (`granted`) or not.
    Pick userApp(bool legacy, bool granted) const
    {
        return pick(Kind::user, granted, [legacy](const QJsonObject &p) {
            return (p.value(QStringLiteral("targetSdk")).toInt(34) < 23) == legacy;
        });
    }
    // The batch's summary on the manager's status line, once it is there.
    QString summary() const
    {
        QWidget *shown = lookup(QStringLiteral("permissionManager"), managerScope());
        if (!shown)
            return {};
        const QStringList texts = shownTexts(QStringLiteral("Операция завершена"), shown)
                                  + shownTexts(QStringLiteral("Завершено с ошибками"), shown);
        return texts.size() == 1 ? texts.first() : QString();
    }
};

// A grant and a revoke on apps built for API 22 reach the phone, which keeps them as they were: the
// manager says nothing changed, its rows still show the phone's state, and the application's
// journal says why for each. The same change on a later app is done.
TEST_F(LegacyAppsRoad, AChangeAndroidIgnoredIsNotReportedAsDone)
{
    struct Case {
        const char *what;
        bool legacy;
        bool grant;
        QString summary;
    };
    const Case cases[] = {
        {"a revoke on an app built for API 22", true, false, QStringLiteral("Завершено с ошибками: 1 из 1")},
        {"a grant on an app built for API 22", true, true, QStringLiteral("Завершено с ошибками: 1 из 1")},
        {"a grant on a later app", false, true, QStringLiteral("Операция завершена: 1")},
    };
    QStringList reasons;
    goTo(AppRoute::permissions);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Pick chosen = userApp(c.legacy, !c.grant);
        ASSERT_FALSE(chosen.package.isEmpty()) << "the phone has no such app";
        const QString name = chosen.package.value(QStringLiteral("name")).toString();
        const QString label = chosen.package.value(QStringLiteral("label")).toString();
        const bool granted = c.legacy ? !c.grant : c.grant; // what the phone has afterwards

        auto *picker = find<QAbstractItemView>(QStringLiteral("packagePicker"));
        ASSERT_TRUE(picker);
        ASSERT_TRUE(eventually([&] { return rowTexts(picker).contains(label) || rowTexts(picker).contains(name); }))
            << "the picker lists " << name.toStdString();
        clickRow(picker, rowTexts(picker).contains(label) ? label : name);
        ASSERT_TRUE(eventually([&] { return permissionList() && !rowOf(chosen.permission).isEmpty(); }))
            << "the manager lists " << chosen.permission.toStdString();
        const QString verb = c.grant ? QStringLiteral("Предоставить") : QStringLiteral("Отозвать");
        ASSERT_NO_FATAL_FAILURE(askToChange(chosen.permission, verb));
        answer(verb);

        ASSERT_TRUE(eventually([&] { return !summary().isEmpty(); })) << "the manager sums the change up";
        EXPECT_EQ(summary(), c.summary);
        const QString command = QStringLiteral("pm %1 --user 0 %2 %3")
                                    .arg(c.grant ? QStringLiteral("grant") : QStringLiteral("revoke"), name, chosen.permission);
        EXPECT_EQ(permissionCommands().count(command), 1) << permissionCommands().join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(phoneHas(name, chosen.permission, granted));
        EXPECT_TRUE(granted ? shownGranted(chosen.permission) : shownDenied(chosen.permission))
            << describedAs(chosen.permission).toStdString();
        if (c.legacy)
            reasons << QStringLiteral("Android не изменил разрешение %1: оно по-прежнему %2")
                           .arg(chosen.permission, granted ? QStringLiteral("предоставлено") : QStringLiteral("запрещено"));

        click(find(QStringLiteral("Выбрать другое приложение")));
        ASSERT_TRUE(eventually([&] { return lookup(QStringLiteral("packagePicker")) != nullptr; })) << "back to the picker";
    }

    ASSERT_NO_FATAL_FAILURE(openJournal());
    // The journal's lines about them, without the time each row begins with.
    const auto journal = [&] {
        QStringList lines;
        for (const QString &row : journalRows())
            if (const qsizetype at = row.indexOf(QStringLiteral("Android не изменил")); at >= 0)
                lines << row.mid(at);
        return lines;
    };
    EXPECT_TRUE(eventually([&] { return journal() == reasons; }))
        << journal().join(QStringLiteral(" | ")).toStdString() << " instead of "
        << reasons.join(QStringLiteral(" | ")).toStdString();
}

// A phone with a work profile: each package dump holds user 0's block and the profile's (user 10,
// which decided every changeable permission the other way), and an updated system app's dump
// repeats both under its hidden system copy.
class WorkProfileRoad : public PermissionsRoad {
protected:
    QStringList phoneOptions() const override
    {
        return {QStringLiteral("--packages"), QStringLiteral("60"), QStringLiteral("--users"), QStringLiteral("0,10")};
    }
    // An updated system app, enabled, shown under a label of its own, with a permission the
    // profile may have decided otherwise.
    QJsonObject updatedSystemApp() const
    {
        QStringList labels;
        for (const QJsonValue &v : phone->packages())
            labels << v.toObject().value(QStringLiteral("label")).toString();
        for (const QJsonValue &v : phone->packages()) {
            const QJsonObject p = v.toObject();
            const int enabled = p.value(QStringLiteral("enabled")).toInt();
            if (!p.value(QStringLiteral("updated")).toBool() || !p.value(QStringLiteral("installed")).toBool()
                || (enabled != 0 && enabled != 1) || labels.count(p.value(QStringLiteral("label")).toString()) != 1)
                continue;
            for (const QJsonValue &r : p.value(QStringLiteral("runtimePermissions")).toArray()) {
                const QJsonArray flags = r.toObject().value(QStringLiteral("flags")).toArray();
                if (!flags.contains(QStringLiteral("SYSTEM_FIXED")) && !flags.contains(QStringLiteral("POLICY_FIXED")))
                    return p;
            }
        }
        return {};
    }
};

// An updated system app opened in the inspector reads "Предоставлено N из M" for user 0 alone (the
// profile's list and the hidden copy's add nothing), and the permission manager opened from there
// reads the same two figures.
TEST_F(WorkProfileRoad, TheInspectorAndThePermissionManagerCountAlike)
{
    const QJsonObject package = updatedSystemApp();
    ASSERT_FALSE(package.isEmpty()) << "the phone has no updated system app with a changeable permission";
    const QString name = package.value(QStringLiteral("name")).toString();
    const QJsonArray runtime = package.value(QStringLiteral("runtimePermissions")).toArray();
    const qsizetype total = runtime.size();
    const qsizetype granted = std::count_if(runtime.begin(), runtime.end(), [](const QJsonValue &r) {
        return r.toObject().value(QStringLiteral("granted")).toBool();
    });

    goTo(AppRoute::applications);
    QString row;
    ASSERT_TRUE(eventually([&] { return listed(package, &row); })) << "the list shows " << name.toStdString();
    clickRow(packageList(), row);
    ASSERT_TRUE(eventually([&] { return !inspectorCounts().isEmpty(); })) << "the inspector reads the package's permissions";
    EXPECT_EQ(inspectorCounts(), QStringList{QStringLiteral("Предоставлено %1 из %2").arg(granted).arg(total)});

    QWidget *sheet = openManagerFromInspector();
    ASSERT_TRUE(sheet) << "the permission manager opens";
    const QString status = QStringLiteral("Runtime-разрешений: %1, предоставлено: %2").arg(total).arg(granted);
    EXPECT_TRUE(eventually([&] { return shownTexts({}, sheet).contains(status); }))
        << "the manager says: " << shownTexts(QStringLiteral("Runtime-"), sheet).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(eventually([&] {
        auto *list = lookup<QAbstractItemView>(QStringLiteral("permissionList"), sheet);
        return list && rowTexts(list).size() == total;
    })) << "the manager lists user 0's permissions once each";
}

} // namespace
