#include "ScreenMemory.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

void ScreenMemory::keepScroll(QAbstractScrollArea *view, const QString &key, bool restore)
{
    QScrollBar *bar = view->verticalScrollBar();
    const int wanted = restore ? m_scroll.value(key, 0) : 0;
    // Until the wanted position is reachable (the view is laid out and its rows are in), the
    // range changes must not overwrite what is remembered.
    auto restoring = std::make_shared<bool>(wanted > 0);
    auto tryRestore = [bar, wanted, restoring] {
        if (*restoring && bar->maximum() >= wanted) {
            bar->setValue(wanted);
            *restoring = false;
        }
    };
    // The end is remembered apart: rows that come while the view is away move it.
    auto remember = [this, key, bar, restoring] {
        if (*restoring)
            return;
        m_scroll.insert(key, bar->value());
        m_atEnd.insert(key, bar->value() == bar->maximum());
    };
    connect(bar, &QScrollBar::rangeChanged, bar, tryRestore);
    connect(bar, &QScrollBar::rangeChanged, this, remember);
    connect(bar, &QScrollBar::valueChanged, this, remember);
    tryRestore();
}
