/*
 * Builds the Applications filter row: a segmented control for the package kind, one chip per
 * package state and per removal risk, a saved-filters menu and a reset button, all in a flow
 * layout that wraps. Each control writes straight to the model, and refresh reads the model back
 * into the controls, so the bar keeps no filter state of its own. refresh reruns when the
 * packages, any filter, the search text or the risk setting changes, and rebuildSavedMenu reruns
 * when the saved filters in settings change. Saving a filter only asks the shared
 * ApplicationsState to show the save sheet.
 */
#include "ApplicationsFilterBar.h"

#include "ApplicationsState.h"

#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "design/DeckButton.h"
#include "design/DeckSegmented.h"
#include "design/FilterChip.h"
#include "design/FlowLayout.h"
#include "design/Hairline.h"
#include "design/MenuButton.h"
#include "design/Tokens.h"
#include "screenkit/ViewUpdates.h"

#include <QMenu>

namespace {

// A user's filter name as a menu item shows it: "&" is not a mnemonic, a tab not a shortcut column.
QString menuText(QString name)
{
    // Qt menus read a single "&" as a mnemonic marker and a tab as the start of the shortcut
    // column, so "&" is doubled and a tab becomes a space: "R&D<tab>beta" shows as "R&D beta".
    return name.replace(QLatin1Char('&'), QStringLiteral("&&")).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

// A divider between groups of the flow row, held at a fixed height of 18.
Hairline *rule(QWidget *parent)
{
    auto *line = new Hairline(true, parent);
    line->setFixedHeight(18);
    return line;
}

} // namespace

QString ApplicationsFilterBar::defaultFilterName(qsizetype savedCount)
{
    // The offered name counts on from the saved filters: with 2 saved it is "Фильтр 3".
    return QStringLiteral("Фильтр ") + QString::number(savedCount + 1);
}

ApplicationsFilterBar::ApplicationsFilterBar(AppModel *model, AppSettings *settings, ApplicationsState *state,
                                             QWidget *parent)
    : QWidget(parent), m_model(model), m_settings(settings), m_state(state)
{
    setObjectName(QStringLiteral("filterBar"));
    // One row; a window too narrow for it wraps the rest onto further lines instead of cutting it.
    auto *row = new FlowLayout(this);
    row->setContentsMargins(int(Space::gutter), int(Space::s), int(Space::gutter), int(Space::s));
    row->setFlowSpacing(Space::s, Space::s);

    // The control starts on the model's current kind with no items; refresh supplies the items and
    // their counts.
    m_kinds = new DeckSegmented({}, QVariant(int(model->packageFilter())), QStringLiteral("Тип приложения"), this);
    connect(m_kinds, &DeckSegmented::selectionChanged, this, [this](const QVariant &value) {
        // A user's choice goes straight into the model; refresh blocks signals while it mirrors
        // the model back, so that echo writes nothing.
        m_model->packageFilter.set(PackageFilter(value.toInt()));
    });
    row->addWidget(m_kinds);
    row->addDivider(rule(this));

    for (PackageState s : allCases<PackageState>()) {
        // State chips start with a count of 0 and off; refresh sets both, finding each chip by its
        // state in m_stateChips.
        auto *chip = new FilterChip(shortTitle(s), icon(s), 0, false, tone(s), this);
        connect(chip, &QAbstractButton::clicked, this, [this, s] { m_model->toggleStateFilter(s); });
        m_stateChips.insert(s, chip);
        row->addWidget(chip);
    }
    // Between the state and the risk chips; with the risk chips hidden it meets the next divider
    // and the two stand as one.
    row->addDivider(rule(this));
    for (RemovalRisk r : allCases<RemovalRisk>()) {
        // Risk chips get no count at all, and refresh never gives them one; it only shows, hides
        // and switches them.
        auto *chip = new FilterChip(shortTitle(r), icon(r), std::nullopt, false, tone(r), this);
        connect(chip, &QAbstractButton::clicked, this, [this, r] { m_model->toggleRiskFilter(r); });
        m_riskChips.insert(r, chip);
        row->addWidget(chip);
    }
    row->addDivider(rule(this));

    m_savedButton = new MenuButton(QStringLiteral("bookmark"), QStringLiteral("Фильтры"), std::nullopt, this);
    // The menu is parented to its button; its items come from rebuildSavedMenu.
    m_savedMenu = new QMenu(m_savedButton);
    m_savedButton->setMenu(m_savedMenu);
    row->addWidget(m_savedButton);

    m_reset = new DeckButton(QStringLiteral("xmark.circle"), QStringLiteral("Сбросить"),
                             {DeckButtonRole::ghost, DeckButtonSize::small}, this);
    // The button is shown only while the model reports active filters, see the end of refresh.
    connect(m_reset, &QAbstractButton::clicked, this, [this] { m_model->clearFilters(); });
    row->addWidget(m_reset);

    // refresh reruns on the package list, the kind filter, both filter sets and the search text,
    // and on the setting that shows the risk column.
    ViewUpdates::follow(model, this, [this] { refresh(); }, model->packages, model->packageFilter,
                        model->stateFilters, model->riskFilters, model->searchText)
        ->on(settings, settings->showRiskColumn);
    settings->observe(settings->savedFilters, this, [this] { rebuildSavedMenu(); });
    // Both run once now so the bar is filled before the first change arrives.
    rebuildSavedMenu();
    refresh();
}

void ApplicationsFilterBar::refresh()
{
    const QList<AndroidPackage> &packages = m_model->packages();
    QList<DeckSegmented::Item> kinds{
        {QVariant(int(PackageFilter::all)), rawValue(PackageFilter::all), std::nullopt, int(packages.size())},
        {QVariant(int(PackageFilter::user)), rawValue(PackageFilter::user), icon(PackageKind::user),
         m_model->userPackageCount()},
        {QVariant(int(PackageFilter::system)), rawValue(PackageFilter::system), icon(PackageKind::system),
         m_model->systemPackageCount()},
    };
    // Items are replaced only when a label or count differs, so a refresh with the same counts
    // leaves the control alone.
    if (kinds != m_kinds->items())
        m_kinds->setItems(kinds);
    m_kinds->blockSignals(true);
    // Without the block, setSelection would emit selectionChanged and write the model's own value
    // back into it.
    m_kinds->setSelection(QVariant(int(m_model->packageFilter())));
    m_kinds->blockSignals(false);

    QHash<PackageState, int> stateCounts;
    // Counts run over all packages, not the displayed rows, so a chip still counts packages that
    // other filters hide; a state with no packages reads 0 from the hash.
    for (const AndroidPackage &p : packages)
        ++stateCounts[p.state];
    for (auto it = m_stateChips.cbegin(); it != m_stateChips.cend(); ++it) {
        it.value()->setCount(stateCounts.value(it.key()));
        it.value()->setOn(m_model->stateFilters().contains(it.key()));
    }
    // Hidden with their chips, the risk filters are out of force until the chips are back.
    const bool risks = m_settings->showRiskColumn();
    for (auto it = m_riskChips.cbegin(); it != m_riskChips.cend(); ++it) {
        it.value()->setVisible(risks);
        it.value()->setOn(m_model->riskFilters().contains(it.key()));
    }
    // The risk setting is passed on so that risk filters hidden with their chips do not by
    // themselves show the reset button.
    m_reset->setVisible(m_model->hasActiveFilters(risks));
}

void ApplicationsFilterBar::rebuildSavedMenu()
{
    m_savedMenu->clear();
    const QList<SavedFilter> filters = m_settings->savedFilters();
    if (filters.isEmpty()) {
        // An empty list gets a disabled placeholder instead of an empty menu.
        QAction *none = m_savedMenu->addAction(QStringLiteral("Сохранённых фильтров нет"));
        none->setEnabled(false);
    }
    // Names are the user's own, shown as typed.
    for (const SavedFilter &filter : filters) {
        QAction *apply = m_savedMenu->addAction(menuText(filter.name));
        // The filter is captured by value as it was when the menu was built; any change to the
        // saved filters rebuilds the menu.
        connect(apply, &QAction::triggered, this, [this, filter] { m_model->applySavedFilter(filter); });
    }
    if (!filters.isEmpty()) {
        m_savedMenu->addSeparator();
        QMenu *remove = m_savedMenu->addMenu(QStringLiteral("Удалить"));
        for (const SavedFilter &filter : filters) {
            QAction *drop = remove->addAction(menuText(filter.name));
            // Removal goes by id, not name, since two saved filters may share a name; it rereads
            // the saved list at click time, and writing it back triggers rebuildSavedMenu through
            // the observer.
            const QUuid id = filter.id;
            connect(drop, &QAction::triggered, this, [this, id] {
                QList<SavedFilter> kept = m_settings->savedFilters();
                kept.removeIf([&id](const SavedFilter &f) { return f.id == id; });
                m_settings->savedFilters.set(kept);
            });
        }
    }
    m_savedMenu->addSeparator();
    m_savedMenu->addAction(QStringLiteral("Сохранить текущий фильтр…"), this, [this] {
        // Saving only prefills the name and raises showSaveFilter; ApplicationsView's dialog
        // presenter reacts to that flag and shows the sheet.
        m_state->newFilterName.set(defaultFilterName(m_settings->savedFilters().size()));
        m_state->showSaveFilter.set(true);
    });
}
