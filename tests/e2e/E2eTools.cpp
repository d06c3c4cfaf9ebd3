/*
 * Finds the suite's external programs from paths the build compiles in, and makes APK and APKS
 * fixtures by running short Python programs that write zip files. Both writers hand a script and
 * its arguments to runPython, which reports the child's standard error through `error` when it
 * fails. unavailableReason checks the phone script, then Python, then adb, and names only the
 * first one it finds missing.
 */
#include "E2eTools.h"

#include <QFileInfo>
#include <QProcess>

namespace E2eTools {

// Each of these returns a path macro fixed at build time, so nothing is searched for at run time.
QString python() { return QStringLiteral(KESTREL_E2E_PYTHON); }
QString adb() { return QStringLiteral(KESTREL_E2E_ADB); }
QString phoneScript() { return QStringLiteral(KESTREL_FAKEDEVICE_DIR "/fakedevice.py"); }
QString applicationBinary() { return QStringLiteral(KESTREL_APP_BINARY); }
QString resourcesFolder() { return QStringLiteral(KESTREL_RESOURCES_DIR); }

namespace {

// Runs a small Python program with `arguments`; false with what it printed when it failed.
bool runPython(const QString &program, const QStringList &arguments, QString *error)
{
    QProcess python;
    // With -c, Python runs `program` as its script and the extra arguments become sys.argv[1:],
    // which is why the scripts read their inputs from sys.argv[1] on.
    python.start(E2eTools::python(), QStringList{QStringLiteral("-c"), program} + arguments);
    // A timeout after 30 seconds, a crash or a non-zero exit code all count as failure, and only
    // standard error is passed back; `error` must not be null.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

bool writeApk(const QString &path, const QString &packageName, int versionCode, QString *error, const QString &split)
{
    // arg() fills the lowest-numbered placeholder on each call, so %1 is the package, both %2 are
    // the version code and %3 is the optional split attribute. For example, "a.b", 4 and
    // "config.ru" give package="a.b" split="config.ru" android:versionCode="4"
    // android:versionName="1.4", and an empty split leaves nothing after the package.
    const QString manifest =
        QStringLiteral("<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" package=\"%1\"%3 "
                       "android:versionCode=\"%2\" android:versionName=\"1.%2\">\n"
                       "  <application android:label=\"Проба\"/>\n</manifest>\n")
            .arg(packageName)
            .arg(versionCode)
            .arg(split.isEmpty() ? QString() : QStringLiteral(" split=\"%1\"").arg(split));
    // A split carries resources of its own instead of code.
    return runPython(QStringLiteral("import sys, zipfile\n"
                                    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                    "    z.writestr('AndroidManifest.xml', sys.argv[2])\n"
                                    "    if sys.argv[3]:\n"
                                    "        z.writestr('resources.arsc', 'split ' + sys.argv[3])\n"
                                    "    else:\n"
                                    "        z.writestr('classes.dex', b'dex\\n035\\0')\n"),
                     {path, manifest, split}, error);
}

bool writeArchive(const QString &path, const QList<std::pair<QString, QString>> &entries, QString *error)
{
    // The arguments are the path, then name and file alternately; the script pairs argv[2::2] with
    // argv[3::2], so {("a.apk", "/t/x")} becomes [path, "a.apk", "/t/x"] and the entries keep
    // their order.
    QStringList arguments{path};
    for (const auto &[name, file] : entries)
        arguments << name << file;
    return runPython(QStringLiteral("import sys, zipfile\n"
                                    "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                    "    for name, file in zip(sys.argv[2::2], sys.argv[3::2]):\n"
                                    "        z.write(file, name)\n"),
                     arguments, error);
}

std::optional<QString> unavailableReason()
{
    // The phone script is checked first, so a missing script is reported even when Python or adb
    // is also absent.
    if (!QFileInfo(phoneScript()).isFile())
        return QStringLiteral("the simulated phone is missing: %1 (configure with -DKESTREL_FAKEDEVICE_DIR=...)")
            .arg(phoneScript());
    if (!QFileInfo(python()).isExecutable())
        return QStringLiteral("python3 is missing: %1").arg(python());
    if (!QFileInfo(adb()).isExecutable())
        return QStringLiteral("adb is missing: %1").arg(adb());
    return std::nullopt;
}

} // namespace E2eTools
