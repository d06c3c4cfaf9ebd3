/*
 * Builds one side of a two-pane file manager: a title row, a path bar, a table of entries and an
 * action bar, for either the local folder or the device. The table view keeps per-column minimum
 * widths by narrowing the interactive columns when the stretching name column would fall below its
 * own minimum, checking again on a queued call after each resize. The pane mirrors a set of row
 * IDs held on the model: applySelection pushes the model's set into the table, takeSelection pulls
 * the table's rows back, and m_syncing stops one from feeding the other. refreshControls and
 * refreshEmptyState rerun when the observed model values change, and every file action is handed
 * to the shared state together with the pane's side.
 */
#include "FilePane.h"

#include "FileRowDelegate.h"

#include "core/AppModel.h"
#include "core/PlatformTexts.h"
#include "design/FocusRing.h"
#include "design/DeckButton.h"
#include "design/DeckCheckbox.h"
#include "design/DeckEmptyState.h"
#include "design/DeckText.h"
#include "design/FlowLayout.h"
#include "design/Hairline.h"
#include "design/Ink.h"
#include "design/ShownText.h"
#include "design/Symbols.h"
#include "design/ToneInk.h"
#include "design/Tokens.h"
#include "design/Typo.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/DesktopServices.h"
#include "screenkit/ViewUpdates.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The pane's title row: a small symbol in the tone's colour and the title, on the surface.
class PaneTitle : public QWidget {
public:
    // Grows across the pane but keeps the fixed height from sizeHint.
    explicit PaneTitle(QWidget *parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleDescription(QStringLiteral("Заголовок"));
    }
    void show(const QString &title, const QString &symbol, Tone tone)
    {
        // Returns early when nothing changed, so the frequent calls from refreshControls neither
        // repaint nor reset the accessible name.
        if (title == m_title && symbol == m_symbol && tone == m_tone)
            return;
        m_title = title;
        m_symbol = symbol;
        m_tone = tone;
        setAccessibleName(ShownText::accessible(title));
        update();
    }
    QString title() const { return m_title; }
    Tone tone() const { return m_tone; }
    QSize sizeHint() const override
    {
        // One line of the body font plus Space::s above and below, rounded up so the text is never
        // clipped; the width of 120 is only a hint, because the policy lets the title widen.
        return {120, int(std::ceil(QFontMetricsF(Typo::bodyMedium()).height() + 2 * Space::s))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = Ink::surface();
        // The surface at 70% of its own alpha, so whatever lies behind the title shows faintly
        // through.
        fill.setAlphaF(fill.alphaF() * 0.7);
        p.fillRect(rect(), fill);
        // The symbol takes the first 12 px of the inset area and is painted at size 11; the title
        // begins after a further Space::s gap.
        const QRectF inner = QRectF(rect()).adjusted(Space::m, 0, -Space::m, 0);
        Symbols::paint(p, m_symbol, QRectF(inner.left(), inner.top(), 12, inner.height()), 11, foreground(m_tone));
        const QRectF text = inner.adjusted(12 + Space::s, 0, 0, 0);
        p.setFont(Typo::bodyMedium());
        p.setPen(Ink::text());
        const QString shown = ShownText::line(m_title);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(Typo::bodyMedium()).elidedText(shown, Qt::ElideRight, text.width()));
    }

private:
    QString m_title;
    QString m_symbol;
    Tone m_tone = Tone::neutral;
};

// Wide enough for a numeric date and time in the monospaced font.
constexpr int kModifiedWidth = 140;
// The narrowest the name and date columns get (the size column keeps the header's 52).
constexpr int kNameMinimum = 88;
constexpr int kModifiedMinimum = 76;

// The column titles: small, quiet, aligned with the cells' text, over a hairline.
QString headerStyle()
{
    // The first arg fills %1 and %2 with the colours in HexArgb form, so their alpha survives in
    // the style sheet; the second arg fills %3 with the horizontal padding.
    return QStringLiteral("QHeaderView { background: transparent; border: none; }"
                          "QHeaderView::section { background: transparent; color: %1; border: none;"
                          " border-bottom: 1px solid %2; padding: 0px %3px; height: 24px; }")
        .arg(Ink::textTertiary().name(QColor::HexArgb), Ink::stroke().name(QColor::HexArgb))
        .arg(int(Space::s));
}

// A 26 px neutral icon button; the tooltip and the accessible name are passed separately because
// they can differ.
IconButton *pathButton(const QString &symbol, const QString &tip, const QString &label, QWidget *parent)
{
    auto *button = new IconButton(symbol, {26, Tone::neutral, false}, parent);
    button->setToolTip(tip);
    button->setAccessibleName(label);
    return button;
}

} // namespace

// --- FileTableView ---

FileTableView::FileTableView(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the table (the arrow keys walk its rows); with no row in sight to ring it still
    // shows its focus.
    setTabKeyNavigation(false);
    // Tab key navigation is turned off just before this, so Tab moves focus out of the table
    // instead of from cell to cell.
    FocusRing::followView(this);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns share the viewport width instead of scrolling sideways; keepColumnMinima decides
    // how that width is divided.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The pane builds a fresh menu on customContextMenuRequested instead of using actions attached
    // to the widget.
    setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height, the same kRowHeight that is handed to the delegate below.
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    horizontalHeader()->setHighlightSections(false);
    // 52 px is also what columnMinimum returns for a column that has no minimum of its own.
    horizontalHeader()->setMinimumSectionSize(52);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFont(Typo::label());
    horizontalHeader()->setStyleSheet(headerStyle());
    setItemDelegate(new FileRowDelegate(kRowHeight, this));
    // The delegate paints the selection; the style's own highlight would cover it.
    QPalette quiet = palette();
    quiet.setColor(QPalette::Highlight, Qt::transparent);
    quiet.setColor(QPalette::Base, Qt::transparent);
    setPalette(quiet);
    viewport()->setAutoFillBackground(false);
    // A double-click and Return/Enter (see keyPressEvent) both report the row through
    // openRequested; the pane decides what opening means.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            Q_EMIT openRequested(index.row());
    });
}

// Repaints the whole width of both the old and the new current row, not only the changed cell, so
// anything drawn across a row for the current index is redrawn on both rows.
void FileTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    for (const QModelIndex &index : {previous, current})
        if (index.isValid())
            viewport()->update(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row()));
}

// The first registered minimum also connects sectionResized, and only once thanks to the isEmpty
// check; registering the same column again simply replaces its value.
void FileTableView::setColumnMinimum(int column, int width)
{
    if (m_minima.isEmpty())
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] { scheduleColumnMinima(); });
    m_minima[column] = width;
    scheduleColumnMinima();
}

void FileTableView::scheduleColumnMinima()
{
    // Once the header has finished its own resizing: a section resized from inside its passes
    // would be resized again by the rest of them.
    if (m_keepScheduled)
        return;
    // Any number of resizes within one event-loop turn collapse into a single queued
    // keepColumnMinima.
    m_keepScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_keepScheduled = false;
        keepColumnMinima();
    }, Qt::QueuedConnection);
}

int FileTableView::columnMinimum(int column) const
{
    // Falls back to the header's minimum section size for columns that were never registered.
    return m_minima.value(column, horizontalHeader()->minimumSectionSize());
}

void FileTableView::keepColumnMinima()
{
    // A hidden table has no width of its own yet (a rebuilt screen is shown a turn after it is
    // made): judged against it, the other columns would give the name column all they have and
    // keep their minima once the table is shown at its real width.
    if (m_keeping || !isVisible())
        return;
    // Stops the method being entered again while it is resizing sections itself.
    m_keeping = true;
    QHeaderView *header = horizontalHeader();
    // First pass: every visible column that does not stretch is widened to its registered minimum
    // if it has become narrower.
    for (auto it = m_minima.cbegin(); it != m_minima.cend(); ++it) {
        const int column = it.key();
        if (isColumnHidden(column) || header->sectionResizeMode(column) == QHeaderView::Stretch)
            continue;
        if (header->sectionSize(column) < it.value())
            header->resizeSection(column, it.value());
    }
    // Second pass, for each stretching column: when the width the other columns leave it is below
    // its minimum, that width is taken from the interactive columns, starting with the last.
    for (auto it = m_minima.cbegin(); it != m_minima.cend(); ++it) {
        const int stretching = it.key();
        if (isColumnHidden(stretching) || header->sectionResizeMode(stretching) != QHeaderView::Stretch)
            continue;
        // What the stretching column has of the width the others leave.
        int others = 0;
        for (int column = 0; column < header->count(); ++column)
            if (column != stretching && !isColumnHidden(column))
                others += header->sectionSize(column);
        // Zero or negative means the stretching column already has enough, and the loop below
        // never runs; e.g. a 300 px viewport with others at 212 leaves 88, so a minimum of 88
        // lacks 0.
        int lacking = it.value() - (viewport()->width() - others);
        for (int column = header->count() - 1; column >= 0 && lacking > 0; --column) {
            if (column == stretching || isColumnHidden(column)
                || header->sectionResizeMode(column) == QHeaderView::Stretch)
                continue;
            const int spare = header->sectionSize(column) - columnMinimum(column);
            // A column gives only what it has above its own minimum, clamped at 0 so one already
            // below its minimum is not widened here. Example: lacking 50 and a last column of 140
            // with minimum 76 gives 50, leaving it at 90.
            const int given = std::min(lacking, std::max(0, spare));
            if (given > 0)
                header->resizeSection(column, header->sectionSize(column) - given);
            lacking -= given;
        }
    }
    m_keeping = false;
}

void FileTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Without any registered minima there is nothing to keep, so plain tables skip the queued
    // call.
    if (!m_minima.isEmpty())
        scheduleColumnMinima();
}

void FileTableView::showEvent(QShowEvent *event)
{
    QTableView::showEvent(event);
    if (!m_minima.isEmpty())
        scheduleColumnMinima();
}

void FileTableView::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter opens the current row; with no valid current index the key goes to the
    // default handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT openRequested(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- FilePane ---

FilePane::FilePane(FileManagerState *state, AppModel *app, FileManagerSide side, QWidget *parent)
    : QWidget(parent), m_state(state), m_model(state->model()), m_app(app), m_side(side),
      m_rows(side == FileManagerSide::local ? static_cast<QAbstractItemModel *>(state->localRows())
                                            : static_cast<QAbstractItemModel *>(state->deviceRows()))
{
    // The object name depends on the side, so each pane can be found by name.
    setObjectName(side == FileManagerSide::local ? QStringLiteral("localPane") : QStringLiteral("devicePane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Top to bottom: title, path bar, hairline, the table (the only item that stretches),
    // hairline, action bar.
    column->addWidget(buildTitle());
    column->addWidget(buildPathBar());
    column->addWidget(new Hairline(false, this));

    m_table = new FileTableView(this);
    m_table->setModel(m_rows);
    auto *header = m_table->horizontalHeader();
    // The name column takes whatever width is left over, while size and date start at 72 px and
    // kModifiedWidth and can be dragged by the user.
    header->setSectionResizeMode(LocalFileTableModel::nameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(LocalFileTableModel::sizeColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(LocalFileTableModel::modifiedColumn, QHeaderView::Interactive);
    header->resizeSection(LocalFileTableModel::sizeColumn, 72);
    header->resizeSection(LocalFileTableModel::modifiedColumn, kModifiedWidth);
    m_table->setColumnMinimum(LocalFileTableModel::nameColumn, kNameMinimum);
    m_table->setColumnMinimum(LocalFileTableModel::modifiedColumn, kModifiedMinimum);
    // The sort indicator is taken from the row model before sorting is turned on, because enabling
    // sorting sorts right away by the header's indicator; set in this order, the model's existing
    // order is kept.
    const int sortColumn = side == FileManagerSide::local ? state->localRows()->sortColumn() : state->deviceRows()->sortColumn();
    const Qt::SortOrder sortOrder =
        side == FileManagerSide::local ? state->localRows()->sortOrder() : state->deviceRows()->sortOrder();
    header->setSortIndicator(sortColumn, sortOrder);
    m_table->setSortingEnabled(true);
    // The filter watches the viewport's resizes so that the empty-state notice keeps covering it.
    m_table->viewport()->installEventFilter(this);
    column->addWidget(m_table, 1);
    column->addWidget(new Hairline(false, this));
    column->addWidget(buildActionBar());

    connect(m_table, &FileTableView::openRequested, this, &FilePane::openRow);
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu *menu = makeContextMenu();
        // A new menu is built for each request, so its enabled actions match the selection of that
        // moment, and it deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_table->viewport()->mapToGlobal(at));
    });
    // Selection changes made by the user flow back to the model through takeSelection.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { takeSelection(); });

    // The selection lives on the model: shown again after every new listing and every change.
    if (side == FileManagerSide::local) {
        // applySelection runs again when the set or the listing changes; refreshControls follows
        // busy state, folder, selection, listing and the hidden-files switch.
        ViewUpdates::observeEach(m_model, this, [this] { applySelection(); }, m_model->localSelection, m_model->localItems);
        ViewUpdates::follow(m_model, this, [this] { refreshControls(); }, m_model->isBusy, m_model->localDirectory,
                            m_model->localSelection, m_model->localItems, m_model->showHiddenFiles);
    } else {
        ViewUpdates::observeEach(m_model, this, [this] { applySelection(); }, m_model->deviceSelection,
                                 m_model->deviceItems);
        // The device side also depends on the device's action inputs, its reading state and read
        // failure, and on the app's device list and selected device.
        ViewUpdates::follow(m_model, this, [this] { refreshControls(); }, m_model->deviceActionInputs(),
                            m_model->deviceDirectory, m_model->deviceSelection, m_model->deviceItems,
                            m_model->isDeviceReading, m_model->deviceReadFailure)
            ->on(app, app->devices, app->selectedDeviceID);
    }
    // Both run once immediately, so the pane shows the model's current state before any change
    // arrives.
    applySelection();
    refreshControls();
}

QWidget *FilePane::buildTitle()
{
    m_title = new PaneTitle(this);
    return m_title;
}

QWidget *FilePane::buildPathBar()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(int(Space::s), int(Space::s), int(Space::s), int(Space::s));
    row->setSpacing(int(Space::xs));
    const bool local = m_side == FileManagerSide::local;
    // Shared by the path field's submit and the jump button; the local side always navigates,
    // while the device side does so only when the device is usable.
    auto jump = [this, local] {
        if (local)
            m_model->goToLocalPath();
        else if (deviceUsable())
            m_model->goToDevicePath();
    };
    m_up = pathButton(QStringLiteral("arrow.up"), QStringLiteral("На уровень выше"), QStringLiteral("На уровень выше"), bar);
    m_path = new DeckTextField(QStringLiteral("Путь"), true, jump, bar);
    m_path->setObjectName(local ? QStringLiteral("localPath") : QStringLiteral("devicePath"));
    // The field is bound to the path input of this pane's side.
    if (local)
        bindDeckTextField(m_path, m_model, m_model->localPathInput);
    else
        bindDeckTextField(m_path, m_model, m_model->devicePathInput);
    m_jump = pathButton(QStringLiteral("arrow.right.circle"), QStringLiteral("Перейти"),
                        QStringLiteral("Перейти по указанному пути"), bar);
    // Only the local side gets a folder chooser, so m_choose stays null on the device side and
    // every later use is guarded by the side or a null check.
    if (local)
        m_choose = pathButton(QStringLiteral("folder.badge.plus"), QStringLiteral("Выбрать папку"),
                              PlatformTexts::text(QStringLiteral("Выбрать папку на Mac")), bar);
    m_refresh = pathButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Обновить"), QStringLiteral("Обновить панель"), bar);
    row->addWidget(m_up);
    row->addWidget(m_path, 1);
    row->addWidget(m_jump);
    if (m_choose)
        row->addWidget(m_choose);
    row->addWidget(m_refresh);

    connect(m_up, &QAbstractButton::clicked, this, [this, local] {
        if (local)
            m_model->goToLocalParent();
        else
            m_model->goToDeviceParent();
    });
    connect(m_jump, &QAbstractButton::clicked, this, jump);
    if (m_choose)
        connect(m_choose, &QAbstractButton::clicked, this, [this] { chooseFolder(); });
    connect(m_refresh, &QAbstractButton::clicked, this, [this, local] {
        if (local)
            m_model->refreshLocal();
        else
            m_model->refreshDevice(false);
    });
    return bar;
}

QWidget *FilePane::buildActionBar()
{
    m_actions = new QWidget(this);
    m_actions->setObjectName(m_side == FileManagerSide::local ? QStringLiteral("localActions")
                                                              : QStringLiteral("deviceActions"));
    // One flow, the box or the count at its trailing edge: a column of their own beside the
    // buttons would leave the buttons too little width and send them down one per line. Where
    // the bar takes two lines, the last button goes down with the box or the count, which
    // never stands alone on the second line.
    auto *flow = new FlowLayout(m_actions);
    flow->setContentsMargins(int(Space::s), int(Space::s), int(Space::s), int(Space::s));
    flow->setFlowSpacing(Space::xs, Space::xs);
    const bool local = m_side == FileManagerSide::local;
    // Small buttons; delete uses the destructive role and a label that depends on the side.
    m_newFolder = new DeckButton(QStringLiteral("Новая папка"), {DeckButtonRole::secondary, DeckButtonSize::small}, m_actions);
    m_rename = new DeckButton(QStringLiteral("Переименовать"), {DeckButtonRole::secondary, DeckButtonSize::small}, m_actions);
    m_delete = new DeckButton(local ? QStringLiteral("В Корзину") : QStringLiteral("Удалить"),
                              {DeckButtonRole::destructive, DeckButtonSize::small}, m_actions);
    for (QWidget *button : {static_cast<QWidget *>(m_newFolder), static_cast<QWidget *>(m_rename),
                            static_cast<QWidget *>(m_delete)})
        flow->addWidget(button);
    // The flexible space pushes the hidden-files box or the count to the trailing edge of the
    // flow.
    flow->addFlexibleSpace();
    if (local) {
        // The design's box, which reads in both schemes (the platform's nearly vanishes in the dark).
        m_hidden = new DeckCheckbox(QStringLiteral("Скрытые"), std::nullopt, m_actions);
        m_hidden->setChecked(m_model->showHiddenFiles());
        flow->addAccompaniedWidget(m_hidden);
        connect(m_hidden, &QAbstractButton::toggled, this, [this](bool on) {
            // Ignores a toggle that already matches the model, so the setChecked call in
            // refreshControls does not set the value and refresh the folder a second time.
            if (on == m_model->showHiddenFiles())
                return;
            m_model->showHiddenFiles.set(on);
            m_model->refreshLocal();
        });
    } else {
        // Caption text in the tertiary colour; it is never elided, so the count cannot be cut off.
        m_count = new DeckText(QString(), Typo::caption(), [] { return Ink::textTertiary(); }, m_actions);
        m_count->setObjectName(QStringLiteral("selectionCount"));
        m_count->setElideMode(Qt::ElideNone);
        flow->addAccompaniedWidget(m_count);
    }
    // The buttons only ask the shared state to act, tagged with this pane's side.
    connect(m_newFolder, &QAbstractButton::clicked, this, [this] { m_state->requestNewFolder(m_side); });
    connect(m_rename, &QAbstractButton::clicked, this, [this] { m_state->requestRename(m_side); });
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_state->requestDelete(m_side); });
    return m_actions;
}

// Returns a reference into the model's value for this side; callers read it immediately.
const QSet<QString> &FilePane::selection() const
{
    return m_side == FileManagerSide::local ? m_model->localSelection() : m_model->deviceSelection();
}

bool FilePane::deviceUsable() const { return m_model->canUseDevice(); }

// m_title is held as a QWidget but is always the PaneTitle made in buildTitle.
QString FilePane::title() const { return static_cast<PaneTitle *>(m_title)->title(); }
Tone FilePane::titleTone() const { return static_cast<PaneTitle *>(m_title)->tone(); }

void FilePane::refreshControls()
{
    // On the local side the controls depend on the busy flag; on the device side they depend on
    // deviceUsable instead.
    const bool busy = m_model->isBusy();
    const qsizetype selected = selection().size();
    auto *title = static_cast<PaneTitle *>(m_title);
    if (m_side == FileManagerSide::local) {
        title->show(PlatformTexts::text(QStringLiteral("Mac")), QStringLiteral("laptopcomputer"), Tone::neutral);
        // Going up is refused while busy and at the root "/".
        m_up->setEnabled(!busy && m_model->localDirectory() != QStringLiteral("/"));
        m_jump->setEnabled(!busy);
        m_choose->setEnabled(!busy);
        m_refresh->setEnabled(!busy);
        m_hidden->setChecked(m_model->showHiddenFiles());
    } else {
        const auto device = m_app->selectedDevice();
        // Without a selected device the title falls back to a generic label; its tone is success
        // once the device is ready and warning otherwise.
        title->show(device ? device->displayName() : QStringLiteral("Android"), QStringLiteral("iphone.gen3"),
                    m_model->isDeviceReady() ? Tone::success : Tone::warning);
        const bool usable = deviceUsable();
        m_up->setEnabled(usable && m_model->deviceDirectory() != QStringLiteral("/"));
        m_jump->setEnabled(usable);
        m_refresh->setEnabled(usable);
        m_path->setEnabled(usable);
        // When the device cannot be used, the whole action bar, the hidden-files area included, is
        // disabled at once.
        m_actions->setEnabled(usable);
        m_count->setText(QStringLiteral("Выбрано: ") + QString::number(selected));
    }
    // Rename needs exactly one selected entry and delete at least one: with 2 selected, rename is
    // off and delete is on.
    m_rename->setEnabled(selected == 1);
    m_delete->setEnabled(selected > 0);
    refreshEmptyState();
}

void FilePane::refreshEmptyState()
{
    // The key names the notice to show, and an empty key means none; the checks are ordered, so on
    // the device side "unavailable" outranks reading, a read failure and an empty listing.
    QString key;
    if (m_side == FileManagerSide::local) {
        if (m_model->localItems().isEmpty())
            key = QStringLiteral("empty");
    } else if (!m_model->isDeviceReady()) {
        key = QStringLiteral("unavailable");
    } else if (m_model->deviceItems().isEmpty() && m_model->isDeviceReading()) {
        // Including the folder in the key (and the failure text in the next one) rebuilds the
        // notice when the folder or the message changes.
        key = QStringLiteral("reading:") + m_model->deviceDirectory();
    } else if (m_model->deviceItems().isEmpty() && m_model->deviceReadFailure()) {
        key = QStringLiteral("failed:") + *m_model->deviceReadFailure();
    } else if (m_model->deviceItems().isEmpty() && !m_model->isBusy()) {
        key = QStringLiteral("empty");
    }
    // An unchanged key leaves the notice as it is, so frequent refreshes do not recreate it.
    if (key == m_emptyKey)
        return;
    m_emptyKey = key;
    delete m_empty;
    if (key.isEmpty())
        return;
    if (key == QStringLiteral("unavailable"))
        m_empty = new DeckEmptyState(QStringLiteral("cable.connector.slash"), QStringLiteral("Android недоступен"),
                                     QStringLiteral("Выберите подключённое и авторизованное устройство."), Tone::warning,
                                     nullptr, m_table->viewport());
    else if (key.startsWith(QStringLiteral("failed:")))
        // A folder that could not be read is no empty folder.
        m_empty = new DeckEmptyState(QStringLiteral("exclamationmark.triangle"), QStringLiteral("Папка не прочитана"),
                                     key.mid(qsizetype(qstrlen("failed:"))), Tone::warning, nullptr,
                                     m_table->viewport());
    else if (key.startsWith(QStringLiteral("reading:")))
        m_empty = new DeckEmptyState(QStringLiteral("folder"),
                                     QStringLiteral("Чтение ") + m_model->deviceDirectory() + QStringLiteral("…"),
                                     std::nullopt, Tone::neutral, nullptr, m_table->viewport());
    else
        m_empty = new DeckEmptyState(QStringLiteral("folder"), QStringLiteral("Папка пуста"), std::nullopt,
                                     Tone::neutral, nullptr, m_table->viewport());
    // Mouse events pass through the notice to the table, so clicks and the context menu still work
    // over an empty folder.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->setGeometry(m_table->viewport()->rect());
    m_empty->show();
}

bool FilePane::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the notice the size of the viewport whenever the viewport is resized.
    if (watched == m_table->viewport() && event->type() == QEvent::Resize && m_empty)
        m_empty->setGeometry(m_table->viewport()->rect());
    return QWidget::eventFilter(watched, event);
}

void FilePane::applySelection()
{
    const QSet<QString> &ids = selection();
    QItemSelection wanted;
    if (!ids.isEmpty()) {
        const int rows = m_rows->rowCount();
        int start = -1;
        // Collects runs of consecutive rows whose IDs are in the set; the loop goes one step past
        // the last row so that a run reaching the end is closed too. Example: 5 rows with IDs at
        // rows 1, 2 and 4 give the ranges 1–2 and 4–4, each spanning every column.
        for (int row = 0; row <= rows; ++row) {
            const bool in = row < rows && ids.contains(m_rows->index(row, 0).data(LocalFileTableModel::IdRole).toString());
            if (in && start < 0)
                start = row;
            if (!in && start >= 0) {
                wanted.select(m_rows->index(start, 0), m_rows->index(row - 1, LocalFileTableModel::columnTotal - 1));
                start = -1;
            }
        }
    }
    // Raised around the select call so that the resulting selectionChanged does not run
    // takeSelection and write the same set back; an empty set simply clears the table.
    m_syncing = true;
    m_table->selectionModel()->select(wanted, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void FilePane::takeSelection()
{
    // Ignores changes that applySelection itself caused.
    if (m_syncing)
        return;
    QSet<QString> ids;
    // The model's set is replaced with the IDs of the rows selected now.
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        ids.insert(index.data(LocalFileTableModel::IdRole).toString());
    if (m_side == FileManagerSide::local)
        m_model->localSelection.set(ids);
    else
        m_model->deviceSelection.set(ids);
}

void FilePane::openRow(int row)
{
    if (m_side == FileManagerSide::local) {
        // An out-of-range row yields no item and nothing is opened; on the device side the device
        // also has to be usable.
        if (const LocalFileItem *item = m_state->localRows()->itemAt(row))
            m_model->openLocal(*item);
        return;
    }
    if (!deviceUsable())
        return;
    if (const DeviceFileItem *item = m_state->deviceRows()->itemAt(row))
        m_model->openDevice(*item);
}

void FilePane::setCompact(bool compact)
{
    // A hidden column is skipped by keepColumnMinima, so the freed width goes to the name column.
    m_table->setColumnHidden(LocalFileTableModel::modifiedColumn, compact);
}

QMenu *FilePane::makeContextMenu()
{
    auto *menu = new QMenu(this);
    // The same rules as the action bar: the local side always allows the actions, the device side
    // only while the device is usable, rename needs one entry and delete at least one.
    const bool allowed = m_side == FileManagerSide::local || deviceUsable();
    const qsizetype selected = selection().size();
    QAction *create = menu->addAction(QStringLiteral("Новая папка"));
    QAction *rename = menu->addAction(QStringLiteral("Переименовать"));
    menu->addSeparator();
    QAction *remove = menu->addAction(m_side == FileManagerSide::local ? QStringLiteral("Переместить в Корзину")
                                                                        : QStringLiteral("Удалить безвозвратно"));
    create->setEnabled(allowed);
    rename->setEnabled(allowed && selected == 1);
    remove->setEnabled(allowed && selected > 0);
    connect(create, &QAction::triggered, this, [this] { m_state->requestNewFolder(m_side); });
    connect(rename, &QAction::triggered, this, [this] { m_state->requestRename(m_side); });
    connect(remove, &QAction::triggered, this, [this] { m_state->requestDelete(m_side); });
    return menu;
}

void FilePane::chooseFolder()
{
    FileRequest request;
    request.title = PlatformTexts::text(QStringLiteral("Выберите папку Mac"));
    request.acceptLabel = QStringLiteral("Открыть");
    // The dialog opens at the current local folder.
    request.directory = m_model->localDirectory();
    QPointer<FilePane> self(this);
    // The pane is held by QPointer, so an answer that arrives after the pane is gone does nothing,
    // and a cancelled dialog (no folder) changes nothing either.
    DesktopServices::current().chooseFolder(window(), request, [self](std::optional<QString> folder) {
        if (self && folder)
            self->m_model->chooseLocalDirectory(*folder);
    });
}
