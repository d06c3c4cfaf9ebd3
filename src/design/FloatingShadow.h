#pragma once

#include "Panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// A panel that floats over other controls (a bar over a list's lower edge, the operation bar)
// paints its shadow in margins around its card, yet only the card may take the mouse: a press
// on the shadow belongs to what lies beneath. Attached to such a panel, this masks the panel to
// its card (a mask bounds both what a widget paints and where it takes the mouse) and, as a
// mouse-transparent sibling just under it, paints what the mask cuts off: the panel's picture
// outside the card, at the opacity the panel fades with. It follows the panel's geometry,
// visibility and stacking, and goes with it.
class FloatingShadow : public QWidget {
    Q_OBJECT
public:
    // `panel` (which must have a parent) paints Panel::paint(card(), style()) over its own rect.
    FloatingShadow(QWidget *panel, std::function<QRectF()> card, std::function<PanelStyle()> style);
    // The same for a DeckPanel: its panelRect() and panelStyle().
    static FloatingShadow *attach(DeckPanel *panel);

    // Where the panel takes the mouse, in its own coordinates: the pixels its card covers.
    QRect cardArea() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<QWidget> m_panel;
    std::function<QRectF()> m_card;
    std::function<PanelStyle()> m_style;
};
