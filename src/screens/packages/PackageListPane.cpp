/*
 * Hosts the package list of the Applications screen together with its overlays. A canvas-filled
 * skeleton or empty state is laid over the list's geometry, and a selection bar slides over the
 * bottom edge while anything is selected. refreshOverlay follows the busy flag, the catalogue and
 * the state's rows; refreshBar follows the selection and the device readiness inputs. A separate
 * observer turns selection changes into opening or closing the inspector. The bar is placed by
 * hand from m_barPresence, which its transition moves between 0 and 1, and placeBar also sets the
 * list's bottom padding so the bar does not cover the last row.
 */
#include "PackageListPane.h"

#include "ApplicationsState.h"
#include "PackageContextMenu.h"
#include "PackageListView.h"
#include "PackageRowDelegate.h"
#include "SelectionBar.h"

#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "design/Accessibility.h"
#include "design/Transition.h"
#include "design/DeckButton.h"
#include "design/DeckEmptyState.h"
#include "design/FloatingShadow.h"
#include "design/Ink.h"
#include "design/Skeleton.h"
#include "design/Tokens.h"
#include "screenkit/ViewUpdates.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Overlays fill the list area on the canvas colour.
class CanvasBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Fills with the canvas colour so list rows underneath never show through the overlay.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Ink::canvas());
    }
};

} // namespace

PackageListPane::PackageListPane(AppModel *model, AppSettings *settings, ApplicationsState *state,
                                 std::function<void()> exportSelected, QWidget *parent)
    : QWidget(parent), m_model(model), m_settings(settings), m_state(state)
{
    setObjectName(QStringLiteral("packageListPane"));
    setMinimumWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new PackageListView(model, state, this);
    layout->addWidget(m_list);
    connect(m_list, &PackageListView::contextMenuRequested, this, [this](const QString &name, const QPoint &at) {
        // A name no longer among the displayed rows yields no menu, so nothing pops up.
        if (QMenu *menu = contextMenuFor(name))
            menu->popup(at);
    });

    m_bar = new SelectionBar(model, std::move(exportSelected), this);
    m_bar->hide();
    // Rows under the bar's shadow stay within reach.
    FloatingShadow::attach(m_bar);

    // Applied once before observing, so the delegate starts with the current density.
    applyDensity();
    settings->observe(settings->density, this, [this] { applyDensity(); });
    settings->observe(settings->showRiskColumn, this, [this] {
        m_list->rowDelegate()->setShowRisk(m_settings->showRiskColumn());
        m_list->viewport()->update();
    });
    m_list->rowDelegate()->setShowRisk(settings->showRiskColumn());

    // The busy flag, the catalogue and the state's rows decide which overlay is shown.
    ViewUpdates::follow(model, this, [this] { refreshOverlay(); }, model->isBusy, model->packages)
        ->on(state, state->rows);
    ViewUpdates::follow(model, this, [this] { refreshBar(); }, model->selectedPackageIDs,
                        model->deviceReadinessInputs());
    // The selection rule: only changes, not the selection found when the pane is first shown.
    model->observe(model->selectedPackageIDs, this, [this] {
        const QSet<QString> &names = m_model->selectedPackageIDs();
        // A modifier click never opens the inspector: arriving, it would narrow the list or, in
        // a compact window, take its place, and the next click aimed at a row would land in it.
        const bool opening = !m_model->inspectorPackageID().has_value();
        // With the inspector closed, a modifier click that selects one row gives one name while
        // gathering, so nothing opens; a plain click opens it. With the inspector open, a single
        // name always moves it there. Two or more names leave it as it is.
        if (names.size() == 1 && !(opening && m_list->isGatheringSelection()))
            m_model->showInspector(*names.cbegin());
        else if (names.isEmpty())
            m_model->showInspector(std::nullopt);
    });
    refreshOverlay();
    refreshBar();
}

QMenu *PackageListPane::contextMenuFor(const QString &packageName)
{
    // A negative row means the package is not displayed, so packageAt is only reached for a real
    // row.
    const int row = m_state->rowOf(packageName);
    if (row < 0)
        return nullptr;
    return PackageContextMenu::build(m_model, m_state->packageAt(row), this);
}

void PackageListPane::applyDensity()
{
    m_list->rowDelegate()->setDensity(m_settings->density());
    // Uniform rows: the new height applies to every row at once.
    m_list->reset();
    m_list->syncSelectionFromModel();
    // A shown skeleton was built at the old row height; forcing the kind to none makes
    // refreshOverlay see a change and build it again.
    if (m_overlayKind == Overlay::skeleton) {
        m_overlayKind = Overlay::none;
        refreshOverlay();
    }
}

void PackageListPane::refreshOverlay()
{
    Overlay kind = Overlay::none;
    // The skeleton shows only while busy with no catalogue yet, so a reload over existing packages
    // keeps the list. Otherwise no rows means an empty catalogue if there are no packages, and a
    // search or filter that excludes everything if there are.
    if (m_model->isBusy() && m_model->packages().isEmpty())
        kind = Overlay::skeleton;
    else if (m_state->rows.size() == 0)
        kind = m_model->packages().isEmpty() ? Overlay::emptyCatalogue : Overlay::noMatches;
    // Same kind as shown: the current overlay is kept rather than rebuilt.
    if (kind == m_overlayKind)
        return;
    m_overlayKind = kind;
    delete m_overlay;
    m_overlay = nullptr;
    if (kind == Overlay::skeleton)
        m_overlay = buildSkeleton();
    else if (kind != Overlay::none)
        m_overlay = buildEmptyState(kind);
    if (m_overlay) {
        // Takes the list's geometry; resizeEvent keeps it in step afterwards. The bar is raised
        // above the new overlay.
        m_overlay->setGeometry(m_list->geometry());
        m_overlay->show();
        m_overlay->raise();
        m_bar->raise();
    }
}

QWidget *PackageListPane::buildSkeleton()
{
    auto *box = new CanvasBox(this);
    box->setObjectName(QStringLiteral("loadingSkeleton"));
    box->setAccessibleName(QStringLiteral("Загрузка каталога устройства"));
    const ListDensity density = m_settings->density();
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, int(Space::s), 0, 0);
    column->setSpacing(int(Space::s));
    for (int i = 0; i < kSkeletonRows; ++i) {
        auto *row = new QWidget(box);
        // Placeholder rows use the row height and icon size of the current density, so they line
        // up with the real rows.
        row->setFixedHeight(rowHeight(density));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(int(Space::gutter), 0, int(Space::gutter), 0);
        line->setSpacing(int(Space::m));
        const qreal side = iconSize(density);
        line->addWidget(new Skeleton(side, side, Radius::s, row), 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(5);
        texts->addWidget(new Skeleton(180, 10, Radius::xs, row));
        texts->addWidget(new Skeleton(240, 8, Radius::xs, row));
        line->addLayout(texts);
        line->addStretch(1);
        line->addWidget(new Skeleton(56, 9, Radius::xs, row), 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
    column->addStretch(1);
    return box;
}

QWidget *PackageListPane::buildEmptyState(Overlay kind)
{
    auto *box = new CanvasBox(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    DeckButton *button;
    DeckEmptyState *empty;
    if (kind == Overlay::noMatches) {
        box->setObjectName(QStringLiteral("noMatches"));
        button = new DeckButton(QStringLiteral("Сбросить фильтры"), {DeckButtonRole::secondary, DeckButtonSize::regular});
        connect(button, &QAbstractButton::clicked, this, [this] { m_model->clearFilters(); });
        empty = new DeckEmptyState(QStringLiteral("magnifyingglass"), QStringLiteral("Ничего не найдено"),
                                   QStringLiteral("Ни одно приложение не подходит под текущий поиск и фильтры."),
                                   Tone::neutral, button, box);
    } else {
        box->setObjectName(QStringLiteral("emptyCatalogue"));
        button = new DeckButton(QStringLiteral("Обновить"), {DeckButtonRole::primary, DeckButtonSize::regular});
        // Unlike the header's refresh, this one leaves the icon cache alone.
        connect(button, &QAbstractButton::clicked, this, [this] { m_model->refreshPackages(true); });
        empty = new DeckEmptyState(
            QStringLiteral("square.stack.3d.up.slash"), QStringLiteral("Каталог приложений пуст"),
            QStringLiteral("Устройство не вернуло ни одного пакета. Обновите список или проверьте авторизацию ADB."),
            Tone::neutral, button, box);
    }
    layout->addWidget(empty);
    return box;
}

// Wanted, not visible: a bar still sliding out already reports false.
bool PackageListPane::isSelectionBarShown() const { return m_barWanted; }

void PackageListPane::refreshBar()
{
    m_bar->refresh();
    const bool wanted = !m_model->selectedPackageIDs().isEmpty();
    // The bar's content refreshes on every call. With the wanted state unchanged it is only
    // re-placed, since new content may change its height.
    if (wanted == m_barWanted) {
        placeBar();
        return;
    }
    m_barWanted = wanted;
    // Slides in from the bottom edge while fading; under reduce motion it only fades.
    if (wanted)
        m_bar->show();
    // From where a bar still on its way stands, so a quick change of mind never jumps.
    const qreal from = m_barPresence;
    const qreal to = wanted ? 1 : 0;
    // Quick motion, with opacity and presence both running from the current presence to the
    // target.
    Transition::run(m_bar, Motion::quick(), {.opacity = std::pair(from, to)},
                    {.step = [this, from, to](qreal t) {
                         m_barPresence = from + (to - from) * t;
                         placeBar();
                     },
                     .done = [this] {
                         // Hidden only if still unwanted when the transition ends, then re-placed
                         // so the list's bottom padding drops to 0.
                         if (!m_barWanted) {
                             m_bar->hide();
                             placeBar();
                         }
                     }});
}

void PackageListPane::placeBar()
{
    const qreal t = m_barPresence;
    const QMargins shadow = Panel::shadowMargins(m_bar->panelStyle()).toMargins();
    // The panel's shape sits Space::l inside the pane; its shadow reaches beyond the shape.
    const int width = std::max(0, this->width() - 2 * int(Space::l)) + shadow.left() + shadow.right();
    const int height = m_bar->heightForWidth(width);
    // Example: pane 600 high, Space::l of 16, bar 80 high with shadow top 8 and bottom 12 gives
    // restingTop 600 − 16 − 80 + 12 = 516 and a list padding of 600 − 516 − 8 = 76.
    const int restingTop = this->height() - int(Space::l) - height + shadow.bottom();
    // At presence 0 the bar sits its height plus Space::l below rest, fully out; at 0.5 with the
    // numbers above, int(0.5 × 96) = 48. Under reduce motion the slide stays 0.
    const int slide = A11y::reduceMotion() ? 0 : int((1 - t) * (height + Space::l));
    m_bar->setGeometry(int(Space::l) - shadow.left(), restingTop + slide, width, height);
    m_bar->raise();
    // While the bar is out, the list scrolls its last row up to the bar's resting top edge.
    m_list->setBottomPadding(m_bar->isHidden() ? 0 : this->height() - restingTop - shadow.top());
}

void PackageListPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_overlay)
        m_overlay->setGeometry(m_list->geometry());
    placeBar();
}
