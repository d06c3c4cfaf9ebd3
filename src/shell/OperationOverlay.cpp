/*
 * Mirrors the model's runningOperation as a floating OperationBar at the bottom centre of the
 * host. Every change to the operation runs sync. A new operation creates the bar and slides it in.
 * An update rewrites the bar's title, detail and progress in place. The end of the operation
 * slides the bar down and out, then deletes it. place lets the owner set the bar's geometry again,
 * for example after the host changes size.
 */
#include "OperationOverlay.h"

#include "core/AppModel.h"
#include "design/Accessibility.h"
#include "design/FloatingShadow.h"
#include "design/Motion.h"
#include "design/OperationBar.h"
#include "design/Tokens.h"
#include "design/Transition.h"


// The first sync shows an operation that is already running when the overlay is created.
OperationOverlay::OperationOverlay(AppModel *model, QWidget *host) : QObject(host), m_model(model), m_host(host)
{
    model->observe(model->runningOperation, this, [this] { sync(); });
    sync();
}

// Needs m_bar to exist. The width is capped at kMaxWidth and widened by the shadow margins, then
// centred, so the shadow hangs over both sides equally. For example, a host 500 wide with 10 px
// side margins gives an outer width of 520 at x = -10. The bar's edge then sits at 0. The bottom
// edge is Space::xl above the host's bottom, pushed down by the bottom shadow margin.
QRect OperationOverlay::restingGeometry() const
{
    const QMarginsF shadow = OperationBar::shadowMargins();
    const int width = std::min(m_host->width(), kMaxWidth);
    const int outerWidth = width + int(shadow.left() + shadow.right());
    const int height = m_bar->sizeHint().height();
    const int bottom = m_host->height() - int(Space::xl) + int(shadow.bottom());
    return QRect((m_host->width() - outerWidth) / 2, bottom - height, outerWidth, height);
}

OperationBar *OperationOverlay::bar() const { return m_bar; }

void OperationOverlay::place()
{
    if (m_bar)
        m_bar->setGeometry(restingGeometry());
}

void OperationOverlay::sync()
{
    const std::optional<RunningOperation> operation = m_model->runningOperation();
    const std::optional<Animation> motion = Motion::resolve(Motion::smooth(), A11y::reduceMotion());
    // The bar appears or leaves without animation when motion is reduced or the host is hidden.
    const bool animated = motion && m_host->isVisible();

    if (!operation) {
        if (!m_bar)
            return;
        OperationBar *leaving = m_bar;
        // m_bar is cleared before the exit runs. An operation that starts during the slide-out
        // gets a new bar while the old one fades.
        m_bar = nullptr;
        if (!animated) {
            delete leaving;
            return;
        }
        // Still arriving: the slide-in settles first, then the bar leaves from its resting place.
        Transition::settle(leaving);
        // The position is read after settle, so the exit starts from where the slide-in ended.
        const QPoint from = leaving->pos();
        Transition::run(leaving, motion,
                        {.opacity = std::pair(1.0, 0.0), .position = std::pair(from, QPoint(from.x(), m_host->height()))},
                        {.done = [leaving] { leaving->deleteLater(); }});
        return;
    }

    if (m_bar) {
        // The bar eases its own progress; the texts change in place.
        m_bar->setTitle(operation->title);
        m_bar->setDetail(operation->detail);
        m_bar->setProgress(operation->progress);
        place();
        return;
    }
    // No cancel action: this overlay never offers a stop button.
    m_bar = new OperationBar(operation->title, operation->detail, operation->progress, {}, m_host);
    // Controls under the bar's shadow stay within reach.
    OperationBar *bar = m_bar;
    new FloatingShadow(bar, [bar] { return bar->barRect(); }, [] { return OperationBar::panelStyle(); });
    const QRect rest = restingGeometry();
    m_bar->setGeometry(rest);
    m_bar->show();
    m_bar->raise();
    // When the slide-in ends, place runs only if this bar is still the current one. This catches a
    // host resize that happened mid-slide.
    if (animated) {
        Transition::run(bar, motion,
                        {.opacity = std::pair(0.0, 1.0),
                         .position = std::pair(QPoint(rest.x(), m_host->height()), rest.topLeft())},
                        {.done = [bar, this] {
                            if (bar == m_bar)
                                place();
                        }});
    }
}
