#include "RetiredViews.h"

#include "design/Transition.h"

#include <QWidget>

RetiredViews::~RetiredViews()
{
    for (const QPointer<QWidget> &view : std::as_const(m_views))
        delete view.data();
}

void RetiredViews::retire(QWidget *view)
{
    if (!view)
        return;
    // A fade still running would go on moving a view that is no longer shown.
    Transition::settle(view);
    // Hidden with the focus, the view would pass it on along the chain to the next stop, unseen,
    // and the first Tab would go one past where the window's reading begins. The window holds it
    // instead, as it does when it opens, until Tab or a click moves it on.
    QWidget *window = view->window();
    if (window != view && view->isAncestorOf(window->focusWidget()))
        window->setFocus(Qt::OtherFocusReason);
    view->hide();
    view->setParent(nullptr);
    view->deleteLater();
    m_views.removeAll(nullptr);
    m_views.append(view);
}
