// Renders the feedback views, the metric displays and the device illustration in each
// appearance into PNG files under the build folder (gallery/feedback-<key>.png,
// gallery/metrics-<key>.png, gallery/device-<key>.png) for a person to look at.
#include "design/Accessibility.h"
#include "design/ArcGauge.h"
#include "design/DeckButton.h"
#include "design/DeckEmptyState.h"
#include "design/DeckText.h"
#include "design/DeviceGlyph.h"
#include "design/DeviceObject.h"
#include "design/Hairline.h"
#include "design/InfoRow.h"
#include "design/Ink.h"
#include "design/Labels.h"
#include "design/MeterBar.h"
#include "design/MetricTile.h"
#include "design/OperationBar.h"
#include "design/ScreenHeader.h"
#include "design/Skeleton.h"
#include "design/Theme.h"
#include "design/ToastView.h"
#include "design/Typo.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include "GallerySupport.h"
#include "GeometryWalk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The width is fixed and the same pointer is returned, so construction, width and addWidget fit
// into one call.
QWidget *fixedWidth(QWidget *w, int width)
{
    w->setFixedWidth(width);
    return w;
}

// The gallery page is returned without a parent. Every child is owned through the layouts, so the
// caller deleting the canvas frees the whole page.
QWidget *buildFeedback()
{
    auto *canvas = new GalleryCanvas;
    auto *column = new QVBoxLayout(canvas);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);

    // galleryRow adds a captioned row to the column and returns the row to be filled. Top
    // alignment keeps widgets of different heights lined up at their tops.
    auto *empties = galleryRow(column, QStringLiteral("DeckEmptyState: neutral с действием, danger, без пояснения"), Qt::AlignTop);
    // Only the first empty state receives this pair of buttons, as its actions.
    auto *actions = new QWidget;
    auto *al = new QHBoxLayout(actions);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(new DeckButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Обновить"), {DeckButtonRole::primary}));
    al->addWidget(new DeckButton(QStringLiteral("Сбросить фильтры")));
    // The casts give the braced list a single element type, QWidget*, because the three
    // expressions would otherwise leave the loop's list type undeduced.
    for (QWidget *e : {static_cast<QWidget *>(new DeckEmptyState(
                           QStringLiteral("magnifyingglass"), QStringLiteral("Ничего не найдено"),
                           QStringLiteral("Ни одно приложение не подходит под выбранные фильтры и строку поиска. "
                                          "Измените условия или сбросьте их."),
                           Tone::neutral, actions)),
                       static_cast<QWidget *>(new DeckEmptyState(QStringLiteral("cable.connector.slash"),
                                                                 QStringLiteral("ADB не найден"),
                                                                 QStringLiteral("Укажите путь к adb в настройках."),
                                                                 Tone::danger)),
                       static_cast<QWidget *>(new DeckEmptyState(QStringLiteral("folder"),
                                                                 QStringLiteral("Папка пуста")))}) {
        // Each state fills a fixed 380 × 340 sunken panel with zero margins, so the three can be
        // compared at the same size.
        auto *frame = new DeckPanel({PanelKind::sunken, Radius::l, Elevation::flat(), true, false});
        auto *fl = new QVBoxLayout(frame);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(e);
        frame->setFixedSize(380, 340);
        empties->addWidget(frame);
    }

    auto *skeletons = galleryRow(column, QStringLiteral("Skeleton: во всю ширину, 80 × 12, 160 × 20 с бликом"), Qt::AlignTop);
    auto *sk = new QWidget;
    auto *skl = new QVBoxLayout(sk);
    skl->setContentsMargins(0, 0, 0, 0);
    auto *wide = new Skeleton;
    // The "sweep" object name marks the skeletons that the test later moves to phase −0.3, so only
    // these two are drawn with the highlight.
    wide->setObjectName(QStringLiteral("sweep"));
    skl->addWidget(wide);
    skl->addWidget(new Skeleton(80));
    auto *tall = new Skeleton(160, 20, Radius::s);
    tall->setObjectName(QStringLiteral("sweep"));
    skl->addWidget(tall);
    sk->setFixedWidth(400);
    skeletons->addWidget(sk);

    auto *headers = galleryRow(column, QStringLiteral("ScreenHeader: широкое окно, компактное, без пояснения; Hairline"), Qt::AlignTop);
    auto *hcol = new QVBoxLayout;
    // A widget can have only one parent, so the lambda builds a fresh set of buttons for each
    // header that needs them.
    auto controls = [] {
        return QList<QWidget *>{new DeckButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Обновить")),
                                new DeckButton(QStringLiteral("Установить APK"), {DeckButtonRole::primary}),
                                new DeckButton(QStringLiteral("Экспорт")), new DeckButton(QStringLiteral("Фильтры"))};
    };
    auto *wideHeader = new ScreenHeader(QStringLiteral("Управление"), QStringLiteral("Приложения"),
                                        QStringLiteral("214 пакетов: 38 пользовательских и 176 системных"), controls());
    wideHeader->setDeckSize(DeckSize::wide);
    // The wide header is fixed at 1100 px. The compact one, at 420 px, carries a long title and a
    // two-line subtitle to show how they break.
    hcol->addWidget(fixedWidth(wideHeader, 1100));
    hcol->addWidget(new Hairline);
    auto *compact = new ScreenHeader(QStringLiteral("Управление"),
                                     QStringLiteral("Очень длинное название экрана, которое не помещается"),
                                     QStringLiteral("Пояснение в две строки: список устройств, подключённых по USB и "
                                                    "по Wi-Fi, с их состоянием и способом подключения к компьютеру."),
                                     controls());
    compact->setDeckSize(DeckSize::compact);
    auto *hrow = new QHBoxLayout;
    hrow->addWidget(fixedWidth(compact, 420));
    hrow->addWidget(new Hairline(true));
    // The bare header has only a title and a section, with no subtitle or controls. It is aligned
    // to the top of the row beside the taller compact header.
    auto *bare = new ScreenHeader(QStringLiteral("Система"), QStringLiteral("Настройки"));
    bare->setDeckSize(DeckSize::medium);
    hrow->addWidget(fixedWidth(bare, 420), 0, Qt::AlignTop);
    hrow->addStretch(1);
    hcol->addLayout(hrow);
    headers->addLayout(hcol);

    auto *toasts = galleryRow(column, QStringLiteral("ToastView: neutral, success, danger с длинным текстом, пустое пояснение"), Qt::AlignTop);
    auto *tgrid = new QGridLayout;
    // Zero spacing lets the toast views' own margins set the gaps in the 2 × 2 grid.
    tgrid->setSpacing(0);
    tgrid->addWidget(new ToastView(ToastMessage(QStringLiteral("doc.on.doc"), QStringLiteral("Скопировано"))), 0, 0);
    tgrid->addWidget(new ToastView(ToastMessage(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Отключено: 3"),
                                                QStringLiteral("com.facebook.katana и ещё 2"), Tone::success)),
                     0, 1);
    // A long title and a long detail show how a toast wraps or clips its text.
    tgrid->addWidget(
        new ToastView(ToastMessage(QStringLiteral("xmark.octagon.fill"),
                                   QStringLiteral("Не удалось удалить приложение для пользователя 0 на устройстве"),
                                   QStringLiteral("Failure [DELETE_FAILED_INTERNAL_ERROR]: пакет защищён политикой "
                                                  "устройства и не может быть удалён без прав администратора, "
                                                  "попробуйте отключить его."),
                                   Tone::danger)),
        1, 0);
    // An empty detail string, not an absent one, shows how the toast handles an explanation with
    // nothing in it.
    tgrid->addWidget(new ToastView(ToastMessage(QStringLiteral("info.circle"), QStringLiteral("Пустое пояснение"),
                                                QString(), Tone::accent)),
                     1, 1);
    toasts->addLayout(tgrid);

    auto *bars = galleryRow(column, QStringLiteral("OperationBar: без прогресса, 0, 0,999 с кнопкой, 1,5, без прогресса с кнопкой"), Qt::AlignTop);
    auto *bcol = new QVBoxLayout;
    bcol->setSpacing(0);
    bcol->addWidget(new OperationBar(QStringLiteral("Загрузка списка пакетов"), QStringLiteral("R58M123ABC")));
    bcol->addWidget(new OperationBar(QStringLiteral("Экспорт APK"), std::nullopt, 0.0));
    // Progress 0.999 and the out-of-range 1.5 show the bar near and past full. The no-op callbacks
    // mark the cases the row caption lists as having a button.
    bcol->addWidget(new OperationBar(QStringLiteral("Отключение пакетов"),
                                     QStringLiteral("com.samsung.android.bixby.agent — очень длинная строка пояснения, "
                                                    "которая не помещается в одну строку"),
                                     0.999, [] {}));
    bcol->addWidget(new OperationBar(QStringLiteral("Применение набора"), QStringLiteral("12 из 8"), 1.5, [] {}));
    bcol->addWidget(new OperationBar(QStringLiteral("Поиск устройства"), std::nullopt, std::nullopt, [] {}));
    // Only widgets were added to bcol, so every item's widget() is non-null and each bar can be
    // fixed at 520 px.
    for (int i = 0; i < bcol->count(); ++i)
        bcol->itemAt(i)->widget()->setFixedWidth(520);
    bars->addLayout(bcol);
    return canvas;
}

QWidget *buildMetrics()
{
    auto *canvas = new GalleryCanvas;
    auto *column = new QVBoxLayout(canvas);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);

    auto *tiles = galleryRow(column, QStringLiteral("MetricTile: нейтральная, warning с полосой и значком, success, узкая"), Qt::AlignTop);
    tiles->addWidget(fixedWidth(new MetricTile(QStringLiteral("clock"), QStringLiteral("Время работы"),
                                               QStringLiteral("3 д 4 ч")),
                                260));
    // The warning tile shows every part at once: unit, footnote, a 0.92 fraction and a trailing
    // warning badge.
    tiles->addWidget(fixedWidth(
        new MetricTile(QStringLiteral("internaldrive.fill"), QStringLiteral("Хранилище"), QStringLiteral("118"),
                       QStringLiteral("ГБ"), QStringLiteral("Свободно 10 ГБ из 128 ГБ. Очистите кэш приложений."),
                       Tone::warning, 0.92,
                       new StatusBadge(QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("Мало места"),
                                       Tone::warning, BadgeStyle::soft, true)),
        300));
    tiles->addWidget(fixedWidth(new MetricTile(QStringLiteral("battery.100percent"), QStringLiteral("Батарея"),
                                               QStringLiteral("85"), QStringLiteral("%"),
                                               QStringLiteral("Заряжается, 31 °C"), Tone::success, 0.85),
                                260));
    // At only 190 px, the long footnote shows how the tile handles text beyond two lines.
    tiles->addWidget(fixedWidth(new MetricTile(QStringLiteral("memorychip"), QStringLiteral("Память"),
                                               QStringLiteral("5,1"), QStringLiteral("ГБ"),
                                               QStringLiteral("Доступно 2,9 ГБ из 8 ГБ; длинная сноска обрезается "
                                                              "после второй строки, а не сжимается"),
                                               Tone::accent, 0.64),
                                190));

    auto *meters = galleryRow(column, QStringLiteral("MeterBar: −0,2, 0,5 accent, 0,92 warning, 1,7 success, NaN danger"), Qt::AlignTop);
    auto *mcol = new QVBoxLayout;
    // −0.2, 1.7 and a quiet NaN show how the bar treats values outside 0 to 1 and values that are
    // not numbers.
    const struct { double p; Tone t; } ms[] = {{-0.2, Tone::accent}, {0.5, Tone::accent}, {0.92, Tone::warning},
                                               {1.7, Tone::success}, {std::nan(""), Tone::danger}};
    for (const auto &m : ms)
        mcol->addWidget(fixedWidth(new MeterBar(m.p, m.t), 360));
    meters->addLayout(mcol);

    auto *gauges = galleryRow(column, QStringLiteral("ArcGauge: 0, 0,3 danger, 0,72 accent, 1 success, trim 0,5, NaN"), Qt::AlignTop);
    // Each gauge entry is a fraction, tone, trim and line width. The constructor takes the line
    // width before the trim, unlike the struct's order.
    const struct { double p; Tone t; double trim; qreal line; } gs[] = {
        {0, Tone::accent, 0.72, 4}, {0.3, Tone::danger, 0.72, 6}, {0.72, Tone::accent, 0.72, 4},
        {1, Tone::success, 0.72, 4}, {0.5, Tone::violet, 0.5, 5}, {std::nan(""), Tone::warning, 0.72, 4}};
    for (const auto &g : gs) {
        auto *gauge = new ArcGauge(g.p, g.t, g.line, g.trim);
        gauge->setFixedSize(84, 84);
        gauges->addWidget(gauge);
    }

    // In order, the rows show a plain value, a monospaced wrapping value, a copyable one and one
    // whose colour comes from the Ink::warning function, matching the caption.
    auto *rows = galleryRow(column, QStringLiteral("InfoRow: обычная, моноширинная с переносом, копируемая, цветная"), Qt::AlignTop);
    auto *rcol = new QVBoxLayout;
    rcol->addWidget(new InfoRow(QStringLiteral("Модель"), QStringLiteral("Pixel 8 Pro")));
    rcol->addWidget(new InfoRow(QStringLiteral("Путь APK"),
                                QStringLiteral("/data/app/~~Xb3pQ==/com.google.android.apps.photos-1A2B/base.apk "
                                               "/data/app/~~Xb3pQ==/com.google.android.apps.photos-1A2B/split_config.ru.apk"),
                                true));
    rcol->addWidget(new InfoRow(QStringLiteral("Серийный номер устройства"),
                                QStringLiteral("R58M123ABC-очень-длинный-серийный-номер-устройства"), true, true));
    rcol->addWidget(new InfoRow(QStringLiteral("Патч безопасности"), QStringLiteral("2021-03-05"), false, false,
                                [] { return Ink::warning(); }));
    // The rows go into a plain 560 px widget so that long values must wrap or clip within that
    // width.
    auto *rw = new QWidget;
    rw->setLayout(rcol);
    rw->setFixedWidth(560);
    rows->addWidget(rw);
    return canvas;
}

// The variant decides the serial, battery level, charging state and storage, so neighbouring cells
// differ.
DeviceSnapshot snapshotFor(int variant)
{
    DeviceSnapshot s;
    s.serial = variant % 2 ? QStringLiteral("192.168.1.20:5555") : QStringLiteral("R58M123ABC");
    s.manufacturer = QStringLiteral("Google");
    s.model = QStringLiteral("Pixel 8");
    s.androidRelease = QStringLiteral("14");
    // Multiplication and % bind tighter than +, so the level is 12 plus (19 × variant) mod 90. For
    // example, variant 5 gives 95 mod 90 = 5, so the level is 17.
    s.batteryLevel = 12 + 19 * variant % 90;
    if (variant % 3 == 0)
        s.isCharging = true;
    s.storageTotalBytes = 128'000'000'000;
    s.storageUsedBytes = variant % 2 ? 120'000'000'000 : 64'000'000'000;
    // Free space is derived as total minus used, so 128 GB with 120 GB used gives 8 GB. Both
    // fields are optionals and are dereferenced here.
    s.storageFreeBytes = *s.storageTotalBytes - *s.storageUsedBytes;
    return s;
}

QString caseName(LinkState::Case c)
{
    // Names are looked up by the case's integer value, so the table must follow LinkState::Case's
    // declaration order and hold an entry for every case.
    static const char *names[] = {"working", "failed",   "adbMissing", "searching", "noDevice",  "unauthorized",
                                  "noPermissions", "offline", "recovery", "sideload", "fastboot", "connected"};
    return QLatin1String(names[int(c)]);
}

QImage renderDevices()
{
    // Each state twice: without a snapshot, band at rest and the arc at 0°; with one, band
    // across the screen and the arc turned (busy states only show the arc).
    const QList<LinkState::Case> cases = allLinkStateCases();
    // The probe object is built only for its size. Each cell is the device frame plus a 22 px
    // strip below it for the caption.
    DeviceObject probe(LinkState::Case::connected);
    const QSize cell = probe.size() + QSize(0, 22);
    const int columns = 6;
    const int count = int(cases.size()) * 2;
    // The row count rounds up, so with 24 cells in 6 columns (24 + 5) / 6 gives 4 rows. The extra
    // 60 px at the bottom holds the row of sidebar glyphs.
    QImage img(QSize(columns * cell.width(), ((count + columns - 1) / columns) * cell.height() + 60),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Ink::canvas());
    QPainter p(&img);
    for (int i = 0; i < count; ++i) {
        // Each case takes two neighbouring cells: the even index is drawn without a snapshot, the
        // odd one with.
        const LinkState::Case c = cases[i / 2];
        const bool withSnapshot = i % 2;
        // The working and failed states need a message to be built. Every other case is built from
        // its enum value alone.
        const LinkState state = c == LinkState::Case::working  ? LinkState::working(QStringLiteral("Отключение"))
                                : c == LinkState::Case::failed ? LinkState::failed(QStringLiteral("Сбой"))
                                                               : LinkState(c);
        DeviceObject object(state, withSnapshot ? std::optional(snapshotFor(i)) : std::nullopt);
        object.setAnimationPhase(withSnapshot ? 0.5 : 1, withSnapshot ? 100 : 0);
        const QPoint at((i % columns) * cell.width(), (i / columns) * cell.height());
        // The painter is moved to each cell's origin around paintFrame and restored, so each frame
        // draws at its own place without carrying the offset over.
        p.save();
        p.translate(at);
        object.paintFrame(p);
        p.restore();
        p.setPen(Ink::textSecondary());
        p.setFont(Typo::caption());
        // The caption sits in the 20 px above the cell's bottom edge, within the 22 px strip
        // reserved for it.
        p.drawText(QRect(at.x(), at.y() + cell.height() - 22, cell.width(), 20), Qt::AlignCenter,
                   caseName(c) + (withSnapshot ? QStringLiteral(" · снимок") : QString()));
    }
    // The sidebar glyphs of every state along the bottom.
    int x = 12;
    // The glyph row sits 44 px above the image's bottom, inside the 60 px band added for it.
    const int y = img.height() - 44;
    for (LinkState::Case c : cases) {
        DeviceGlyph glyph(c);
        p.save();
        p.translate(x, y);
        // Passing only DrawChildren leaves out DrawWindowBackground, so the glyph widget paints
        // itself without filling its background over the canvas.
        glyph.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
        // A 36 px glyph sits 30 px to the right and 8 px higher than the small one. Each case then
        // steps 90 px along the row.
        DeviceGlyph big(c, 36);
        p.save();
        p.translate(x + 30, y - 8);
        big.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
        p.restore();
        x += 90;
    }
    return img;
}

TEST(FeedbackGallery, RendersEveryViewInEveryAppearance)
{
    const QString dir = galleryFolder();
    // For each appearance, the two widget pages and the device sheet are written, each file named
    // by Theme::key() so the appearances do not overwrite one another.
    for (const GalleryAppearance &k : kGalleryAppearances) {
        Theme::apply(k.scheme, k.increaseContrast);
        for (const char *name : {"feedback", "metrics"}) {
            A11y::setReduceMotion(true); // states show at once, loops stay still
            // The unique_ptr deletes each page before the next is built, together with every child
            // its layouts own.
            std::unique_ptr<QWidget> page(QLatin1String(name) == QLatin1String("feedback") ? buildFeedback()
                                                                                          : buildMetrics());
            // Pages are 1200 px wide, as tall as their layout asks for.
            page->resize(1200, page->sizeHint().height());
            page->show();
            QApplication::processEvents();
            // Then the moving parts as a frame of their animation would show them.
            A11y::setReduceMotion(false);
            for (Skeleton *s : page->findChildren<Skeleton *>(QStringLiteral("sweep")))
                s->setPhase(-0.3);
            const QString file = dir + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('-') + Theme::key() +
                                 QStringLiteral(".png");
            // GeometryWalk must report no faults on the shown page. The file name is streamed with
            // the failure to tell which page and appearance it was.
            EXPECT_EQ(GeometryWalk::seenFaults(page.get()), QStringList()) << file.toStdString();
            const QImage image = page->grab().toImage();
            // A page that cannot be saved ends the test, since the gallery files are its whole
            // output.
            ASSERT_TRUE(image.save(file)) << file.toStdString();
            EXPECT_GT(image.height(), 300);
        }
        A11y::setReduceMotion(false);
        // Reduced motion is turned off before the device sheet, so the animation phases given to
        // each frame take effect.
        const QImage devices = renderDevices();
        const QString file = dir + QStringLiteral("/device-") + Theme::key() + QStringLiteral(".png");
        ASSERT_TRUE(devices.save(file)) << file.toStdString();
    }
    // The dark scheme without increased contrast, and the default accessibility state, are
    // restored so the last appearance does not leak into later tests in the same process.
    Theme::apply(ColorScheme::dark, false);
    A11y::resetForTesting();
}

} // namespace
