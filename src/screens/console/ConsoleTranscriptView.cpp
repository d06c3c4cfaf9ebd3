/*
 * Connects a wrapping list view to the transcript model and its row delegate, and keeps the view
 * pinned to the newest row while it follows the end. The scroll bar's rangeChanged re-applies the
 * end whenever a layout moves it. Its valueChanged recomputes m_followsEnd after user or program
 * scrolls, except while keepEnd itself is setting the value. Selected rows are joined by
 * selectedText for copying, and a double-click or the context menu opens one persistent row editor
 * at a time, tracked in m_editing. ConsoleTranscriptPane paints the fixed backdrop behind the
 * view.
 */
#include "ConsoleTranscriptView.h"

#include "ConsoleRowDelegate.h"

#include "core/ConsoleTranscriptModel.h"
#include "design/FocusRing.h"
#include "design/Ink.h"
#include "screenkit/DesktopServices.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

ConsoleTranscriptView::ConsoleTranscriptView(ConsoleTranscriptModel *model, QWidget *parent)
    : WrappingListView(parent), m_transcript(model), m_delegate(new ConsoleRowDelegate(this))
{
    setObjectName(QStringLiteral("console-transcript"));
    setAccessibleName(QStringLiteral("Вывод консоли"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // kVerticalInset (12 px) above and below keeps the first and last rows off the viewport edges.
    setViewportMargins(0, kVerticalInset, 0, kVerticalInset);
    // Rows wrap to different heights, so scrolling goes by pixels rather than by items.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(m_delegate);
    FocusRing::followView(this);
    // Before the selection model hears of it (connected earlier, called earlier): a current row
    // about to be trimmed at the cap is let go, or every trim would move the current row to the
    // next one, and each move lays out the whole list and scrolls to the top.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        const QModelIndex current = currentIndex();
        if (current.isValid() && current.row() >= first && current.row() <= last)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    });
    setModel(model);
    // One wheel notch or arrow step moves by one text line, with the delegate's line height
    // truncated to int.
    verticalScrollBar()->setSingleStep(int(m_delegate->lineHeight()));
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this] { closeRowText(); });
    // A row that leaves (trimmed at the cap, filtered out) takes its open editor with it.
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { closeRowText(); });
    // The end moves whenever the rows are laid out again, and the list does that later than
    // the change that caused it (rows measured at a new width after the scroll to the end):
    // a view that follows the end goes along each time the range changes.
    QScrollBar *bar = verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        if (m_followsEnd)
            keepEnd(maximum);
    });
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        // Following is exactly "value equals maximum". With a maximum of 800, scrolling to 780
        // stops following, and scrolling back to 800 follows again.
        if (!m_keepingEnd)
            m_followsEnd = value == verticalScrollBar()->maximum();
    });
}

void ConsoleTranscriptView::scrollToEnd()
{
    scrollToBottom();
    // The flag is set before keepEnd so the rangeChanged calls from later layouts keep pulling the
    // view to the end.
    m_followsEnd = true;
    keepEnd(verticalScrollBar()->maximum());
}

void ConsoleTranscriptView::setFollowsEnd(bool follows)
{
    m_followsEnd = follows;
}

void ConsoleTranscriptView::keepEnd(int maximum)
{
    // Saving and restoring the previous guard lets a nested call, such as setValue causing a
    // rangeChanged that calls keepEnd again, end without clearing the outer call's guard too
    // early.
    const bool keeping = std::exchange(m_keepingEnd, true);
    verticalScrollBar()->setValue(maximum);
    m_keepingEnd = keeping;
}

QString ConsoleTranscriptView::selectedText() const
{
    // Without a selection model the list is empty, and so is the returned string.
    QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // selectedRows comes back in selection order. Sorting by row gives transcript order, so
    // selecting row 5 and then row 2 copies row 2 first.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList texts;
    for (const QModelIndex &row : rows) {
        QString text = m_transcript->entryAt(row.row()).text;
        // One trailing newline is dropped so the join does not leave blank lines: "a\n" and "b"
        // become "a\nb".
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        texts << text;
    }
    return texts.join(QLatin1Char('\n'));
}

void ConsoleTranscriptView::copySelection()
{
    const QString text = selectedText();
    // An empty result leaves the clipboard as it was.
    if (!text.isEmpty())
        DesktopServices::current().copyText(text);
}

void ConsoleTranscriptView::openRowText(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Any earlier editor is closed first, so at most one row editor is open.
    closeRowText();
    m_editing = index;
    openPersistentEditor(index);
    // If the delegate made no editor widget, the focus stays where it is.
    if (QWidget *editor = indexWidget(index))
        editor->setFocus(Qt::MouseFocusReason);
}

void ConsoleTranscriptView::closeRowText()
{
    // An invalid index, never set or gone with its row, is reset so no stale persistent index
    // remains.
    if (!m_editing.isValid()) {
        m_editing = QPersistentModelIndex();
        return;
    }
    const QModelIndex index = m_editing;
    // m_editing is cleared before the editor closes, so a re-entry into closeRowText during
    // closing finds nothing open.
    m_editing = QPersistentModelIndex();
    // The focus is checked before the editor is destroyed. The view takes the focus back only if
    // the editor had it.
    const bool hadFocus = indexWidget(index) && indexWidget(index)->hasFocus();
    closePersistentEditor(index);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

QWidget *ConsoleTranscriptView::rowTextEditor() const
{
    return m_editing.isValid() ? indexWidget(m_editing) : nullptr;
}

void ConsoleTranscriptView::keyPressEvent(QKeyEvent *event)
{
    // The platform copy shortcut is handled here before the base class sees it.
    if (event == QKeySequence::Copy) {
        copySelection();
        event->accept();
        return;
    }
    // Escape is consumed only while an editor is open; otherwise it goes to the base class.
    if (event->key() == Qt::Key_Escape && m_editing.isValid()) {
        closeRowText();
        event->accept();
        return;
    }
    WrappingListView::keyPressEvent(event);
}

void ConsoleTranscriptView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click below the last row hits no index and falls through to the base class.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        openRowText(index);
        event->accept();
        return;
    }
    WrappingListView::mouseDoubleClickEvent(event);
}

void ConsoleTranscriptView::contextMenuEvent(QContextMenuEvent *event)
{
    // The event position is in the view's coordinates, and indexAt expects viewport coordinates,
    // hence the mapping.
    const QModelIndex index = indexAt(viewport()->mapFrom(this, event->pos()));
    // Right-clicking an unselected row makes it the only selection. Right-clicking a selected row
    // keeps the multi-row selection, so Copy takes all of it.
    if (index.isValid() && !selectionModel()->isSelected(index))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto *menu = new QMenu(this);
    // The menu deletes itself once closed; popup does not block.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("console-transcript-menu"));
    QAction *copy = menu->addAction(QStringLiteral("Скопировать"), this, [this] { copySelection(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selectionModel()->hasSelection());
    QAction *part = menu->addAction(QStringLiteral("Выделить часть текста"), this,
                                   [this, row = QPersistentModelIndex(index)] { openRowText(row); });
    part->setEnabled(index.isValid());
    menu->addSeparator();
    QAction *all = menu->addAction(QStringLiteral("Выбрать все строки"), this, [this] { selectAll(); });
    all->setShortcut(QKeySequence::SelectAll);
    // An empty transcript disables selecting all rows.
    all->setEnabled(model()->rowCount() > 0);
    menu->popup(event->globalPos());
}

ConsoleTranscriptPane::ConsoleTranscriptPane(ConsoleTranscriptView *view, QWidget *parent)
    : QWidget(parent), m_view(view)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
}

void ConsoleTranscriptPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The gradient runs from the accent at 5% opacity to fully transparent over kGlowHeight
    // pixels. The pane itself does not scroll, so the glow stays put.
    p.fillRect(rect(), Ink::canvasDeep());
    QColor glow = Ink::accent();
    glow.setAlphaF(0.05);
    QLinearGradient gradient(0, 0, 0, ConsoleTranscriptView::kGlowHeight);
    gradient.setColorAt(0, glow);
    glow.setAlphaF(0);
    gradient.setColorAt(1, glow);
    p.fillRect(QRect(0, 0, width(), ConsoleTranscriptView::kGlowHeight), gradient);
}
