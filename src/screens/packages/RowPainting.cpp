/*
 * Paints the pieces of a list row with a QPainter: status badges, package icons, check boxes and
 * single-line elided text. A badge is rendered once through an off-screen StatusBadge widget and
 * kept as a pixmap. The pixmap is keyed by every input that changes its pixels. The whole pixmap
 * cache is dropped when the theme key changes or when it grows past 512 entries. Badge sizes are
 * measured and cached separately. followIcons ties a view's repaint to the shared icon cache, so
 * rows drawn before an icon is ready are drawn again.
 */
#include "RowPainting.h"

#include "AppIconCache.h"
#include "PackageIconView.h"

#include "design/Ink.h"
#include "design/ShownText.h"
#include "design/Symbols.h"
#include "design/Theme.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHash>
#include <QPixmap>

#include <cmath>

namespace RowPainting {

namespace {

// Forgets everything rendered for another theme.
template <typename Cache>
Cache &forTheme(Cache &cache, QString &key)
{
    // Theme::key() is compared on every call, so the first lookup after a theme switch finds an
    // empty cache. The cache and the key it was filled under are the caller's function statics.
    if (key != Theme::key()) {
        cache.clear();
        key = Theme::key();
    }
    return cache;
}

} // namespace

// The size key holds only the compact flag and the text, so the icon passed in does not change
// which cached size is returned.
QSizeF badgeSize(const QString &icon, const QString &text, bool compact)
{
    static QHash<QString, QSizeF> sizes;
    // For example, a compact badge reading "12" is stored under "c12" and a regular one under
    // "r12".
    const QString key = (compact ? QStringLiteral("c") : QStringLiteral("r")) + text;
    if (const auto it = sizes.constFind(key); it != sizes.cend())
        return *it;
    // Measured with neutral tone and soft style whatever the caller will draw, so one entry serves
    // every tone and style of that text.
    const StatusBadge measure(icon, text, Tone::neutral, BadgeStyle::soft, compact);
    return *sizes.insert(key, QSizeF(measure.sizeHint()));
}

void badge(QPainter &painter, const QPointF &topLeft, const QString &icon, const QString &text, Tone tone,
           BadgeStyle style, bool compact)
{
    static QHash<QString, QPixmap> cache;
    static QString theme;
    // A painter with no device is treated as ratio 1.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The ratio is part of the key, so the same badge drawn on screens with different pixel ratios
    // keeps separate pixmaps.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(icon, text, QString::number(int(tone)), QString::number(int(style)),
                                 QString::number(int(compact)), QString::number(dpr));
    QHash<QString, QPixmap> &pixmaps = forTheme(cache, theme);
    auto it = pixmaps.constFind(key);
    if (it == pixmaps.cend()) {
        StatusBadge widget(icon, text, tone, style, compact);
        // Lets the widget lay itself out and render without a window ever appearing.
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.resize(widget.sizeHint());
        // Sized in device pixels and rounded up. A 40×17.5 widget at ratio 2 gives an 80×35
        // pixmap, which setDevicePixelRatio then paints back at 40×17.5 logical pixels.
        QPixmap pixmap(QSize(int(std::ceil(widget.width() * dpr)), int(std::ceil(widget.height() * dpr))));
        pixmap.setDevicePixelRatio(dpr);
        // Starts transparent so whatever the badge leaves unpainted shows the row beneath.
        pixmap.fill(Qt::transparent);
        widget.render(&pixmap, QPoint(), QRegion(), QWidget::RenderFlags());
        // Past 512 entries the whole cache is cleared rather than trimmed, and the new pixmap
        // becomes its first entry.
        if (pixmaps.size() > 512)
            pixmaps.clear();
        it = pixmaps.insert(key, pixmap);
    }
    // Snaps the position to the device pixel grid. At ratio 2, x = 10.3 becomes round(20.6)/2 =
    // 10.5, so the pixmap lands on whole device pixels.
    const QPointF at(std::round(topLeft.x() * dpr) / dpr, std::round(topLeft.y() * dpr) / dpr);
    painter.drawPixmap(at, *it);
}

void packageIcon(QPainter &painter, const QRectF &square, const AndroidPackage &package, qreal size)
{
    // The same icon the Applications row and the inspector draw: the package's own image when
    // its bytes decode, else the kind tile.
    PackageIconView::paint(painter, square, package, size);
}

// Each signal repaints the whole viewport, not only the row whose icon arrived. Calling this twice
// for one view connects twice.
void followIcons(QAbstractItemView *view)
{
    AppIconCache &cache = AppIconCache::shared();
    // The view is the context: the connections end with it.
    const auto repaint = [view] { view->viewport()->update(); };
    QObject::connect(&cache, &AppIconCache::iconReady, view, repaint);
    QObject::connect(&cache, &AppIconCache::cleared, view, repaint);
}

void checkBox(QPainter &painter, const QRectF &square, bool checked, qreal size, qreal opacity)
{
    // The opacity change stays between save and restore, so the caller's later drawing keeps its
    // own opacity.
    painter.save();
    // Multiplies rather than replaces: a painter already at 0.5 drawing with opacity 0.5 paints at
    // 0.25.
    painter.setOpacity(painter.opacity() * opacity);
    Symbols::paint(painter, checked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), square, size,
                   checked ? Ink::accent() : Ink::textTertiary());
    painter.restore();
}

void text(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font, const QColor &color,
          Qt::TextElideMode mode, Qt::Alignment alignment)
{
    const QFontMetricsF fm(font);
    painter.setFont(font);
    painter.setPen(color);
    // The text is flattened to one line by ShownText::line, then elided to the rect's width.
    // AlignVCenter is always added, so it sits centred in the row however tall the rect is.
    painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                     fm.elidedText(ShownText::line(text), mode, rect.width()));
}

qreal lineHeight(const QFont &font) { return QFontMetricsF(font).height(); }

} // namespace RowPainting
