/*
 * Google Test checks for the design controls: how they size themselves, which colours they take as
 * hover, press, focus and enabled state change, and how they react to clicks and typing. Text
 * placement is checked from pixels: a control is drawn with its text and again bare at the same
 * size, the differing pixels are the text's ink, and expectFits requires that ink to be as wide as
 * the whole text and clear of the edges. Pointer and focus changes go through the window helpers
 * pointAt, pointAway and clickThroughWindow. A ReducedMotion object in scope makes changes land at
 * once, and A11y::resetForTesting lets later changes animate again so waitUntil can watch them.
 */
#include "design/Accessibility.h"
#include "design/DeckButton.h"
#include "design/DeckSearchField.h"
#include "design/DeckSegmented.h"
#include "design/FilterChip.h"
#include "design/Ink.h"
#include "design/Labels.h"
#include "design/Theme.h"
#include "design/ToneInk.h"
#include "design/Tokens.h"

#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include "WidgetTestSupport.h"

#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace {

// The pixels where `a` and `b`, drawn alike but for one part, differ: where that part shows.
QRect differingPixels(const QImage &a, const QImage &b)
{
    // A default QRect is null, and uniting it with the first 1×1 rect gives that rect, so
    // identical images return an empty rect. Only the area the two images share is compared.
    QRect found;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Where `labelled` draws its text: what differs from `bare`, the same control without the text,
// drawn at the same size.
QRect textInk(QWidget &labelled, QWidget &bare)
{
    // The bare control is given the labelled one's size so that both images have the same geometry
    // and only the text can differ.
    bare.resize(labelled.size());
    return differingPixels(renderWidget(labelled), renderWidget(bare));
}

// A text drawn whole, neither cut nor elided (its ink as wide as the font draws the whole text),
// at least `room` px clear of the left and right edges of `box`.
void expectFits(const QRect &ink, const QString &text, const QFont &font, const QRect &box, int room)
{
    // Failures inside the helper are tagged with the text being checked, so a failing loop case
    // can be told apart.
    SCOPED_TRACE(text.toStdString());
    // An empty ink rect means no text was drawn at all. The ASSERT leaves the helper at once,
    // because the width and edge checks would mean nothing without ink.
    ASSERT_FALSE(ink.isEmpty());
    // A cut or elided text draws narrower ink than the font's tight bounds for the whole string.
    // The 2 px slack allows for antialiasing at the glyph edges.
    EXPECT_GE(ink.width(), QFontMetricsF(font).tightBoundingRect(text).width() - 2);
    EXPECT_GE(ink.left() - box.left(), room);
    EXPECT_GE(box.right() - ink.right(), room);
}

TEST(DeckButton, SizesGiveHeightPaddingAndFont)
{
    // Each size maps to its expected height, side padding and font pixel size. For example,
    // regular is 30 px tall with 13 px padding and a 13 px font.
    const struct { DeckButtonSize size; int height; qreal pad; qreal px; } cases[] = {
        {DeckButtonSize::small, 24, 9, 11}, {DeckButtonSize::regular, 30, 13, 13}, {DeckButtonSize::large, 38, 18, 14}};
    for (const auto &c : cases) {
        DeckButton b(QStringLiteral("Обновить"), {DeckButtonRole::secondary, c.size});
        // The height is read before any resize, so the button takes its fixed height when it is
        // constructed and not just as a hint.
        EXPECT_EQ(b.sizeHint().height(), c.height);
        EXPECT_EQ(b.height(), c.height);
        EXPECT_NEAR(Typo::pixelSize(b.font()), c.px, 0.01);
        // At its natural width the label shows whole, centred, with the padding clear at each side
        // (less a pixel or two of the glyphs' own side bearings).
        b.resize(b.sizeHint());
        DeckButton bare(QString(), {DeckButtonRole::secondary, c.size});
        const QRect ink = textInk(b, bare);
        // The clearance asked for is the padding less 2 px, so regular requires 11 px each side.
        expectFits(ink, QStringLiteral("Обновить"), b.font(), b.rect(), int(c.pad) - 2);
        // Centring means the left and right gaps around the ink may differ by at most 2 px.
        EXPECT_LE(std::abs((ink.left() - b.rect().left()) - (b.rect().right() - ink.right())), 2);
        // The natural width is the text plus about both paddings. For regular, the width minus the
        // ink may be at most 2 × 13 + 4 = 30 px.
        EXPECT_LE(b.width() - ink.width(), 2 * c.pad + 4);
    }
    // A default-constructed style is a secondary, regular button whose third field, the full-width
    // flag, is false.
    EXPECT_EQ(DeckButtonStyle{}, (DeckButtonStyle{DeckButtonRole::secondary, DeckButtonSize::regular, false}));
}

TEST(DeckButton, FullWidthSpansItsParentAtTheSameHeight)
{
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    // The third style field, true here, lets the button stretch. With zero layout margins it must
    // fill exactly the 400 px host, while keeping the small size's 24 px height.
    auto *b = new DeckButton(QStringLiteral("Установить"), {DeckButtonRole::primary, DeckButtonSize::small, true});
    row->addWidget(b);
    host.resize(400, 80);
    host.show();
    EXPECT_EQ(b->width(), 400);
    EXPECT_EQ(b->height(), 24);
}

TEST(DeckButton, RolesHoverAndDisabledState)
{
    // Reduced motion makes the colour targets apply at once, so the fills can be read straight
    // after each pointer move.
    ReducedMotion rm;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *ghost = new DeckButton(QStringLiteral("Призрак"), {DeckButtonRole::ghost});
    auto *secondary = new DeckButton(QStringLiteral("Ещё"));
    auto *destructive = new DeckButton(QStringLiteral("Удалить"), {DeckButtonRole::destructive});
    auto *primary = new DeckButton(QStringLiteral("Пуск"), {DeckButtonRole::primary});
    for (DeckButton *b : {ghost, secondary, destructive, primary})
        column->addWidget(b);
    host.show();
    // A ghost button at rest draws neither fill nor border, and on hover it gains only a fill.
    EXPECT_EQ(ghost->fillColor().alpha(), 0);
    EXPECT_EQ(ghost->borderColor().alpha(), 0);
    // The pointer as the window system moves it: a button is hovered while it is under it.
    pointAt(ghost);
    EXPECT_TRUE(ghost->isHovering());
    EXPECT_EQ(ghost->fillColor(), Ink::surfaceHover());
    EXPECT_EQ(ghost->borderColor().alpha(), 0);

    // A secondary button already uses surfaceHover at rest, so hovering moves it one step further,
    // to surfacePressed.
    EXPECT_EQ(secondary->fillColor(), Ink::surfaceHover());
    pointAt(secondary);
    EXPECT_FALSE(ghost->isHovering());
    EXPECT_EQ(secondary->fillColor(), Ink::surfacePressed());
    QTest::mousePress(secondary, Qt::LeftButton);
    // The scale is polled with waitUntil, so the shrink to 0.975 may arrive after the press event
    // and not within it.
    EXPECT_TRUE(waitUntil([&] { return secondary->pressScale() == 0.975; }));
    EXPECT_EQ(secondary->fillColor(), Ink::surfacePressed()); // pressing changes no colour
    QTest::mouseRelease(secondary, Qt::LeftButton);

    pointAt(destructive);
    // A destructive button's hover fill is dangerSoft at 1.5 times its alpha, checked to within
    // 0.002.
    EXPECT_NEAR(destructive->fillColor().alphaF(), Ink::dangerSoft().alphaF() * 1.5, 0.002);

    pointAway(primary);
    // A primary button rests at 0.95 alpha and reaches full opacity only while hovered.
    EXPECT_NEAR(primary->fillColor().alphaF(), 0.95, 0.002);
    pointAt(primary);
    EXPECT_NEAR(primary->fillColor().alphaF(), 1.0, 0.002);
    pointAway(primary);
    EXPECT_FALSE(primary->isHovering());
    primary->setEnabled(false);
    pointAt(primary); // a disabled button never turns hovered
    EXPECT_FALSE(primary->isHovering());
    // Disabled, the primary label drops to textTertiary at 0.7 opacity, whatever its role.
    EXPECT_EQ(primary->labelColor(), withOpacity(Ink::textTertiary(), 0.7));
    // Forcing the down state and painting it shows that a disabled button never shrinks:
    // pressScale stays at 1.0.
    primary->setDown(true);
    primary->repaint();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(primary->pressScale(), 1.0);
}

TEST(IconButton, SizeGlyphAndActiveState)
{
    ReducedMotion rm;
    // The brace list gives the button's side length, tone and active flag. A 22 px danger button
    // gets a glyph of exactly 9.68 px, checked to 1e-9, and the danger ink.
    IconButton small(QStringLiteral("trash"), {22, Tone::danger, false});
    EXPECT_EQ(small.size(), QSize(22, 22));
    EXPECT_NEAR(small.glyphSize(), 9.68, 1e-9);
    EXPECT_EQ(small.glyphColor(), Ink::danger());
    // With the default style the button is neutral and inactive, so its glyph takes textSecondary.
    EXPECT_EQ(IconButton(QStringLiteral("xmark")).glyphColor(), Ink::textSecondary());

    QWidget host;
    host.resize(80, 80);
    // The button is parented to host, which deletes it, and the reference is only a handle to it.
    IconButton &active = *new IconButton(QStringLiteral("star.fill"), {26, Tone::neutral, true}, &host);
    active.move(20, 20);
    host.show();
    EXPECT_EQ(active.glyphColor(), Ink::accent());
    EXPECT_EQ(active.fillColor(), Ink::accentSoft());
    pointAt(&active);
    EXPECT_TRUE(active.isHovering());
    // An active button keeps its accentSoft fill when hovered and gains an accent border at 0.32
    // opacity instead.
    EXPECT_EQ(active.fillColor(), Ink::accentSoft());
    EXPECT_EQ(active.borderColor(), withOpacity(Ink::accent(), 0.32));
    pointAway(&active);
    EXPECT_FALSE(active.isHovering());
    active.setEnabled(false);
    pointAt(&active);
    EXPECT_FALSE(active.isHovering());
    // Disabling keeps the active fill but dims the glyph to textTertiary at 0.55. As with
    // DeckButton, a forced down state leaves the scale at 1.0.
    EXPECT_EQ(active.fillColor(), Ink::accentSoft());
    EXPECT_EQ(active.glyphColor(), withOpacity(Ink::textTertiary(), 0.55));
    active.setDown(true);
    active.repaint();
    EXPECT_DOUBLE_EQ(active.pressScale(), 1.0);
}

TEST(FilterChip, GeometryAndColoursByState)
{
    ReducedMotion rm;
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    auto *plainChip = new FilterChip(QStringLiteral("Системные"), std::nullopt, std::nullopt, false);
    FilterChip &plain = *plainChip;
    row->addWidget(plainChip);
    row->addStretch(1);
    host.show();
    // A chip with no symbol and no count is 25 px tall.
    EXPECT_EQ(plain.sizeHint().height(), 25);
    // At its natural width the title shows whole, the side padding clear.
    {
        FilterChip shown(QStringLiteral("Системные"), std::nullopt, std::nullopt, false);
        FilterChip bare(QString(), std::nullopt, std::nullopt, false);
        shown.resize(shown.sizeHint());
        // The chip's side padding is 9 px. Less 2 px of glyph bearing, the title must sit at least
        // 7 px from each edge.
        expectFits(textInk(shown, bare), QStringLiteral("Системные"), Typo::label(), shown.rect(), 9 - 2);
    }
    // An off chip at rest has a transparent capsule, which turns surfaceHover with a stroke border
    // on hover.
    EXPECT_EQ(plain.capsuleFill().alpha(), 0);
    pointAt(plainChip);
    EXPECT_TRUE(plain.isHovering());
    EXPECT_EQ(plain.capsuleFill(), Ink::surfaceHover());
    EXPECT_EQ(plain.borderColor(), Ink::stroke());
    pointAway(plainChip);
    EXPECT_FALSE(plain.isHovering());

    // Symbol, title and a zero count all show, the count after the title and clear of the edge.
    FilterChip zero(QStringLiteral("Все"), QStringLiteral("square.grid.2x2"), 0, false);
    // A count of 0 still shows a badge reading "0". Only std::nullopt leaves the badge out.
    EXPECT_EQ(zero.badgeText(), "0");
    zero.resize(zero.sizeHint());
    FilterChip zeroUncounted(QStringLiteral("Все"), QStringLiteral("square.grid.2x2"), std::nullopt, false);
    FilterChip symbolOnly(QString(), QStringLiteral("square.grid.2x2"), std::nullopt, false);
    // The badge's ink is the difference between the counted and uncounted chips.
    const QRect badge = textInk(zero, zeroUncounted); // sizes the uncounted chip as the counted one
    // symbolOnly is resized to zeroUncounted, which already has zero's size, so all three chips
    // share one geometry and the title ink lines up with the badge ink.
    const QRect title = textInk(zeroUncounted, symbolOnly);
    expectFits(title, QStringLiteral("Все"), Typo::label(), zero.rect(), 9 - 2);
    ASSERT_FALSE(badge.isEmpty());
    // The badge must start to the right of the title's last pixel and leave at least 7 px to the
    // right edge.
    EXPECT_GT(badge.left(), title.right());
    EXPECT_GE(zero.rect().right() - badge.right(), 9 - 2);

    // A neutral chip that is on and hovered takes neutralSoft for the capsule, with the badge and
    // border drawn from textSecondary at 0.85, 0.14 and 0.35 opacity.
    FilterChip neutral(QStringLiteral("Риск"), std::nullopt, 12, true, Tone::neutral);
    neutral.setHovering(true);
    EXPECT_EQ(neutral.capsuleFill(), Ink::neutralSoft());
    EXPECT_EQ(neutral.labelColor(), Ink::textSecondary());
    EXPECT_EQ(neutral.badgeTextColor(), withOpacity(Ink::textSecondary(), 0.85));
    EXPECT_EQ(neutral.badgeFill(), withOpacity(Ink::textSecondary(), 0.14));
    EXPECT_EQ(neutral.borderColor(), withOpacity(Ink::textSecondary(), 0.35));

    // The chip never flips itself.
    int clicks = 0;
    // A click emits clicked exactly once but leaves isOn false, so turning the chip on is left to
    // whoever handles the signal.
    QObject::connect(&plain, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(plainChip, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(plain.isOn());
}

TEST(DeckSegmented, TrackSegmentsAndPuck)
{
    ReducedMotion rm;
    // Each item carries a value, a title, an optional symbol and an optional number. The long
    // middle title is the one whose fit is checked below.
    const QList<DeckSegmented::Item> items{{QStringLiteral("all"), QStringLiteral("Все"), std::nullopt, 120},
                                           {QStringLiteral("user"), QStringLiteral("Пользовательские"), std::nullopt, std::nullopt},
                                           {QStringLiteral("sys"), QStringLiteral("Системные"), QStringLiteral("gearshape"), std::nullopt}};
    // The initial selection "none" matches no item, so no puck is drawn.
    DeckSegmented seg(items, QStringLiteral("none"));
    EXPECT_EQ(seg.sizeHint().height(), 28);
    EXPECT_EQ(seg.accessibleName(), "Фильтр");
    const auto rects = seg.segmentRects();
    ASSERT_EQ(rects.size(), 3);
    // The track insets its segments by 2 px on every side and puts 2 px between them. For example,
    // 2 + 24 + 2 gives the 28 px height, and the hint width ends 2 px after the last segment.
    EXPECT_EQ(rects[0].top(), 2);
    EXPECT_EQ(rects[0].left(), 2);
    EXPECT_EQ(rects[0].height(), 24);
    EXPECT_EQ(rects[1].left() - rects[0].right(), 2);
    EXPECT_EQ(seg.sizeHint().width(), int(rects[2].right() + 2));
    EXPECT_TRUE(seg.puckRect().isEmpty()); // no item matches
    // The long title shows whole in its segment, clear of the segment's sides: the segment's
    // own ink is whatever differs from the track's colour beside the title.
    seg.resize(seg.sizeHint());
    {
        const QImage drawn = renderWidget(seg);
        // The segment is shrunk by 1 px on each side so that its antialiased edges do not count as
        // text ink.
        const QRect segment = rects[1].toAlignedRect().adjusted(1, 1, -1, -1);
        // The track colour is sampled at the segment's left middle, a spot the centred title does
        // not reach.
        const QRgb track = drawn.pixel(segment.left(), segment.center().y());
        QRect ink;
        for (int y = segment.top(); y <= segment.bottom(); ++y)
            for (int x = segment.left(); x <= segment.right(); ++x)
                if (drawn.pixel(x, y) != track)
                    ink |= QRect(x, y, 1, 1);
        // A segment's own padding is 11 px, so the title must stay 9 px clear of its sides.
        expectFits(ink, QStringLiteral("Пользовательские"), Typo::label(), rects[1].toAlignedRect(), 11 - 2);
    }

    QVariant changed;
    int changes = 0;
    // Both the last value and the number of emissions are kept, so a repeated value can be seen to
    // emit nothing.
    QObject::connect(&seg, &DeckSegmented::selectionChanged, [&](const QVariant &v) { changed = v; ++changes; });
    seg.show();
    QTest::mouseClick(&seg, Qt::LeftButton, {}, rects[2].center().toPoint());
    EXPECT_EQ(changed, QVariant(QStringLiteral("sys")));
    // Because ReducedMotion is still in scope, the puck lands exactly on the clicked segment
    // within the click itself.
    EXPECT_EQ(seg.puckRect(), rects[2]); // reduce motion: the puck jumps
    seg.setSelection(QStringLiteral("sys"));
    EXPECT_EQ(changes, 1); // the same value changes nothing

    // This turns reduced motion off again while rm is still alive, so the next change animates
    // instead of jumping.
    A11y::resetForTesting();
    seg.setSelection(QStringLiteral("all"));
    EXPECT_NE(seg.puckRect(), rects[0]); // springs towards the new segment
    EXPECT_TRUE(waitUntil([&] { return seg.puckRect() == rects[0]; }));
}

TEST(DeckSearchField, WidthRule)
{
    // Each case gives the requested width and the expected hint, minimum and maximum. A width caps
    // both hint and maximum, the minimum is 132 unless the width is smaller (100 gives 100), and
    // no width means a 132 px hint with no upper bound.
    const struct { std::optional<qreal> width; int hint, min, max; } cases[] = {
        {200, 200, 132, 200}, {100, 100, 100, 100}, {std::nullopt, 132, 132, QWIDGETSIZE_MAX}};
    for (const auto &c : cases) {
        DeckSearchField f(QStringLiteral("Поиск"), c.width);
        EXPECT_EQ(f.sizeHint(), QSize(c.hint, 28));
        EXPECT_EQ(f.minimumWidth(), c.min);
        EXPECT_EQ(f.maximumWidth(), c.max);
        EXPECT_EQ(f.height(), 28);
    }
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    auto *flexible = new DeckSearchField(QStringLiteral("Поиск"));
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(flexible);
    host.resize(500, 40);
    host.show();
    // A field with no width grows to fill its row, here the whole 500 px.
    EXPECT_EQ(flexible->width(), 500);
}

TEST(DeckSearchField, AccessoryFollowsTheTextAndClearingKeepsFocus)
{
    ReducedMotion rm;
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    // The arguments are the placeholder, a 240 px width, a 132 px minimum and a key legend. The
    // legend shows only while the field is empty, and bare at the end shows none without one.
    auto *f = new DeckSearchField(QStringLiteral("Поиск"), 240, 132, QStringLiteral("Ctrl+F"));
    auto *other = new QLineEdit;
    row->addWidget(f);
    row->addWidget(other);
    host.show();
    EXPECT_TRUE(f->showsKeyHint());
    EXPECT_FALSE(f->showsClearButton());
    EXPECT_EQ(f->ringColor(), Ink::stroke());
    EXPECT_EQ(f->ringWidth(), 1);

    QString seen;
    QObject::connect(f, &DeckSearchField::textChanged, [&](const QString &t) { seen = t; });
    // Focus changes only take effect in the active window, so the test waits for activation before
    // clicking.
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(waitUntil([&] { return host.isActiveWindow(); }));
    // Focusing the other line edit first means the field starts unfocused, so the following click
    // is what gives it focus.
    clickThroughWindow(other);
    ASSERT_TRUE(other->hasFocus());
    EXPECT_FALSE(f->isFocused());
    clickThroughWindow(f->lineEdit());
    ASSERT_TRUE(f->lineEdit()->hasFocus());
    EXPECT_TRUE(f->isFocused());
    // While focused, the ring widens from 1 to 2 px and turns accent at 0.7 opacity, and the
    // magnifier turns accent.
    EXPECT_EQ(f->ringWidth(), 2);
    EXPECT_EQ(f->ringColor(), withOpacity(Ink::accent(), 0.7));
    EXPECT_EQ(f->magnifierColor(), Ink::accent());

    // Text set from code also emits textChanged and swaps the key legend for the clear button.
    f->lineEdit()->setText(QStringLiteral("camera"));
    EXPECT_EQ(seen, "camera");
    EXPECT_TRUE(f->showsClearButton());
    EXPECT_FALSE(f->showsKeyHint());
    EXPECT_TRUE(f->clearButton()->isVisibleTo(f));
    EXPECT_FALSE(f->keyHint()->isVisibleTo(f));
    // Because the clear button takes no focus, clicking it leaves focus in the line. The checks
    // below confirm that the text empties, textChanged reports "", and focus stays.
    EXPECT_EQ(f->clearButton()->focusPolicy(), Qt::NoFocus);
    clickThroughWindow(f->clearButton());
    EXPECT_EQ(f->text(), QString());
    EXPECT_EQ(seen, QString());
    EXPECT_TRUE(f->showsKeyHint());
    EXPECT_TRUE(f->lineEdit()->hasFocus());
    EXPECT_TRUE(f->isFocused());

    DeckSearchField bare(QStringLiteral("Поиск"));
    EXPECT_FALSE(bare.showsKeyHint());
    EXPECT_FALSE(bare.showsClearButton());
}

// The magnifier, the padding and the key legend belong to the field: a press there focuses the
// line and puts the cursor at the nearest end of the text, as a press inside the line would.
TEST(DeckSearchField, APressOnItsMagnifierOrPaddingFocusesTheLine)
{
    ReducedMotion rm;
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    auto *f = new DeckSearchField(QStringLiteral("Поиск"), 240, 132, QStringLiteral("Ctrl+F"));
    auto *other = new QLineEdit;
    row->addWidget(f);
    row->addWidget(other);
    host.show();
    QApplication::setActiveWindow(&host);
    ASSERT_TRUE(waitUntil([&] { return host.isActiveWindow(); }));
    // Every press point is taken at the field's vertical middle.
    const int middle = f->height() / 2;
    const struct {
        const char *where;
        QString text;
        QPoint at;
        int cursor;
    } cases[] = {
        {"the magnifier of an empty field", QString(), QPoint(int(Space::s) + 5, middle), 0},
        {"the key legend", QString(), f->keyHint()->geometry().center(), 0},
        {"the magnifier", QStringLiteral("camera"), QPoint(int(Space::s) + 5, middle), 0},
        {"the padding after the ×", QStringLiteral("camera"), QPoint(f->width() - 3, middle), 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        // Each case resets the text and moves focus to the other line edit first, so the press
        // must both focus the line and place the cursor.
        f->setText(c.text);
        clickThroughWindow(other);
        ASSERT_TRUE(other->hasFocus());
        // The point must lie outside the line edit, so the press reaches the field itself and not
        // the line.
        ASSERT_FALSE(f->lineEdit()->geometry().contains(c.at));
        clickThroughWindow(f, c.at);
        EXPECT_TRUE(f->lineEdit()->hasFocus());
        EXPECT_TRUE(f->isFocused());
        EXPECT_EQ(f->lineEdit()->cursorPosition(), c.cursor);
        // Focusing by a press must not select the text or change it.
        EXPECT_FALSE(f->lineEdit()->hasSelectedText());
        EXPECT_EQ(f->text(), c.text);
    }
}

TEST(Labels, EyebrowSectionHeaderAndBadge)
{
    Eyebrow e(QStringLiteral("Состояние device"));
    // The eyebrow uppercases its whole text, Latin letters included, and draws it in textTertiary.
    EXPECT_EQ(e.text(), "СОСТОЯНИЕ DEVICE");
    EXPECT_EQ(e.color(), Ink::textTertiary());

    auto *trailing = new QWidget;
    trailing->setFixedSize(40, 20);
    SectionHeader h(QStringLiteral("Хранилище"), std::nullopt, trailing);
    // With no subtitle, no subtitle label is created, so the accessor returns nullptr.
    EXPECT_EQ(h.subtitleLabel(), nullptr);
    h.resize(100, 40);
    h.show();
    // Even at only 100 px wide, the trailing widget stays at least 8 px to the right of the title.
    EXPECT_GE(trailing->geometry().left() - h.titleLabel()->geometry().right(), 8);

    // By default a badge is soft and neutral: textSecondary text on a neutralSoft capsule.
    StatusBadge soft(QStringLiteral("bolt.fill"), QStringLiteral("USB"));
    EXPECT_EQ(soft.labelColor(), Ink::textSecondary());
    EXPECT_EQ(soft.capsuleFill(), Ink::neutralSoft());
    // Symbol, then the text whole, clear of the trailing edge by the padding.
    soft.resize(soft.sizeHint());
    StatusBadge softBare(QStringLiteral("bolt.fill"), QString());
    const QRect softText = textInk(soft, softBare);
    expectFits(softText, QStringLiteral("USB"), Typo::label(), soft.rect(), 8 - 2);
    // The text starts beyond the 8 px padding plus 9 px for the symbol, that is, more than 17 px
    // from the left edge.
    EXPECT_GT(softText.left() - soft.rect().left(), 8 + 9);
    // A solid badge draws white text on the full tone colour.
    StatusBadge solid(QStringLiteral("xmark.octagon.fill"), QStringLiteral("Ошибка"), Tone::danger, BadgeStyle::solid);
    EXPECT_EQ(solid.labelColor(), QColor(Qt::white));
    EXPECT_EQ(solid.capsuleFill(), Ink::danger());
    // With the trailing true, the text is checked against Typo::caption with 6 px padding instead
    // of label with 8. The outline style has a transparent fill and a tone border at 0.45 opacity.
    StatusBadge outline(QStringLiteral("checkmark.seal.fill"), QStringLiteral("OK"), Tone::success, BadgeStyle::outline, true);
    EXPECT_EQ(outline.capsuleFill().alpha(), 0);
    EXPECT_EQ(outline.borderColor(), withOpacity(Ink::success(), 0.45));
    outline.resize(outline.sizeHint());
    StatusBadge outlineBare(QStringLiteral("checkmark.seal.fill"), QString(), Tone::success, BadgeStyle::outline, true);
    const QRect outlineText = textInk(outline, outlineBare);
    expectFits(outlineText, QStringLiteral("OK"), Typo::caption(), outline.rect(), 6 - 2);
    EXPECT_GT(outlineText.left() - outline.rect().left(), 6 + 8);

    // Offered less room, a badge keeps its ideal width.
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    auto *squeezed = new StatusBadge(QStringLiteral("clock"), QStringLiteral("Время работы 3 ч"));
    row->addWidget(squeezed);
    // The 30 px host is far narrower than the badge, yet the layout leaves the badge at its hint
    // width.
    host.resize(30, 30);
    host.show();
    EXPECT_EQ(squeezed->width(), squeezed->sizeHint().width());
}

TEST(CopyableValue, CopiesExactlyTheTextAndConfirmsForAWhile)
{
    // The arguments are the value, its font, a function that supplies the text colour, and a label
    // that prefixes the accessibility text as "label: value". Without a label, only the value is
    // used.
    CopyableValue v(QStringLiteral("R58M123ABC"), Typo::mono(), [] { return Ink::textSecondary(); },
                    QStringLiteral("Серийный номер"));
    EXPECT_EQ(v.accessibilityLabel(), "Серийный номер: R58M123ABC");
    EXPECT_EQ(CopyableValue(QStringLiteral("abc")).accessibilityLabel(), "abc");
    EXPECT_EQ(v.toolTip(), "Скопировать: R58M123ABC");
    // A value that looks like markup is shown as it is.
    const CopyableValue markup(QStringLiteral("<b>com.evil</b>"));
    // The tooltip is parsed as HTML and read back as plain text. It matches the raw value, tags
    // included, so the markup is escaped and not rendered.
    EXPECT_EQ(QTextDocumentFragment::fromHtml(markup.toolTip()).toPlainText(), "Скопировать: <b>com.evil</b>");
    EXPECT_EQ(v.symbolName(), "doc.on.doc");
    // The confirmation lasts 1400 ms by default. It is shortened to 200 ms so the wait below stays
    // short.
    EXPECT_EQ(v.copiedDuration, std::chrono::milliseconds(1400));
    v.copiedDuration = std::chrono::milliseconds(200);
    v.click();
    EXPECT_EQ(QApplication::clipboard()->text(), "R58M123ABC");
    // The clipboard receives exactly one format, the plain text, and nothing more.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->formats().size(), 1);
    EXPECT_TRUE(v.isCopied());
    EXPECT_EQ(v.symbolName(), "checkmark");
    EXPECT_EQ(v.symbolColor(), Ink::success());
    EXPECT_EQ(v.toolTip(), "Скопировано");
    // Back to the copy icon for the next click; a second click does not extend the first
    // confirmation: the first click's short timer clears the mark though the second's is long.
    ASSERT_TRUE(waitUntil([&] { return !v.isCopied(); }));
    v.copiedDuration = std::chrono::milliseconds(200);
    v.click();
    v.copiedDuration = std::chrono::hours(1);
    v.click();
    EXPECT_TRUE(v.isCopied());
    // This wait can succeed only through the first click's 200 ms timer, since the second click's
    // hour-long one would never run out in time.
    EXPECT_TRUE(waitUntil([&] { return !v.isCopied(); }));
    EXPECT_EQ(v.symbolName(), "doc.on.doc");
}

TEST(PulseDot, RingOnlyWhileAnimatingWithoutReduceMotion)
{
    // The second argument asks for animation. A dot that is not animating never pulses or shows a
    // ring, and is 14 px square.
    PulseDot idle(Tone::success, false);
    idle.show();
    EXPECT_EQ(idle.size(), QSize(14, 14));
    EXPECT_FALSE(idle.showsRing());
    EXPECT_FALSE(idle.isPulsing());

    PulseDot live(Tone::success, true);
    live.show();
    EXPECT_TRUE(live.isPulsing());

    // With reduced motion in scope, a dot asked to animate still draws neither pulse nor ring.
    ReducedMotion rm;
    PulseDot still(Tone::accent, true);
    still.show();
    EXPECT_FALSE(still.showsRing());
    EXPECT_FALSE(still.isPulsing());
}

TEST(PulseDot, LoopRunsOnlyWhileShownAndMotionAllowed)
{
    QWidget host;
    auto *dot = new PulseDot(Tone::success, true, &host);
    // Pulsing needs the dot to be visible on screen, not just parented, so it waits for the host
    // to be shown.
    EXPECT_FALSE(dot->isPulsing()); // not on screen yet
    host.show();
    EXPECT_TRUE(dot->isPulsing());

    dot->hide();
    EXPECT_FALSE(dot->isPulsing());
    dot->show();
    EXPECT_TRUE(dot->isPulsing());
    // Hiding the window stops the loop just as hiding the dot itself does, and showing the window
    // restarts it.
    host.hide(); // hidden with its window
    EXPECT_FALSE(dot->isPulsing());
    host.show();
    EXPECT_TRUE(dot->isPulsing());

    // Turned off and on while shown; turning on while hidden waits for the show.
    dot->setAnimating(false);
    EXPECT_FALSE(dot->isPulsing());
    dot->setAnimating(true);
    EXPECT_TRUE(dot->isPulsing());
    // While the dot is hidden, turning animation off and on again does not start the loop. It
    // starts on the next show.
    dot->hide();
    dot->setAnimating(false);
    dot->setAnimating(true);
    EXPECT_FALSE(dot->isPulsing());
    dot->show();
    EXPECT_TRUE(dot->isPulsing());

    // Reduce motion switched on while it runs ends the loop at its next tick; no restart on show.
    {
        ReducedMotion rm;
        // The loop checks reduced motion on its own ticks, so the test waits for it to stop
        // instead of expecting it at once.
        EXPECT_TRUE(waitUntil([&] { return !dot->isPulsing(); }));
        dot->hide();
        dot->show();
        EXPECT_FALSE(dot->isPulsing());
    }
    // Once rm has left scope, reduced motion is off again, and a hide and show restarts the loop.
    dot->hide();
    dot->show();
    EXPECT_TRUE(dot->isPulsing());
}

} // namespace

namespace {

// The primary button's glow spills outside it; a disabled one casts none.
TEST(DeckButton, PrimaryGlowOnlyWhileEnabled)
{
    // This test sets reduced motion directly instead of through ReducedMotion. The EXPECTs do not
    // abort, so the reset at the end always runs.
    A11y::setReduceMotion(true);
    QWidget host;
    // A uniform grey window at 128 gives a known background against which both glow and shadow can
    // be measured.
    host.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    host.setPalette(pal);
    host.resize(200, 100);
    auto *b = new DeckButton(QStringLiteral("Пуск"), {DeckButtonRole::primary}, &host);
    // The button covers rows 35 to 64, so the sampled pixel at (100, 68) lies 4 px below its
    // bottom edge, at its horizontal centre.
    b->setGeometry(50, 35, 100, 30);
    host.show();
    QApplication::processEvents();
    auto below = [&] { return host.grab().toImage().pixel(100, 68); };
    EXPECT_GT(qBlue(below()), qRed(below())); // tinted by the accent
    b->setEnabled(false);
    QApplication::processEvents();
    // Disabled, the button casts no glow, so the same pixel returns to the exact background grey.
    EXPECT_EQ(below(), qRgb(128, 128, 128));
    // Under the faded fill the grey still shows; nothing dark is cast beneath it.
    EXPECT_GT(qRed(host.grab().toImage().pixel(56, 42)), 100);
    A11y::resetForTesting();
}

} // namespace
