/*
 * Builds the console screen and keeps it in step with AppModel. The screen has a header with mode,
 * search and output actions, and a splitter holding the command library and the terminal column
 * (transcript, suggestion strip, command bar, status bar). The search and input fields are bound
 * to model values, and one ViewUpdates follower calls refresh when any watched model or state
 * value changes. refresh rewrites every control's text and its enabled and visible state. A
 * zero-interval timer scrolls the transcript when the newest entry changes. While a command runs,
 * the keyboard focus is parked on the view and handed back afterwards. ConsoleViewState comes from
 * ScreenMemory when one is given.
 */
#include "ConsoleView.h"

#include "ConsoleCommandField.h"
#include "ConsoleLibraryPane.h"
#include "ConsoleRowDelegate.h"
#include "ConsoleSuggestionBar.h"
#include "ConsoleTranscriptView.h"
#include "ConsoleViewState.h"

#include "core/AppModel.h"
#include "core/ConsoleTranscript.h"
#include "core/ConsoleTranscriptModel.h"
#include "core/FileNaming.h"
#include "design/DeckButton.h"
#include "design/DeckParagraph.h"
#include "design/DeckSearchField.h"
#include "design/DeckSegmented.h"
#include "design/DeckSizeReader.h"
#include "design/DeckText.h"
#include "design/FlowLayout.h"
#include "design/Accessibility.h"
#include "design/Motion.h"
#include "design/Transition.h"
#include "design/Hairline.h"
#include "design/Ink.h"
#include "design/OperationBar.h"
#include "design/ScreenHeader.h"
#include "design/Symbols.h"
#include "design/ToneInk.h"
#include "design/Tokens.h"
#include "design/Typo.h"
#include "screenkit/DeckScreen.h"
#include "screenkit/DeckTextField.h"
#include "screenkit/DesktopServices.h"
#include "screenkit/ScreenMemory.h"
#include "screenkit/ViewUpdates.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Key for this screen's state in ScreenMemory; with ".transcript" appended it also keys the
// transcript's scroll position.
const QString kStateKey = QStringLiteral("console");

// The command bar's surface: Ink.surface with a hairline over its top edge.
class CommandBarSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Ink::surface());
        // The one-pixel stroke is painted after the fill, so it sits on top of the surface along y
        // = 0.
        p.fillRect(QRect(0, 0, width(), 1), Ink::stroke());
    }
};

// A fill behind the suggestion bar's scroller.
class SunkenStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Ink::surfaceSunken());
    }
};

QFont promptFont()
{
    QFont font = Typo::monoBody();
    font.setBold(true);
    return font;
}

IconButton *iconButton(const QString &symbol, qreal size, const QString &help, const QString &label)
{
    // The third style value starts false; refresh later passes true for the library toggle while
    // the library is shown, and for the favourite button when the input is a favourite.
    auto *button = new IconButton(symbol, {size, Tone::neutral, false});
    button->setToolTip(help);
    button->setAccessibleName(label);
    return button;
}

QWidget *keyHints()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(Space::xs));
    const QList<std::pair<QString, QString>> hints{
        {QStringLiteral("↩"), QStringLiteral("выполнить")},
        {QStringLiteral("↑ ↓"), QStringLiteral("история")},
        {QStringLiteral("⇥"), QStringLiteral("подсказка")},
        {QKeySequence(Qt::CTRL | Qt::Key_Period).toString(QKeySequence::NativeText), QStringLiteral("стоп")},
    };
    for (const auto &[keys, word] : hints) {
        row->addWidget(new KeyHint(keys, box));
        auto *text = new DeckText(word, Typo::caption(), [] { return Ink::textTertiary(); }, box);
        text->setElideMode(Qt::ElideNone);
        row->addWidget(text);
    }
    // A fixed size policy keeps the flow layout from stretching the hints beyond their hint size.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

} // namespace

// The glyph always occupies 12×12 px, and the symbol is painted at size 10 inside it.
StatusGlyph::StatusGlyph(QWidget *parent) : QWidget(parent) { setFixedSize(12, 12); }

void StatusGlyph::setSymbol(const QString &symbol, Tone tone)
{
    // The same symbol and tone cause no repaint, so calling this from every refresh costs nothing.
    if (symbol == m_symbol && tone == m_tone)
        return;
    m_symbol = symbol;
    m_tone = tone;
    update();
}

void StatusGlyph::paintEvent(QPaintEvent *)
{
    // An empty symbol paints nothing, leaving the space blank.
    if (m_symbol.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(p, m_symbol, QRectF(rect()), 10, foreground(m_tone));
}

ConsoleView::ConsoleView(AppModel *model, ScreenMemory *memory, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("console-view"));
    // With memory, the state is obtained under kStateKey and the factory builds it only if none is
    // stored yet. Without memory, this view owns a fresh state as its child.
    if (memory)
        m_state = memory->obtain<ConsoleViewState>(kStateKey, [model] { return new ConsoleViewState(model); });
    else
        m_state = new ConsoleViewState(model, this);

    m_header = new ScreenHeader(eyebrow(AppRoute::console), QStringLiteral("Консоль"), subtitle(*model));
    // Its return value is unused; it adds controls to m_header, so it must run after the header
    // exists and before refresh touches m_mode and the buttons.
    buildHeaderControls();

    m_split = new QSplitter(Qt::Horizontal);
    m_split->setObjectName(QStringLiteral("console-split"));
    // Neither pane can be dragged down to nothing.
    m_split->setChildrenCollapsible(false);
    m_split->setHandleWidth(1);
    m_library = new ConsoleLibraryPane(m_state);
    // Picking a library command sends the focus back to the command line.
    connect(m_library, &ConsoleLibraryPane::picked, this, [this] { m_field->setFocus(Qt::OtherFocusReason); });
    m_split->addWidget(m_library);
    m_split->addWidget(buildTerminal());
    // A console opens at its end: the newest output, also what came while it was away. Only one
    // left scrolled back comes back where it was.
    const QString scrollKey = kStateKey + QStringLiteral(".transcript");
    // Without memory, or when the transcript was last left at its end, the view opens at the end.
    // Only a transcript left scrolled back has its position restored.
    const bool atEnd = !memory || memory->scrolledToEnd(scrollKey);
    if (memory)
        memory->keepScroll(m_transcript, scrollKey, !atEnd);
    // Its rows' heights are known once it is laid out at its width: it goes to the end then.
    m_transcript->setFollowsEnd(atEnd);
    // Extra width goes to the terminal column; the library keeps its size.
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DeckScreen(std::nullopt, m_header, m_split, this));

    // Following the newest entry, not the count: at the cap every append keeps the count.
    m_follow.setSingleShot(true);
    // A zero interval fires once control returns to the event loop, so several appends handled in
    // one pass lead to a single scroll.
    m_follow.setInterval(0);
    connect(&m_follow, &QTimer::timeout, this, [this] { m_transcript->scrollToEnd(); });
    // A null id stands for an empty transcript, the same value followNewest computes for it.
    m_newest = model->consoleEntries.size() > 0 ? model->consoleEntries->last().id : QUuid();
    model->observe(model->consoleEntries, this, [this] { followNewest(); });

    bindDeckTextField(m_search, model, model->consoleSearchText);
    bindDeckTextField(m_field, model, model->consoleInput);
    // Any change to the input lets suggestions show again after Escape dismissed them.
    model->observe(model->consoleInput, this, [this] { m_suggestionsDismissed = false; });

    // refresh runs on a change to any listed model value, or to the state's lastDuration or
    // suggestionIndex. The follower is kept so the size reader can schedule a refresh too.
    m_refreshes = ViewUpdates::follow(model, this, [this] { refresh(); }, model->consoleIsRunning, model->consoleMode,
                                      model->consoleInput, model->consoleFavorites, model->consoleHistory,
                                      model->consoleStatusText, model->consoleSearchText, model->consoleEntries,
                                      model->showConsoleFavorites, model->consoleRunInputs(),
                                      model->deviceReadinessInputs())
                      ->on(m_state, m_state->lastDuration, m_state->suggestionIndex);
    // The first refresh brings every control in line before any change arrives.
    refresh();
}

QString ConsoleView::subtitle(const AppModel &model)
{
    const std::optional<AndroidDevice> device = model.selectedDevice();
    // With no device, a fixed warning replaces the "name · id" subtitle.
    if (!device)
        return QStringLiteral("Устройство не выбрано — команды выполнить нельзя");
    return device->displayName() + QStringLiteral(" · ") + device->id;
}

std::pair<QString, Tone> ConsoleView::statusSymbol(const QString &status)
{
    // The success test comes first, so a status containing both "успешно" and "код" gets the
    // checkmark rather than the warning triangle.
    if (status.contains(QStringLiteral("успешно")))
        return {QStringLiteral("checkmark.circle.fill"), Tone::success};
    if (status.contains(QStringLiteral("код")) || status.contains(QStringLiteral("Ошибка")))
        return {QStringLiteral("exclamationmark.triangle.fill"), Tone::danger};
    return {QStringLiteral("circle"), Tone::neutral};
}

bool ConsoleView::currentInputIsFavorite() const
{
    // The trimmed input is matched only against favourites of the current mode; the same command
    // saved under the other mode does not count.
    const QString command = m_model->consoleInput().trimmed();
    const ConsoleMode mode = m_model->consoleMode();
    const QList<ConsoleFavorite> &favorites = m_model->consoleFavorites();
    return std::any_of(favorites.begin(), favorites.end(),
                       [&](const ConsoleFavorite &f) { return f.mode == mode && f.command == command; });
}

QWidget *ConsoleView::buildHeaderControls()
{
    QList<DeckSegmented::Item> modes;
    for (ConsoleMode mode : allCases<ConsoleMode>())
        modes.append({QVariant(rawValue(mode)), shortTitle(mode),
                      mode == ConsoleMode::deviceShell ? QStringLiteral("apple.terminal") : QStringLiteral("terminal"),
                      std::nullopt});
    m_mode = new DeckSegmented(modes, QVariant(rawValue(m_model->consoleMode())), QStringLiteral("Режим консоли"));
    m_mode->setObjectName(QStringLiteral("console-mode"));
    connect(m_mode, &DeckSegmented::selectionChanged, this, [this](const QVariant &value) {
        // A value that maps to no ConsoleMode is ignored, leaving the model's mode unchanged.
        if (const auto mode = fromRawValue<ConsoleMode>(value.toString()))
            m_model->consoleMode.set(*mode);
    });
    m_header->addControl(m_mode);

    m_search = new DeckSearchField(QStringLiteral("Поиск в выводе"), 210, 130);
    m_search->setObjectName(QStringLiteral("console-search"));
    m_header->addControl(m_search);

    m_matchCount = new DeckText(QString(), Typo::supporting(), [] { return Ink::textTertiary(); });
    m_matchCount->setObjectName(QStringLiteral("console-match-count"));
    m_matchCount->setElideMode(Qt::ElideNone);
    m_header->addControl(m_matchCount);

    m_copy = iconButton(QStringLiteral("doc.on.doc"), 30, QStringLiteral("Скопировать весь вывод"),
                        QStringLiteral("Скопировать весь вывод консоли"));
    connect(m_copy, &QAbstractButton::clicked, this, [this] { m_model->copyConsoleLog(); });
    m_save = iconButton(QStringLiteral("square.and.arrow.down"), 30, QStringLiteral("Сохранить вывод в файл"),
                        QStringLiteral("Сохранить вывод консоли в файл"));
    connect(m_save, &QAbstractButton::clicked, this, [this] { exportOutput(); });
    m_clear = iconButton(QStringLiteral("trash"), 30, QStringLiteral("Очистить консоль"), QStringLiteral("Очистить консоль"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_model->clearConsole(); });
    m_libraryToggle = iconButton(QStringLiteral("sidebar.left"), 30, QStringLiteral("Показать или скрыть библиотеку команд"),
                                 QStringLiteral("Библиотека команд"));
    connect(m_libraryToggle, &QAbstractButton::clicked, this,
            [this] { m_model->showConsoleFavorites.set(!m_model->showConsoleFavorites()); });
    // The icon buttons follow the mode switch, search field and match count in the header, in this
    // order.
    for (IconButton *button : {m_copy, m_save, m_clear, m_libraryToggle})
        m_header->addControl(button);
    return m_header;
}

QWidget *ConsoleView::buildTerminal()
{
    auto *terminal = new QWidget;
    terminal->setObjectName(QStringLiteral("console-terminal"));
    // The 360 px minimum matches the 360 px floor showLibraryPane gives the terminal when it sizes
    // the splitter.
    terminal->setMinimumWidth(360);
    auto *column = new QVBoxLayout(terminal);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The transcript model belongs to the state, so it outlives this view when the state is kept
    // in memory.
    m_transcript = new ConsoleTranscriptView(m_state->transcript());
    // Stretch 1 gives the transcript all the height the bars below leave.
    column->addWidget(new ConsoleTranscriptPane(m_transcript), 1);
    column->addWidget(new Hairline(false));

    m_suggestions = new ConsoleSuggestionBar;
    connect(m_suggestions, &ConsoleSuggestionBar::chosen, this, [this](const QString &suggestion) {
        // Setting the input also clears m_suggestionsDismissed through the input observer.
        m_model->consoleInput.set(suggestion);
        m_field->setFocus(Qt::OtherFocusReason);
    });
    m_suggestionsBox = new QScrollArea;
    m_suggestionsBox->setObjectName(QStringLiteral("console-suggestions-box"));
    m_suggestionsBox->setAccessibleName(QStringLiteral("Подсказки команд"));
    m_suggestionsBox->setFrameShape(QFrame::NoFrame);
    m_suggestionsBox->setFocusPolicy(Qt::NoFocus);
    m_suggestionsBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_suggestionsBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box is not resizable and has no scroll bars: it only clips, and refreshSuggestions
    // resizes the bar inside it to its size hint.
    m_suggestionsBox->setWidgetResizable(false);
    m_suggestionsBox->setWidget(m_suggestions);
    m_suggestionsBox->setAutoFillBackground(false);
    m_suggestionsBox->viewport()->setAutoFillBackground(false);
    m_suggestions->setAutoFillBackground(false);
    // Initial height only; refreshSuggestions sets it again each time the suggestions change.
    m_suggestionsBox->setFixedHeight(m_suggestions->sizeHint().height());
    auto *strip = new SunkenStrip;
    auto *stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addWidget(m_suggestionsBox);
    m_suggestionsStrip = strip;
    column->addWidget(strip);

    column->addWidget(buildCommandBar());
    column->addWidget(buildStatusBar());
    return terminal;
}

QWidget *ConsoleView::buildCommandBar()
{
    auto *bar = new CommandBarSurface;
    bar->setObjectName(QStringLiteral("console-command-bar"));
    // The field fills its line; in a narrow window the buttons wrap onto a line of their own.
    auto *row = new FlowLayout(bar);
    row->setContentsMargins(int(Space::gutter), int(Space::s), int(Space::gutter), int(Space::s));
    row->setFlowSpacing(Space::s, Space::s);

    m_prompt = new DeckText(QString(), promptFont(), [] { return ConsoleRowDelegate::promptColor(); });
    m_prompt->setElideMode(Qt::ElideNone);
    row->addWidget(m_prompt);

    m_field = new ConsoleCommandField;
    m_field->setMinimumHeight(26);
    // Tab takes the state's current suggestion. Escape returns handleEscape's answer, which is
    // true when the key was used.
    m_field->onTab = [this] { return m_state->takeSuggestion(); };
    m_field->onEscape = [this] { return handleEscape(); };
    // Enter and the Run button both go through m_state->runCommand.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_state->runCommand(); });
    connect(m_field, &ConsoleCommandField::historyPrevious, this, [this] { m_model->consoleHistoryPrevious(); });
    connect(m_field, &ConsoleCommandField::historyNext, this, [this] { m_model->consoleHistoryNext(); });
    // Whether the suggestion strip shows depends on the field having the focus, so a focus change
    // re-evaluates it.
    connect(m_field, &ConsoleCommandField::focusChanged, this, [this] { refreshSuggestions(); });
    row->addFlexibleWidget(m_field);

    m_favorite = iconButton(QStringLiteral("star"), 26, QString(), QString());
    m_favorite->setObjectName(QStringLiteral("console-favorite"));
    connect(m_favorite, &QAbstractButton::clicked, this, [this] { m_model->toggleConsoleFavoriteForInput(); });
    row->addWidget(m_favorite);
    m_clearInput = iconButton(QStringLiteral("xmark.circle"), 26, QStringLiteral("Очистить строку ввода"),
                              QStringLiteral("Очистить строку ввода"));
    // The click took the focus: give it back to the emptied line, where the typing goes on.
    connect(m_clearInput, &QAbstractButton::clicked, this, [this] {
        m_model->clearConsoleInput();
        m_field->setFocus(Qt::OtherFocusReason);
    });
    row->addWidget(m_clearInput);

    m_run = new DeckButton(QStringLiteral("Выполнить"), {DeckButtonRole::primary, DeckButtonSize::small});
    m_run->setObjectName(QStringLiteral("console-run"));
    // Run and Stop are never visible together, and Qt leaves a hidden button's shortcut inactive,
    // so Ctrl+Return works only while idle and Ctrl+Period only while running.
    m_run->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(m_run, &QAbstractButton::clicked, this, [this] { m_state->runCommand(); });
    row->addWidget(m_run);
    m_stop = new DeckButton(QStringLiteral("Остановить"), {DeckButtonRole::destructive, DeckButtonSize::small});
    m_stop->setObjectName(QStringLiteral("console-stop"));
    m_stop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_model->stopConsoleCommand(); });
    row->addWidget(m_stop);
    return bar;
}

QWidget *ConsoleView::buildStatusBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("console-status-bar"));
    auto *flow = new FlowLayout(bar);
    flow->setContentsMargins(int(Space::gutter), int(Space::s), int(Space::gutter), int(Space::s));
    flow->setFlowSpacing(Space::s, Space::xs);

    auto *indicator = new QWidget;
    auto *indicatorRow = new QHBoxLayout(indicator);
    indicatorRow->setContentsMargins(0, 0, 0, 0);
    m_progress = new IndeterminateRing;
    m_glyph = new StatusGlyph;
    indicatorRow->addWidget(m_progress);
    indicatorRow->addWidget(m_glyph);
    indicator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    flow->addWidget(indicator);

    m_statusText = new DeckText(QString(), Typo::supporting(), [] { return Ink::textTertiary(); });
    m_statusText->setObjectName(QStringLiteral("console-status"));
    m_statusText->setElideMode(Qt::ElideNone);
    flow->addWidget(m_statusText);
    m_duration = new DeckText(QString(), Typo::caption(), [] { return Ink::textTertiary(); });
    m_duration->setObjectName(QStringLiteral("console-duration"));
    m_duration->setElideMode(Qt::ElideNone);
    flow->addWidget(m_duration);
    // The key hints keep the trailing edge.
    flow->addFlexibleSpace(0);
    flow->addWidget(keyHints());
    return bar;
}

void ConsoleView::refresh()
{
    AppModel &m = *m_model;
    const bool running = m.consoleIsRunning();
    const ConsoleMode mode = m.consoleMode();
    const QString &input = m.consoleInput();
    // The compact size class shortens the search placeholder and hides the library pane.
    const bool compact = DeckSizes::isCompact(DeckSizeReader::sizeFor(this));

    // The subtitle is rewritten only when the header has a subtitle label.
    if (ScreenHeader *header = m_header; header->subtitleLabel())
        header->subtitleLabel()->setText(subtitle(m));
    m_mode->setSelection(QVariant(rawValue(mode)));
    // The mode cannot be switched while a command runs.
    m_mode->setEnabled(!running);
    m_search->lineEdit()->setPlaceholderText(compact ? QStringLiteral("Поиск") : QStringLiteral("Поиск в выводе"));
    m_matchCount->setVisible(!m.consoleSearchText().isEmpty());
    m_matchCount->setText(QString::number(m_state->transcript()->matchCount()));
    m_save->setEnabled(!m.consoleEntries->isEmpty());
    const bool showLibrary = m.showConsoleFavorites();
    m_libraryToggle->setButtonStyle({30, Tone::neutral, showLibrary});
    // The toggle slides the pane in and out; a change of the window's width class does not.
    const bool toggled = m_libraryWanted.has_value() && showLibrary != m_libraryWanted;
    m_libraryWanted = showLibrary;
    showLibraryPane(showLibrary && !compact, toggled);

    m_prompt->setText(::prompt(mode));
    // While a command runs the prompt turns to the warning ink.
    m_prompt->setInk(running ? std::function<QColor()>([] { return Ink::warning(); })
                             : std::function<QColor()>([] { return ConsoleRowDelegate::promptColor(); }));
    enableCommandLine(!running);
    m_field->setPlaceholderText(mode == ConsoleMode::deviceShell ? QStringLiteral("Команда Android shell")
                                                                 : QStringLiteral("Команда ADB без указания устройства"));
    m_field->setAccessibleDescription(
        mode == ConsoleMode::deviceShell
            ? QStringLiteral("Команда Android shell. Enter выполняет, стрелки вверх и вниз листают историю")
            : QStringLiteral("Команда ADB без указания устройства. Enter выполняет"));
    const bool favorite = currentInputIsFavorite();
    m_favorite->setSymbol(favorite ? QStringLiteral("star.fill") : QStringLiteral("star"));
    m_favorite->setButtonStyle({26, Tone::neutral, favorite});
    m_favorite->setToolTip(favorite ? QStringLiteral("Убрать из избранного") : QStringLiteral("Добавить в избранное"));
    m_favorite->setAccessibleName(favorite ? QStringLiteral("Убрать команду из избранного")
                                           : QStringLiteral("Добавить команду в избранное"));
    // Input of only spaces trims to empty and leaves the favourite button disabled.
    m_favorite->setEnabled(!trimmedConsoleText(input).isEmpty() && !running);
    m_clearInput->setEnabled(!input.isEmpty() && !running);
    // Run and Stop swap places: exactly one of them is visible.
    m_run->setVisible(!running);
    m_run->setEnabled(m.canRunConsoleCommand());
    m_stop->setVisible(running);

    m_progress->setVisible(running);
    // The progress ring replaces the status glyph for the length of a run.
    m_glyph->setVisible(!running);
    const auto [symbol, tone] = statusSymbol(m.consoleStatusText());
    m_glyph->setSymbol(symbol, tone);
    m_statusText->setText(m.consoleStatusText());
    const std::optional<double> duration = m_state->lastDuration();
    m_duration->setVisible(duration.has_value());
    m_duration->setText(duration ? ConsoleViewState::durationText(*duration) : QString());
    refreshSuggestions();
}

void ConsoleView::showLibraryPane(bool shown, bool animated)
{
    // Repeated refreshes with the same value do nothing, so an animation already under way is not
    // restarted.
    if (m_libraryShown == shown)
        return;
    m_libraryShown = shown;
    Transition::settle(m_library);
    // Width for both panes together. It is 0 or less before the splitter is laid out, which turns
    // off both the animation and the first sizing.
    const int total = m_split->width() - m_split->handleWidth();
    const std::optional<Animation> motion = animated && isVisible() && total > 0
                                                ? Motion::resolve(Motion::smooth(), A11y::reduceMotion())
                                                : std::nullopt;
    if (!motion) {
        m_library->setVisible(shown);
        // Only the first showing sizes the splitter. With a total of 999 and an ideal width of
        // 280, the sizes are {280, 719}. m_sized keeps widths the user dragged on later showings.
        if (shown && !m_sized && total > 0) {
            m_sized = true;
            m_split->setSizes({m_library->idealWidth(), std::max(360, total - m_library->idealWidth())});
        }
        return;
    }
    // The pane widens from nothing as it fades in, and narrows away as it fades out; its own
    // minimum width waits until it has arrived.
    ConsoleLibraryPane *pane = m_library;
    QSplitter *split = m_split;
    const int minimum = pane->minimumWidth();
    // Hiding starts from the pane's present width; showing starts from nothing.
    const int from = shown ? 0 : pane->width();
    const int to = shown ? pane->idealWidth() : 0;
    // 1, not 0: a minimum of 0 would leave the splitter to the pane's layout, which is wider.
    pane->setMinimumWidth(1);
    if (shown) {
        // The splitter gives the pane 0 px before it is shown, so it does not flash at full width
        // before the first step.
        split->setSizes({0, total});
        pane->show();
    }
    Transition::run(pane, motion, {.opacity = shown ? std::pair(0.0, 1.0) : std::pair(1.0, 0.0)},
                    {.step = [split, from, to, total](qreal t) {
                         // t runs from 0 to 1: going from 0 to 280 at t = 0.5 gives the pane 140
                         // px and the terminal the rest of the total.
                         const int width = qRound(from + (to - from) * t);
                         split->setSizes({width, std::max(0, total - width)});
                     },
                     .done = [this, pane, split, shown, minimum, to, total] {
                         // The pane's own minimum returns only when the motion has finished. A
                         // hiding pane is hidden only after its fade-out.
                         pane->setMinimumWidth(minimum);
                         if (!shown) {
                             pane->hide();
                             return;
                         }
                         m_sized = true;
                         // The final sizes hold the pane to at least its minimum and the terminal
                         // to at least 360 px.
                         split->setSizes({std::max(to, minimum), std::max(360, total - std::max(to, minimum))});
                     }});
}

void ConsoleView::enableCommandLine(bool enabled)
{
    // Focus is moved only when the enabled state really changes, not on every refresh.
    if (enabled == m_field->isEnabled())
        return;
    if (!enabled) {
        // A disabled field hands its focus to the next in the chain (the output search), where
        // the next command typed would land. The view keeps the keyboard while the run lasts.
        if (window()->focusWidget() == m_field) {
            // The keyboard is held only if the field had the focus when the run began.
            m_keyboardHeld = true;
            setFocus(Qt::OtherFocusReason);
        }
        m_field->setEnabled(false);
        return;
    }
    m_field->setEnabled(true);
    // Back to the command line, unless the user has put the focus elsewhere meanwhile.
    if (std::exchange(m_keyboardHeld, false) && window()->focusWidget() == this)
        m_field->setFocus(Qt::OtherFocusReason);
}

void ConsoleView::takeKeyboard()
{
    // During a run, the focus is parked on the view, and enableCommandLine passes it to the field
    // once the run ends.
    if (m_field->isEnabled()) {
        m_field->setFocus(Qt::OtherFocusReason);
    } else {
        m_keyboardHeld = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void ConsoleView::refreshSuggestions()
{
    const QStringList suggestions = m_state->suggestions();
    m_suggestions->setSuggestions(suggestions, m_state->suggestionIndex());
    // The box height follows the bar's hint, and the bar is resized to it because the box does not
    // resize its widget.
    m_suggestionsBox->setFixedHeight(m_suggestions->sizeHint().height());
    m_suggestions->resize(m_suggestions->sizeHint());
    // The strip shows only with suggestions, a focused field and no Escape dismissal since the
    // last input change.
    const bool shown = !suggestions.isEmpty() && m_field->hasFocus() && !m_suggestionsDismissed;
    m_suggestionsStrip->setVisible(shown);
}

bool ConsoleView::handleEscape()
{
    // The first Escape hides the suggestions, the next clears the input, and a further one returns
    // false. isVisibleTo(this) checks visibility relative to this view.
    if (m_suggestionsStrip->isVisibleTo(this)) {
        m_suggestionsDismissed = true;
        refreshSuggestions();
        return true;
    }
    if (!m_model->consoleInput().isEmpty()) {
        m_model->clearConsoleInput();
        return true;
    }
    return false;
}

void ConsoleView::followNewest()
{
    const PublishedList<ConsoleEntry> &entries = m_model->consoleEntries;
    const QUuid newest = entries.size() > 0 ? entries->last().id : QUuid();
    // Comparing ids rather than counts catches appends at the cap, where the count stays the same.
    if (newest == m_newest)
        return;
    m_newest = newest;
    // While a search text is entered (even spaces), new output leaves the view where it is, also
    // when it stood at the end.
    if (!m_model->consoleSearchText().isEmpty()) {
        // A pending scroll is cancelled and following stops, so the search results stay in view.
        m_follow.stop();
        m_transcript->setFollowsEnd(false);
        return;
    }
    // A cleared transcript has nothing to scroll to.
    if (newest.isNull())
        return;
    // Restarting the single-shot timer merges rapid appends into one scrollToEnd.
    m_follow.start();
}

void ConsoleView::exportOutput()
{
    FileRequest request;
    request.title = QStringLiteral("Сохранить вывод консоли");
    request.nameFilters = {QStringLiteral("Текст (*.txt)")};
    request.suggestedName = QStringLiteral("adb-console-") + FileNaming::timestamp() + QStringLiteral(".txt");
    // The callback tests the QPointer, so a model destroyed before the choice is made is not used.
    const QPointer<AppModel> model(m_model);
    DesktopServices::current().chooseSaveFile(window(), request, [model](std::optional<QString> path) {
        // A cancelled dialog or an empty path saves nothing.
        if (model && path && !path->isEmpty())
            model->saveConsoleLog(*path);
    });
}

void ConsoleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The size reader is looked up on every show and the reader is found through
    // DeckSizeReader::of(this). A different reader replaces the old connection.
    attachSizeReader();
    refresh();
    // Typing commands is what the console is for: the command line takes the keyboard when the
    // console first shows (a focus given earlier is lost when the view is put in its window).
    if (!std::exchange(m_shown, true))
        takeKeyboard();
}

void ConsoleView::attachSizeReader()
{
    DeckSizeReader *reader = DeckSizeReader::of(this);
    // The same reader keeps its connection. Otherwise the old one is disconnected and a size-class
    // change schedules a refresh through m_refreshes.
    if (reader == m_reader)
        return;
    if (m_reader)
        disconnect(m_reader, nullptr, this, nullptr);
    m_reader = reader;
    if (reader)
        connect(reader, &DeckSizeReader::deckSizeChanged, this, [this] { m_refreshes->schedule(); });
}
