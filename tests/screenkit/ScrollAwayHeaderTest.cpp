#include "screenkit/ScrollAwayHeader.h"

#include "../shell/ShellHarness.h"

#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Controls that take more lines the narrower they are: as tall as a fixed area at any width.
class Wrapping : public QWidget {
public:
    Wrapping()
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return 120000 / std::max(1, width); }
    QSize sizeHint() const override { return {400, heightForWidth(400)}; }
};

// A bar floating 200 pixels below the header's top, the list at its top: narrowed step by step,
// the controls take more lines and stand away so far that they end above the bar at every width,
// drawn whole; widened back, they still end above it.
TEST(ScrollAwayHeader, NarrowedControlsEndAboveTheFloatingBarAtEveryWidth)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *content = new Wrapping;
    auto *fold = new ScrollAwayHeader(content, &window);
    auto *list = new QListWidget(&window);
    for (int row = 0; row < 200; ++row)
        list->addItem(QStringLiteral("Строка %1").arg(row));
    column->addWidget(fold);
    column->addWidget(list, 1);
    fold->follow(list);
    window.resize(800, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    fold->setScrollsAway(true);
    const int barTop = 200;
    fold->setFloatingBarTop(barTop);
    settle();
    ASSERT_EQ(list->verticalScrollBar()->value(), 0);

    QList<int> widths;
    for (int width = 780; width >= 400; width -= 20)
        widths << width;
    for (int width = 420; width <= 800; width += 20)
        widths << width;
    for (int width : widths) {
        window.resize(width, 420);
        settle();
        SCOPED_TRACE(width);
        const int whole = fold->contentHeight(fold->width());
        EXPECT_EQ(content->height(), whole) << "drawn whole, never squeezed";
        EXPECT_LE(content->mapTo(fold, QPoint(0, content->height())).y(), barTop)
            << "the controls, " << whole << " tall, stand " << fold->away() << " away";
        EXPECT_EQ(fold->height(), whole - fold->away());
    }
}

} // namespace
