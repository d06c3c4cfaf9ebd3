#include "screenkit/DoubleClickGuard.h"

#include "PausedDoubleClick.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A list-like widget whose press brings a button over the spot pressed, as a selection brings an
// inspector or a bar under the pointer.
class Revealing : public QWidget {
public:
    Revealing(QWidget *parent, QPushButton *cover, bool guarded)
        : QWidget(parent), m_cover(cover), m_guard(guarded ? new DoubleClickGuard(this) : nullptr)
    {
    }
    int doubleClicks = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (m_guard)
            m_guard->arm();
        m_cover->setGeometry(QRect(event->position().toPoint() - QPoint(40, 12), QSize(80, 24)));
        m_cover->show();
        m_cover->raise();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override { ++doubleClicks; }

private:
    QPushButton *m_cover;
    DoubleClickGuard *m_guard;
};

// The second press of a double click never presses a button that the first click brought under
// the pointer; unguarded, it does. A deliberate click on that button afterwards presses it, and a
// double click that stays on its owner reaches the owner.
TEST(DoubleClickGuard, TheSecondPressBelongsToTheWidgetOfTheFirst)
{
    for (bool guarded : {true, false}) {
        SCOPED_TRACE(guarded ? "guarded" : "unguarded");
        QWidget window;
        window.resize(300, 200);
        auto *cover = new QPushButton(QStringLiteral("Удалить"), &window);
        cover->hide();
        auto *owner = new Revealing(&window, cover, guarded);
        owner->setGeometry(window.rect());
        cover->raise();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QSignalSpy pressed(cover, &QAbstractButton::clicked);

        const QPoint spot(150, 100);
        pausedDoubleClick(window.windowHandle(), spot, [&] { QCoreApplication::processEvents(); });
        ASSERT_TRUE(cover->isVisible());
        EXPECT_EQ(window.childAt(spot), cover);
        EXPECT_EQ(pressed.size(), guarded ? 0 : 1);
        if (!guarded)
            continue;
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, spot);
        EXPECT_EQ(pressed.size(), 1);

        // Where nothing comes in between, the owner has its double click.
        cover->hide();
        pausedDoubleClick(window.windowHandle(), QPoint(20, 20), [&] { cover->hide(); });
        EXPECT_EQ(owner->doubleClicks, 1);
    }
}

} // namespace
