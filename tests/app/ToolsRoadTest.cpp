/*
 * UI tests that drive the application's Tools screen against a simulated phone, checking both what
 * the phone recorded and what the screen shows. ToolsRoad gives the helpers: it finds inputs and
 * buttons by their accessible names, reads values from information rows, and reads the phone's
 * state from its device JSON and its settings.json. Each subclass changes what the application
 * talks to. FastbootRoad pairs a linked adb with a scripted fastboot. PairingRoad wraps adb in a
 * shell script that answers "pair" itself. ToolsRoadOnOldShell adds "--old-shell" and makes chosen
 * commands refused. Each test first goes to a screen, waits with eventually() for the state it
 * needs, then acts and waits again for both sides to agree.
 */
#include "AppTest.h"
#include "FakeTool.h"

#include "core/AppModel.h"
#include "design/DeckSegmented.h"
#include "design/FilterChip.h"
#include "design/InfoRow.h"
#include "shell/SidebarView.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

class ToolsRoad : public AppTest {
protected:
    // The options this fixture hands the phone, overriding AppTest's; ToolsRoadOnOldShell appends
    // its own to these.
    QStringList phoneOptions() const override { return {QStringLiteral("--packages"), QStringLiteral("20")}; }

    // The text input called `name` (a text field and its input share the name).
    QLineEdit *input(const QString &name) const
    {
        // The first match that is a QLineEdit wins, since the field's wrapper answers to the same
        // name.
        for (QWidget *w : findAll(name))
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                return edit;
        // A non-fatal failure plus nullptr, so callers stop on their own ASSERT_TRUE(edit).
        ADD_FAILURE() << "no text input \"" << name.toStdString() << "\"";
        return nullptr;
    }
    // The button called `name` in the same row as `beside`.
    QWidget *buttonBeside(QWidget *beside, const QString &name) const
    {
        // Climbs outward from the field's parent and stops at the first ancestor holding exactly
        // one button by that name. Once an ancestor holds more than one, the search has spread
        // past the row into its neighbours. For example, the width and dpi rows each have a
        // "Применить", and the screen as a whole holds two, so climbing on would be ambiguous.
        for (QWidget *row = beside ? beside->parentWidget() : nullptr; row; row = row->parentWidget()) {
            const QList<QWidget *> found = findAll(name, row);
            if (found.size() == 1)
                return found.first();
            if (found.size() > 1)
                break;
        }
        ADD_FAILURE() << "no button \"" << name.toStdString() << "\" beside the field";
        return nullptr;
    }
    // What an information row shows ("Разрешение" → "1080x2400").
    QString shownValue(const QString &label) const
    {
        // An InfoRow's accessible name reads "label: value": for "Разрешение: 1080x2400", dropping
        // the prefix "Разрешение: " leaves "1080x2400". Hidden rows are skipped, and the result is
        // empty when no row matches.
        const QString prefix = label + QStringLiteral(": ");
        for (InfoRow *row : mainWindow()->findChildren<InfoRow *>())
            if (row->isVisible() && row->accessibleName().startsWith(prefix))
                return row->accessibleName().mid(prefix.size());
        return {};
    }
    // Display commands run one at a time: the next button waits, enabled again, for the last to end.
    void clickWhenEnabled(QWidget *button)
    {
        ASSERT_TRUE(button);
        // A display command in flight keeps the buttons disabled, so clicking at once could be
        // lost.
        ASSERT_TRUE(eventually([&] { return button->isEnabled(); }));
        click(button);
    }
    void typeInto(const QString &field, const QString &text)
    {
        // input() already reported a missing field, so this assertion only ends the helper.
        QLineEdit *edit = input(field);
        ASSERT_TRUE(edit);
        click(edit);
        edit->selectAll(); // as a user selects what is there before typing over it
        type(text);
    }
    // The phone's "display" object; an override key is null while the phone uses its own value.
    QJsonObject display() const { return phone->device().value(QStringLiteral("display")).toObject(); }
    QString screenTimeout() const
    {
        // Empty when the phone has not written settings.json yet. The time-out is read as a
        // string, e.g. "30000".
        QFile file(phone->stateFolder() + QStringLiteral("/settings.json"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value(QStringLiteral("system"))
            .toObject()
            .value(QStringLiteral("screen_off_timeout"))
            .toString();
    }
    // Whether the chip called `name` is on; none while it is not shown.
    std::optional<bool> chipOn(const QString &name) const
    {
        // nullopt while the chip is hidden, so a test's "== true" fails rather than reading a
        // default.
        const auto *chip = lookup<FilterChip>(name);
        return chip ? std::optional(chip->isOn()) : std::nullopt;
    }
    // Any service line beginning "reboot:" counts as a reboot having reached the phone.
    bool rebootSent() const { return !phone->services().filter(QRegularExpression(QStringLiteral("^reboot:"))).isEmpty(); }
};

// The display tools change the phone (size, density, screen time-out) and show what it has now;
// a reboot asked for and cancelled sends nothing, one confirmed sends it, and the phone is
// shown again once it is back.
TEST_F(ToolsRoad, DisplayChangesReachThePhoneAndARebootComesBack)
{
    goTo(AppRoute::tools);
    // The phone's own size must show before any change, so later values can be told apart from it.
    ASSERT_TRUE(eventually([&] { return shownValue(QStringLiteral("Разрешение")) == QStringLiteral("1080x2400"); }))
        << shownValue(QStringLiteral("Разрешение")).toStdString();

    // Size.
    typeInto(QStringLiteral("Ширина"), QStringLiteral("720"));
    typeInto(QStringLiteral("Высота"), QStringLiteral("1600"));
    // The "Применить" in the width's row; the dpi row has its own button by the same name.
    clickWhenEnabled(buttonBeside(input(QStringLiteral("Ширина")), QStringLiteral("Применить")));
    // The phone's state is asserted first, then the screen is expected to catch up to it.
    ASSERT_TRUE(eventually([&] { return display().value(QStringLiteral("override_size")).toString() == QStringLiteral("720x1600"); }));
    EXPECT_TRUE(eventually([&] { return shownValue(QStringLiteral("Разрешение")) == QStringLiteral("720x1600"); }))
        << shownValue(QStringLiteral("Разрешение")).toStdString();

    // Density.
    typeInto(QStringLiteral("dpi"), QStringLiteral("320"));
    clickWhenEnabled(buttonBeside(input(QStringLiteral("dpi")), QStringLiteral("Применить")));
    ASSERT_TRUE(eventually([&] { return display().value(QStringLiteral("override_density")).toInt() == 320; }));
    EXPECT_TRUE(eventually([&] { return shownValue(QStringLiteral("Плотность")) == QStringLiteral("320 dpi"); }))
        << shownValue(QStringLiteral("Плотность")).toStdString();

    // Both back to the phone's own.
    clickWhenEnabled(buttonBeside(input(QStringLiteral("Ширина")), QStringLiteral("Сброс")));
    // A reset removes the override, so the key reads null rather than the old size.
    ASSERT_TRUE(eventually([&] { return display().value(QStringLiteral("override_size")).isNull(); }));
    clickWhenEnabled(buttonBeside(input(QStringLiteral("dpi")), QStringLiteral("Сброс")));
    ASSERT_TRUE(eventually([&] { return display().value(QStringLiteral("override_density")).isNull(); }));
    // With both overrides gone, the rows show the phone's own 1080x2400 and 420 dpi again.
    EXPECT_TRUE(eventually([&] {
        return shownValue(QStringLiteral("Разрешение")) == QStringLiteral("1080x2400")
            && shownValue(QStringLiteral("Плотность")) == QStringLiteral("420 dpi");
    }));

    // Screen time-out.
    ASSERT_EQ(screenTimeout(), QStringLiteral("30000"));
    // The lit "30 с" chip matches the 30000 ms time-out checked just above.
    ASSERT_TRUE(eventually([&] { return chipOn(QStringLiteral("30 с")) == true; }));
    clickWhenEnabled(find(QStringLiteral("1 мин")));
    // "1 мин" must reach the phone as 60000 ms.
    ASSERT_TRUE(eventually([&] { return screenTimeout() == QStringLiteral("60000"); }));
    EXPECT_TRUE(eventually([&] {
        return chipOn(QStringLiteral("1 мин")) == true && chipOn(QStringLiteral("30 с")) == false;
    }));

    // A reboot asked for and cancelled: nothing reaches the phone.
    const int bootCount = phone->device().value(QStringLiteral("boot_count")).toInt();
    // Opens a confirmation dialog; "Отмена" must close it without sending anything.
    clickNamed(QStringLiteral("Перезагрузить систему"));
    answer(QStringLiteral("Отмена"));
    ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000));
    // Gives a wrongly sent reboot time to show before checking that none went.
    settle();
    EXPECT_FALSE(rebootSent());

    // Confirmed: the phone reboots, goes away and comes back, and the application shows it again.
    clickNamed(QStringLiteral("Перезагрузить систему"));
    answer(QStringLiteral("Перезагрузить"));
    ASSERT_TRUE(eventually([&] { return rebootSent(); }, 10000));
    // While rebooting, the device is either gone from the model or not ready.
    ASSERT_TRUE(eventually([&] {
        const auto device = model->selectedDevice();
        return !device || !device->isReady();
    })) << "the application sees the phone go";
    // boot_count rising by exactly one proves a real reboot; the long wait covers the phone's
    // return.
    ASSERT_TRUE(eventually([&] {
        return phone->device().value(QStringLiteral("boot_count")).toInt() == bootCount + 1
            && shownValue(QStringLiteral("Разрешение")) == QStringLiteral("1080x2400");
    }, 90000)) << "the phone is back and its tools show again";
    EXPECT_TRUE(eventually([&] {
        const QList<QWidget *> power = findAll(QStringLiteral("Перезагрузить систему"));
        return power.size() == 1 && power.first()->isEnabled();
    })) << "the reboot can be asked for again";
    // Exactly one reboot line, so the cancelled request sent none.
    EXPECT_EQ(phone->services().filter(QRegularExpression(QStringLiteral("^reboot:"))).size(), 1);
}

// A bootloader names its interface as it likes ("Android Fastboot" on U-Boot): the device is
// listed whatever the name, and its variables are read from it.
class FastbootRoad : public ToolsRoad {
protected:
    FastbootRoad()
    {
        // Debian's adb beside a fastboot that prints what such a bootloader prints.
        QFile::remove(tool.adbPath());
        // Only fastboot is scripted; adb calls go to the real adb through this link.
        QFile::link(AppTest::adbTool(), tool.adbPath());
        // One device whose interface name is "Android Fastboot"; the last argument names the faked
        // tool.
        tool.on({QStringLiteral("devices")}, {.out = QStringLiteral("HCY58uk5hm8Tp85DwGAj\tAndroid Fastboot\n")},
                QStringLiteral("fastboot"));
        // The variables come on the error stream, as fastboot prints getvar output there, so the
        // application must read stderr.
        tool.on({QStringLiteral("-s"), QStringLiteral("HCY58uk5hm8Tp85DwGAj"), QStringLiteral("getvar"),
                 QStringLiteral("all")},
                {.err = QStringLiteral("(bootloader) version-bootloader: U-Boot 2017.09\n"
                                       "(bootloader) product: p212\nall: \nFinished. Total time: 0.010s\n")},
                QStringLiteral("fastboot"));
    }
    // Points the application at the fake tool's folder, where the link and fastboot live.
    QString adbTool() const override { return tool.adbPath(); }

    FakeTool tool;
};

TEST_F(FastbootRoad, ABootloaderNamedAndroidFastbootIsListedAndRead)
{
    goTo(AppRoute::tools);
    // One listed device proves the odd interface name did not hide it.
    ASSERT_TRUE(eventually([&] { return !shownTexts(QStringLiteral("Найдено устройств: 1")).isEmpty(); }))
        << shownTexts().join(QLatin1Char('|')).toStdString();
    QWidget *read = find(QStringLiteral("Прочитать переменные"));
    clickWhenEnabled(read);
    // The well of variables shows once they are read.
    const auto variables = [&] { return lookup<QAbstractItemView>(QStringLiteral("Переменные загрузчика")); };
    EXPECT_TRUE(eventually([&] {
        const QStringList rows = variables() ? rowTexts(variables()) : QStringList();
        return rows.contains(QStringLiteral("version-bootloader")) && rows.contains(QStringLiteral("product"));
    })) << (variables() ? rowTexts(variables()).join(QLatin1Char('|')).toStdString() : "no variables shown");
    // The variables must be asked of that serial with exactly these arguments.
    EXPECT_TRUE(tool.calls(QStringLiteral("fastboot")).contains(QStringList{
        QStringLiteral("-s"), QStringLiteral("HCY58uk5hm8Tp85DwGAj"), QStringLiteral("getvar"), QStringLiteral("all")}));
}

// adb 30 and later answer "pair" with text and exit status 0 whether or not they paired. The
// application's adb is Debian's, but for "pair", which a script answers as such an adb does.
class PairingRoad : public ToolsRoad {
protected:
    PairingRoad()
    {
        // Writes the wrapper where adbTool() points. Other commands are handed to the real adb
        // unchanged.
        QFile script(adbTool());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "here=$(dirname \"$0\")\n"
                                    "if [ \"$1\" = pair ]; then printf '%s\\n' \"$*\" >>\"$here/pairs\"; "
                                    "cat \"$here/answer\"; exit 0; fi\n"
                                    "exec '%1' \"$@\"\n")
                         .arg(AppTest::adbTool())
                         .toUtf8());
        script.close();
        // Owner-only execute is enough for the application to run the script.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString adbTool() const override { return folder.filePath(QStringLiteral("adb")); }

    void answerPairWith(const QString &line)
    {
        QFile answer(folder.filePath(QStringLiteral("answer")));
        ASSERT_TRUE(answer.open(QIODevice::WriteOnly));
        // Each attempt rewrites the answer file, and the script prints it on the next "pair".
        answer.write(line.toUtf8() + '\n');
    }
    int pairsAsked() const
    {
        QFile pairs(folder.filePath(QStringLiteral("pairs")));
        // One line per "pair" call, since the script appends its arguments each time; 0 before any
        // call.
        return pairs.open(QIODevice::ReadOnly) ? int(pairs.readAll().count('\n')) : 0;
    }
    // The picker's shown text input whose placeholder is `placeholder`.
    static QLineEdit *pickerField(QWidget *picker, const QString &placeholder)
    {
        // Visible fields only, as the picker keeps other modes' inputs hidden.
        for (QLineEdit *edit : picker->findChildren<QLineEdit *>())
            if (edit->isVisible() && edit->placeholderText() == placeholder)
                return edit;
        return nullptr;
    }

    QTemporaryDir folder;
};

// A wrong code and a closed pairing dialog are failures that keep the code; only adb's "Successfully
// paired to" is a pairing, which empties the code.
TEST_F(PairingRoad, APairingIsDoneOnlyWhenAdbSaysItPaired)
{
    auto *sidebar = mainWindow()->findChild<SidebarView *>();
    ASSERT_TRUE(sidebar);
    // The device card opens the picker as a popup, found through activePopupWidget().
    click(sidebar->deviceCard());
    QWidget *picker = nullptr;
    ASSERT_TRUE(eventually([&] { return (picker = QApplication::activePopupWidget()) != nullptr; }, 10000));
    settle();
    auto *modes = firstShown<DeckSegmented>(picker);
    ASSERT_TRUE(modes);
    const QList<DeckSegmented::Item> items = modes->items();
    // Clicks the centre of the segment titled "Сопряжение", wherever the segments lie.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].title == QStringLiteral("Сопряжение"))
            click(modes, modes->segmentRects().at(i).center().toPoint());
    QLineEdit *address = nullptr, *code = nullptr;
    ASSERT_TRUE(eventually([&] {
        // The placeholders tell the address field from the code field.
        address = pickerField(picker, QStringLiteral("192.168.1.25:37000"));
        code = pickerField(picker, QStringLiteral("Код из шести цифр"));
        return address && code;
    }, 10000));
    click(address);
    type(QStringLiteral("127.0.0.1:37123"));
    click(code);
    type(QStringLiteral("482913"));

    struct Attempt {
        const char *name;
        QString answer;
        bool paired;
    };
    // Both failures come before the success, so the code must survive each of them; a success
    // first would empty it and leave nothing to check.
    const Attempt attempts[] = {
        {"the pairing dialog closed", QStringLiteral("Failed: Unable to start pairing client."), false},
        {"a wrong code", QStringLiteral("Failed: Wrong password or connection was dropped."), false},
        {"paired", QStringLiteral("Successfully paired to 127.0.0.1:37123 [guid=adb-R5CT1-x9Lk2B]"), true},
    };
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        ASSERT_NO_FATAL_FAILURE(answerPairWith(attempt.answer));
        // Read before the click, so asked + 1 proves this click made exactly one call.
        const int asked = pairsAsked();
        QWidget *pair = lookup(QStringLiteral("Выполнить сопряжение"), picker);
        ASSERT_TRUE(pair);
        ASSERT_TRUE(eventually([&] { return pair->isEnabled(); }, 10000));
        click(pair);
        // The newest history row begins with the outcome and adb's own words, e.g. "Сопряжение не
        // удалось, Failed: Wrong password or connection was dropped., ".
        const QString row = (attempt.paired ? QStringLiteral("Сопряжение выполнено, ") : QStringLiteral("Сопряжение не удалось, "))
                          + attempt.answer + QStringLiteral(", ");
        EXPECT_TRUE(eventually([&] { return pairsAsked() == asked + 1 && historyRows().value(0).startsWith(row); }))
            << historyRows().value(0).toStdString() << " | expected " << row.toStdString();
        // A failure keeps "482913" for the next try; only the pairing empties the field.
        EXPECT_EQ(code->text(), attempt.paired ? QString() : QStringLiteral("482913"));
    }
    // The address is kept through every attempt, paired or not.
    EXPECT_EQ(address->text(), QStringLiteral("127.0.0.1:37123"));
}

// A phone on Android 6, whose adbd predates the shell protocol: adb itself ends with 0 whatever a
// command did there. Each tool the phone refuses reads as refused, the journal holds the phone's
// own words and the phone is as it was; the same tool with a value the phone allows is done.
class ToolsRoadOnOldShell : public ToolsRoad {
protected:
    // The base options plus "--old-shell", so these tests use the same phone with the older shell.
    QStringList phoneOptions() const override { return ToolsRoad::phoneOptions() << QStringLiteral("--old-shell"); }
    QString keysSent() const
    {
        // Keys the phone received; empty while it has logged none.
        QFile log(phone->stateFolder() + QStringLiteral("/log/input.log"));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // contains() asks for a shown text equal to `text`, not one merely found by it.
    bool saysInHeader(const QString &text) const { return shownTexts(text).contains(text); }
};

TEST_F(ToolsRoadOnOldShell, WhatThePhoneRefusesIsReportedAsRefused)
{
    // One tool per row, tried first with the refused value, then with an allowed one.
    struct Row {
        const char *what;
        QString tool, refused; // the phone's tool and the arguments it refuses (a shell pattern)
        QString words;         // what it says then
        std::function<void(bool refused)> act;
        QString saidRefused, saidDone;
        std::function<bool(bool refused)> phoneHas;
    };
    const QString denial = QStringLiteral("java.lang.SecurityException: Must hold permission "
                                          "android.permission.WRITE_SECURE_SETTINGS");
    // The density row reuses the size row's denial text; the time-out and key rows each carry
    // their own.
    const Row rows[] = {
        {"the screen size", QStringLiteral("wm"), QStringLiteral("'size 720x1600'"), denial,
         [&](bool refused) {
             // The refused value matches the pattern 'size 720x1600'; the allowed 800x1280 does
             // not.
             typeInto(QStringLiteral("Ширина"), refused ? QStringLiteral("720") : QStringLiteral("800"));
             typeInto(QStringLiteral("Высота"), refused ? QStringLiteral("1600") : QStringLiteral("1280"));
             clickWhenEnabled(buttonBeside(input(QStringLiteral("Ширина")), QStringLiteral("Применить")));
         },
         QStringLiteral("Не удалось изменить разрешение"), QStringLiteral("Разрешение изменено"),
         [&](bool refused) {
             const QJsonValue size = display().value(QStringLiteral("override_size"));
             return refused ? size.isNull() : size.toString() == QStringLiteral("800x1280");
         }},
        {"the density", QStringLiteral("wm"), QStringLiteral("'density 320'"), denial,
         [&](bool refused) {
             typeInto(QStringLiteral("dpi"), refused ? QStringLiteral("320") : QStringLiteral("360"));
             clickWhenEnabled(buttonBeside(input(QStringLiteral("dpi")), QStringLiteral("Применить")));
         },
         QStringLiteral("Не удалось изменить плотность"), QStringLiteral("Плотность изменена"),
         [&](bool refused) {
             const QJsonValue dpi = display().value(QStringLiteral("override_density"));
             return refused ? dpi.isNull() : dpi.toInt() == 360;
         }},
        {"the screen time-out", QStringLiteral("settings"), QStringLiteral("'put system screen_off_timeout 60000'"),
         QStringLiteral("java.lang.SecurityException: Permission denial: writing to settings requires:"
                        "android.permission.WRITE_SETTINGS"),
         [&](bool refused) { clickWhenEnabled(find(refused ? QStringLiteral("1 мин") : QStringLiteral("5 мин"))); },
         QStringLiteral("Не удалось изменить тайм-аут"), QStringLiteral("Тайм-аут экрана обновлён"),
         [&](bool refused) { return screenTimeout() == (refused ? QStringLiteral("30000") : QStringLiteral("300000")); }},
        {"a key", QStringLiteral("input"), QStringLiteral("'keyevent KEYCODE_BACK'"),
         QStringLiteral("java.lang.SecurityException: Injecting to another application requires INJECT_EVENTS permission"),
         [&](bool refused) { clickWhenEnabled(find(refused ? QStringLiteral("Назад") : QStringLiteral("Домой"))); },
         QStringLiteral("Назад: ошибка"), QStringLiteral("Домой: отправлено"),
         [&](bool refused) {
             // BACK must never arrive; HOME is present only once allowed, so it matches `refused`
             // inverted.
             return !keysSent().contains(QStringLiteral("KEYCODE_BACK")) &&
                    keysSent().contains(QStringLiteral("KEYCODE_HOME")) != refused;
         }},
    };
    goTo(AppRoute::tools);
    ASSERT_TRUE(eventually([&] { return shownValue(QStringLiteral("Разрешение")) == QStringLiteral("1080x2400"); }))
        << shownValue(QStringLiteral("Разрешение")).toStdString();
    ASSERT_TRUE(eventually([&] { return chipOn(QStringLiteral("30 с")) == true; }));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The phone answers the matching command with the row's words and status 255. Per the
        // fixture's comment, adb itself still ends with 0.
        ASSERT_NO_FATAL_FAILURE(answerInstead(row.tool, row.refused, row.words, 255));
        // Refused first, so phoneHas(true) checks that the refusal left the phone as it was.
        for (const bool refused : {true, false}) {
            SCOPED_TRACE(refused ? "refused" : "allowed");
            ASSERT_NO_FATAL_FAILURE(row.act(refused));
            const QString said = refused ? row.saidRefused : row.saidDone;
            EXPECT_TRUE(eventually([&] { return saysInHeader(said); })) << "the screen does not say " << said.toStdString();
            EXPECT_TRUE(row.phoneHas(refused)) << "the phone: " << keysSent().toStdString();
        }
    }
    // The journal keeps what the phone said of each refusal.
    ASSERT_NO_FATAL_FAILURE(openJournal());
    // Each refusal must leave a journal line ending with the phone's own words.
    for (const Row &row : rows)
        EXPECT_TRUE(eventually([&] {
            const QStringList journal = journalRows();
            return std::any_of(journal.cbegin(), journal.cend(), [&](const QString &line) { return line.endsWith(row.words); });
        })) << row.what << ": " << journalRows().join(QStringLiteral(" | ")).toStdString();
}

} // namespace
