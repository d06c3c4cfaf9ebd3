/*
 * Builds the debloat screen and keeps it current. The header holds a search field and a legend
 * toggle. Above the list sits a fold with the legend, risk chips, an action switch and selection
 * buttons, and it can scroll away with the list. The column also holds an empty-state cover and a
 * floating plan bar. The controls only write to the model's debloat properties, and model changes
 * come back through refresh. refresh rereads candidates only after their inputs changed, but
 * always re-applies the selection, filter, action and plan. The list, the cover and the bar sit in
 * no layout: placeOverlays places them on resize and show, on each bar animation step and on each
 * refresh.
 */
#include "DebloatView.h"

#include "DebloatGroups.h"
#include "DebloatPlanBar.h"
#include "DebloatRowDelegate.h"
#include "DebloatState.h"
#include "PaddedListView.h"
#include "RiskLegend.h"
#include "RowPainting.h"

#include "screenkit/DeckScreen.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/ScreenMemory.h"
#include "screenkit/ScrollAwayHeader.h"
#include "screenkit/ViewUpdates.h"

#include "bridge/Bytes.h"
#include "core/AppModel.h"
#include "design/Accessibility.h"
#include "design/CanvasCover.h"
#include "design/DeckButton.h"
#include "design/DeckEmptyState.h"
#include "design/DeckParagraph.h"
#include "design/DeckText.h"
#include "design/DeckSearchField.h"
#include "design/DeckSegmented.h"
#include "design/FilterChip.h"
#include "design/FloatingShadow.h"
#include "design/FlowLayout.h"
#include "design/Hairline.h"
#include "design/Ink.h"
#include "design/Motion.h"
#include "design/RowBox.h"
#include "design/ScreenHeader.h"
#include "design/Tokens.h"
#include "design/Transition.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

} // namespace

DebloatView::DebloatView(AppModel *model, ScreenMemory *memory, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("debloatScreen"));
    // With a screen memory, the state comes from it under the key "debloat", given the lambda to
    // make one; without a memory, a new state is parented to this view.
    m_state = memory ? memory->obtain<DebloatState>(QStringLiteral("debloat"), [] { return new DebloatState; })
                     : new DebloatState(this);

    m_search = new DeckSearchField(QStringLiteral("Название, пакет, описание"), 250);
    m_search->setObjectName(QStringLiteral("debloatSearch"));
    bindDeckTextField(m_search, model, model->debloatSearchText);
    // The third style value is the legend flag, so the button starts pressed while the legend is
    // shown; showLegend re-applies the style on every change of the flag.
    m_legendButton = new IconButton(QStringLiteral("questionmark.circle"), {30, Tone::neutral, m_state->showLegend()});
    m_legendButton->setToolTip(ViewUpdates::plainToolTip(QStringLiteral("Показать или скрыть пояснение уровней риска")));
    m_legendButton->setAccessibleName(QStringLiteral("Пояснение уровней риска"));
    // The click only flips the state's flag; the observer set further down turns that change into
    // the animated show or hide.
    connect(m_legendButton, &QAbstractButton::clicked, this, [this] { m_state->showLegend.set(!m_state->showLegend()); });
    m_header = new ScreenHeader(eyebrow(AppRoute::debloat), QStringLiteral("Очистка от предустановленного"),
                                QString(), {m_search, m_legendButton});

    // The legend, the controls and their rule stand above the list; where the window is too
    // short for them and three rows below, they scroll away with the list.
    auto *controls = new QWidget;
    auto *controlsColumn = new QVBoxLayout(controls);
    controlsColumn->setContentsMargins(0, 0, 0, 0);
    controlsColumn->setSpacing(0);
    m_legend = new RiskLegend(controls);
    controlsColumn->addWidget(m_legend);
    controlsColumn->addWidget(buildControls());
    controlsColumn->addWidget(new Hairline(false, controls));

    // The column must exist before buildListArea runs, because the plan bar is parented to it; its
    // filter re-places the overlays when it resizes or shows.
    m_column = new QWidget;
    m_column->installEventFilter(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_controlsFold = new ScrollAwayHeader(controls, m_column);
    column->addWidget(m_controlsFold);
    column->addWidget(buildListArea(), 1);
    // Has to come after buildListArea, which creates m_list.
    m_controlsFold->follow(m_list);

    auto *page = new DeckScreen(std::nullopt, m_header, m_column);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    // Later changes of the flag animate. The first call below does not, and it only acts when the
    // flag is false, since m_legendWanted starts true; the legend is then taken to hidden without
    // motion.
    m_state->observe(m_state->showLegend, this, [this] { showLegend(true); });
    showLegend(false);

    // Candidate inputs only mark the cached list stale. refresh, followed on the plan inputs, does
    // the rereading, so a change reaching only the plan inputs skips recomputing candidates, chip
    // counts, legend counts and subtitle.
    ViewUpdates::observeEach(model, this, [this] { m_candidatesStale = true; }, model->debloatCandidatesInputs());
    ViewUpdates::follow(model, this, [this] { refresh(); }, model->debloatPlanInputs());
    // The stale flag starts true, so this first refresh reads candidates and counts and decides
    // the empty state.
    refresh();
    if (memory)
        memory->keepScroll(m_list, QStringLiteral("debloat"));
}

QWidget *DebloatView::buildControls()
{
    auto *controls = new QWidget;
    auto *flow = new FlowLayout(controls);
    flow->setContentsMargins(int(Space::gutter), 0, int(Space::gutter), int(Space::s));
    // One chip per risk, in allCases order; refresh indexes m_chips and allCases with the same i,
    // so the two orders must stay equal.
    for (RemovalRisk risk : allCases<RemovalRisk>()) {
        auto *chip = new FilterChip(shortTitle(risk), icon(risk), 0, false, tone(risk), controls);
        chip->setObjectName(QStringLiteral("riskChip-") + shortTitle(risk));
        connect(chip, &QAbstractButton::clicked, this, [this, risk] {
            m_model->debloatRiskFilter.mutate([risk](QSet<RemovalRisk> &filter) {
                // QSet::remove returns false when the risk was absent, so one click toggles
                // membership: a risk in the filter leaves it, one outside joins it.
                if (!filter.remove(risk))
                    filter.insert(risk);
            });
        });
        m_chips.append(chip);
        flow->addWidget(chip);
    }
    auto *rule = new Hairline(true, controls);
    rule->setFixedHeight(18);
    flow->addDivider(rule);
    // Each option carries its PresetAction as an int in a QVariant; the switch starts on the
    // model's current action.
    m_action = new DeckSegmented({{QVariant(int(PresetAction::disable)), QStringLiteral("Отключить"),
                                   QStringLiteral("pause.circle"), std::nullopt},
                                  {QVariant(int(PresetAction::uninstall)), QStringLiteral("Удалить для пользователя"),
                                   QStringLiteral("minus.circle"), std::nullopt}},
                                 QVariant(int(m_model->debloatAction())), QStringLiteral("Действие очистки"), controls);
    connect(m_action, &DeckSegmented::selectionChanged, this,
            [this](const QVariant &value) { m_model->debloatAction.set(PresetAction(value.toInt())); });
    flow->addWidget(m_action);
    // A fixed gap of Space::s, one pixel high, between the action switch and the selection buttons
    // inside the flow.
    auto *spacer = new QWidget(controls);
    spacer->setFixedSize(int(Space::s), 1);
    flow->addWidget(spacer);
    m_selectAllSafe = new DeckButton(QStringLiteral("Выбрать все безопасные"),
                                     {DeckButtonRole::secondary, DeckButtonSize::small}, controls);
    connect(m_selectAllSafe, &QAbstractButton::clicked, this, [this] { m_model->selectAllSafeForDebloat(); });
    m_clear = new DeckButton(QStringLiteral("Снять выбор"), {DeckButtonRole::ghost, DeckButtonSize::small}, controls);
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_model->clearDebloatSelection(); });
    // Selecting and unselecting wrap as one: "Снять выбор" never goes down a line on its own.
    flow->addWidget(new RowBox({m_selectAllSafe, m_clear}, controls));
    return controls;
}

QWidget *DebloatView::buildListArea()
{
    m_listArea = new QWidget;
    m_listArea->installEventFilter(this);
    // The list is in no layout: placeOverlays gives it, and the empty cover, the list area's whole
    // rect.
    m_list = new PaddedListView(m_listArea);
    m_list->setObjectName(QStringLiteral("debloatList"));
    m_list->setAccessibleName(QStringLiteral("Кандидаты на очистку"));
    // Batched layout lays rows out 200 at a time, so a long candidate list does not block the
    // event loop while it is laid out.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    // Delegate and view share the state's list model, so the delegate reads the same rows the view
    // shows.
    m_delegate = new DebloatRowDelegate(m_state->listModel(), m_list);
    m_list->setItemDelegate(m_delegate);
    RowPainting::followIcons(m_list);
    m_list->setModel(m_state->listModel());
    // Filtered so a bare Space press becomes toggleRow on the current row.
    m_list->installEventFilter(this);
    connect(m_list, &QAbstractItemView::clicked, this, &DebloatView::toggleRow);

    m_emptyCover = new CanvasCover(m_listArea);
    auto *coverLayout = new QVBoxLayout(m_emptyCover);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    m_emptyCover->hide();

    // Over the column, not only the list, which may be too short to hold it; the controls above
    // the list end above it (see placeOverlays).
    m_planBar = new DebloatPlanBar(m_column);
    m_planBar->hide();
    // Rows under the bar's shadow stay within reach.
    FloatingShadow::attach(m_planBar);
    // Filtered so wheel events over the bar are forwarded to the list underneath.
    m_planBar->installEventFilter(this);
    connect(m_planBar, &DebloatPlanBar::reviewRequested, this, [this] { m_model->isDebloatReviewPresented.set(true); });
    return m_listArea;
}

QString DebloatView::subtitle(const AppModel &model, int candidates)
{
    // Risks missing from the counts read as 0. For example, 40 candidates with 12 safe give "40
    // кандидатов · безопасных 12 · потенциально освободится", followed by the safe bytes as short
    // text.
    return QString::number(candidates) + QStringLiteral(" кандидатов · безопасных ")
        + QString::number(model.debloatRiskCounts().value(RemovalRisk::safe, 0))
        + QStringLiteral(" · потенциально освободится ") + Bytes::shortText(model.debloatSafeBytes());
}

void DebloatView::refresh()
{
    // Cleared before rereading; chip i gets the count of allCases()[i], matching the order in
    // which buildControls appended the chips.
    if (m_candidatesStale) {
        m_candidatesStale = false;
        m_candidates = m_model->debloatCandidates();
        const QHash<RemovalRisk, int> counts = m_model->debloatRiskCounts();
        for (int i = 0; i < m_chips.size(); ++i)
            m_chips[i]->setCount(counts.value(allCases<RemovalRisk>().at(i), 0));
        m_legend->setCounts(counts);
        m_header->subtitleLabel()->setText(subtitle(*m_model, int(m_candidates.size())));
        m_emptyCatalogue = m_model->packages().isEmpty();
        showEmptyState(m_candidates.isEmpty());
    }
    const QSet<QString> &selection = m_model->debloatSelection();
    // Grouped entries are rebuilt on every refresh, because selection marks change even when the
    // candidates stay the same.
    m_state->show(DebloatGroups::entries(m_candidates, selection));

    const QSet<RemovalRisk> &filter = m_model->debloatRiskFilter();
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setOn(filter.contains(allCases<RemovalRisk>().at(i)));
    m_action->setSelection(QVariant(int(m_model->debloatAction())));
    m_clear->setEnabled(!selection.isEmpty());
    // A plan is computed only while something is selected; with none, the bar keeps its last plan
    // while it leaves.
    if (!selection.isEmpty())
        m_planBar->setPlan(m_model->debloatPlan(m_candidates));
    // No motion is passed while the view is hidden, so a refresh behind the scenes moves the bar
    // straight to its end state.
    setPlanBarShown(!selection.isEmpty(), isVisible());
    placeOverlays(); // a new plan may take another number of lines
}

void DebloatView::showEmptyState(bool empty)
{
    const QString title = m_emptyCatalogue ? QStringLiteral("Каталог не загружен")
                                           : QStringLiteral("Под фильтры ничего не подходит");
    // An existing empty state is dropped once candidates return, or when its title no longer fits,
    // for example the catalogue loaded but filters now exclude everything; otherwise it is reused.
    if (!empty || (m_empty && m_empty->titleLabel()->text() != title)) {
        delete m_empty;
        m_empty = nullptr;
        m_emptyCover->hide();
    }
    if (!empty)
        return;
    if (!m_empty) {
        const QString message = m_emptyCatalogue
            ? QStringLiteral("Откройте раздел «Приложения», чтобы прочитать список пакетов с устройства.")
            : QStringLiteral("Включите другие уровни риска или очистите поисковый запрос.");
        m_empty = new DeckEmptyState(QStringLiteral("sparkles"), title, message, Tone::neutral, nullptr, m_emptyCover);
        m_emptyCover->layout()->addWidget(m_empty);
    }
    m_emptyCover->show();
    // Cover above the list, then bar above the cover, so the plan bar stays reachable over the
    // empty state.
    m_emptyCover->raise();
    m_planBar->raise();
    placeOverlays();
}

void DebloatView::showLegend(bool animated)
{
    const bool shown = m_state->showLegend();
    m_legendButton->setButtonStyle({30, Tone::neutral, shown});
    // The button style always follows the flag. The transition runs only when the wanted state
    // changes, so repeated calls with the same flag do not restart it.
    if (shown == m_legendWanted)
        return;
    m_legendWanted = shown;
    if (shown)
        m_legend->show();
    // The legend moves in from the top edge as it fades in, and out the same way.
    const qreal from = m_legend->reveal();
    const qreal to = shown ? 1 : 0;
    // Motion only when asked for and visible, resolved against the reduce-motion setting;
    // otherwise no motion is passed.
    const std::optional<Animation> motion =
        animated && isVisible() ? Motion::resolve(Motion::smooth(), A11y::reduceMotion()) : std::nullopt;
    Transition::run(m_legend, motion, {.opacity = std::pair(from, to)},
                    {.step = [this, from, to](qreal t) { m_legend->setReveal(from + (to - from) * t); },
                     .done = [this] {
                         // Checks the wanted flag at completion: if the legend was asked back in
                         // the meantime, it stays shown.
                         if (!m_legendWanted)
                             m_legend->hide();
                     }});
}

void DebloatView::setPlanBarShown(bool shown, bool animated)
{
    // Same wanted state as before: nothing new to start, and a running transition carries on.
    if (shown == m_barWanted)
        return;
    m_barWanted = shown;
    if (shown) {
        m_planBar->show();
        m_planBar->raise();
    }
    // The bar moves in from the lower edge, from where it stands; under reduce motion it simply
    // appears. A screen made again (another theme) finds it out already: it stands at rest at
    // once, where the picture of the screen it replaces shows it.
    const qreal from = m_barPresence;
    const qreal to = shown ? 1 : 0;
    // From the current presence, so a bar reversed on its way continues from where it stands.
    Transition::run(m_planBar, animated ? Motion::resolve(Motion::snap(), A11y::reduceMotion()) : std::nullopt, {},
                    {.step = [this, from, to](qreal t) {
                         // Each step moves the presence and re-places, so the bar's position and
                         // the list's bottom padding follow the slide together.
                         m_barPresence = from + (to - from) * t;
                         placeOverlays();
                     },
                     .done = [this] {
                         // An entrance cut short by a leaving ends at rest; only the leaving hides it.
                         if (!m_barWanted && m_barPresence <= 0)
                             m_planBar->hide();
                     }});
}

void DebloatView::placeOverlays()
{
    const QRect area = m_listArea->rect();
    m_list->setGeometry(area);
    m_emptyCover->setGeometry(area);
    // The bar stands on the column's lower edge, which is the list's.
    const QRect column = m_column->rect();
    const QMarginsF shadow = Panel::shadowMargins(DebloatPlanBar::barStyle());
    // The panel shape is inset Space::l on each side of the column; the widget is widened by the
    // shadow margins so the shadow is not clipped.
    const qreal shapeWidth = std::max<qreal>(0, column.width() - 2 * Space::l);
    const qreal widgetWidth = shapeWidth + shadow.left() + shadow.right();
    // A non-positive heightForWidth means the bar gives no height for a width; then its size
    // hint's height is used.
    const int height = m_planBar->heightForWidth(int(widgetWidth)) > 0 ? m_planBar->heightForWidth(int(widgetWidth))
                                                                        : m_planBar->sizeHint().height();
    const qreal shapeHeight = height - shadow.top() - shadow.bottom();
    // reach is the distance from the column's bottom edge up to the shape's top at rest.
    const qreal reach = Space::l + shapeHeight;
    // The last row scrolls up to the bar's resting top edge, however many lines the bar takes.
    m_list->setBottomPadding(std::max(kListBottomPadding, int(std::ceil(reach))));
    const qreal restingTop = column.height() - reach;
    const qreal hiddenTop = column.height() + shadow.top();
    // Presence 0 puts the widget's top on the column's bottom edge, so the shadow is out of view
    // too; 1 puts the shape's top at restingTop; values between move it linearly.
    const qreal top = hiddenTop + (restingTop - hiddenTop) * m_barPresence;
    m_planBar->setGeometry(QRectF(Space::l - shadow.left(), top - shadow.top(), widgetWidth, height).toAlignedRect());
    // Short of room for the controls and three rows above the resting bar, the controls scroll away.
    const int room = column.height() - m_controlsFold->contentHeight(column.width());
    // If rows were 48 high with a reach of 60, the controls scroll away once less than 3 × 48 + 60
    // = 204 pixels remain below them.
    m_controlsFold->setScrollsAway(room < kRowsKeptInView * DebloatRowDelegate::rowHeight() + reach);
    // Nor do they stand under the bar where they cannot be pressed: they end above its panel.
    m_controlsFold->setFloatingBarTop(m_planBar->isHidden()
                                          ? std::nullopt
                                          : std::optional(int(std::floor(top)) - m_controlsFold->y()));
}

void DebloatView::toggleRow(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const DebloatEntry &entry = m_state->listModel()->rowAt(index.row());
    // Only entries of kind row carry a package; clicks on entries of other kinds change nothing.
    if (entry.kind == DebloatEntry::Kind::row)
        m_model->toggleDebloatSelection(entry.item.package.name);
}

bool DebloatView::eventFilter(QObject *watched, QEvent *event)
{
    // Show as well as Resize, so the overlays are placed when these widgets first appear and
    // whenever their size changes.
    if ((watched == m_listArea || watched == m_column)
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeOverlays();
    // A wheel over the floating bar scrolls what lies beneath it.
    if (watched == m_planBar && event->type() == QEvent::Wheel) {
        // The list's viewport is where wheel events over the list go; returning true keeps the bar
        // from handling the event as well.
        QCoreApplication::sendEvent(m_list->viewport(), event);
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Space toggles; with any modifier the list handles the key as usual. An
        // invalid current index is ignored by toggleRow.
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            toggleRow(m_list->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
