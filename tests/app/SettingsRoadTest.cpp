#include "AppTest.h"

#include "core/AppModel.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// A preference file with one slip, as a hand edit leaves it: a comma after the last entry.
const QByteArray kSlipped = R"({"deck.appearance": "light", "deck.customADBPath": "/opt/platform-tools/adb",
 "deck.logcatBuffer": 20000, "deck.lastRoute": "logs",})";

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class UnreadableSettingsRoad : public AppTest {
protected:
    QString folder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Larkspur");
    }
    QString file() const { return folder() + QStringLiteral("/Larkspur.json"); }
    QStringList setAside() const
    {
        return QDir(folder()).entryList({QStringLiteral("Larkspur-unreadable-*.json")}, QDir::Files, QDir::Name);
    }

    void beforeLaunch() override
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile settings(file());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(kSlipped);
    }
};

// The application starts with a preference file it cannot read: the file is kept whole beside its
// place, the user is told once where, and the first change of a setting (the route, saved on a
// sidebar click) writes a new file without touching the kept one.
TEST_F(UnreadableSettingsRoad, AFileThatCannotBeReadIsKeptWholeAndTheUserIsToldOnce)
{
    ASSERT_EQ(setAside().size(), 1) << QDir(folder()).entryList(QDir::Files).join(QStringLiteral(", ")).toStdString();
    const QString kept = folder() + QLatin1Char('/') + setAside().first();
    EXPECT_EQ(contentOf(kept), kSlipped);

    QWidget *alert = nullptr;
    ASSERT_TRUE(eventually([&] {
        alert = dialog();
        return alert && shownTexts(QStringLiteral("Файл настроек «") + file(), alert).size() == 1;
    }, 20000)) << "no alert about the preference file";
    const QString told = shownTexts(QStringLiteral("Файл настроек «"), alert).value(0);
    EXPECT_TRUE(told.contains(QStringLiteral("«") + kept + QStringLiteral("»"))) << told.toStdString();
    ASSERT_NO_FATAL_FAILURE(answer(QStringLiteral("Закрыть")));
    ASSERT_TRUE(eventually([&] { return dialog() == nullptr; }, 10000)) << "the alert stayed";

    ASSERT_NO_FATAL_FAILURE(goTo(AppRoute::console));
    ASSERT_TRUE(eventually([&] {
        return QJsonDocument::fromJson(contentOf(file())).object().value(QStringLiteral("deck.lastRoute")) ==
               QStringLiteral("console");
    }, 10000)) << "the route is not saved: " << contentOf(file()).toStdString();
    EXPECT_EQ(contentOf(kept), kSlipped);
    EXPECT_EQ(setAside(), QStringList{QFileInfo(kept).fileName()});
    settle();
    EXPECT_EQ(dialog(), nullptr) << "told again";
}

} // namespace
