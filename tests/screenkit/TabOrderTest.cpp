#include "screenkit/TabOrder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
    return stops;
}

// Buttons made in any order are visited in the order of the layouts that hold them, nested
// layouts included, after what stood before the screen and before what comes after it.
TEST(TabOrder, StopsFollowTheLayoutsWhateverOrderTheyWereMadeIn)
{
    QWidget window;
    auto *column = new QHBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("before"));
    auto *screen = new QWidget;
    column->addWidget(before);
    column->addWidget(screen);
    auto *lines = new QVBoxLayout(screen);
    auto *top = new QHBoxLayout;
    lines->addLayout(top);

    // Made bottom first; then something after the screen; then the top line's second button
    // is made again, and goes last.
    auto *bottom = new QPushButton(QStringLiteral("bottom"), screen);
    auto *first = new QPushButton(QStringLiteral("first"), screen);
    auto *second = new QPushButton(QStringLiteral("second"), screen);
    top->addWidget(first);
    top->addWidget(second);
    lines->addWidget(bottom);
    auto *after = new QPushButton(QStringLiteral("after"), &window); // in no layout of the screen
    delete second;
    second = new QPushButton(QStringLiteral("second, made again"), screen);
    top->addWidget(second);
    ASSERT_EQ(tabStops(&window), (QList<QWidget *>{before, bottom, first, after, second}));

    EXPECT_EQ(TabOrder::stops(screen), (QList<QWidget *>{first, second, bottom}));
    TabOrder::followLayouts(screen);
    EXPECT_EQ(tabStops(&window), (QList<QWidget *>{before, first, second, bottom, after}));
}

// Stops deep in a screen are ordered too: inside a card (a widget with a layout of its own) inside
// a page, inside the content of a scroll area and a card within it, whatever was made first.
TEST(TabOrder, StopsInsideNestedContainersAndScrollAreasFollowTheirLayouts)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *screen = new QWidget;
    column->addWidget(screen);
    auto *lines = new QVBoxLayout(screen);

    // Made from the bottom up, the innermost first.
    auto *scroll = new QScrollArea;
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget;
    auto *contentLines = new QVBoxLayout(content);
    auto *innerCard = new QWidget;
    auto *innerRow = new QHBoxLayout(innerCard);
    auto *deepest = new QPushButton(QStringLiteral("in the card in the scroll area"), innerCard);
    auto *scrolled = new QPushButton(QStringLiteral("in the scroll area"), content);
    contentLines->addWidget(scrolled);
    contentLines->addWidget(innerCard);
    innerRow->addWidget(deepest);
    scroll->setWidget(content);
    auto *card = new QWidget;
    auto *cardLines = new QVBoxLayout(card);
    auto *cardRow = new QHBoxLayout;
    auto *cardSecond = new QPushButton(QStringLiteral("card, second"), card);
    auto *cardFirst = new QPushButton(QStringLiteral("card, first"), card);
    cardLines->addLayout(cardRow);
    cardRow->addWidget(cardFirst);
    cardRow->addWidget(cardSecond);
    auto *top = new QPushButton(QStringLiteral("top"), screen);
    lines->addWidget(top);
    lines->addWidget(card);
    lines->addWidget(scroll);
    const QList<QWidget *> reading{top, cardFirst, cardSecond, scrolled, deepest};
    ASSERT_NE(tabStops(&window), reading);

    EXPECT_EQ(TabOrder::stops(screen), reading);
    TabOrder::keep(screen);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(tabStops(&window), reading);
}

// A kept screen stays in reading order by itself: built apart from its window, shown in it, and
// after a row above its buttons is made again (once the event loop has run).
TEST(TabOrder, AKeptScreenFollowsItsLayoutsAfterRowsAreMadeAgain)
{
    QWidget window;
    auto *column = new QHBoxLayout(&window);
    auto *before = new QPushButton(QStringLiteral("before"), &window);
    column->addWidget(before);

    auto *screen = new QWidget;
    auto *lines = new QVBoxLayout(screen);
    auto *rows = new QVBoxLayout;
    lines->addLayout(rows);
    auto *button = new QPushButton(QStringLiteral("button"), screen);
    lines->addWidget(button);
    auto *row = new QPushButton(QStringLiteral("row"), screen); // made after the button below it
    rows->addWidget(row);
    TabOrder::keep(screen);
    QApplication::processEvents();

    column->addWidget(screen);
    auto *after = new QPushButton(QStringLiteral("after"), &window);
    column->addWidget(after);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(tabStops(&window), (QList<QWidget *>{before, row, button, after}));

    delete row;
    auto *again = new QPushButton(QStringLiteral("row, made again"));
    rows->addWidget(again); // joins the screen through its layout
    QApplication::processEvents();
    EXPECT_EQ(tabStops(&window), (QList<QWidget *>{before, again, button, after}));
}

} // namespace
