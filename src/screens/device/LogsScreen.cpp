/*
 * Builds the logs route: a segmented switch between the device logcat pane and the app's activity
 * log. The logcat pane stacks a toolbar, level filter chips with search fields, the stream view
 * and a status row. The logcat model and the chosen tab live in a LogsState, which comes from
 * screen memory under "logs" when memory is given, so a rebuilt screen finds the same stream.
 * Model properties drive the refresh methods through ViewUpdates::follow and observe, and each
 * refresh also runs once at the end of the constructor. Widget signals write back into the model.
 */
#include "LogsScreen.h"

#include "ActivityLogView.h"
#include "LogStreamView.h"

#include "core/AppModel.h"
#include "core/AppSettings.h"
#include "core/FileNaming.h"
#include "core/LogcatModel.h"
#include "core/PreferenceBounds.h"
#include "design/PopupPlacement.h"
#include "design/DeckButton.h"
#include "design/DeckCheckbox.h"
#include "design/DeckSearchField.h"
#include "design/DeckSegmented.h"
#include "design/DeckSizeReader.h"
#include "design/DeckText.h"
#include "design/DeckParagraph.h"
#include "design/FilterChip.h"
#include "design/FlowLayout.h"
#include "design/Hairline.h"
#include "design/Ink.h"
#include "design/Labels.h"
#include "design/ScreenHeader.h"
#include "design/Typo.h"
#include "screenkit/DeckScreen.h"
#include "screenkit/DesktopServices.h"
#include "screenkit/ScreenMemory.h"
#include "screenkit/ViewUpdates.h"

#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <variant>

namespace {

// These keys name the segments and are compared against the segment value in `selectionChanged` to
// pick the tab.
const QString kTabLogcat = QStringLiteral("logcat");
const QString kTabActivity = QStringLiteral("activity");

// A space of at least `minimum` that pushes what follows it to the row's trailing edge.
struct Flexible {
    qreal minimum = 0;
};
// A short vertical rule between two groups of controls, shown while both sides share its line.
struct Divider {};
using RowItem = std::variant<QWidget *, Flexible, Divider>;

// A row of controls that wraps when the width runs out, inset like the screen's content.
QWidget *flowRow(const QList<RowItem> &items, int top, int bottom, qreal lineSpacing = Space::s)
{
    auto *row = new QWidget;
    auto *flow = new FlowLayout(row);
    flow->setContentsMargins(int(Space::gutter), top, int(Space::gutter), bottom);
    flow->setFlowSpacing(Space::s, lineSpacing);
    for (const RowItem &item : items) {
        // Each item is dispatched on its variant alternative: flexible space, divider, or a plain
        // widget.
        if (const auto *space = std::get_if<Flexible>(&item)) {
            flow->addFlexibleSpace(space->minimum);
        } else if (std::holds_alternative<Divider>(item)) {
            auto *line = new Hairline(true);
            // The divider is a fixed 1 by 18 rule, whatever the height of the controls beside it.
            line->setFixedSize(1, 18);
            flow->addDivider(line);
        } else {
            flow->addWidget(std::get<QWidget *>(item));
        }
    }
    return row;
}

} // namespace

LogsState::LogsState(QObject *parent) : QObject(parent), m_logcat(new LogcatModel(this)) {}

LogsScreen::LogsScreen(AppModel *model, AppSettings *settings, ScreenMemory *memory, QWidget *parent)
    : QWidget(parent), m_model(model), m_settings(settings),
      m_state(memory ? memory->obtain<LogsState>(QStringLiteral("logs"), [] { return new LogsState; })
                     : new LogsState(this))
{
    setObjectName(QStringLiteral("logsScreen"));
    LogcatModel *logcat = m_state->logcat();
    // Copies the model makes go through the desktop services clipboard.
    logcat->pasteboardWriter = [](const QString &text) { DesktopServices::current().copyText(text); };

    // The initially selected segment comes from the remembered tab, so a rebuilt screen reopens
    // where it was.
    m_tabs = new DeckSegmented({{kTabLogcat, QStringLiteral("Logcat устройства"), std::nullopt, std::nullopt},
                                {kTabActivity, QStringLiteral("Журнал приложения"), std::nullopt, std::nullopt}},
                               m_state->tab == LogsState::Tab::activity ? kTabActivity : kTabLogcat,
                               QStringLiteral("Источник логов"));
    m_header = new ScreenHeader(eyebrow(AppRoute::logs), QStringLiteral("Логи"), QStringLiteral(" "), {m_tabs});

    m_panes = new QStackedWidget;
    // The logcat pane is index 0 and the activity log index 1, the mapping `showTab` relies on.
    m_panes->addWidget(buildLogcatPane());
    m_activity = new ActivityLogView(model);
    m_panes->addWidget(m_activity);

    auto *page = new DeckScreen(std::nullopt, m_header, m_panes);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(m_tabs, &DeckSegmented::selectionChanged, this, [this](const QVariant &value) {
        showTab(value.toString() == kTabActivity ? LogsState::Tab::activity : LogsState::Tab::logcat);
    });
    // `showTab` is called directly because building the segmented control does not emit
    // `selectionChanged` for its initial value.
    showTab(m_state->tab);

    // The device the stream reads: fed now and whenever the selection, its state, adb or the
    // buffer size changes.
    ViewUpdates::follow(model, this, [this] { feed(); }, model->selectedDeviceID, model->devices, model->adbPath)
        ->on(settings, settings->logcatBufferSize);
    // The follow registers for later changes; this call feeds the current device right away.
    feed();

    // The stream buttons and the pulse dot depend on the streaming, paused and can-stream state.
    ViewUpdates::follow(logcat, this, [this] { refreshStream(); }, logcat->isStreaming, logcat->isPaused,
                        logcat->canStreamInputs());
    ViewUpdates::follow(logcat, this, [this] { refreshFilters(); }, logcat->counts, logcat->minimumLevel,
                        logcat->tagQuery, logcat->searchText, logcat->visibleLines);
    // The status row also follows the buffer size setting, since its counts text shows the bounded
    // buffer size.
    ViewUpdates::follow(logcat, this, [this] { refreshStatus(); }, logcat->statusText, logcat->isStreaming,
                        logcat->isPaused, logcat->droppedCount, logcat->visibleLines, logcat->lines)
        ->on(settings, settings->logcatBufferSize);
    ViewUpdates::follow(logcat, this, [this] { refreshSubtitle(); }, logcat->statusText)->on(model, model->logs);
    // Each observer uses its widget as the context, so it is tied to that widget, and it mirrors
    // model changes back into the control.
    logcat->observe(logcat->autoScroll, m_autoScroll, [this] { m_autoScroll->setChecked(m_state->logcat()->autoScroll()); });
    logcat->observe(logcat->tagQuery, m_tagField, [this] { m_tagField->showModelText(m_state->logcat()->tagQuery()); });
    logcat->observe(logcat->searchText, m_searchField,
                    [this] { m_searchField->showModelText(m_state->logcat()->searchText()); });

    // The initial refreshes fill every control from the model's current values before the first
    // change arrives.
    refreshStream();
    refreshFilters();
    refreshStatus();
    refreshSubtitle();
    // With auto-scroll on, the stream shows its newest rows instead of where it was left.
    if (memory)
        memory->keepScroll(m_streamView->list(), QStringLiteral("logs.stream"),
                           !logcat->autoScroll() || logcat->isPaused());
}

// The screen may be rebuilt while the route stays on logs; the stream stops only when the route
// has moved elsewhere.
LogsScreen::~LogsScreen()
{
    // A rebuild for a theme or a device state keeps the stream; leaving the route ends it.
    if (m_model->route() != AppRoute::logs)
        m_state->logcat()->stop();
}

LogcatModel *LogsScreen::logcat() const { return m_state->logcat(); }

QWidget *LogsScreen::buildLogcatPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("logcatPane"));
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildToolbar());
    column->addWidget(new Hairline);
    column->addWidget(buildFilters());
    column->addWidget(new Hairline);
    // `m_streamView` must exist before the constructor's `keepScroll` call, which is why this pane
    // is built first.
    m_streamView = new LogStreamView(logcat());
    column->addWidget(m_streamView, 1);
    column->addWidget(new Hairline);
    column->addWidget(buildStatus());
    return pane;
}

QWidget *LogsScreen::buildToolbar()
{
    LogcatModel *logcat = this->logcat();
    m_stream = new DeckButton(QStringLiteral("play.fill"), QStringLiteral("Запустить поток"),
                              {DeckButtonRole::primary, DeckButtonSize::small});
    m_pause = new DeckButton(QStringLiteral("pause"), QStringLiteral("Пауза"),
                             {DeckButtonRole::secondary, DeckButtonSize::small});
    m_autoScroll = new DeckCheckbox(QStringLiteral("Автопрокрутка"), QStringLiteral("arrow.down.to.line"));
    m_autoScroll->setChecked(logcat->autoScroll());
    m_copy = new IconButton(QStringLiteral("doc.on.doc"));
    m_copy->setToolTip(ViewUpdates::plainToolTip(QStringLiteral("Скопировать видимые строки")));
    m_copy->setAccessibleName(QStringLiteral("Скопировать видимые строки"));
    m_save = new IconButton(QStringLiteral("square.and.arrow.down"));
    m_save->setToolTip(ViewUpdates::plainToolTip(QStringLiteral("Сохранить в файл")));
    m_save->setAccessibleName(QStringLiteral("Сохранить логи в файл"));
    m_clearMenuButton = new IconButton(QStringLiteral("trash"));
    m_clearMenuButton->setToolTip(ViewUpdates::plainToolTip(QStringLiteral("Очистка")));
    m_clearMenuButton->setAccessibleName(QStringLiteral("Очистка логов"));
    m_clearMenu = new QMenu(this);
    m_clearMenu->addAction(QStringLiteral("Очистить окно"), this, [this] { this->logcat()->clear(); });
    // The device-clear action is kept so that `refreshStream` can enable it only when streaming is
    // possible.
    m_clearDeviceAction = m_clearMenu->addAction(QStringLiteral("Очистить буфер устройства"), this,
                                                 [this] { this->logcat()->clearDeviceBuffer(); });

    connect(m_stream, &QAbstractButton::clicked, this, [this] { this->logcat()->toggleStreaming(); });
    // The one button both pauses and resumes, depending on the model's current paused state.
    connect(m_pause, &QAbstractButton::clicked, this, [this] { this->logcat()->setPaused(!this->logcat()->isPaused()); });
    connect(m_autoScroll, &QAbstractButton::toggled, this, [this](bool on) { this->logcat()->autoScroll.set(on); });
    connect(m_copy, &QAbstractButton::clicked, this, [this] { this->logcat()->copyVisible(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { exportLog(); });
    connect(m_clearMenuButton, &QAbstractButton::clicked, this,
            [this] { m_clearMenu->popup(PopupPlacement::below(m_clearMenuButton, m_clearMenu->sizeHint())); });

    // The divider separates the playback controls from auto-scroll, and the flexible space pushes
    // copy, save and clear to the trailing edge.
    return flowRow({m_stream, m_pause, Divider{}, m_autoScroll, Flexible{Space::s}, m_copy, m_save,
                    m_clearMenuButton},
                   0, int(Space::s));
}

QWidget *LogsScreen::buildFilters()
{
    LogcatModel *logcat = this->logcat();
    QList<RowItem> items;
    for (LogLevel level : allCases<LogLevel>()) {
        // A chip is on only for the current minimum level; clicking it makes that level the
        // minimum.
        auto *chip = new FilterChip(rawValue(level), icon(level), std::nullopt, logcat->minimumLevel() == level, tone(level));
        chip->setToolTip(ViewUpdates::plainToolTip(QStringLiteral("Показывать ") + title(level) + QStringLiteral(" и выше")));
        // The counts appear and grow while the stream runs: the chips keep their places under the
        // pointer until a count passes four digits.
        chip->reserveCountDigits(4);
        connect(chip, &QAbstractButton::clicked, this, [this, level] { this->logcat()->setMinimumLevel(level); });
        m_chips << chip;
        items << chip;
    }
    items << Divider{};
    m_tagField = new DeckSearchField(QStringLiteral("Тег"), 150, 96);
    m_tagField->setObjectName(QStringLiteral("logTagField"));
    m_searchField = new DeckSearchField(QStringLiteral("Поиск в сообщениях"), 260, 140);
    m_searchField->setObjectName(QStringLiteral("logSearchField"));
    m_tagField->showModelText(logcat->tagQuery());
    m_searchField->showModelText(logcat->searchText());
    // Only text that differs from the model is written, so the model is not set again to a value
    // it already holds.
    connect(m_tagField, &DeckSearchField::textChanged, this, [this](const QString &text) {
        if (text != this->logcat()->tagQuery())
            this->logcat()->setTagQuery(text);
    });
    connect(m_searchField, &DeckSearchField::textChanged, this, [this](const QString &text) {
        if (text != this->logcat()->searchText())
            this->logcat()->setSearchText(text);
    });
    m_matchCount = new DeckText(QString(), Typo::supporting(), [] { return Ink::textTertiary(); });
    m_matchCount->setObjectName(QStringLiteral("logMatchCount"));
    items << m_tagField << m_searchField << m_matchCount;
    return flowRow(items, int(Space::s), int(Space::s));
}

QWidget *LogsScreen::buildStatus()
{
    m_dot = new PulseDot(Tone::neutral, false);
    m_statusText = new DeckText(QString(), Typo::supporting(), [] { return Ink::textTertiary(); });
    m_statusText->setObjectName(QStringLiteral("logStatusText"));
    m_counts = new DeckText(QString(), Typo::caption(), [] { return Ink::textTertiary(); });
    m_counts->setObjectName(QStringLiteral("logCounts"));
    m_counts->setElideMode(Qt::ElideNone);
    // The status row uses tighter line spacing, and a zero-width flexible space sends the counts
    // to the trailing edge.
    return flowRow({m_dot, m_statusText, Flexible{0}, m_counts}, int(Space::s), int(Space::s), Space::xs);
}

void LogsScreen::feed()
{
    const std::optional<AndroidDevice> device = m_model->selectedDevice();
    // The identity joins the device ID and its state with '|', using "-" for either when there is
    // no selection or no known device.
    const QString identity = m_model->selectedDeviceID().value_or(QStringLiteral("-")) + QLatin1Char('|')
                             + (device ? device->state : QStringLiteral("-"));
    m_identity = identity;
    LogcatModel *logcat = this->logcat();
    // The stored preference may hold anything; the model gets the bounded size.
    logcat->setBufferLimit(PreferenceBounds::logcatBufferSize(m_settings->logcatBufferSize()));
    // Only a ready device's ID is passed; any other state configures the model with no device.
    logcat->configure(m_model->service, device && device->isReady() ? m_model->selectedDeviceID() : std::nullopt);
}

void LogsScreen::showTab(LogsState::Tab tab)
{
    m_state->tab = tab;
    // The index follows the pane order set in the constructor: activity is 1, logcat is 0.
    m_panes->setCurrentIndex(tab == LogsState::Tab::activity ? 1 : 0);
    // The subtitle shows different text per tab, so it is refreshed on every switch.
    refreshSubtitle();
}

void LogsScreen::refreshStream()
{
    const LogcatModel *logcat = this->logcat();
    const bool streaming = logcat->isStreaming();
    const bool paused = logcat->isPaused();
    m_stream->setText(streaming ? QStringLiteral("Остановить") : QStringLiteral("Запустить поток"));
    m_stream->setSymbol(streaming ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    // The stream button turns destructive while a stream runs, since clicking it then stops the
    // stream.
    m_stream->setButtonStyle({streaming ? DeckButtonRole::destructive : DeckButtonRole::primary, DeckButtonSize::small});
    m_stream->setEnabled(logcat->canStream());
    m_pause->setText(paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
    m_pause->setSymbol(paused ? QStringLiteral("play") : QStringLiteral("pause"));
    // Pause is meaningful only while streaming.
    m_pause->setEnabled(streaming);
    m_clearDeviceAction->setEnabled(logcat->canStream());
    m_dot->setTone(streaming ? Tone::success : Tone::neutral);
    // The dot animates only while a stream runs and is not paused.
    m_dot->setAnimating(streaming && !paused);
}

void LogsScreen::refreshFilters()
{
    const LogcatModel *logcat = this->logcat();
    const QList<LogLevel> levels = allCases<LogLevel>();
    for (int i = 0; i < levels.size(); ++i) {
        const std::optional<qint64> count = logcat->counts().shown(levels[i]);
        // Counts are clamped to INT_MAX for the chip's int, and a level with no count passes
        // nullopt.
        m_chips[i]->setCount(count ? std::optional<int>(int(std::min<qint64>(*count, INT_MAX))) : std::nullopt);
        m_chips[i]->setOn(logcat->minimumLevel() == levels[i]);
    }
    // The match count is shown only while a tag or search filter is active, though its text is
    // updated every time.
    const bool filtering = !logcat->searchText().isEmpty() || !logcat->tagQuery().isEmpty();
    m_matchCount->setVisible(filtering);
    m_matchCount->setText(QString::number(logcat->matchCount()));
    // Save is enabled here and in `refreshStatus`, since both follow `visibleLines`.
    m_save->setEnabled(!logcat->visibleLines().isEmpty());
}

void LogsScreen::refreshStatus()
{
    const LogcatModel *logcat = this->logcat();
    // "Пауза" replaces the model's status only while a paused stream is running.
    QString status = logcat->isPaused() && logcat->isStreaming() ? QStringLiteral("Пауза") : logcat->statusText();
    if (logcat->droppedCount() > 0)
        status += QStringLiteral(" · пропущено строк: ") + QString::number(logcat->droppedCount());
    m_statusText->setText(status);
    m_statusText->setToolTip(ViewUpdates::plainToolTip(status));
    // The counts show visible lines, all kept lines and the bounded buffer size.
    m_counts->setText(QStringLiteral("Показано %1 из %2 · буфер %3")
                          .arg(logcat->visibleLines.size())
                          .arg(logcat->lines.size())
                          .arg(PreferenceBounds::logcatBufferSize(m_settings->logcatBufferSize())));
    m_save->setEnabled(!logcat->visibleLines().isEmpty());
}

void LogsScreen::refreshSubtitle()
{
    // The activity tab shows how many activity entries there are; the logcat tab shows the
    // stream's status text.
    const QString text = m_state->tab == LogsState::Tab::activity
                             ? QString::number(m_model->logs.size()) + QStringLiteral(" записей о выполненных командах")
                             : logcat()->statusText();
    // The header may have no subtitle label, and then nothing is set.
    if (DeckParagraph *subtitle = m_header->subtitleLabel())
        subtitle->setText(text);
}

void LogsScreen::applyDeckSize()
{
    const bool compact = DeckSizes::isCompact(DeckSizeReader::sizeFor(this));
    // A compact deck gets the shorter search placeholder.
    m_searchField->lineEdit()->setPlaceholderText(compact ? QStringLiteral("Поиск") : QStringLiteral("Поиск в сообщениях"));
}

bool LogsScreen::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        if (DeckSizeReader *reader = DeckSizeReader::of(this))
            connect(reader, &DeckSizeReader::deckSizeChanged, this, &LogsScreen::applyDeckSize, Qt::UniqueConnection);
        applyDeckSize();
    }
    return QWidget::event(e);
}

void LogsScreen::exportLog()
{
    FileRequest request;
    request.title = QStringLiteral("Сохранить логи");
    request.nameFilters = {QStringLiteral("Текстовые файлы (*.log *.txt)")};
    request.suggestedName = QStringLiteral("logcat-") + FileNaming::timestamp() + QStringLiteral(".log");
    // A guarded pointer lets the save callback detect that the model is gone if the dialog
    // finishes after it is destroyed.
    const QPointer<LogcatModel> model(logcat());
    DesktopServices::current().chooseSaveFile(this, request, [model](std::optional<QString> path) {
        // A cancelled dialog or an empty path saves nothing.
        if (model && path && !path->isEmpty())
            model->saveVisible(*path);
    });
}
