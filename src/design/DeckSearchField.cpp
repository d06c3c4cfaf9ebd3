/*
 * A search field made of a frameless, transparent QLineEdit set in a row after room left for a
 * painted magnifier, with a clear button and an optional key hint. The widget paints its own
 * chrome, and one animated focus value from 0 to 1 drives the ring and the magnifier colour. Focus
 * comes from an event filter on the inner edit. `textChanged` is re-emitted for every change, and
 * `textEdited` for every change except those made through `setText`, which sets a flag around its
 * call. `showModelText` lets a model push text without overwriting what the user is typing.
 */
#include "DeckSearchField.h"

#include "Accessibility.h"
#include "FieldChrome.h"
#include "Ink.h"
#include "Squircle.h"
#include "Symbols.h"
#include "Theme.h"
#include "Tokens.h"
#include "Typo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

// Serves as the glyph size and as layout space: the left margin reserves it, and the clear button
// is 13 by 13 from it.
constexpr qreal kMagnifier = 11;
constexpr qreal kRingAccent = 0.7; // the focused ring's accent opacity

// The "xmark.circle.fill" clear button, plain: no fill or border of its own.
class ClearButton : public QAbstractButton {
public:
    explicit ClearButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(int(kMagnifier) + 2, int(kMagnifier) + 2);
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus); // clearing never moves the focus
        setAccessibleName(DeckSearchField::tr("Очистить поиск"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Symbols::paint(p, QStringLiteral("xmark.circle.fill"), QRectF(rect()), kMagnifier, Ink::textTertiary());
    }
};

} // namespace

// --- KeyHint ---

KeyHint::KeyHint(const QString &keys, QWidget *parent) : QWidget(parent), m_keys(keys)
{
    // Example: keys 30 px wide in a 15 px caption font give a hint of 38 by 17.
    setFont(Typo::caption());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyHint::setKeys(const QString &keys)
{
    m_keys = keys;
    // The size hint follows the keys, so the layout must measure again, not only repaint.
    updateGeometry();
    update();
}

QSize KeyHint::sizeHint() const
{
    const QFontMetricsF fm(font());
    return QSize(int(std::ceil(fm.horizontalAdvance(m_keys) + 8)), int(std::ceil(fm.height() + 2)));
}

void KeyHint::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(Squircle::path(r, Radius::xs), Ink::neutralSoft());
    p.setPen(QPen(Ink::stroke(), Stroke::hairline));
    p.drawPath(Squircle::strokePath(r, Radius::xs, Stroke::hairline));
    p.setPen(Ink::textTertiary());
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, m_keys);
}

// --- DeckSearchField ---

DeckSearchField::DeckSearchField(const QString &placeholder, std::optional<qreal> width, qreal minWidth,
                                 std::optional<QString> shortcutHint, QWidget *parent)
    : QWidget(parent), m_width(width), m_minWidth(minWidth), m_edit(new QLineEdit(this)),
      m_clear(new ClearButton(this)), m_focus(new AnimatedValue(0, this))
{
    auto *row = new QHBoxLayout(this);
    // The left margin, Space::s + 11 + Space::s, leaves the strip where `paintEvent` draws the
    // magnifier at x = Space::s, so text never runs under it.
    row->setContentsMargins(int(Space::s + kMagnifier + Space::s), 0, int(Space::s), 0);
    row->setSpacing(int(Space::s));

    m_edit->setFrame(false);
    m_edit->setFont(Typo::body());
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // No frame, background or padding on the edit: all chrome comes from this widget's own
    // `paintEvent`.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // The filter is how focus changes of the inner edit reach `setFocused`.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    row->addWidget(m_clear, 0, Qt::AlignVCenter);
    if (shortcutHint) {
        m_hint = new KeyHint(*shortcutHint, this);
        row->addWidget(m_hint, 0, Qt::AlignVCenter);
    }

    setFixedHeight(int(kHeight));
    // The minimum is the smaller of the two widths. Example: minWidth 120 and width 200 give min
    // 120, max 200; width 80 gives min and max 80. With no width the field expands.
    setMinimumWidth(int(std::ceil(std::min(minWidth, width.value_or(minWidth)))));
    if (width)
        setMaximumWidth(int(std::ceil(*width)));
    setSizePolicy(width ? QSizePolicy::Preferred : QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor); // a press anywhere on it reaches the text

    // Every change but the owner's own (typing, the clear button, undo, the context menu) is
    // an edit: the owner's filter must follow whatever the field shows.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) {
        updateAccessory();
        Q_EMIT textChanged(t);
        // `m_settingText` is true only inside `setText`, so the clear button, typing and undo all
        // count as edits.
        if (!m_settingText)
            Q_EMIT textEdited(t);
    });
    // Calls the edit directly, not `setText`, so clearing is reported as a user edit.
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_edit->setText(QString()); });
    auto refreshPalette = [this] {
        QPalette pal = m_edit->palette();
        pal.setColor(QPalette::Text, Ink::text());
        pal.setColor(QPalette::PlaceholderText, Ink::textTertiary());
        m_edit->setPalette(pal);
    };
    refreshPalette();
    // The palette holds copied colours, so it is rebuilt whenever the theme changes.
    connect(Theme::notifier(), &ThemeNotifier::changed, this, refreshPalette);
    updateAccessory();
}

QString DeckSearchField::text() const { return m_edit->text(); }
void DeckSearchField::setText(const QString &text)
{
    // Same text: the edit stays untouched and no signal fires.
    if (m_edit->text() == text)
        return;
    // The rollback restores the flag's previous value when the call returns, nested calls
    // included.
    const QScopedValueRollback<bool> owner(m_settingText, true);
    m_edit->setText(text);
}

void DeckSearchField::showModelText(const QString &text)
{
    // While focused, a model echoing the text it last sent is ignored if the user has typed
    // something else since, so typing is not overwritten. Any new model text is shown.
    if (m_focused && m_modelText == text && m_edit->text() != text)
        return;
    m_modelText = text;
    setText(text);
}

bool DeckSearchField::showsClearButton() const { return !m_edit->text().isEmpty(); }
// The hint shows only while the field is empty and the clear button only while it is not, so they
// never show together.
bool DeckSearchField::showsKeyHint() const { return m_hint && m_edit->text().isEmpty(); }

void DeckSearchField::updateAccessory()
{
    m_clear->setVisible(showsClearButton());
    if (m_hint)
        m_hint->setVisible(showsKeyHint());
}

void DeckSearchField::setFocused(bool focused)
{
    // A repeated focus state returns early, so the animation is not restarted.
    if (focused == m_focused)
        return;
    m_focused = focused;
    m_focus->animateTo(focused ? 1 : 0, Motion::resolve(Motion::quick(), A11y::reduceMotion()));
}

void DeckSearchField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_edit->isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Left of the text is its start, right of it its end, as a press inside the line would give.
    const QRect line = m_edit->geometry();
    // The press's x is clamped into the edit's horizontal span and made relative to it, with y at
    // its middle. Example: a press at x 5 with the line starting at 27 maps to 0, the start of the
    // text.
    const QPoint inLine(std::clamp(event->position().toPoint().x(), line.left(), line.right()) - line.left(),
                        line.height() / 2);
    m_edit->setFocus(Qt::MouseFocusReason);
    m_edit->setCursorPosition(m_edit->cursorPositionAt(inLine));
    event->accept();
}

bool DeckSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
    }
    // Only observes events; the edit still gets every event.
    return QWidget::eventFilter(watched, event);
}

// The ring, its width and the magnifier colour all follow the same focus value; at 0.5 the
// magnifier is halfway from tertiary text to accent.
QColor DeckSearchField::ringColor() const { return FieldChrome::ringColor(m_focus->value(), kRingAccent); }
qreal DeckSearchField::ringWidth() const { return FieldChrome::ringWidth(m_focus->value()); }
QColor DeckSearchField::magnifierColor() const { return mix(Ink::textTertiary(), Ink::accent(), m_focus->value()); }

QSize DeckSearchField::sizeHint() const
{
    // Prefers the fixed width when given, otherwise the minimum width.
    return QSize(int(std::ceil(m_width.value_or(m_minWidth))), int(kHeight));
}

QSize DeckSearchField::minimumSizeHint() const
{
    return QSize(int(std::ceil(std::min(m_minWidth, m_width.value_or(m_minWidth)))), int(kHeight));
}

void DeckSearchField::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // The ring fills the whole rect, and the magnifier sits in the left margin that the layout
    // keeps free.
    FieldChrome::paint(p, r, m_focus->value(), kRingAccent);
    Symbols::paint(p, QStringLiteral("magnifyingglass"), QRectF(Space::s, 0, kMagnifier, r.height()), kMagnifier,
                   magnifierColor());
}
