/*
 * Keeps the Applications rows in step with the model. Changes to the displayed-list inputs and to
 * the risk setting only start a zero-interval single-shot timer, so a burst of them ends in one
 * refreshNow on the next event-loop pass. refreshNow asks the model for the displayed packages and
 * replaces rows, with the name-to-row index beside them, only when sameRows finds a difference.
 * The list model adapter reads those rows for the view.
 */
#include "ApplicationsState.h"

#include "bridge/Bytes.h"
#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "design/ShownText.h"

#include "screenkit/ViewUpdates.h"

namespace {

bool sameIcon(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    // Two absent icons are equal, one absent and one present are not; present ones match first by
    // data pointer, so implicitly shared arrays skip the byte comparison.
    if (a.has_value() != b.has_value())
        return false;
    // Shared bytes are the same bytes; others are compared only when the sizes agree.
    return !a || a->constData() == b->constData() || *a == *b;
}

} // namespace

ApplicationsState::ApplicationsState(AppModel *model, AppSettings *settings, QObject *parent)
    : Observable(parent), m_model(model), m_settings(settings)
{
    m_listModel = new ListModelAdapter<PackageRow>(
        rows,
        [](const PackageRow &row, int, int role) -> QVariant {
            // The adapter ignores the column: display shows the label, the accessible role reads
            // the full label, PackageNameRole gives the package name.
            switch (role) {
            case Qt::DisplayRole: return row.package.displayName;
            case Qt::AccessibleTextRole: return accessibilityLabel(row.package);
            case PackageNameRole: return row.package.name;
            default: return {};
            }
        },
        this);
    m_pending.setSingleShot(true);
    // Starting an already active single-shot timer restarts it, so several changes in one pass
    // still give a single refresh.
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &ApplicationsState::refreshNow);
    ViewUpdates::forEachProperty([this](const auto &property) { m_model->observe(property, this, [this] {
                                     m_pending.start();
                                 }); },
                                 m_model->displayedPackagesInputs());
    m_settings->observe(m_settings->showRiskColumn, this, [this] { m_pending.start(); });
    refreshNow();
}

void ApplicationsState::refreshNow()
{
    // A direct call cancels the pending one, which would only repeat the same work.
    m_pending.stop();
    const QList<AndroidPackage> shown = m_model->displayedPackages(m_settings->showRiskColumn());
    // Equal contents leave rows and m_rowOfName untouched, so views are not reset.
    if (sameRows(rows(), shown))
        return;
    QList<PackageRow> next;
    next.reserve(shown.size());
    QHash<QString, int> index;
    index.reserve(shown.size());
    for (const AndroidPackage &p : shown) {
        // Each name maps to its position: the third shown package maps to 2. A repeated name keeps
        // its last position, since insert replaces.
        index.insert(p.name, int(next.size()));
        next.append(PackageRow{p});
    }
    // The index is swapped in before rows.set, so a rows observer that calls rowOf already sees
    // the new positions.
    m_rowOfName = std::move(index);
    rows.set(std::move(next));
}

bool ApplicationsState::sameRows(const QList<PackageRow> &a, const QList<AndroidPackage> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const AndroidPackage &x = a[i].package, &y = b[i];
        if (x.name != y.name || x.state != y.state || x.kind != y.kind || x.apkSize != y.apkSize
            || x.displayName != y.displayName || x.apkPath != y.apkPath || !sameIcon(x.iconData, y.iconData))
            return false;
    }
    return true;
}

QString ApplicationsState::accessibilityLabel(const AndroidPackage &p)
{
    // An empty size reads as unknown rather than as zero bytes.
    const QString size = p.apkSize ? Bytes::shortText(p.apkSize) : QStringLiteral("неизвестен");
    return ShownText::accessible(p.displayName) + QStringLiteral(", ") + shortTitle(p.kind) + QStringLiteral(", ") + title(p.state)
        + QStringLiteral(", риск ") + title(p.risk().risk) + QStringLiteral(", размер ") + size;
}
