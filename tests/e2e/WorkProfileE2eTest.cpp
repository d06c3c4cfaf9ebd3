#include "E2eTest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A phone with a work profile: every package dump holds a block for user 0 and one for user 10
// (which decided every changeable permission the other way), and an updated system app's dump
// repeats both under its hidden system copy.
class WorkProfile : public E2eTest {
protected:
    QStringList phoneOptions() const override
    {
        return {QStringLiteral("--packages"), QStringLiteral("60"), QStringLiteral("--users"), QStringLiteral("0,10")};
    }

    // The inspector's details of `name`, once read.
    std::optional<PackageDetails> inspect(const QString &name)
    {
        model->showInspector(name);
        if (!eventually([&] {
                return model->packageDetails() && model->packageDetails()->packageName == name && !model->isDetailsLoading();
            }))
            return std::nullopt;
        return model->packageDetails();
    }
};

// Every updated system app: the inspector's "Предоставлено N из M" is what the permission manager
// lists for user 0, and what the phone holds for user 0.
TEST_F(WorkProfile, TheInspectorCountsWhatThePermissionManagerListsForUserZero)
{
    QList<QJsonObject> updated;
    for (const QJsonValue &v : phone->packages()) {
        const QJsonObject p = v.toObject();
        if (p.value(QStringLiteral("updated")).toBool() && p.value(QStringLiteral("installed")).toBool()
            && !p.value(QStringLiteral("runtimePermissions")).toArray().isEmpty())
            updated << p;
    }
    ASSERT_FALSE(updated.isEmpty()) << "the phone has no updated system app with runtime permissions";
    for (const QJsonObject &p : updated) {
        const QString name = p.value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        const QJsonArray onPhone = p.value(QStringLiteral("runtimePermissions")).toArray();
        const qint64 grantedOnPhone = std::count_if(onPhone.begin(), onPhone.end(), [](const QJsonValue &r) {
            return r.toObject().value(QStringLiteral("granted")).toBool();
        });

        const std::optional<PackageDetails> details = inspect(name);
        ASSERT_TRUE(details) << "the inspector reads the package";
        EXPECT_EQ(details->runtimePermissionsTotal, onPhone.size());
        EXPECT_EQ(details->runtimePermissionsGranted, grantedOnPhone);

        model->selectedPackageIDs.set({name});
        model->openPermissionManager();
        ASSERT_TRUE(eventually([&] {
            return model->permissionPackage() && model->permissionPackage()->name == name && !model->isPermissionBusy()
                && model->permissionStatusText().startsWith(QStringLiteral("Runtime-разрешений: "));
        })) << model->permissionStatusText().toStdString();
        EXPECT_EQ(model->permissionStatusText(), QStringLiteral("Runtime-разрешений: %1, предоставлено: %2")
                                                     .arg(details->runtimePermissionsTotal)
                                                     .arg(details->runtimePermissionsGranted));
        model->closePermissionManager();
    }
}

// A package whose dump lists content providers after its service table: none of them shows
// among its services.
TEST_F(WorkProfile, ContentProvidersAreNoServices)
{
    QString name, dump;
    for (const QJsonValue &v : phone->packages()) {
        const QString candidate = v.toObject().value(QStringLiteral("name")).toString();
        if (!v.toObject().value(QStringLiteral("installed")).toBool())
            continue;
        const QString text = onPhone({QStringLiteral("dumpsys"), QStringLiteral("package"), candidate});
        if (text.contains(QStringLiteral("\nService Resolver Table:"))
            && text.contains(QStringLiteral("\nRegistered ContentProviders:"))) {
            name = candidate;
            dump = text;
            break;
        }
    }
    ASSERT_FALSE(name.isEmpty()) << "the phone has no package with services and providers";
    QStringList providers;
    const QRegularExpression provider(QStringLiteral("Provider\\{\\w+ ") + QRegularExpression::escape(name)
                                      + QStringLiteral("/([^}]+)\\}"));
    for (auto it = provider.globalMatch(dump); it.hasNext();)
        providers << it.next().captured(1);
    providers.removeDuplicates(); // each is listed by its class and by its authority
    ASSERT_FALSE(providers.isEmpty());

    const std::optional<PackageDetails> details = inspect(name);
    ASSERT_TRUE(details) << "the inspector reads " << name.toStdString();
    EXPECT_FALSE(details->services.isEmpty());
    for (const QString &p : providers)
        EXPECT_FALSE(details->services.contains(p) || details->receivers.contains(p) || details->activities.contains(p))
            << p.toStdString() << " among " << details->services.join(QStringLiteral(", ")).toStdString();
}

} // namespace
