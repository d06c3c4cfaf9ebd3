#include "FloatingShadow.h"

#include "Transition.h"

#include <QEvent>
#include <QPainter>

namespace {

// The card and the panel's top-left pixel. A widget drawn through a graphics effect (a fade) is
// rendered with its mask's bounding box at its origin; with that pixel in the mask, the box
// starts there, so a fading panel is drawn where it stands. The pixel lies on the outer edge of
// the shadow, where the shadow has faded out.
QRegion maskOf(const QRect &card)
{
    return card.isEmpty() ? QRegion() : QRegion(card) + QRegion(0, 0, 1, 1);
}

} // namespace

FloatingShadow::FloatingShadow(QWidget *panel, std::function<QRectF()> card, std::function<PanelStyle()> style)
    : QWidget(panel->parentWidget()), m_panel(panel), m_card(std::move(card)), m_style(std::move(style))
{
    setObjectName(QStringLiteral("floatingShadow"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    panel->installEventFilter(this);
    connect(panel, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

FloatingShadow *FloatingShadow::attach(DeckPanel *panel)
{
    return new FloatingShadow(
        panel, [panel] { return panel->panelRect(); }, [panel] { return panel->panelStyle(); });
}

QRect FloatingShadow::cardArea() const
{
    return m_panel ? m_card().toAlignedRect() & m_panel->rect() : QRect();
}

void FloatingShadow::follow()
{
    if (!m_panel || !m_panel->parentWidget())
        return;
    if (parentWidget() != m_panel->parentWidget())
        setParent(m_panel->parentWidget());
    setGeometry(m_panel->geometry());
    const QRegion mask = maskOf(cardArea());
    // An empty mask is no mask: a panel too small for a card takes no mouse at all.
    m_panel->setAttribute(Qt::WA_TransparentForMouseEvents, cardArea().isEmpty());
    if (!cardArea().isEmpty() && m_panel->mask() != mask)
        m_panel->setMask(mask);
    setVisible(!m_panel->isHidden());
    stackUnder(m_panel);
    update();
}

bool FloatingShadow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange: follow(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingShadow::paintEvent(QPaintEvent *)
{
    if (!m_panel)
        return;
    QPainter p(this);
    // The panel repaints through its fade, and with it whatever lies under it: this too.
    p.setOpacity(Transition::opacity(m_panel));
    p.setClipRegion(QRegion(rect()).subtracted(maskOf(cardArea())));
    Panel::paint(p, m_card(), m_style());
}
