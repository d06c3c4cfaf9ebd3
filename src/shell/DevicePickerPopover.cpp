/*
 * Shows a popup for choosing and adding Android devices, with three pages picked by a segmented
 * switch: a list of adb and fastboot devices, a network-address form, and a pairing form. The
 * constructor builds all three pages once, and setMode shows only the current one. Observers on
 * the model's device lists, selection and wireless fields rebuild the rows, restyle the selected
 * row and enable or disable the buttons. Every change in content goes through fitHeight, which
 * keeps the width fixed and sets the height from the layout. The first hide emits dismissed.
 */
#include "DevicePickerPopover.h"

#include "screenkit/DeckTextField.h"
#include "screenkit/ViewUpdates.h"

#include "design/PopupPlacement.h"
#include "design/FocusRing.h"
#include "design/DeckParagraph.h"

#include "bridge/ConnectionKind.h"
#include "core/AppModel.h"
#include "design/DeckButton.h"
#include "design/DeckSegmented.h"
#include "design/DeckText.h"
#include "design/Ink.h"
#include "design/InteractiveSurface.h"
#include "design/Labels.h"
#include "design/ShownText.h"
#include "design/Squircle.h"
#include "design/Symbols.h"
#include "design/Theme.h"
#include "design/Tokens.h"
#include "design/Typo.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The symbol column of a row: an 11 px glyph in a 16 px wide box.
class RowSymbol : public QWidget {
public:
    // The ink is a function rather than a colour, so the glyph takes its colour again on every
    // paint and follows theme changes without rebuilding the row.
    RowSymbol(QString name, std::function<QColor()> ink, QWidget *parent)
        : QWidget(parent), m_name(std::move(name)), m_ink(std::move(ink))
    {
        setFixedSize(16, 16);
    }
    // Swaps the colour function and schedules a repaint, since nothing else would redraw the
    // glyph.
    void setInk(std::function<QColor()> ink)
    {
        m_ink = std::move(ink);
        update();
    }
    QString name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Symbols::paint(p, m_name, QRectF(rect()), 11, m_ink());
    }

private:
    QString m_name;
    std::function<QColor()> m_ink;
};

// Fills `row` with a horizontal line: the symbol, then the title stacked over the serial, then the
// badge pinned right. It returns the same `row` it was given. Only the text column stretches, so a
// long name squeezes the texts, never the symbol or the badge.
QWidget *rowContent(QWidget *row, QWidget *symbol, const QString &title, const QString &serial, QWidget *badge)
{
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(int(Space::s), int(Space::s), int(Space::s), int(Space::s));
    line->setSpacing(int(Space::s));
    line->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *name = new DeckText(title, Typo::bodyMedium(), [] { return Ink::text(); }, row);
    auto *id = new DeckText(serial, Typo::monoSmall(), [] { return Ink::textTertiary(); }, row);
    // Eliding in the middle keeps both the start and the end of a long serial or address:port
    // visible.
    id->setElideMode(Qt::ElideMiddle);
    texts->addWidget(name);
    texts->addWidget(id);
    line->addLayout(texts, 1);
    line->addSpacing(int(Space::s));
    line->addWidget(badge, 0, Qt::AlignVCenter);
    return row;
}

// One adb device: a plain button on the hover and selection surface.
class DeviceRow : public QAbstractButton {
public:
    // Ready devices get a success-coloured symbol and a fixed "ready" badge. Other devices get a
    // warning colour and their short state as the badge text.
    DeviceRow(const AndroidDevice &device, QWidget *parent)
        : QAbstractButton(parent), m_serial(device.id), m_surface(new InteractiveSurface(this, Radius::s))
    {
        // The serial as object name is what deviceRow() matches when it looks a row up.
        setObjectName(device.id);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const bool ready = device.isReady();
        auto *symbol = new RowSymbol(::icon(detectConnectionKind(device.id)),
                                     ready ? std::function<QColor()>([] { return Ink::success(); })
                                           : std::function<QColor()>([] { return Ink::warning(); }),
                                     this);
        auto *badge = ready ? new StatusBadge(QStringLiteral("checkmark.circle.fill"), tr("Готово"), Tone::success,
                                              BadgeStyle::soft, true, this)
                            : new StatusBadge(QStringLiteral("exclamationmark.circle.fill"), device.shortState(),
                                              Tone::warning, BadgeStyle::soft, true, this);
        rowContent(this, symbol, device.displayName(), device.id, badge);
        // Children pass mouse events through, so presses anywhere on the row reach the button and
        // become its clicked signal.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Screen readers hear the name and then the state, the same words the badge shows.
        setAccessibleName(ShownText::accessible(device.displayName()) + QStringLiteral(", ")
                          + (ready ? tr("Готово") : ShownText::accessible(device.shortState())));
        // The badge names the state; what adb says of it in full stays one pointer away.
        if (device.shortState() != device.state)
            setToolTip(ShownText::line(device.state));
    }
    QString serial() const { return m_serial; }
    InteractiveSurface *surface() const { return m_surface; }
    // The row is as large as its content layout asks for.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Only the focus ring is drawn here; the hover and selection fill comes from the
        // InteractiveSurface child.
        FocusRing::paintIfShown(p, this, QRectF(rect()), Radius::s);
    }

private:
    QString m_serial;
    InteractiveSurface *m_surface;
};

} // namespace

// Qt::Popup makes the frame close on a click outside it. The translucent background lets
// paintEvent draw a rounded shape with transparent corners. The width is fixed at kWidth, and
// fitHeight derives the height from it.
DevicePickerPopover::DevicePickerPopover(AppModel *model, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_model(model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(tr("Выбор устройства"));
    setFixedWidth(kWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(int(Space::l), int(Space::l), int(Space::l), int(Space::l));
    column->setSpacing(int(Space::m));

    QList<DeckSegmented::Item> items;
    // Each item's value is the mode as an int. setMode shows page i when i equals int(mode), so
    // the pages below are stored in this same order: list, network, pair.
    for (Mode mode : {Mode::list, Mode::network, Mode::pair})
        items.append({QVariant(int(mode)), title(mode), std::nullopt, std::nullopt});
    m_modeSwitch = new DeckSegmented(items, QVariant(int(Mode::list)), tr("Способ подключения"), this);
    connect(m_modeSwitch, &DeckSegmented::selectionChanged, this,
            [this](const QVariant &value) { setMode(Mode(value.toInt())); });
    column->addWidget(m_modeSwitch, 0, Qt::AlignLeft);

    // The pages must exist before rebuildRows and refreshButtons run, because they use the list
    // column, the empty notice and the form buttons.
    m_pages[0] = buildList();
    m_pages[1] = buildNetwork();
    m_pages[2] = buildPair();
    for (QWidget *page : m_pages)
        column->addWidget(page);

    // The divider and footer sit below the pages, so they show in every mode.
    column->addWidget(ViewUpdates::divider(this));

    auto *footer = new QHBoxLayout;
    footer->setSpacing(int(Space::s));
    m_refresh = new DeckButton(QStringLiteral("arrow.clockwise"), tr("Обновить"),
                               {DeckButtonRole::secondary, DeckButtonSize::small}, this);
    m_restart = new DeckButton(QStringLiteral("arrow.triangle.2.circlepath"), tr("Перезапустить ADB"),
                               {DeckButtonRole::ghost, DeckButtonSize::small}, this);
    footer->addWidget(m_refresh);
    footer->addWidget(m_restart);
    footer->addStretch(1);
    column->addLayout(footer);
    // Refreshing and restarting leave the popover open, so the list can be watched as it updates.
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_model->refreshDevices(); });
    connect(m_restart, &QAbstractButton::clicked, this, [this] { m_model->restartADBServer(); });

    // Usability of the selection changes with the list too (a device turning ready).
    model->observe(model->devices, this, [this] {
        rebuildRows();
        refreshButtons();
    });
    // Fastboot rows can't be selected or acted on, so only the rows are rebuilt.
    model->observe(model->fastbootDevices, this, [this] { rebuildRows(); });
    model->observe(model->selectedDeviceID, this, [this] {
        refreshSelection();
        refreshButtons();
    });
    model->observe(model->wirelessAddress, this, [this] { refreshButtons(); });
    model->observe(model->wirelessPairAddress, this, [this] { refreshButtons(); });
    model->observe(model->wirelessPairCode, this, [this] { refreshButtons(); });
    // Fills the list and the buttons before any change arrives. setMode then hides the other two
    // pages and fits the height.
    rebuildRows();
    refreshButtons();
    setMode(Mode::list);
}

// Every mode has a case; the empty string is only reached for a value outside the enum.
QString DevicePickerPopover::title(Mode mode)
{
    switch (mode) {
    case Mode::list: return tr("Устройства");
    case Mode::network: return tr("По адресу");
    case Mode::pair: return tr("Сопряжение");
    }
    return {};
}

// Hidden pages take no room in the layout, so the fitHeight call sizes the popover to the current
// page alone.
void DevicePickerPopover::setMode(Mode mode)
{
    m_mode = mode;
    m_modeSwitch->setSelection(QVariant(int(mode)));
    for (int i = 0; i < 3; ++i)
        m_pages[i]->setVisible(i == int(mode));
    fitHeight();
}

// The empty notice is the column's first widget; rebuildRows appends the device rows after it.
QWidget *DevicePickerPopover::buildList()
{
    auto *page = new QWidget(this);
    m_listColumn = new QVBoxLayout(page);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(int(Space::xs));

    m_emptyNotice = new QWidget(page);
    auto *notice = new QVBoxLayout(m_emptyNotice);
    notice->setContentsMargins(0, int(Space::s), 0, int(Space::s));
    notice->setSpacing(int(Space::xs));
    notice->addWidget(new DeckText(tr("Устройства не найдены"), Typo::bodyMedium(), [] { return Ink::text(); },
                                   m_emptyNotice));
    notice->addWidget(ViewUpdates::wrappingLabel(
        tr("Подключите Android по USB и разрешите отладку, либо добавьте устройство по сети."), Typo::supporting(),
        [] { return Ink::textTertiary(); }, m_emptyNotice));
    m_listColumn->addWidget(m_emptyNotice);
    return page;
}

// The field is bound two ways to the model's wirelessAddress, so refreshButtons sees every edit
// through the observer.
QWidget *DevicePickerPopover::buildNetwork()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(Space::s));
    column->addWidget(new DeckText(tr("Адрес устройства"), Typo::label(), [] { return Ink::textSecondary(); }, page));
    // No submit action: Return in this field connects nothing.
    m_address = new DeckTextField(QStringLiteral("192.168.1.25:5555"), true, {}, page);
    bindDeckTextField(m_address, m_model, m_model->wirelessAddress);
    column->addWidget(m_address);
    column->addWidget(new DeckText(tr("Если порт не указан, используется 5555."), Typo::caption(),
                                   [] { return Ink::textTertiary(); }, page));
    auto *buttons = new QHBoxLayout;
    m_connect = new DeckButton(tr("Подключить"), {DeckButtonRole::primary, DeckButtonSize::small}, page);
    m_switch = new DeckButton(tr("Перевести текущее в Wi-Fi"), {DeckButtonRole::ghost, DeckButtonSize::small}, page);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_switch);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Both actions close the popover right after asking the model, without waiting for the
    // outcome.
    connect(m_connect, &QAbstractButton::clicked, this, [this] {
        m_model->connectWireless();
        setPresented(false);
    });
    connect(m_switch, &QAbstractButton::clicked, this, [this] {
        m_model->switchToWireless();
        setPresented(false);
    });
    return page;
}

// Both fields are bound to the model. The pair button enables only when both hold something other
// than whitespace.
QWidget *DevicePickerPopover::buildPair()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(Space::s));
    column->addWidget(ViewUpdates::wrappingLabel(
        tr("Android 11 и новее: «Отладка по Wi-Fi» → «Подключение с помощью кода»."), Typo::supporting(),
        [] { return Ink::textTertiary(); }, page));
    m_pairAddress = new DeckTextField(QStringLiteral("192.168.1.25:37000"), true, {}, page);
    m_pairCode = new DeckTextField(tr("Код из шести цифр"), true, {}, page);
    bindDeckTextField(m_pairAddress, m_model, m_model->wirelessPairAddress);
    bindDeckTextField(m_pairCode, m_model, m_model->wirelessPairCode);
    column->addWidget(m_pairAddress);
    column->addWidget(m_pairCode);
    m_pair = new DeckButton(tr("Выполнить сопряжение"), {DeckButtonRole::primary, DeckButtonSize::small}, page);
    column->addWidget(m_pair, 0, Qt::AlignLeft);
    // Pairing leaves the popover open on this page.
    connect(m_pair, &QAbstractButton::clicked, this, [this] { m_model->pairWireless(); });
    return page;
}

// A linear search over adb rows only; a fastboot serial or an unknown one gives nullptr.
QAbstractButton *DevicePickerPopover::deviceRow(const QString &serial) const
{
    for (QAbstractButton *row : m_deviceRows)
        if (row->objectName() == serial)
            return row;
    return nullptr;
}

// Every row is torn down and rebuilt from the model's current lists, and only then are selection
// and height recomputed.
void DevicePickerPopover::rebuildRows()
{
    // A row may be the sender of the click that changed the list: release rows later.
    auto release = [this](QWidget *row) {
        // Hiding and removing at once makes the old row leave the layout now. Deletion waits for
        // the event loop because the row may still be emitting clicked.
        row->hide();
        m_listColumn->removeWidget(row);
        row->deleteLater();
    };
    for (QWidget *row : m_deviceRows)
        release(row);
    for (QWidget *row : m_fastbootRows)
        release(row);
    m_deviceRows.clear();
    m_fastbootRows.clear();

    // Falls back to the popover itself as parent while the list page isn't built yet.
    QWidget *page = m_pages[0] ? m_pages[0] : this;
    // The notice shows only when both the adb and the fastboot lists are empty.
    m_emptyNotice->setVisible(m_model->devices().isEmpty() && m_model->fastbootDevices().isEmpty());
    for (const AndroidDevice &device : m_model->devices()) {
        auto *row = new DeviceRow(device, page);
        const QString serial = device.id;
        // The lambda captures the serial by value, not the row, so it works on the id even if the
        // list is rebuilt during the call.
        connect(row, &QAbstractButton::clicked, this, [this, serial] {
            m_model->selectDevice(serial);
            setPresented(false);
        });
        // Only wireless devices get a right-click action, which disconnects them. Other rows get
        // no context menu at all.
        if (detectConnectionKind(serial) == ConnectionKind::wireless) {
            auto *disconnect = new QAction(tr("Отключить от сети"), row);
            connect(disconnect, &QAction::triggered, this, [this, serial] { m_model->disconnectWireless(serial); });
            row->addAction(disconnect);
            row->setContextMenuPolicy(Qt::ActionsContextMenu);
        } else {
            row->setContextMenuPolicy(Qt::NoContextMenu);
        }
        m_listColumn->addWidget(row);
        row->show(); // counted by the height fitted below, not a turn of the event loop later
        m_deviceRows.append(row);
    }
    for (const FastbootDevice &device : m_model->fastbootDevices()) {
        // Fastboot rows are plain widgets, not buttons, and they stay out of m_deviceRows. So they
        // can't be clicked, selected or found by deviceRow().
        auto *row = new QWidget(page);
        row->setObjectName(device.id);
        row->setContextMenuPolicy(Qt::NoContextMenu);
        rowContent(row, new RowSymbol(QStringLiteral("bolt.fill"), [] { return Ink::violet(); }, row),
                   QStringLiteral("Fastboot"), device.id,
                   new StatusBadge(QStringLiteral("bolt.fill"), device.mode, Tone::violet, BadgeStyle::soft, true, row));
        m_listColumn->addWidget(row);
        row->show();
        m_fastbootRows.append(row);
    }
    refreshSelection();
    fitHeight();
}

// m_deviceRows holds only DeviceRow objects made in rebuildRows, which the cast relies on. With no
// selected id, every row ends up unselected.
void DevicePickerPopover::refreshSelection()
{
    const auto selected = m_model->selectedDeviceID();
    for (QAbstractButton *row : m_deviceRows) {
        auto *deviceRow = static_cast<DeviceRow *>(row);
        deviceRow->surface()->setSelected(selected && *selected == deviceRow->serial());
    }
}

void DevicePickerPopover::refreshButtons()
{
    // The same trimming as the model's, so a blank field never enables a button that does nothing.
    m_connect->setEnabled(!m_model->wirelessAddress().trimmed().isEmpty());
    m_pair->setEnabled(!m_model->wirelessPairAddress().trimmed().isEmpty() &&
                       !m_model->wirelessPairCode().trimmed().isEmpty());
    // isVisibleTo(this) is used rather than isVisible(), so the check holds even while the popover
    // itself is hidden. The height is refitted only when the switch button's visibility actually
    // flips.
    if (m_switch->isVisibleTo(this) != m_model->isDeviceUsable()) {
        m_switch->setVisible(m_model->isDeviceUsable());
        fitHeight();
    }
}

// The base class handles the event first, so the layout has already reacted to the request when
// the height is refitted.
bool DevicePickerPopover::event(QEvent *event)
{
    const bool handled = QFrame::event(event);
    // Anything inside asked for another size (a row shown or hidden, text wrapping anew).
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

// invalidate and activate make the layout recount with the widgets visible right now, rather than
// stale cached hints. Wrapping labels give height-for-width, so the height is measured at kWidth.
// The result is never below the layout's minimum: a measured 180 against a minimum of 200 gives
// 200.
void DevicePickerPopover::fitHeight()
{
    // The width is fixed; the height follows the content of the current mode.
    if (QLayout *column = layout()) {
        column->invalidate();
        column->activate();
        const int h = column->hasHeightForWidth() ? column->totalHeightForWidth(kWidth) : column->totalSizeHint().height();
        setFixedHeight(std::max(h, column->totalMinimumSize().height()));
    }
}

// The height is fitted before placement, so PopupPlacement::beside works with the final size.
void DevicePickerPopover::popUp(QWidget *anchor)
{
    fitHeight();
    move(PopupPlacement::beside(anchor, size(), int(Space::xs)));
    show();
}

// Only false has an effect here; showing goes through popUp.
void DevicePickerPopover::setPresented(bool presented)
{
    if (!presented)
        close();
}

// m_dismissed is never cleared in this file, so only the first hide emits dismissed and any later
// hides emit nothing.
void DevicePickerPopover::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_dismissed) {
        m_dismissed = true;
        Q_EMIT dismissed();
    }
}

void DevicePickerPopover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the hairline stroke on pixel centres inside the widget. A 300
    // by 200 frame gives a rect from (0.5, 0.5) to (299.5, 199.5). The fill and the stroke use the
    // same squircle path.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.fillPath(Squircle::path(r, Radius::l), Ink::surfaceRaised());
    p.setPen(QPen(Ink::strokeStrong(), Stroke::hairline));
    p.drawPath(Squircle::path(r, Radius::l));
}
