#include "AppTest.h"

#include "GeometryWalk.h"

#include "core/AppModel.h"

#include <QTableView>

namespace {

// The Files route at the sizes a user meets it: the two panes' action bars, the footers of the
// panes, stand at one height and line up, and no control of a bar stands alone on a line (the
// box and the count went down alone under the buttons at 1020 px).
class FilesGeometryRoad : public AppTest, public ::testing::WithParamInterface<QSize> {
protected:
    QSize windowSize() const override { return GetParam(); }
};

TEST_P(FilesGeometryRoad, TheFootersLineUpAndNoControlStandsAlone)
{
    goTo(AppRoute::files);
    QWidget *window = mainWindow();
    // The phone's folder listed, as the user finds it.
    ASSERT_TRUE(eventually([&] {
        QWidget *pane = lookup(QStringLiteral("devicePane"), window);
        auto *table = pane ? firstShown<QTableView>(pane) : nullptr;
        return table && table->model()->rowCount() > 0;
    })) << "the phone's folder is not listed";
    settle(60000);
    QWidget *local = find(QStringLiteral("localActions"), window);
    QWidget *device = find(QStringLiteral("deviceActions"), window);
    ASSERT_TRUE(local && device);
    const QRect localAt = GeometryWalk::inWindow(local), deviceAt = GeometryWalk::inWindow(device);
    EXPECT_EQ(localAt.top(), deviceAt.top()) << "the footers stand out of line";
    EXPECT_EQ(localAt.height(), deviceAt.height());
    const QStringList alone = GeometryWalk::aloneOnTheirLines(local) + GeometryWalk::aloneOnTheirLines(device);
    EXPECT_TRUE(alone.isEmpty()) << alone.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(GeometryWalk::problems(window).isEmpty()) << GeometryWalk::problems(window).join(QStringLiteral("\n")).toStdString();
}

const QSize kSizes[] = {{820, 540}, {1020, 700}, {1100, 700}, {1360, 880}};

std::string sizeLabel(const ::testing::TestParamInfo<QSize> &info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FilesGeometryRoad, ::testing::ValuesIn(kSizes), sizeLabel);

} // namespace
