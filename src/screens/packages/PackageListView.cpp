/*
 * Keeps the list's row selection and the model's set of selected package names in step, both ways.
 * MirrorSelectionModel notes whether each change began with Clear. On such a change
 * selectionEdited rebuilds the set from the rows selected now. Any other change applies only the
 * selected and deselected rows to the stored set, so names the filters hide stay in it.
 * syncSelectionFromModel goes the other way and turns the set into row ranges. m_syncing stops
 * each direction from setting off the other.
 */
#include "PackageListView.h"

#include "ApplicationsState.h"
#include "PackageRowDelegate.h"
#include "RowPainting.h"

#include "core/AppModel.h"
#include "screenkit/DoubleClickGuard.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>

namespace {

// Tells whether the last change started by clearing the selection (a plain click, a key
// without modifiers, select all): such a change replaces the whole set.
class MirrorSelectionModel : public QItemSelectionModel {
public:
    using QItemSelectionModel::QItemSelectionModel;
    // Set on every select or clear call before the base class acts, so it describes the change
    // whose selectionChanged signal is being handled.
    bool lastChangeCleared = false;

    void select(const QItemSelection &selection, SelectionFlags command) override
    {
        // ClearAndSelect contains Clear, so it counts as a clearing change too.
        lastChangeCleared = command & Clear;
        QItemSelectionModel::select(selection, command);
    }
    void select(const QModelIndex &index, SelectionFlags command) override
    {
        lastChangeCleared = command & Clear;
        QItemSelectionModel::select(index, command);
    }
    void clear() override
    {
        lastChangeCleared = true;
        QItemSelectionModel::clear();
    }
};

} // namespace

PackageListView::PackageListView(AppModel *model, ApplicationsState *state, QWidget *parent)
    : PaddedListView(parent), m_model(model), m_state(state), m_delegate(new PackageRowDelegate(state, this)),
      m_doubleClicks(new DoubleClickGuard(this))
{
    setObjectName(QStringLiteral("packageList"));
    setAccessibleName(QStringLiteral("Приложения"));
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setItemDelegate(m_delegate);
    RowPainting::followIcons(this);
    setModel(state->listModel());
    // setModel has just given the view a default selection model; it is replaced here, and the old
    // one is deleted because setSelectionModel does not delete it.
    auto *selection = new MirrorSelectionModel(state->listModel(), this);
    QItemSelectionModel *old = selectionModel();
    setSelectionModel(selection);
    delete old;
    // Connected to the replacement, since the default model's connections went with it.
    connect(selection, &QItemSelectionModel::selectionChanged, this, &PackageListView::selectionEdited);
    // A new list of rows (a search, a filter, a refresh) shows the set again.
    connect(state->listModel(), &QAbstractItemModel::modelReset, this, &PackageListView::syncSelectionFromModel);
    // While selectionEdited writes the set itself, the view already shows it, so there is no
    // resync.
    model->observe(model->selectedPackageIDs, this, [this] {
        if (!m_syncing)
            syncSelectionFromModel();
    });
    // Shows any set that was already there before the view existed.
    syncSelectionFromModel();
}

void PackageListView::syncSelectionFromModel()
{
    const QSet<QString> &names = m_model->selectedPackageIDs();
    QItemSelection selection;
    QAbstractItemModel *rows = model();
    // The loop runs one step past the last row with `in` false, which closes a run that reaches
    // the end. Example: five rows with rows 1, 2 and 4 in the set give the ranges 1–2 and 4–4.
    const int count = int(m_state->rows.size());
    int start = -1;
    for (int row = 0; row <= count; ++row) {
        const bool in = row < count && names.contains(m_state->packageAt(row).name);
        if (in && start < 0)
            start = row;
        if (!in && start >= 0) {
            selection.select(rows->index(start, 0), rows->index(row - 1, 0));
            start = -1;
        }
    }
    // The select below emits selectionChanged; m_syncing makes selectionEdited ignore it, so the
    // set is not rewritten from the visible rows alone.
    m_syncing = true;
    // With an empty selection this clears the view, which also happens when no displayed package
    // is in the set.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void PackageListView::selectionEdited(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (m_syncing)
        return;
    // Safe to cast only because the constructor installed a MirrorSelectionModel.
    auto *mirror = static_cast<MirrorSelectionModel *>(selectionModel());
    QSet<QString> names;
    // A clearing change replaces the set with the selected rows, so names the filters hide are
    // dropped.
    if (mirror->lastChangeCleared) {
        for (const QModelIndex &index : mirror->selectedIndexes())
            names.insert(m_state->packageAt(index.row()).name);
    } else {
        // Starts from the stored set so that hidden names survive a modifier click or Ctrl+Space.
        names = m_model->selectedPackageIDs();
        for (const QModelIndex &index : deselected.indexes())
            names.remove(m_state->packageAt(index.row()).name);
        for (const QModelIndex &index : selected.indexes())
            names.insert(m_state->packageAt(index.row()).name);
    }
    m_syncing = true;
    // Observers of the set can read isGatheringSelection while set() notifies them; it is reset
    // straight after.
    m_gathering = !mirror->lastChangeCleared;
    m_model->selectedPackageIDs.set(names);
    m_gathering = false;
    m_syncing = false;
}

QRect PackageListView::rowRect(const QString &packageName) const
{
    // rowOf gives a negative row for a package that is not displayed, hence the empty rect.
    const int row = m_state->rowOf(packageName);
    return row < 0 ? QRect() : visualRect(model()->index(row, 0));
}

void PackageListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept(); // the context menu follows; the selection stays
        return;
    }
    // A selection may bring the inspector or the selection bar under the pointer.
    m_doubleClicks->arm();
    // The guard is armed before the base class handles the press, so it is ready before the
    // selection changes.
    PaddedListView::mousePressEvent(event);
}

void PackageListView::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click between or below the rows asks for no menu.
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    event->accept();
    Q_EMIT contextMenuRequested(m_state->packageAt(index.row()).name, event->globalPos());
}
