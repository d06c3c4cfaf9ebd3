/*
 * Builds the Presets screen, a header with save, import and folder buttons over a scrolling page.
 * The page holds an explainer panel, the save form and the library, whose stored presets
 * PresetGridView shows as painted cards. The view keeps no data of its own: names, the form's
 * fields and the pending deletion live in PresetsState, which ScreenMemory can keep between
 * visits. Observers on the model, the state and the library refresh the widgets and drive two
 * DialogPresenters, one for the library's error and one for the delete confirmation.
 * PresetGridView moves Tab and the keys from button to button across the cards and takes the
 * height of its content, so the page scrolls and the grid never does.
 */
#include "PresetsView.h"

#include "PresetCardDelegate.h"
#include "PresetGridAccessible.h"
#include "PresetsState.h"

#include "core/AppModel.h"
#include "core/FileNaming.h"
#include "core/PlatformTexts.h"
#include "design/AdaptiveGrid.h"
#include "design/Accessibility.h"
#include "design/DeckButton.h"
#include "design/DeckEmptyState.h"
#include "design/DeckParagraph.h"
#include "design/DeckSegmented.h"
#include "design/DeckText.h"
#include "design/Ink.h"
#include "design/Labels.h"
#include "design/Motion.h"
#include "design/Panel.h"
#include "design/SymbolTile.h"
#include "design/Symbols.h"
#include "design/Tokens.h"
#include "design/Transition.h"
#include "design/Typo.h"
#include "screenkit/ScreenDialogs.h"
#include "screenkit/DeckScreen.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/DesktopServices.h"
#include "screenkit/DialogPresenter.h"
#include "screenkit/ScreenMemory.h"
#include "screenkit/ViewUpdates.h"
#include "design/ScreenHeader.h"

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The one filter used by the save, export and import file requests.
const QStringList kJsonFilter{QStringLiteral("JSON (*.json)")};

// Unlike QString::trimmed, only spaces and tabs count as blank here: "\t a \t" gives "a", and a
// text of blanks only gives an empty string.
QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    // `to` never passes `from`, so a text of blanks only leaves `from == to`.
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace

PresetGridView::PresetGridView(QWidget *parent) : QListView(parent)
{
    // The cards' painted buttons are read as buttons of their own.
    PresetGridAccessible::install();
    // Wrapping left-to-right icon mode with Adjust lays the cards out again in rows whenever the
    // width changes.
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    // No selection: the current index only marks the card that has the focus.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Reached with Tab; a click on a card's button does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setSpacing(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The height is fixed by relayout; the width follows the page.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PresetGridView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Laid out after the base class has taken the new size, so the column count follows the new
    // width.
    relayout();
}

// Null when the delegate is not a PresetCardDelegate; callers check before using it.
PresetCardDelegate *PresetGridView::cards() const { return qobject_cast<PresetCardDelegate *>(itemDelegate()); }

// Moves the keyboard focus to button number `part` of card `row`; a part out of range of
// focusParts falls back to the first button.
void PresetGridView::focusPart(int row, int part)
{
    PresetCardDelegate *delegate = cards();
    const QList<PresetCardDelegate::Button> parts = delegate->focusParts();
    const QModelIndex index = model()->index(row, 0);
    const QModelIndex previous = currentIndex();
    delegate->setFocusPart(parts.value(part, parts.first()));
    // NoUpdate moves the current card without touching the selection.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // Both cards are painted again, so the focus ring leaves the old one and appears on the new
    // one.
    viewport()->update(visualRect(previous));
    viewport()->update(visualRect(index));
    // The page scrolls, not the grid: the page shows the card.
    for (QWidget *p = parentWidget(); p; p = p->parentWidget())
        if (auto *page = qobject_cast<QScrollArea *>(p)) {
            const QRect card = visualRect(index);
            const QPoint centre = viewport()->mapTo(page->widget(), card.center());
            // Margins of half the card around its centre make ensureVisible bring the whole card
            // into view.
            page->ensureVisible(centre.x(), centre.y(), card.width() / 2, card.height() / 2);
            break;
        }
}

void PresetGridView::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // An empty grid, or one without card delegate, takes the focus as a plain widget.
    if (!model() || model()->rowCount() == 0 || !cards())
        return;
    // Tab enters at the first button of the first card, Shift+Tab at the last of the last.
    if (event->reason() == Qt::TabFocusReason)
        focusPart(0, 0);
    else if (event->reason() == Qt::BacktabFocusReason)
        focusPart(model()->rowCount() - 1, int(cards()->focusParts().size()) - 1);
}

bool PresetGridView::focusNextPrevChild(bool next)
{
    if (hasFocus() && model() && cards() && currentIndex().isValid()) {
        const QList<PresetCardDelegate::Button> parts = cards()->focusParts();
        int row = currentIndex().row();
        // indexOf gives -1 when the focused button is no longer a stop (for instance "Применить"
        // after the device went away), so Tab continues at the first stop. Example: stops export
        // and trash, focus on apply: -1 + 1 = 0, the export button.
        int part = int(parts.indexOf(cards()->focusPart())) + (next ? 1 : -1);
        // Past the last button of a card Tab goes on to the first button of the next card, and
        // before the first one Shift+Tab goes back to the last button of the previous card.
        if (part >= parts.size()) {
            ++row;
            part = 0;
        } else if (part < 0) {
            --row;
            part = int(parts.size()) - 1;
        }
        // Before the first card or past the last one the row is out of range, and the focus leaves
        // the grid.
        if (row >= 0 && row < model()->rowCount()) {
            focusPart(row, part);
            return true;
        }
    }
    // Past the last button (or before the first) the focus leaves the grid.
    return QWidget::focusNextPrevChild(next);
}

void PresetGridView::keyPressEvent(QKeyEvent *event)
{
    // Space, Return and Enter press the focused button.
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (press && cards() && currentIndex().isValid()) {
        // press refuses "Применить" when it cannot apply, so no check is needed here.
        cards()->press(cards()->focusPart(), currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void PresetGridView::relayout()
{
    // Card shapes are Space::m apart; the first column's shape starts at the grid's left edge
    // (its shadow falls inside the first cell) and the last one's shadow needs `outsets` more.
    const QMargins outsets = PresetCardDelegate::gridOutsets();
    const int step = int(Space::m);
    // At least 1, so the divisions below never see zero or a negative width.
    const int available = std::max(1, width() - outsets.right());
    // The list view starts a new row once a cell would reach the viewport's last pixel column,
    // so a row of cells gets one pixel less than the width.
    const int room = std::max(1, available - 1);
    // At least one column, even when the grid is narrower than one minimum card. Example with room
    // 1000 and a step of 16: 1000 / 296 gives 3 columns.
    m_columns = std::max(1, room / (PresetCardDelegate::kMinimumWidth + step));
    // Cells are at most the maximum card plus its gap. In the same example min(1000 / 3, 436) =
    // 333, and the leftover is 1000 − 999 = 1.
    const int cell = std::min(room / m_columns, PresetCardDelegate::kMaximumWidth + step);
    const QSize grid(cell, PresetCardDelegate::cellHeight());
    if (gridSize() != grid)
        setGridSize(grid);
    // Columns narrower than the room they have sit in the middle; the viewport keeps the pixel
    // the view needs beside its last column.
    const int leftover = std::max(0, room - m_columns * cell);
    // The extra pixel of an odd leftover goes to the right: a leftover of 1 gives margins 0 and 1.
    const QMargins centred(leftover / 2, 0, leftover - leftover / 2, 0);
    if (viewportMargins() != centred)
        setViewportMargins(centred);
    // As tall as the rows the view actually laid out and the last row's shadow, so no card can
    // fall below the bottom edge.
    executeDelayedItemsLayout();
    const int height = std::max(1, contentsSize().height() + outsets.bottom());
    if (minimumHeight() != height || maximumHeight() != height)
        setFixedHeight(height);
}

void PresetGridView::paintEvent(QPaintEvent *event)
{
    // A card's shadow reaches into its neighbours' cells: repainting a part of the grid paints
    // the cards whose shadows fall there too (the painter stays clipped to that part).
    const QMargins reach = PresetCardDelegate::shadowReach();
    // The dirty rect grows on each side by the shadow's reach on the opposite side: cards to its
    // left whose shadow reaches right into it, cards above it whose shadow reaches down, and so
    // on.
    QPaintEvent wider(event->rect().marginsAdded(QMargins(reach.right(), reach.bottom(), reach.left(), reach.top())));
    QListView::paintEvent(&wider);
}

PresetsView::PresetsView(AppModel *model, ScreenMemory *memory, QWidget *parent) : QWidget(parent), m_model(model)
{
    const QString folder = model->presetLibraryFolder;
    const std::function<PresetsState *()> make = [folder] { return new PresetsState(folder); };
    // With a ScreenMemory the state is kept under "presets" and outlives this view; without one
    // the view owns it. The folder is copied into the factory, which may run only later.
    m_state = memory ? memory->obtain<PresetsState>(QStringLiteral("presets"), make) : make();
    if (!memory)
        m_state->setParent(this);

    m_saveSelected = new DeckButton(QStringLiteral("square.and.arrow.down"), QStringLiteral("Сохранить выбранные"),
                                    {DeckButtonRole::primary, DeckButtonSize::small});
    m_import = new DeckButton(QStringLiteral("square.and.arrow.up"), QStringLiteral("Импортировать JSON"),
                              {DeckButtonRole::secondary, DeckButtonSize::small});
    m_folder = new IconButton(QStringLiteral("folder"), {28, Tone::neutral, false});
    const QString folderText = PlatformTexts::text(QStringLiteral("Открыть папку библиотеки в Finder"));
    m_folder->setToolTip(folderText);
    m_folder->setAccessibleName(folderText);
    connect(m_saveSelected, &QAbstractButton::clicked, this, &PresetsView::prepareSaveForm);
    connect(m_import, &QAbstractButton::clicked, this, &PresetsView::chooseImportFile);
    connect(m_folder, &QAbstractButton::clicked, this, &PresetsView::openLibraryFolder);
    auto *header = new ScreenHeader(eyebrow(AppRoute::presets), QStringLiteral("Пресеты"),
                                    QStringLiteral("Сохранённые наборы пакетов, которые можно применить к любому устройству"),
                                    {m_saveSelected, m_import, m_folder});

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("presets-scroll"));
    // Tab goes to the page's controls and the page follows the focus; the page itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width, so the grid's column count follows the
    // window.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    // The panels' shapes line up with the gutter and with the header's text; their shadows
    // reach into the margin and into the gaps between them.
    const QMargins reach = Panel::shadowMargins(PanelStyle{}).toMargins();
    // Gutter less the shadow's reach: the panels' shapes, not their shadows, sit at the gutter.
    column->setContentsMargins(int(Space::gutter) - reach.left(), 0, int(Space::gutter) - reach.right(), int(Space::xl));
    column->setSpacing(0);
    auto *sections = new QWidget(page);
    auto *stack = new AdaptiveGrid(0, 0, Space::l, sections);
    // The sections' shadows are given to the grid as outsets, so they are not clipped.
    stack->setItemOutsets(reach);
    stack->addWidget(buildExplainer());
    stack->addWidget(buildSaveForm());
    stack->addWidget(buildLibrary());
    column->addWidget(sections);
    column->addSpacing(int(Space::xl));
    // The stretch keeps the sections at the top when the page is taller than they are.
    column->addStretch(1);
    scroll->setWidget(page);
    page->setAutoFillBackground(false); // setWidget turns it on; the canvas shows through
    if (memory)
        memory->keepScroll(scroll, QStringLiteral("presets"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new DeckScreen(std::nullopt, header, scroll, this));

    PresetLibrary *library = m_state->library();
    // The alert follows the library's error message: it is shown for a message and dismissing it
    // clears the message.
    m_errorAlert = new DialogPresenter(
        this, {.identity = [library] { return library->errorMessage(); },
               .build = [library](QWidget *parent) -> QDialog * {
                   return ScreenDialogs::alert(parent, QStringLiteral("Библиотека пресетов"),
                                            library->errorMessage().value_or(QString()));
               },
               .dismissed = [library](QDialog *, int) { library->errorMessage.set(std::nullopt); },
               .afterDismissal = {}});
    // Each change of the message syncs the presenter, a new error included.
    library->observe(library->errorMessage, this, [this] { m_errorAlert->sync(); });

    PresetsState *state = m_state;
    m_deleteConfirmation = new DialogPresenter(
        this, {.identity = [state]() -> std::optional<QString> {
                   return state->pendingDelete() ? std::optional(state->pendingDelete()->path) : std::nullopt;
               },
               .build = [state](QWidget *parent) -> QDialog * {
                   const QString name = state->pendingDelete() ? state->pendingDelete()->preset.name : QString();
                   return ScreenDialogs::confirmation(parent, QStringLiteral("Удалить пресет «%1»?").arg(name),
                                                   QStringLiteral("Файл будет перемещён в Корзину — его можно восстановить."),
                                                   QStringLiteral("Переместить в Корзину"), true);
               },
               .dismissed = [state](QDialog *dialog, int) {
                   // The pending preset is copied before it is cleared. The file is removed only
                   // when the user confirmed; any other way of closing the dialog only cancels.
                   const std::optional<StoredPreset> pending = state->pendingDelete();
                   state->pendingDelete.set(std::nullopt);
                   if (pending && ScreenDialogs::wasConfirmed(dialog))
                       state->library()->remove(*pending);
               },
               .afterDismissal = {}});
    m_state->observe(m_state->pendingDelete, this, [this] { m_deleteConfirmation->sync(); });

    // Each observer refreshes one part: the selection the save button and form header, the device
    // the cards' Apply, the form fields the form, the library the cards.
    model->observe(model->selectedPackageIDs, this, [this] { updateSelection(); });
    ViewUpdates::observeEach(model, this, [this] { updateDevice(); }, model->deviceReadinessInputs());
    ViewUpdates::observeEach(m_state, this, [this] { updateForm(); }, m_state->showSaveForm, m_state->presetName);
    library->observe(library->presets, this, [this] { updateLibrary(); });
    // All parts are set once here, so the screen shows the current values before any change comes.
    updateSelection();
    updateForm();
    updateLibrary();
    updateDevice();
    m_errorAlert->sync();
    // A pending deletion or an error kept in memory from an earlier visit comes back as its
    // dialog.
    m_deleteConfirmation->sync();
}

QWidget *PresetsView::buildExplainer()
{
    auto *panel = new DeckPanel;
    panel->setObjectName(QStringLiteral("presets-explainer"));
    panel->setPadding(QMarginsF(Space::l, Space::l, Space::l, Space::l));
    auto *row = new QHBoxLayout(panel);
    row->setSpacing(int(Space::m));
    row->addWidget(new SymbolTile(QStringLiteral("rectangle.stack.badge.play.fill"), 34, 15, Radius::s), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(int(Space::xs));
    texts->addWidget(new DeckText(QStringLiteral("Как это работает"), Typo::bodyMedium(), [] { return Ink::text(); }));
    texts->addWidget(ViewUpdates::wrappingLabel(
        QStringLiteral("Пресет — это обычный JSON-файл со списком идентификаторов пакетов и действием. При применении "
                       "приложение сверяет список с реальным устройством, показывает, что найдено, а что отсутствует, и "
                       "выполняет действие только после подтверждения."),
        Typo::supporting(), [] { return Ink::textSecondary(); }));
    row->addLayout(texts, 1);
    return panel;
}

QWidget *PresetsView::buildSaveForm()
{
    m_form = new DeckPanel;
    m_form->setObjectName(QStringLiteral("presets-save-form"));
    m_form->setPadding(QMarginsF(Space::l, Space::l, Space::l, Space::l));
    auto *column = new QVBoxLayout(m_form);
    column->setSpacing(int(Space::m));
    m_formHeader = new SectionHeader(QStringLiteral("Новый пресет"), QStringLiteral("Будет записано 0 выбранных пакетов"));
    column->addWidget(m_formHeader);
    m_name = new DeckTextField(QStringLiteral("Название"));
    m_description = new DeckTextField(QStringLiteral("Описание (необязательно)"));
    // Each field is bound to its state value, so the form's text survives leaving the screen when
    // the state is kept in memory.
    bindDeckTextField(m_name, m_state, m_state->presetName);
    bindDeckTextField(m_description, m_state, m_state->presetDescription);
    column->addWidget(m_name);
    column->addWidget(m_description);

    QList<DeckSegmented::Item> items;
    for (PresetAction action : allCases<PresetAction>())
        items.append({QVariant::fromValue(int(action)), title(action), std::nullopt, std::nullopt});
    m_action = new DeckSegmented(items, int(m_state->presetAction()), QStringLiteral("Действие пресета"));
    connect(m_action, &DeckSegmented::selectionChanged, this,
            [this](const QVariant &value) { m_state->presetAction.set(PresetAction(value.toInt())); });
    m_state->observe(m_state->presetAction, m_action, [this] { m_action->setSelection(int(m_state->presetAction())); });
    auto *actionRow = new QHBoxLayout;
    actionRow->addWidget(m_action);
    actionRow->addStretch(1);
    column->addLayout(actionRow);

    m_store = new DeckButton(QStringLiteral("Сохранить в библиотеку"), {DeckButtonRole::primary, DeckButtonSize::small});
    m_exportForm = new DeckButton(QStringLiteral("Экспортировать в файл…"), {DeckButtonRole::secondary, DeckButtonSize::small});
    m_cancel = new DeckButton(QStringLiteral("Отмена"), {DeckButtonRole::ghost, DeckButtonSize::small});
    connect(m_store, &QAbstractButton::clicked, this, &PresetsView::saveToLibrary);
    connect(m_exportForm, &QAbstractButton::clicked, this, &PresetsView::chooseExportDestination);
    connect(m_cancel, &QAbstractButton::clicked, this, &PresetsView::cancelSaveForm);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(Space::s));
    buttons->addWidget(m_store);
    buttons->addWidget(m_exportForm);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);
    return m_form;
}

QWidget *PresetsView::buildLibrary()
{
    // Laid out like a panel with its shadow's room around it: the header's text starts where the
    // panels' shapes do, and the cards' shapes start Space::m below it.
    const QMargins reach = Panel::shadowMargins(PanelStyle{}).toMargins();
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("presets-library"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, reach.top(), 0, 0);
    // Less the shadow's top reach, so the cards' shapes start Space::m below the header; never
    // negative.
    column->setSpacing(std::max(0, int(Space::m) - reach.top()));
    m_libraryHeader = new SectionHeader(QStringLiteral("Библиотека"), QStringLiteral("Пока пусто"));
    auto *headerBox = new QWidget(box);
    auto *headerLine = new QHBoxLayout(headerBox);
    // The header is inset by the shadow's reach, so its text starts where the panels' shapes do.
    headerLine->setContentsMargins(reach.left(), 0, reach.right(), 0);
    headerLine->addWidget(m_libraryHeader);
    column->addWidget(headerBox);

    auto *emptyPanel = new DeckPanel;
    emptyPanel->setObjectName(QStringLiteral("presets-empty"));
    auto *emptyLayout = new QVBoxLayout(emptyPanel);
    emptyLayout->addWidget(new DeckEmptyState(
        QStringLiteral("rectangle.stack.badge.plus"), QStringLiteral("Библиотека пуста"),
        QStringLiteral("Выберите приложения в разделе «Приложения» и сохраните их как пресет, либо импортируйте готовый "
                       "JSON-файл.")));
    const QMarginsF shadow = Panel::shadowMargins(PanelStyle{});
    // 240 for the empty state itself plus the shadow's room, rounded up so it is never clipped.
    emptyPanel->setFixedHeight(240 + int(std::ceil(shadow.top() + shadow.bottom())));
    m_empty = emptyPanel;
    column->addWidget(m_empty);

    m_grid = new PresetGridView;
    m_grid->setObjectName(QStringLiteral("presets-grid"));
    // The delegate belongs to the grid and paints every card; its requests come back below as rows
    // of the library's list.
    m_cards = new PresetCardDelegate(m_grid);
    m_grid->setItemDelegate(m_cards);
    m_grid->setModel(m_state->cards());
    connect(m_cards, &PresetCardDelegate::applyRequested, this, &PresetsView::applyStored);
    connect(m_cards, &PresetCardDelegate::exportRequested, this, &PresetsView::exportStored);
    connect(m_cards, &PresetCardDelegate::deleteRequested, this, &PresetsView::askToDelete);
    column->addWidget(m_grid);
    return box;
}

void PresetsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Files added to the folder from outside are listed each time the screen comes on screen.
    m_state->library()->reload();
}

QString PresetsView::saveSelectedToolTip(qsizetype count)
{
    // Shown while the button is disabled, to say why.
    if (count == 0)
        return QStringLiteral("Сначала выберите приложения в разделе «Приложения»");
    return QStringLiteral("Сохранить %1 выбранных пакетов").arg(count);
}

// Only spaces and tabs make a name blank here.
bool PresetsView::nameAllowsSaving(const QString &name) { return !trimmedSpacesAndTabs(name).isEmpty(); }

void PresetsView::updateSelection()
{
    const qsizetype count = m_model->selectedPackageIDs().size();
    m_saveSelected->setEnabled(count > 0);
    m_saveSelected->setToolTip(saveSelectedToolTip(count));
    // Updated even while the form is hidden, so it is right when the form opens.
    m_formHeader->subtitleLabel()->setText(QStringLiteral("Будет записано %1 выбранных пакетов").arg(count));
}

void PresetsView::updateForm()
{
    showForm(m_state->showSaveForm());
    // Both store and export need a name that is not blank.
    const bool allowed = nameAllowsSaving(m_state->presetName());
    m_store->setEnabled(allowed);
    m_exportForm->setEnabled(allowed);
}

void PresetsView::showForm(bool shown)
{
    // m_formShown starts empty, so the first call always goes on, and never animates.
    if (m_formShown == shown)
        return;
    const bool first = !m_formShown.has_value();
    m_formShown = shown;
    Transition::settle(m_form);
    const std::optional<Animation> motion =
        shown && !first && isVisible() ? Motion::resolve(Motion::smooth(), A11y::reduceMotion()) : std::nullopt;
    if (!shown || !motion) {
        // Closing is immediate.
        m_form->setMaximumHeight(QWIDGETSIZE_MAX);
        m_form->setVisible(shown);
        return;
    }
    // The form unrolls from its top edge as it fades in.
    const int width = m_form->width() > 0 ? m_form->width() : m_form->parentWidget()->width();
    // At least 1, so the unrolling step has a height to reach.
    const int full = std::max(1, m_form->heightForWidth(width));
    DeckPanel *form = m_form;
    // The form starts shown at zero height; each step sets full × t, and the end lifts the limit
    // so the form can still change height later.
    form->setMaximumHeight(0);
    form->show();
    Transition::run(form, motion, {.opacity = std::pair(0.0, 1.0)},
                    {.step = [form, full](qreal t) { form->setMaximumHeight(qRound(full * t)); },
                     .done = [form] { form->setMaximumHeight(QWIDGETSIZE_MAX); }});
}

void PresetsView::updateLibrary()
{
    const qsizetype count = m_state->library()->presets().size();
    // The subtitle is "Пока пусто" for an empty library and the count of presets otherwise.
    m_libraryHeader->subtitleLabel()->setText(count == 0 ? QStringLiteral("Пока пусто")
                                                         : QStringLiteral("%1 пресетов").arg(count));
    m_empty->setVisible(count == 0);
    m_grid->setVisible(count > 0);
    // The number of cards changes the grid's height, so it is laid out again.
    m_grid->relayout();
}

void PresetsView::updateDevice()
{
    const bool usable = m_model->isDeviceUsable();
    // Nothing to paint again when usability did not change.
    if (usable == m_cards->canApply())
        return;
    m_cards->setCanApply(usable);
    // The whole viewport, since every card's "Применить" changes.
    m_grid->viewport()->update();
}

void PresetsView::prepareSaveForm()
{
    // Opening the form suggests a name from the current local time as day.month.year
    // hours:minutes, clears the description and sets the action to disable.
    m_state->presetName.set(QStringLiteral("Пресет ")
                            + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    m_state->presetDescription.set(QString());
    m_state->presetAction.set(PresetAction::disable);
    m_state->showSaveForm.set(true);
}

// No preset without a name or without selected packages. The names come from a QSet in no fixed
// order and are sorted, so the same selection always gives the same file. The creation time is
// taken in UTC.
std::optional<PackagePreset> PresetsView::buildPreset() const
{
    // Here all whitespace is trimmed, not only spaces and tabs.
    const QString name = m_state->presetName().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    QStringList packages = m_model->selectedPackageIDs().values();
    if (packages.isEmpty())
        return std::nullopt;
    std::sort(packages.begin(), packages.end());
    return PackagePreset{PackagePreset::supportedVersion,
                         name,
                         m_state->presetDescription().trimmed(),
                         m_state->presetAction(),
                         packages,
                         PackagePreset::timestamp(QDateTime::currentDateTimeUtc())};
}

void PresetsView::saveToLibrary()
{
    const std::optional<PackagePreset> preset = buildPreset();
    if (!preset)
        return;
    // A failed write keeps the form open; the library's alert says why.
    if (!m_state->library()->store(*preset))
        return;
    // Only a stored preset closes the form and records it.
    m_state->showSaveForm.set(false);
    m_model->record(QStringLiteral("Пресет сохранён"),
                    QStringLiteral("%1 · %2 пакетов").arg(preset->name, QString::number(preset->packages.size())),
                    true);
}

void PresetsView::chooseExportDestination()
{
    FileRequest request;
    request.title = QStringLiteral("Сохранить JSON-пресет");
    request.nameFilters = kJsonFilter;
    // The suggested name gets a timestamp from FileNaming.
    request.suggestedName = QStringLiteral("larkspur-preset-") + FileNaming::timestamp() + QStringLiteral(".json");
    // The dialog may answer after the view is gone: the callback checks the pointer before using
    // the view.
    QPointer<PresetsView> self(this);
    DesktopServices::current().chooseSaveFile(this, request, [self](std::optional<QString> path) {
        if (!self || !path || path->isEmpty())
            return;
        PresetsState *state = self->m_state;
        // The model writes the file from the form's current fields; the form closes once a path
        // was chosen.
        self->m_model->savePreset(*path, state->presetName(), state->presetDescription(), state->presetAction());
        state->showSaveForm.set(false);
    });
}

void PresetsView::cancelSaveForm() { m_state->showSaveForm.set(false); }

void PresetsView::chooseImportFile()
{
    FileRequest request;
    request.title = QStringLiteral("Выберите JSON-пресет");
    request.nameFilters = kJsonFilter;
    QPointer<PresetsView> self(this);
    DesktopServices::current().chooseOpenFiles(this, request, false, [self](QStringList paths) {
        // Only the first chosen path is used; none, or an empty one, does nothing.
        if (!self || paths.isEmpty() || paths.first().isEmpty())
            return;
        const QString chosen = paths.first();
        // The copy comes first and whatever the check finds; the preview shows the chosen file.
        self->m_state->library()->copyIn(chosen);
        self->m_model->loadPreset(chosen);
    });
}

void PresetsView::openLibraryFolder()
{
    const QString folder = m_state->library()->folder();
    // The folder is created first, so it opens even before any preset was stored.
    QDir().mkpath(folder);
    DesktopServices::current().openPath(folder);
}

const StoredPreset *PresetsView::storedAt(int row) const
{
    const auto &presets = m_state->library()->presets();
    // A row outside the library's list gives null, so stale requests from the cards do nothing.
    return row >= 0 && row < presets.size() ? &presets.at(row) : nullptr;
}

void PresetsView::applyStored(int row)
{
    // The device is checked again here, not only by the cards.
    if (const StoredPreset *stored = storedAt(row); stored && m_model->isDeviceUsable())
        m_model->loadPreset(stored->path);
}

void PresetsView::exportStored(int row)
{
    const StoredPreset *stored = storedAt(row);
    if (!stored)
        return;
    FileRequest request;
    request.title = QStringLiteral("Экспорт пресета");
    request.nameFilters = kJsonFilter;
    request.suggestedName = QFileInfo(stored->path).fileName();
    QPointer<PresetsView> self(this);
    // The preset is copied into the callback: the library's list can change while the dialog is
    // open.
    DesktopServices::current().chooseSaveFile(this, request, [self, copy = *stored](std::optional<QString> path) {
        if (!self || !path || path->isEmpty())
            return;
        self->m_state->library()->exportTo(copy, *path);
    });
}

void PresetsView::askToDelete(int row)
{
    // Setting the pending preset makes the confirmation's observer show the dialog; the file is
    // removed only after that.
    if (const StoredPreset *stored = storedAt(row))
        m_state->pendingDelete.set(*stored);
}
