#include "E2eTest.h"

#include "E2eTools.h"

#include "bridge/AppPermission.h"
#include "bridge/PackageAction.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

class DeviceShellText : public E2eTest {
protected:
    QStringList phoneOptions() const override { return {QStringLiteral("--packages"), QStringLiteral("12")}; }
};

// Every text that marks the case; the phone's shell may read it only inside single quotes.
const QString kMarker = QStringLiteral("PWN");

// A shell line cut into words the way the phone's sh reads them, each word inert when every
// character of it was single-quoted or escaped with a backslash (so nothing in it can expand or
// end the command). Operators and blanks end a word; double quotes count as bare text.
struct ShellWord {
    QString text;
    bool inert = true;
};

QList<ShellWord> shellWords(const QString &line)
{
    QList<ShellWord> words;
    ShellWord current;
    bool inWord = false;
    const auto end = [&] {
        if (inWord)
            words << current;
        current = ShellWord{};
        inWord = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\'') {
            qsizetype close = line.indexOf(u'\'', i + 1);
            if (close < 0)
                close = line.size();
            current.text += line.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == u'\\' && i + 1 < line.size()) {
            current.text += line.at(++i);
            inWord = true;
        } else if (c == u' ' || c == u'\t' || c == u'\n' || QStringLiteral(";&|<>()").contains(c)) {
            end();
        } else {
            current.text += c;
            current.inert = false;
            inWord = true;
        }
    }
    end();
    return words;
}

// The command lines of the shell and exec services the phone opened from `from` on.
QStringList shellLinesSince(const SimulatedPhone &phone, qsizetype from)
{
    QStringList lines;
    const QStringList services = phone.services();
    for (const QString &service : services.mid(from)) {
        if (!service.startsWith(QStringLiteral("shell")) && !service.startsWith(QStringLiteral("exec:")))
            continue;
        lines << service.mid(service.indexOf(u':') + 1);
    }
    return lines;
}

QStringList filesNamed(const QString &root, const QString &name)
{
    QStringList found;
    for (QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        if (it.fileName() == name)
            found << path;
    }
    return found;
}

// Whatever the application did not choose itself (a user's file name, an archive entry's name, a
// device path, a package or permission name from the device, a preset or a typed field) reaches
// the phone's shell either as one single-quoted word that holds it whole, or not at all: checked
// in what the phone's shell was given (its services log), with texts that would run a command if
// read as shell syntax, and in what happened on the phone (no command of theirs ran).
TEST_F(DeviceShellText, TextsFromOutsideReachThePhonesShellOnlyQuotedOrNotAtAll)
{
    const QStringList texts{
        QStringLiteral("a;cd sdcard;touch HIT;PWN"),
        QStringLiteral("$(cd sdcard;touch HIT)PWN"),
        QStringLiteral("`cd sdcard;touch HIT`PWN"),
        QStringLiteral("q'PWN';cd sdcard;touch HIT;'"),
        QStringLiteral("n\ncd sdcard;touch HIT\nPWN"),
        QStringLiteral("a|cd sdcard&&touch HIT&PWN"),
        QStringLiteral("a b \"PWN\" c"),
        QStringLiteral("-PWN --user 10"),
        QStringLiteral("%1 PWN %s"),
        QStringLiteral("Проба PWN ё"),
    };

    const ADBService adb = *model->service;
    const QString serial = phone->serial();
    QString error;
    const QString packageName = QStringLiteral("org.kestrel.quoted");
    const QString fixtures = session->path(QStringLiteral("fixtures"));
    ASSERT_TRUE(QDir().mkpath(fixtures));
    const QString base = fixtures + QStringLiteral("/base.apk");
    const QString split = fixtures + QStringLiteral("/split.apk");
    ASSERT_TRUE(E2eTools::writeApk(base, packageName, 2, &error)) << error.toStdString();
    ASSERT_TRUE(E2eTools::writeApk(split, packageName, 2, &error, QStringLiteral("config.ru"))) << error.toStdString();
    const QString local = fixtures + QStringLiteral("/note.txt");
    {
        QFile note(local);
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("note\n");
    }

    // What must reach the phone's shell: the text inside one quoted word, or nothing of it.
    enum class Rule { quoted, absent };
    struct Row {
        const char *what;
        Rule rule;
        std::function<bool(const QString &text, const QString &folder)> run; // false: the operation failed
    };
    const auto ok = [](const CommandResult &r) { return r.succeeded(); };
    const QList<Row> rows{
        // A device path: a folder the user names, an entry of a device listing.
        {"new folder", Rule::quoted,
         [&](const QString &t, const QString &) { return ok(finish(adb.createDeviceDirectory(QStringLiteral("/sdcard/") + t, serial))); }},
        {"folder listing", Rule::quoted,
         [&](const QString &t, const QString &) {
             return ok(finish(adb.listDeviceDirectory(QStringLiteral("/sdcard/") + t, serial)).result);
         }},
        {"move", Rule::quoted,
         [&](const QString &t, const QString &) {
             return ok(finish(adb.moveDeviceItem(QStringLiteral("/sdcard/") + t, QStringLiteral("/sdcard/") + t + QStringLiteral("-moved"), serial)));
         }},
        {"delete", Rule::quoted,
         [&](const QString &t, const QString &) {
             return ok(finish(adb.removeDeviceItem(QStringLiteral("/sdcard/") + t + QStringLiteral("-moved"), serial)));
         }},
        {"upload", Rule::quoted,
         [&](const QString &t, const QString &) {
             return ok(finish(adb.pushLocalItem(local, QStringLiteral("/sdcard/Download/") + t, serial)));
         }},
        {"download (sync, no shell)", Rule::absent,
         [&](const QString &t, const QString &folder) {
             return ok(finish(adb.pullDeviceItem(QStringLiteral("/sdcard/Download/") + t, folder, serial)));
         }},
        // A file the user chose, an archive's entry: adb gets names of ours.
        {"install of one file", Rule::absent,
         [&](const QString &t, const QString &folder) {
             const QString apk = folder + QLatin1Char('/') + t + QStringLiteral(".apk");
             return QFile::copy(base, apk) && ok(finish(adb.install({apk}, serial)));
         }},
        {"install of a split set", Rule::absent,
         [&](const QString &t, const QString &folder) {
             const QString apk = folder + QLatin1Char('/') + t + QStringLiteral(".split.apk");
             return QFile::copy(split, apk) && ok(finish(adb.install({base, apk}, serial)));
         }},
        {"install of an archive's entries", Rule::absent,
         [&](const QString &t, const QString &folder) {
             const QString archive = folder + QStringLiteral("/set.apks");
             QString why;
             return E2eTools::writeArchive(archive, {{QStringLiteral("base.apk"), base}, {t + QStringLiteral(".apk"), split}}, &why)
                    && ok(finish(adb.install({archive}, serial)));
         }},
        // A package or permission name from the device's lists, a preset or a plan: checked first.
        {"package paths", Rule::absent, [&](const QString &t, const QString &) { return ok(finish(adb.packageAPKPaths(t, serial)).result); }},
        {"package details", Rule::absent, [&](const QString &t, const QString &) { return ok(finish(adb.packageDetails(t, serial)).result); }},
        {"permissions", Rule::absent,
         [&](const QString &t, const QString &) { return ok(finish(adb.loadRuntimePermissions(t, serial, 0)).result); }},
        {"grant, package", Rule::absent,
         [&](const QString &t, const QString &) {
             return ok(finish(adb.changeRuntimePermission(t, QStringLiteral("android.permission.CAMERA"),
                                                          PermissionOperation::grant, serial, 0)));
         }},
        {"revoke, permission", Rule::absent,
         [&](const QString &t, const QString &) {
             return ok(finish(adb.changeRuntimePermission(packageName, t, PermissionOperation::revoke, serial, 0)));
         }},
        {"launch", Rule::absent, [&](const QString &t, const QString &) { return ok(finish(adb.launchPackage(t, serial))); }},
        {"force stop", Rule::absent, [&](const QString &t, const QString &) { return ok(finish(adb.forceStopPackage(t, serial))); }},
        {"package action of a preset or plan", Rule::absent,
         [&](const QString &t, const QString &) {
             // One check for every action: each text takes the next one.
             const QList<PackageAction> actions = allCases<PackageAction>();
             finish(model->execute(actions.at(texts.indexOf(t) % actions.size()), QStringList{t}));
             return false;
         }},
        // Typed fields of the Tools screen.
        {"screen size", Rule::absent, [&](const QString &t, const QString &) { return ok(finish(adb.setScreenSize(t, serial))); }},
        {"key", Rule::absent, [&](const QString &t, const QString &) { return ok(finish(adb.sendKeyEvent(t, serial))); }},
    };

    int n = 0;
    for (const QString &text : texts) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.what) + " with «" + text.toStdString() + "»");
            const QString folder = session->path(QStringLiteral("case-%1").arg(++n));
            ASSERT_TRUE(QDir().mkpath(folder));
            const qsizetype before = phone->services().size();
            const bool succeeded = row.run(text, folder);
            const QStringList lines = shellLinesSince(*phone, before);
            bool reached = false;
            for (const QString &line : lines) {
                if (!line.contains(kMarker))
                    continue;
                reached = true;
                EXPECT_EQ(row.rule, Rule::quoted) << "the text reached the phone's shell: " << line.toStdString();
                for (const ShellWord &word : shellWords(line)) {
                    if (!word.text.contains(kMarker))
                        continue;
                    EXPECT_TRUE(word.inert) << "not quoted: " << line.toStdString();
                    EXPECT_TRUE(word.text.contains(text)) << "cut into pieces: " << line.toStdString();
                }
            }
            if (row.rule == Rule::quoted)
                EXPECT_TRUE(reached) << "the operation never reached the phone's shell";
            // Installs go on under names of ours; the other absent texts were refused before any run.
            if (QByteArray(row.what).startsWith("install"))
                EXPECT_TRUE(succeeded) << "the install failed";
        }
    }
    // No command hidden in a text ran on the phone.
    EXPECT_EQ(filesNamed(phone->stateFolder() + QStringLiteral("/fs"), QStringLiteral("HIT")), QStringList());
}

} // namespace
