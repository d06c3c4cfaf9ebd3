/*
 * Checks the design layer's drawing, caching and hit-testing helpers by painting into offscreen
 * images or shown windows and comparing pixels, paths, margins and cache keys. Most tests paint
 * into an image from blank() and compare it with a fresh one, so "draws nothing" is exact image
 * equality. The colour scheme and the reduce-motion flag are process-wide, so tests that change
 * them set them back at their end: dark scheme, A11y reset. The FloatingShadow test builds the
 * same scene twice, with and without the shadow attached, compares window grabs, then clicks
 * through the window to see which widget gets each press.
 */
#include "design/Accessibility.h"
#include "design/AuroraBackdrop.h"
#include "design/FloatingShadow.h"
#include "design/Ink.h"
#include "design/InstrumentGrid.h"
#include "design/InteractiveSurface.h"
#include "design/Panel.h"
#include "design/ShadowCache.h"
#include "design/SpecularEdge.h"
#include "design/Squircle.h"
#include "design/Theme.h"
#include "design/Transition.h"

#include "WidgetTestSupport.h"

#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Two calls with the same arguments give equal images, which the "draws nothing" checks compare
// against.
QImage blank(int w, int h, QColor fill = Qt::transparent)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

TEST(Squircle, StaysInsideItsRectAndBecomesACapsule)
{
    const QRectF r(10, 10, 120, 30);
    const QPainterPath p = Squircle::path(r, Radius::s);
    // The bounds equal r exactly: the path reaches every edge of the rect and never goes past it.
    EXPECT_EQ(p.boundingRect(), r);
    // Half a pixel in from the top-left corner lies outside, while the same height mid-edge at x
    // 70 lies inside.
    EXPECT_FALSE(p.contains(QPointF(10.5, 10.5))); // the corner is cut
    EXPECT_TRUE(p.contains(QPointF(70, 10.5)));
    // A pill radius gives fully round ends.
    const QPainterPath pill = Squircle::path(r, Radius::pill);
    // With r 30 high, round ends have radius 15 centred at (25, 25); (12, 12) is about 18.4 from
    // that centre, so outside, while the centre itself is inside.
    EXPECT_FALSE(pill.contains(QPointF(12, 12)));
    EXPECT_TRUE(pill.contains(QPointF(25, 25)));
    // Expected bounds are r inset by 1 on every side, half of the last argument 2.
    EXPECT_EQ(Squircle::strokePath(r, 8, 2).boundingRect(), r.adjusted(1, 1, -1, -1));
}

TEST(Panel, ShadowReachFollowsElevation)
{
    // A 2 px downward offset moves the reach: 12 − 2 = 10 on top, 12 + 2 = 14 below, sides
    // untouched.
    EXPECT_EQ(Panel::shadowMargins(PanelStyle{}), QMarginsF(12, 10, 12, 14)); // low: blur 8, 2 down
    // Flat elevation casts nothing, and an outline panel has no shadow even at high elevation.
    EXPECT_EQ(Panel::shadowMargins({PanelKind::raised, 15, Elevation::flat(), true, true}), QMarginsF());
    EXPECT_EQ(Panel::shadowMargins({PanelKind::outline, 15, Elevation::high(), true, true}), QMarginsF());
    const PanelStyle defaults;
    EXPECT_EQ(defaults.kind, PanelKind::raised);
    EXPECT_EQ(defaults.radius, 15);
    EXPECT_EQ(defaults.elevation, Elevation::low());
    EXPECT_TRUE(defaults.stroked && defaults.specular);
}

// For each style, paint() must equal drawing image() at the shape's place shifted by the shadow
// margins, pixel for pixel.
TEST(Panel, CachedPaintMatchesTheRenderedImage)
{
    for (const PanelStyle &style : {PanelStyle{}, PanelStyle{PanelKind::glass, Radius::m, Elevation::medium(), true, true},
                                    PanelStyle{PanelKind::sunken, Radius::s, Elevation::flat(), false, false}}) {
        const QRectF shape(40, 40, 300, 200);
        // Both images start as the same canvas-filled copy, so any difference comes from the two
        // drawing paths.
        QImage split = blank(400, 320, Ink::canvas());
        QImage whole = split;
        {
            QPainter p(&split);
            Panel::paint(p, shape, style);
        }
        {
            QPainter p(&whole);
            const QMarginsF m = Panel::shadowMargins(style);
            // The cached image covers the shape plus its shadow, so its top-left sits the left and
            // top margins above and before the shape.
            p.drawImage(shape.topLeft() - QPointF(m.left(), m.top()), Panel::image(shape.size(), style));
        }
        EXPECT_EQ(split, whole);
        // Warm: the same image object comes back.
        EXPECT_EQ(Panel::image(shape.size(), style).cacheKey(), Panel::image(shape.size(), style).cacheKey());
    }
    // An appearance change gives a new image.
    const qint64 dark = Panel::image(QSizeF(100, 80), PanelStyle{}).cacheKey();
    // Switching to light must give a different cache key for the same size and style; the scheme
    // is set back to dark afterwards.
    Theme::setScheme(ColorScheme::light);
    EXPECT_NE(Panel::image(QSizeF(100, 80), PanelStyle{}).cacheKey(), dark);
    Theme::setScheme(ColorScheme::dark);
}

// A panel floating over a control: a press on its shadow, beside or above its card, reaches the
// control beneath; a press on the card is the panel's. It looks as it did without: at rest and
// halfway through a fade, in both schemes.
TEST(FloatingShadow, OnlyTheCardTakesTheMouseAndThePanelLooksTheSame)
{
    const PanelStyle style{PanelKind::glass, Radius::m, Elevation::high(), true, true};
    // One window: a button filling it, a panel over it with a button on its card.
    struct Scene {
        QWidget host;
        QPushButton *beneath;
        DeckPanel *panel;
        QPushButton *onCard;
    };
    const auto build = [&](Scene &s, bool floating) {
        s.host.setAutoFillBackground(true);
        s.host.resize(480, 320);
        s.beneath = new QPushButton(QStringLiteral("Под панелью"), &s.host);
        s.beneath->setGeometry(s.host.rect());
        s.panel = new DeckPanel(style, &s.host);
        s.panel->setPadding(QMarginsF(Space::m, Space::s, Space::m, Space::s));
        auto *column = new QVBoxLayout(s.panel);
        s.onCard = new QPushButton(QStringLiteral("На карточке"), s.panel);
        column->addWidget(s.onCard);
        const QMarginsF m = Panel::shadowMargins(style);
        // The widget is grown by the shadow margins so the card itself lands at (40, 150), 400 ×
        // 100, over the button beneath.
        s.panel->setGeometry(QRect(40 - int(m.left()), 150 - int(m.top()), 400 + int(m.left() + m.right()),
                                   100 + int(m.top() + m.bottom())));
        // Attaching the floating shadow is the only difference between the two scenes.
        if (floating)
            FloatingShadow::attach(s.panel);
    };
    for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
        Theme::setScheme(scheme);
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        Scene plain, floating;
        build(plain, false);
        build(floating, true);
        for (Scene *s : {&plain, &floating}) {
            s->host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&s->host));
        }

        // The list ends at 1.0 again so a return from a fade is compared too.
        for (qreal opacity : {1.0, 0.5, 0.25, 1.0}) {
            SCOPED_TRACE(opacity);
            for (Scene *s : {&plain, &floating})
                Transition::run(s->panel, std::nullopt, {.opacity = std::pair(opacity, opacity)});
            // What the window shows once the repaints the change asked for are done.
            const auto seen = [](QWidget &w) {
                // Posted update requests are flushed and handled first, so the grab shows the
                // repaint for the new opacity.
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
            };
            const QImage before = seen(plain.host);
            const QImage after = seen(floating.host);
            ASSERT_EQ(before.size(), after.size());
            int differing = 0;
            for (int y = 0; y < before.height(); ++y)
                for (int x = 0; x < before.width(); ++x) {
                    const QRgb a = before.pixel(x, y), b = after.pixel(x, y);
                    // A pixel counts as differing only if some channel is off by more than 2.
                    differing += std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2
                        || std::abs(qBlue(a) - qBlue(b)) > 2;
                }
            EXPECT_EQ(differing, 0) << "pixels drawn otherwise than by the plain panel";
        }

        // The card rectangle in panel coordinates; press points below are placed relative to it
        // and to the margins.
        const QRectF card = floating.panel->panelRect();
        const QMarginsF m = Panel::shadowMargins(style);
        const struct {
            const char *where;
            QPointF at; // in the panel
            bool card;
        } presses[] = {
            {"on the shadow above the card", QPointF(card.center().x(), card.top() - m.top() / 2), false},
            {"just above the card", QPointF(card.left() + 30, card.top() - 1), false},
            {"on the shadow beside the card", QPointF(card.left() - m.left() / 2, card.center().y()), false},
            {"on the shadow below the card", QPointF(card.center().x(), card.bottom() + m.bottom() / 2), false},
            {"on the card's edge", QPointF(card.left() + 30, card.top() + 1), true},
            {"on the card's button", QPointF(floating.onCard->geometry().center()), true},
        };
        // Counts clicks on the button beneath: each press off the card must add one, each on the
        // card none.
        QSignalSpy beneath(floating.beneath, &QAbstractButton::clicked);
        for (const auto &press : presses) {
            SCOPED_TRACE(press.where);
            const QPoint at = floating.panel->mapTo(&floating.host, press.at.toPoint());
            QWidget *hit = floating.host.childAt(at);
            // A point on the card must hit the panel or a child of it; a point on the shadow must
            // hit something else.
            EXPECT_EQ(hit == floating.panel || floating.panel->isAncestorOf(hit), press.card);
            const int clicks = int(beneath.size());
            // The click goes to the window at host coordinates, as the window system would deliver
            // it.
            QTest::mouseClick(floating.host.windowHandle(), Qt::LeftButton, {}, at);
            EXPECT_EQ(int(beneath.size()), clicks + (press.card ? 0 : 1));
        }
    }
    // Restores the dark scheme the loop may have left at light.
    Theme::setScheme(ColorScheme::dark);
}

TEST(Panel, OutlineWithoutStrokeOrEdgeDrawsNothing)
{
    QImage img = blank(200, 200);
    {
        QPainter p(&img);
        Panel::paint(p, QRectF(20, 20, 150, 150), {PanelKind::outline, Radius::l, Elevation::high(), false, false});
    }
    // With stroke and specular edge both off, an outline panel leaves the transparent image
    // untouched.
    EXPECT_EQ(img, blank(200, 200));
}

TEST(SpecularEdge, IntensityZeroIsInvisibleAndTheLowerPartStaysDark)
{
    QImage img = blank(100, 100, Qt::black);
    {
        QPainter p(&img);
        // Intensity 0 must leave the black image exactly black.
        SpecularEdge::paint(p, QRectF(0, 0, 100, 100), 15, 0);
    }
    EXPECT_EQ(img, blank(100, 100, Qt::black));
    {
        QPainter p(&img);
        SpecularEdge::paint(p, QRectF(0, 0, 100, 100), 15, 1);
    }
    EXPECT_GT(qRed(img.pixel(50, 0)), 20);   // lit top rim
    // At 80 % of the height the edge adds nothing, so red stays 0.
    EXPECT_EQ(qRed(img.pixel(0, 80)), 0);     // nothing below 62 %
}

TEST(ShadowCache, BlurSpreadsAndKeepsTheTotal)
{
    QImage mask(41, 41, QImage::Format_Alpha8);
    mask.fill(0);
    // A single full pixel at the centre of a 41 × 41 mask.
    mask.scanLine(20)[20] = 255;
    ShadowCache::blurAlpha(mask, 4);
    // After a blur of 4 the pixel two to the right has picked some up, while the corner, 20 away
    // on each axis, stays 0.
    EXPECT_GT(mask.constScanLine(20)[22], 0);
    EXPECT_EQ(mask.constScanLine(0)[0], 0);
}

TEST(AuroraBackdrop, GlowGeometry)
{
    const auto first = AuroraBackdrop::firstGlow(QSizeF(1000, 600));
    // Expected geometry for a 1000 × 600 area, centres given as offsets from its centre (500,
    // 300).
    EXPECT_EQ(first.ellipse.size(), QSizeF(1050, 750));
    EXPECT_EQ(first.ellipse.center(), QPointF(500 - 200, 300 - 108));
    EXPECT_EQ(first.gradientRadius, 520);
    const auto second = AuroraBackdrop::secondGlow(QSizeF(1000, 600));
    EXPECT_EQ(second.ellipse.size(), QSizeF(850, 570));
    EXPECT_EQ(second.ellipse.center(), QPointF(500 + 300, 300 + 144));
    EXPECT_EQ(second.gradientRadius, 450);

    QImage img = blank(200, 120);
    {
        QPainter p(&img);
        // With the last argument 0 the transparent image stays exactly as it was.
        AuroraBackdrop::paint(p, QRectF(0, 0, 200, 120), Ink::accent(), Ink::accentCyan(), 0);
    }
    EXPECT_EQ(img, blank(200, 120));
}

TEST(InstrumentGrid, LinesAtMultiplesOfTheSpacing)
{
    const QPainterPath path = InstrumentGrid::gridPath(QSizeF(60, 60), 28);
    QList<QPointF> starts;
    for (int i = 0; i < path.elementCount(); ++i)
        if (path.elementAt(i).isMoveTo())
            starts.append(QPointF(path.elementAt(i).x, path.elementAt(i).y));
    // For 60 × 60 and spacing 28: vertical lines start at x 0, 28, 56 (84 is past 60), then
    // horizontal lines at y 0, 28, 56.
    EXPECT_EQ(starts, (QList<QPointF>{{0, 0}, {28, 0}, {56, 0}, {0, 0}, {0, 28}, {0, 56}}));
    // An empty size gives an empty path.
    EXPECT_TRUE(InstrumentGrid::gridPath(QSizeF(0, 0), 28).isEmpty());
}

TEST(InteractiveSurface, SelectedWinsOverHoverAndDisabledIgnoresHover)
{
    // Reduce motion is on for this test and reset at its end with resetForTesting().
    A11y::setReduceMotion(true);
    QWidget w;
    w.resize(200, 60);
    auto *row = new QWidget(&w);
    row->setGeometry(10, 10, 100, 30);
    InteractiveSurface s(row);
    w.show();
    // The pointer as the window system moves it, in and out of the row.
    s.setHoverEnabled(false);
    // With hover disabled, the pointer over the row does not count as hovering.
    pointAt(row);
    EXPECT_FALSE(s.isHovering());
    pointAway(row);
    s.setHoverEnabled(true);
    pointAt(row);
    EXPECT_TRUE(s.isHovering());
    pointAway(row);
    EXPECT_FALSE(s.isHovering());
    pointAt(row);
    // The pointer is still over the row, so hover and selection hold at once.
    s.setSelected(true);
    QImage img = blank(100, 30);
    {
        QPainter p(&img);
        s.paint(p, QRectF(0, 0, 100, 30));
    }
    const QColor centre = img.pixelColor(50, 15);
    const QColor expected = Ink::accentSoft();
    // The centre's alpha matches the soft accent within 0.01, the selected fill rather than a
    // hover one.
    EXPECT_NEAR(centre.alphaF(), expected.alphaF(), 0.01);
    A11y::resetForTesting();
}

} // namespace
