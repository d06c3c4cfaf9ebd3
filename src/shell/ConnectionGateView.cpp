/*
 * Builds the full page shown while no device is usable. It holds a link diagram, a status badge
 * and headline for the link state, numbered steps to resolve it, and action buttons. A collapsible
 * diagnostics panel runs adb itself and shows a transcript. refresh() takes the current state, a
 * preview if one is set and otherwise the model's, and pushes it into every widget. It runs
 * whenever the model's link-state inputs or adb version text change. Steps and diagnostics rows
 * are rebuilt only when their content changes, and the action row turns into a column when the
 * buttons no longer fit across.
 */
#include "ConnectionGateView.h"

#include "LinkDiagram.h"
#include "core/PlatformTexts.h"
#include "screenkit/ViewUpdates.h"

#include "core/AppModel.h"
#include "design/FocusRing.h"
#include "design/AuroraBackdrop.h"
#include "design/DeckButton.h"
#include "design/DeckParagraph.h"
#include "design/DeckText.h"
#include "design/InfoRow.h"
#include "design/Ink.h"
#include "design/Labels.h"
#include "design/Panel.h"
#include "design/ShownText.h"
#include "design/SlimScrollBars.h"
#include "design/Symbols.h"
#include "design/Theme.h"
#include "design/ToneInk.h"
#include "design/Tokens.h"
#include "design/Typo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoro/QCoroFuture>

namespace {

using Case = LinkState::Case;

// Caps in pixels. The first three are widths: subtitle and adb words, steps panel, diagnostics
// panel (each panel adds its shadow margins on top). The last is the transcript's height.
constexpr int kSubtitleWidth = 460;
constexpr int kStepsWidth = 520;
constexpr int kDiagnosticsWidth = 640;
constexpr int kTranscriptHeight = 160;

// The numbered disc of a step, in the state's tone.
class StepNumber : public QWidget {
public:
    // Fixed at 20×20, so every disc is the same size whatever its number.
    StepNumber(int number, Tone tone, QWidget *parent) : QWidget(parent), m_number(number), m_tone(tone)
    {
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The disc takes the tone's fill and the digit its foreground, so the number stays
        // readable on its own disc in every tone.
        p.setBrush(fill(m_tone));
        p.drawEllipse(QRectF(rect()));
        p.setPen(foreground(m_tone));
        p.setFont(Typo::label());
        p.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
    Tone m_tone;
};

// The diagnostics header: a flat full-width button whose content is drawn by its children.
class HeaderButton : public QAbstractButton {
public:
    explicit HeaderButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Takes its size from the row layout installed into it; with no layout it reports an invalid
    // size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Paints only the focus ring, when shown; the chevron and labels laid into it draw the
        // rest.
        FocusRing::paintIfShown(p, this, QRectF(rect()), Radius::s);
    }
};

// A 12×12 chevron that points right while collapsed and down while expanded; it starts collapsed.
class ChevronMark : public QWidget {
public:
    explicit ChevronMark(QWidget *parent) : QWidget(parent) { setFixedSize(12, 12); }
    void setExpanded(bool expanded)
    {
        m_expanded = expanded;
        // Repaints at once, since the symbol depends on m_expanded.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Symbols::paint(p, m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                       QRectF(rect()), 9, Ink::textSecondary());
    }

private:
    bool m_expanded = false;
};

// A row that centres a block of limited width and lets it grow to that width (wrapped text
// inside then gets its full height).
QHBoxLayout *centred(QWidget *block)
{
    // The block gets stretch 1 and the sides stretch 0, so the block takes free width up to its
    // maximum width. The side stretches then share what is left, which centres it.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(0);
    row->addWidget(block, 1);
    row->addStretch(0);
    return row;
}

DeckText *plainLabel(const QString &text, const QFont &font, std::function<QColor()> ink, QWidget *parent)
{
    return new DeckText(text, font, std::move(ink), parent);
}

} // namespace

// Connected and working share one headline. Failed shows the state's own text, so a failed state
// with empty text gets an empty headline.
QString ConnectionGateView::headline(const LinkState &state)
{
    switch (state.kind) {
    case Case::adbMissing: return tr("Нужен Android Debug Bridge");
    case Case::searching: return tr("Ищем устройство");
    case Case::noDevice: return tr("Подключите устройство");
    case Case::unauthorized: return tr("Подтвердите доступ на телефоне");
    case Case::noPermissions: return tr("Настройте права доступа к устройству");
    case Case::offline: return tr("Связь с устройством потеряна");
    case Case::recovery: return tr("Устройство в режиме Recovery");
    case Case::sideload: return tr("Устройство ждёт пакет обновления");
    case Case::fastboot: return tr("Устройство в режиме Fastboot");
    case Case::connected:
    case Case::working: return tr("Устройство готово");
    case Case::failed: return state.text;
    }
    // Reached only for a kind outside the listed cases.
    return {};
}

// Six kinds have steps: adbMissing, noDevice, unauthorized, noPermissions, offline and fastboot.
// Every other kind gets an empty list, and rebuildSteps then hides the steps panel.
QStringList ConnectionGateView::steps(const LinkState &state)
{
    switch (state.kind) {
    case Case::adbMissing:
        return {PlatformTexts::text(PlatformTexts::installToolsStep),
                tr("Либо укажите путь к собственной сборке adb в разделе «Настройки»."),
                tr("Нажмите «Проверить снова» — приложение найдёт adb автоматически.")};
    case Case::noDevice:
        return {PlatformTexts::text(PlatformTexts::connectCableStep),
                tr("На устройстве откройте «Настройки» → «Для разработчиков» и включите «Отладка по USB»."),
                tr("Если пункт «Для разработчиков» скрыт, семь раз нажмите на номер сборки в разделе «О телефоне»."),
                tr("Либо подключитесь по сети: нажмите на карточку устройства слева вверху.")};
    case Case::unauthorized:
        return {tr("Разблокируйте экран Android — запрос появляется только на разблокированном устройстве."),
                tr("В диалоге «Разрешить отладку по USB?» отметьте «Всегда разрешать с этого компьютера»."),
                tr("Нажмите «Разрешить». Список устройств обновится автоматически."),
                tr("Если диалог не появился, переподключите кабель или отзовите авторизации в настройках разработчика.")};
    case Case::noPermissions:
        return {tr("Добавьте пользователя в группу plugdev: sudo usermod -aG plugdev $USER — и войдите в систему заново."),
                tr("Установите правила udev для Android: sudo apt install android-sdk-platform-tools-common"),
                tr("Переподключите USB-кабель и перезапустите ADB-сервер кнопкой ниже.")};
    case Case::offline:
        return {tr("Переподключите USB-кабель или используйте другой порт."),
                tr("Перезапустите ADB-сервер кнопкой ниже."),
                tr("Проверьте режим USB на устройстве: должен быть выбран «Передача файлов», а не «Только зарядка»."),
                PlatformTexts::text(PlatformTexts::sameNetworkStep)};
    case Case::fastboot:
        return {tr("В режиме Fastboot доступны только команды загрузчика."),
                tr("Перейдите в раздел «Инструменты», чтобы прочитать переменные загрузчика."),
                tr("Чтобы вернуться в систему, выполните перезагрузку из раздела «Инструменты».")};
    default:
        return {};
    }
}

ConnectionGateView::ConnectionGateView(AppModel *model, AppSettings *settings, QWidget *parent)
    : QWidget(parent), m_model(model), m_settings(settings)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // a page: Tab stops at its controls, and it follows them
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SlimScrollBars::apply(scroll);
    // Transparent viewport and page let the aurora backdrop painted by this widget show through
    // the scroll area.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(int(Space::gutter), 0, int(Space::gutter), 0);
    column->setSpacing(int(Space::xl));
    // The spacings and the stretches here and at the end centre the content vertically when the
    // page is taller than it. When the page is shorter, only the xl spacings remain above and
    // below.
    column->addSpacing(int(Space::xl));
    column->addStretch(1);

    // No preview is set yet, so the diagram starts from the model's link state.
    m_diagram = new LinkDiagram(currentState(), page);
    column->addWidget(m_diagram, 0, Qt::AlignHCenter);

    // Badge, headline and subtitle.
    auto *titles = new QVBoxLayout;
    titles->setSpacing(int(Space::s));
    // Created blank; refresh() fills in the icon, text and tone.
    m_badge = new StatusBadge(QStringLiteral("circle"), QString(), Tone::neutral, BadgeStyle::soft, false, page);
    titles->addWidget(m_badge, 0, Qt::AlignHCenter);
    m_headline = ViewUpdates::wrappingLabel(QString(), Typo::heroCompact(), [] { return Ink::text(); }, page);
    m_headline->setAlignment(Qt::AlignHCenter);
    titles->addWidget(m_headline);
    m_subtitle = ViewUpdates::wrappingLabel(QString(), Typo::body(), [] { return Ink::textSecondary(); }, page);
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setMaximumWidth(kSubtitleWidth);
    // Expanding with a maximum width, so inside centred() the label grows to 460 and wraps there
    // instead of at its text's natural width.
    m_subtitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    titles->addLayout(centred(m_subtitle));
    // adb's own words where they say more than the state's name (no permissions), as printed.
    m_adbWords = ViewUpdates::wrappingLabel(QString(), Typo::monoSmall(), [] { return Ink::textTertiary(); }, page);
    m_adbWords->setAlignment(Qt::AlignHCenter);
    m_adbWords->setMaximumWidth(kSubtitleWidth);
    m_adbWords->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    titles->addLayout(centred(m_adbWords));
    column->addLayout(titles);

    // Steps.
    m_stepsPanel = new DeckPanel({PanelKind::raised, Radius::l, Elevation::low(), true, true}, page);
    m_stepsPanel->setPadding(QMarginsF(Space::l, Space::l, Space::l, Space::l));
    // The shadow margins are added to 520 so the panel's content inside the shadow can still reach
    // the full step width.
    m_stepsPanel->setMaximumWidth(kStepsWidth + int(Panel::shadowMargins(m_stepsPanel->panelStyle()).left() +
                                                    Panel::shadowMargins(m_stepsPanel->panelStyle()).right()));
    m_stepsColumn = new QVBoxLayout(m_stepsPanel);
    m_stepsColumn->setSpacing(int(Space::m));
    m_stepsPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    column->addLayout(centred(m_stepsPanel));

    // Actions.
    auto *actions = new QHBoxLayout;
    m_actions = actions;
    actions->setSpacing(int(Space::s));
    actions->addStretch(1);
    // The text is left empty here because refresh() sets it to match whether adb was found.
    m_primary = new DeckButton(QStringLiteral("arrow.clockwise"), QString(),
                               {DeckButtonRole::primary, DeckButtonSize::large}, page);
    m_restart = new DeckButton(QStringLiteral("arrow.triangle.2.circlepath"), tr("Перезапустить ADB-сервер"),
                               {DeckButtonRole::secondary, DeckButtonSize::large}, page);
    m_fastboot = new DeckButton(QStringLiteral("bolt"), tr("Проверить Fastboot"),
                                {DeckButtonRole::ghost, DeckButtonSize::large}, page);
    actions->addWidget(m_primary);
    actions->addWidget(m_restart);
    actions->addWidget(m_fastboot);
    actions->addStretch(1);
    column->addLayout(actions);
    connect(m_primary, &QAbstractButton::clicked, this, &ConnectionGateView::triggerPrimaryAction);
    // Enabled by refresh() only while an adb service exists.
    connect(m_restart, &QAbstractButton::clicked, this, [this] { m_model->restartADBServer(); });
    // Shown by refresh() only while fastboot is available.
    connect(m_fastboot, &QAbstractButton::clicked, this, [this] { m_model->refreshFastboot(); });

    // Diagnostics.
    auto *diagnostics = new DeckPanel({PanelKind::raised, Radius::l, Elevation::low(), true, true}, page);
    diagnostics->setPadding(QMarginsF(Space::l, 0, Space::l, Space::s));
    const QMarginsF diagShadow = Panel::shadowMargins(diagnostics->panelStyle());
    diagnostics->setMaximumWidth(kDiagnosticsWidth + int(diagShadow.left() + diagShadow.right()));
    auto *diagColumn = new QVBoxLayout(diagnostics);
    diagColumn->setSpacing(int(Space::m));

    // A button whose visible content is the chevron and labels laid into it by headerRow.
    auto *header = new HeaderButton(diagnostics);
    m_diagnosticsHeader = header;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, int(Space::s), 0, int(Space::s));
    headerRow->setSpacing(int(Space::s));
    auto *chevron = new ChevronMark(header);
    headerRow->addWidget(chevron, 0, Qt::AlignVCenter);
    headerRow->addWidget(plainLabel(tr("Расширенная диагностика"), Typo::bodyMedium(),
                                    [] { return Ink::textSecondary(); }, header));
    headerRow->addStretch(1);
    // Shown by refreshDiagnostics only while a diagnostics run is under way.
    m_runningNote = plainLabel(tr("выполняется…"), Typo::caption(), [] { return Ink::textSecondary(); }, header);
    headerRow->addWidget(m_runningNote);
    // Runs after every child is in place, so clicks anywhere on the header reach the button. A
    // child added after this loop would still catch its own clicks.
    for (QWidget *child : header->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->setAccessibleName(tr("Расширенная диагностика"));
    diagColumn->addWidget(header);
    connect(header, &QAbstractButton::clicked, this, &ConnectionGateView::toggleDiagnostics);
    m_chevron = chevron;

    m_diagnosticsBody = new QWidget(diagnostics);
    auto *body = new QVBoxLayout(m_diagnosticsBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(int(Space::s));
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setSpacing(int(Space::s));
    body->addLayout(m_rowsColumn);
    m_transcriptPanel = new DeckPanel({PanelKind::sunken, Radius::s, Elevation::flat(), true, true}, m_diagnosticsBody);
    m_transcriptPanel->setPadding(QMarginsF(Space::m, Space::m, Space::m, Space::m));
    auto *transcriptBox = new QVBoxLayout(m_transcriptPanel);
    m_transcript = new QPlainTextEdit(m_transcriptPanel);
    m_transcript->setReadOnly(true);
    m_transcript->setFrameShape(QFrame::NoFrame);
    m_transcript->setFont(Typo::monoSmall());
    m_transcript->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_transcript->setMaximumHeight(kTranscriptHeight);
    // The stylesheet clears the edit's background so the sunken panel's colour shows behind the
    // text.
    m_transcript->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    auto paintTranscript = [this] {
        QPalette pal = m_transcript->palette();
        pal.setColor(QPalette::Text, Ink::textSecondary());
        m_transcript->setPalette(pal);
    };
    paintTranscript();
    // Re-applies the text colour on each theme change; with m_transcript as the context the
    // connection ends when the edit is destroyed.
    connect(Theme::notifier(), &ThemeNotifier::changed, m_transcript, paintTranscript);
    transcriptBox->addWidget(m_transcript);
    // A Tab stop (the keys scroll it): its well shows when it has the focus.
    FocusRing::followChild(m_transcriptPanel, m_transcript, Radius::s);
    body->addWidget(m_transcriptPanel);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(int(Space::s));
    m_rerun = new DeckButton(tr("Обновить диагностику"), {DeckButtonRole::secondary, DeckButtonSize::small},
                             m_diagnosticsBody);
    m_copy = new DeckButton(tr("Скопировать"), {DeckButtonRole::ghost, DeckButtonSize::small}, m_diagnosticsBody);
    buttons->addWidget(m_rerun);
    buttons->addWidget(m_copy);
    buttons->addStretch(1);
    body->addLayout(buttons);
    connect(m_rerun, &QAbstractButton::clicked, this, &ConnectionGateView::runDiagnostics);
    // Copies m_diagnosticsText, the trimmed transcript; refreshDiagnostics enables the button only
    // while that text is non-empty.
    connect(m_copy, &QAbstractButton::clicked, this, [this] {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(m_diagnosticsText);
    });
    diagColumn->addWidget(m_diagnosticsBody);
    diagnostics->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    column->addLayout(centred(diagnostics));

    column->addStretch(1);
    column->addSpacing(int(Space::xl));
    scroll->setWidget(page);
    // setWidget turns background filling on; what lies behind must show through.
    page->setAutoFillBackground(false);

    // refresh() runs on any change to the link-state inputs or the adb version text, and once
    // right below.
    ViewUpdates::follow(model, this, [this] { refresh(); }, model->linkStateInputs(), model->adbVersionText);
    refresh();
    refreshDiagnostics();
}

void ConnectionGateView::setPreviewState(std::optional<LinkState> state)
{
    // Passing nullopt returns the page to the model's live state.
    m_previewState = std::move(state);
    refresh();
}

// A preview state wins over the model's.
LinkState ConnectionGateView::currentState() const { return m_previewState.value_or(m_model->linkState()); }

void ConnectionGateView::triggerPrimaryAction()
{
    runPrimaryAction(m_model);
}

// With no adb service it looks for adb again, otherwise it reloads the device list. refresh()
// labels the primary button to match these two branches.
void ConnectionGateView::runPrimaryAction(AppModel *model)
{
    if (!model->service)
        model->relinkADB();
    else
        model->refreshDevices();
}

QString ConnectionGateView::shownHeadline() const { return m_headline->text(); }
QString ConnectionGateView::shownSubtitle() const { return m_subtitle->text(); }
// Hidden parts report empty, so callers see what is on screen rather than stale text.
QString ConnectionGateView::shownAdbWords() const { return m_adbWords->isHidden() ? QString() : m_adbWords->text(); }
QStringList ConnectionGateView::shownSteps() const { return m_stepsPanel->isHidden() ? QStringList() : m_shownSteps; }

QList<QPair<QString, QString>> ConnectionGateView::diagnosticsRows() const
{
    // A missing adb or fastboot service reads as "not found", and a missing version as a dash.
    const QString values[] = {
        m_model->service ? m_model->service->executableURL : tr("не найден"),
        m_model->adbVersionText().value_or(QStringLiteral("—")),
        m_model->fastbootService ? m_model->fastbootService->executableURL : tr("не найден"),
        QString::number(m_model->devices().size()),
    };
    return {{tr("Путь к adb"), values[0]},
            {tr("Версия adb"), values[1]},
            {tr("Путь к fastboot"), values[2]},
            {tr("Устройств в списке"), values[3]}};
}

void ConnectionGateView::rebuildSteps(const LinkState &state)
{
    const QStringList list = steps(state);
    const Tone stepTone = ::tone(state);
    // Skips only when the steps and the tone are unchanged and rows already exist. Two states with
    // the same steps but different tones still rebuild, since the discs are drawn in the tone.
    if (list == m_shownSteps && ::tone(m_stepsState) == stepTone && !m_stepsColumn->isEmpty())
        return;
    m_shownSteps = list;
    m_stepsState = state;
    // Each step row is a layout: its disc and label widgets are deleted first. Deleting the outer
    // item then deletes the row layout itself.
    while (QLayoutItem *item = m_stepsColumn->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item;
    }
    for (int i = 0; i < list.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(int(Space::m));
        // Numbered from 1, in the order steps() lists them.
        row->addWidget(new StepNumber(i + 1, stepTone, m_stepsPanel), 0, Qt::AlignTop);
        row->addWidget(ViewUpdates::wrappingLabel(list[i], Typo::body(), [] { return Ink::textSecondary(); },
                                                  m_stepsPanel),
                       1);
        m_stepsColumn->addLayout(row);
    }
    // An empty list hides the panel; shownSteps then reports an empty list.
    m_stepsPanel->setVisible(!list.isEmpty());
}

void ConnectionGateView::refresh()
{
    const LinkState state = currentState();
    m_diagram->setState(state);
    m_badge->setIcon(::icon(state));
    m_badge->setText(::title(state));
    m_badge->setTone(::tone(state));
    m_headline->setText(headline(state));
    m_subtitle->setText(::subtitle(state));
    // The adb words appear only for noPermissions with non-empty text. That text is flattened to
    // one line and prefixed with "adb's answer:" in the page's language.
    const bool saysMore = state.kind == Case::noPermissions && !state.text.isEmpty();
    m_adbWords->setText(saysMore ? tr("Ответ adb: ") + ShownText::line(state.text) : QString());
    m_adbWords->setVisible(saysMore);
    rebuildSteps(state);

    const bool hasADB = m_model->service.has_value();
    m_primary->setText(hasADB ? tr("Искать устройства") : tr("Проверить снова"));
    // The tooltip names Ctrl+R in the platform's own notation.
    m_primary->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText));
    m_restart->setEnabled(hasADB);
    m_fastboot->setVisible(m_model->isFastbootAvailable());
    // The button texts and visibilities just set change the row's width, so the layout direction
    // is checked again.
    fitActions();
    refreshDiagnostics();
    // The backdrop follows the state's tone only; nothing else of it needs a repaint.
    const Tone backdrop = ::tone(state);
    if (backdrop != m_backdropTone) {
        m_backdropTone = backdrop;
        update();
    }
}

void ConnectionGateView::refreshDiagnostics()
{
    const auto rows = diagnosticsRows();
    // Rows are compared whole, so the InfoRow widgets are rebuilt only when a value such as the
    // device count changes.
    if (rows != m_shownRows) {
        m_shownRows = rows;
        while (QLayoutItem *item = m_rowsColumn->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The first three rows, the two paths and the version, are set in a monospace font; the
        // device count is not.
        const bool mono[] = {true, true, true, false};
        for (int i = 0; i < rows.size(); ++i)
            m_rowsColumn->addWidget(new InfoRow(rows[i].first, rows[i].second, mono[i],
                                                i == 0 && m_model->service.has_value(), {}, m_diagnosticsBody));
    }
    m_diagnosticsBody->setVisible(m_showDiagnostics);
    static_cast<ChevronMark *>(m_chevron)->setExpanded(m_showDiagnostics);
    m_runningNote->setVisible(m_isRunningDiagnostics);
    // The transcript panel stays hidden until a run has produced text.
    m_transcriptPanel->setVisible(!m_diagnosticsText.isEmpty());
    // setPlainText is skipped when nothing changed, so an unchanged transcript keeps its scroll
    // position and selection.
    if (m_transcript->toPlainText() != m_diagnosticsText)
        m_transcript->setPlainText(m_diagnosticsText);
    m_copy->setEnabled(!m_diagnosticsText.isEmpty());
}

void ConnectionGateView::toggleDiagnostics()
{
    // The flip happens before the refresh, so the body and chevron show the new state at once.
    m_showDiagnostics = !m_showDiagnostics;
    refreshDiagnostics();
    // Collapsing never runs anything; expanding again keeps the earlier transcript.
    if (m_showDiagnostics && m_diagnosticsText.isEmpty())
        runDiagnostics();
}

QCoro::Task<void> ConnectionGateView::runDiagnostics()
{
    // Nothing runs without an adb service or while a run is under way, so repeated clicks never
    // overlap two runs.
    if (!m_model->service || m_isRunningDiagnostics)
        co_return;
    m_isRunningDiagnostics = true;
    refreshDiagnostics();
    co_await diagnose(*m_model->service); // the gate may be gone after this
}

// The service is taken by value, so the commands keep using the same adb even if the model's
// service changes while they run.
QCoro::Task<void> ConnectionGateView::diagnose(ADBService service)
{
    // Checked after each await: if the view was destroyed while adb ran, the coroutine returns
    // without touching it.
    QPointer<ConnectionGateView> self(this);
    // The list runs first and the version second, while the transcript shows the version first.
    const CommandResult devices = co_await service.run({QStringLiteral("devices"), QStringLiteral("-l")});
    if (!self)
        co_return;
    const CommandResult version = co_await service.run({QStringLiteral("version")});
    if (!self)
        co_return;
    // Each section is headed by the command that produced it, and each result's combined output
    // follows its heading.
    const QString transcript = QStringLiteral("$ adb version\n") + version.combinedOutput() +
                               QStringLiteral("\n\n$ adb devices -l\n") + devices.combinedOutput();
    self->m_diagnosticsText = transcript.trimmed();
    // The running flag is cleared only on completion; if the view is gone it no longer matters.
    self->m_isRunningDiagnostics = false;
    self->refreshDiagnostics();
}

void ConnectionGateView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The backdrop's first colour follows the state's tone, which is why refresh() repaints only
    // when that tone changes.
    AuroraBackdrop::paint(p, QRectF(rect()), foreground(::tone(currentState())), Ink::accentCyan(), 0.5);
}

void ConnectionGateView::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so width() already holds the new size when the row is measured.
    QWidget::resizeEvent(event);
    fitActions();
}

void ConnectionGateView::fitActions()
{
    // Sums the hint width plus spacing of each visible button. Hints of 180, 220 and 160 with
    // spacing 8 give 584, and the buttons stack once width − 2×gutter − 24 drops below 584.
    int row = 0;
    for (QWidget *button : {static_cast<QWidget *>(m_primary), static_cast<QWidget *>(m_restart),
                            static_cast<QWidget *>(m_fastboot)}) {
        // isHidden rather than isVisible, so a button that is merely not yet on screen still
        // counts.
        if (!button->isHidden())
            row += button->sizeHint().width() + m_actions->spacing();
    }
    const int available = width() - 2 * int(Space::gutter) - 24; // the scroll bar may take its share
    const auto direction = row > available ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // Nothing changes when the direction already matches, which keeps repeated resizes cheap.
    if (m_actions->direction() == direction)
        return;
    m_actions->setDirection(direction);
    // Stacked buttons are centred one by one. Side by side, their alignment is cleared and the
    // row's outer stretches centre them.
    const Qt::Alignment centre = direction == QBoxLayout::TopToBottom ? Qt::AlignHCenter : Qt::Alignment();
    for (QWidget *button : {static_cast<QWidget *>(m_primary), static_cast<QWidget *>(m_restart),
                            static_cast<QWidget *>(m_fastboot)})
        m_actions->setAlignment(button, centre);
}
