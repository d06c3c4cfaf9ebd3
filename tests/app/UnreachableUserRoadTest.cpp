#include "AppTest.h"

#include "design/DeckParagraph.h"
#include "design/MetricTile.h"
#include "design/ScreenHeader.h"

#include <QAbstractItemView>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// A phone with a user the shell may not reach (user 150, as a private space or a work profile
// closed to debugging makes): every package listing that spans all users is refused whole.
class UnreachableUserRoad : public AppTest {
protected:
    QStringList phoneOptions() const override
    {
        return {QStringLiteral("--packages"), QStringLiteral("60"), QStringLiteral("--locked-users"), QStringLiteral("150")};
    }

    // "Показано N из M" of Applications as shown, or empty.
    QString applicationsCount() const
    {
        QWidget *screen = lookup(QStringLiteral("applications"));
        const QStringList texts = screen ? shownTexts(QStringLiteral("Показано "), screen) : QStringList();
        return texts.size() == 1 ? texts.first() : QString();
    }
    // What the Overview's "Приложения" tile reads aloud, or empty.
    QString applicationsTile() const
    {
        for (QWidget *top : windows())
            for (const MetricTile *tile : top->findChildren<MetricTile *>())
                if (tile->isVisible() && tile->accessibleName().startsWith(QStringLiteral("Приложения: ")))
                    return tile->accessibleName();
        return {};
    }
    QString debloatSubtitle() const
    {
        QWidget *screen = lookup(QStringLiteral("debloatScreen"));
        auto *header = screen ? firstShown<ScreenHeader>(screen) : nullptr;
        return header ? header->subtitleLabel()->text() : QString();
    }
};

// Applications lists every package of both kinds, the Overview counts them, Debloat offers its
// candidates, and no listing the application sent spans the user it may not reach.
TEST_F(UnreachableUserRoad, EveryPackageIsListedCountedAndOffered)
{
    const QJsonArray packages = phone->packages();
    int userPackages = 0, systemPackages = 0;
    for (const QJsonValue &v : packages) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("installed")).toBool())
            ++(p.value(QStringLiteral("system")).toBool() ? systemPackages : userPackages);
    }
    ASSERT_GT(userPackages, 0);
    ASSERT_GT(systemPackages, 0);

    goTo(AppRoute::applications);
    const QString all = QStringLiteral("Показано %1 из %1").arg(packages.size());
    EXPECT_TRUE(eventually([&] { return applicationsCount().startsWith(all); }))
        << applicationsCount().toStdString() << " | expected " << all.toStdString();

    goTo(AppRoute::overview);
    const QRegularExpression counted(
        QStringLiteral("^Приложения: %1 ?\\. %2 пользовательских").arg(packages.size()).arg(userPackages));
    EXPECT_TRUE(eventually([&] { return counted.match(applicationsTile()).hasMatch(); }))
        << applicationsTile().toStdString() << " | expected " << counted.pattern().toStdString();

    goTo(AppRoute::debloat);
    EXPECT_TRUE(eventually([&] {
        auto *list = lookup<QAbstractItemView>(QStringLiteral("Кандидаты на очистку"));
        return list && !rowTexts(list).isEmpty() && debloatSubtitle().section(QLatin1Char(' '), 0, 0).toInt() > 0;
    })) << debloatSubtitle().toStdString();

    settle();
    const QStringList listings = phone->shellCommands().filter(QRegularExpression(QStringLiteral("^pm list packages")));
    ASSERT_FALSE(listings.isEmpty());
    for (const QString &listing : listings)
        EXPECT_TRUE(listing.endsWith(QStringLiteral(" --user 0")) || listing.contains(QStringLiteral(" --user 0 ")))
            << listing.toStdString();
}

} // namespace
