#include "platform/edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace {

// The window moves on once the caret comes this near to an edge with more text beyond.
constexpr qsizetype kWindowMargin = TEdit::kWindowReach / 4;
// Qt pastes and inserts a character at a time, one undo step of some 20 bytes each; a longer
// text goes in as a whole, and the undo history starts anew.
constexpr qsizetype kLongInsert = 4096;

bool IsOneOf(QKeyEvent *event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(), [event](auto key) { return event->matches(key); });
}

// What the line edit takes as typed text rather than a command.
bool IsTypedText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse ||
           (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

struct LineKey
{
    QKeySequence::StandardKey key;
    bool toEnd;
    bool select;
};
constexpr LineKey kLineKeys[] = {
    {QKeySequence::MoveToStartOfLine, false, false},
    {QKeySequence::MoveToStartOfBlock, false, false},
    {QKeySequence::MoveToEndOfLine, true, false},
    {QKeySequence::MoveToEndOfBlock, true, false},
    {QKeySequence::SelectStartOfLine, false, true},
    {QKeySequence::SelectStartOfBlock, false, true},
    {QKeySequence::SelectEndOfLine, true, true},
    {QKeySequence::SelectEndOfBlock, true, true},
};

// Whether a move by words that the window's edge stopped at position would have gone on in the
// whole text: Qt's move goes over a run of one kind (a word, or separators) and the blanks
// after it, and so does its move from the two characters around position.
bool WordMoveGoesOn(const QString &text, qsizetype position)
{
    qsizetype from = position - 1;
    if (from > 0 && text.at(from).isLowSurrogate())
        --from;
    qsizetype to = position + 1;
    if (to < text.size() && text.at(to).isLowSurrogate())
        ++to;
    QTextLayout pair(text.sliced(from, to - from));
    return pair.nextCursorPosition(0, QTextLayout::SkipWords) == to - from;
}

// The commands of the keys and of the context menu (found by Qt's texts, translated with Qt's
// own) that act on the whole text. Undo and redo stay Qt's; the window follows what they did.
struct ClipboardCommand
{
    QKeySequence::StandardKey key;
    const char *label;
    void (TEdit::*run)();
};
const ClipboardCommand kClipboardCommands[] = {
    {QKeySequence::Cut, "Cu&t", &TEdit::CutToClipboard},
    {QKeySequence::Copy, "&Copy", &TEdit::CopyToClipboard},
    {QKeySequence::Paste, "&Paste", &TEdit::PasteFromClipboard},
    {QKeySequence::UnknownKey, "Delete", &TEdit::DeleteSelection},
    {QKeySequence::SelectAll, "Select All", &TEdit::SelectAll},
    {QKeySequence::UnknownKey, "&Undo", &QLineEdit::undo},
    {QKeySequence::UnknownKey, "&Redo", &QLineEdit::redo},
};

} // namespace

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    ShowSelection(false);
    LayOutWithoutShaping();
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { TextChangedOutside(); });
}

QString TEdit::WholeText() const
{
    if (!Windowed())
        return text();
    QString whole;
    whole.reserve(before_.size() + text().size() + after_.size());
    whole.append(before_).append(text()).append(after_);
    return whole;
}

void TEdit::SetWholeText(const QString &text) { Show(text, text.size(), text.size()); }

qsizetype TEdit::CaretPosition() const { return Offset() + cursorPosition(); }

qsizetype TEdit::Anchor() const
{
    if (!hasSelectedText())
        return CaretPosition();
    if (farAnchor_ >= 0)
        return farAnchor_;
    return Offset() + (cursorPosition() == selectionStart() ? selectionEnd() : selectionStart());
}

qsizetype TEdit::SelStart() const { return std::min(Anchor(), CaretPosition()); }

qsizetype TEdit::SelLength() const { return std::abs(Anchor() - CaretPosition()); }

QString TEdit::SelText() const
{
    if (farAnchor_ < 0)
        return selectedText();
    return WholeText().mid(SelStart(), SelLength());
}

void TEdit::SetCaretPosition(qsizetype position) { SetSelection(position, position); }

void TEdit::SetSelection(qsizetype anchor, qsizetype caret) { Show(WholeText(), anchor, caret); }

void TEdit::SelectAll()
{
    const qsizetype length = Length();
    SetSelection(0, length);
}

void TEdit::Show(const QString &text, qsizetype anchor, qsizetype caret)
{
    Show(text, anchor, caret, caret, caret);
}

void TEdit::Show(const QString &text, qsizetype anchor, qsizetype caret, qsizetype from,
                 qsizetype to)
{
    const QScopedValueRollback own(ownChanges_, ownChanges_ + 1);
    const qsizetype length = text.size();
    anchor = std::clamp<qsizetype>(anchor, 0, length);
    caret = std::clamp<qsizetype>(caret, 0, length);
    qsizetype start = 0;
    qsizetype end = length;
    if (length > kLongText) {
        start = std::max<qsizetype>(0, std::min(from, caret) - kWindowReach);
        end = std::min(length, std::max(to, caret) + kWindowReach);
        // A window never starts or ends inside a surrogate pair.
        if (start > 0 && text.at(start).isLowSurrogate())
            --start;
        if (end < length && text.at(end).isLowSurrogate())
            ++end;
    }
    const bool sameWindow = Offset() == start && this->text().size() == end - start &&
                            QStringView(text).sliced(start, end - start) == this->text();
    before_ = text.first(start);
    after_ = text.sliced(end);
    // Setting the same text again would lose the undo history for nothing.
    if (!sameWindow)
        QLineEdit::setText(text.sliced(start, end - start));
    const qsizetype shownAnchor = std::clamp(anchor - start, qsizetype(0), end - start);
    farAnchor_ = anchor < start || anchor > end ? anchor : -1;
    if (shownAnchor == caret - start) {
        deselect();
        setCursorPosition(static_cast<int>(caret - start));
    } else {
        setSelection(static_cast<int>(shownAnchor), static_cast<int>(caret - shownAnchor - start));
    }
}

void TEdit::Settle()
{
    if (!hasSelectedText())
        farAnchor_ = -1;
    const qsizetype length = Length();
    if (!Windowed()) {
        if (length > kLongText)
            Show(text(), Anchor(), CaretPosition());
        return;
    }
    const qsizetype caret = CaretPosition();
    const qsizetype start = Offset();
    const qsizetype end = start + text().size();
    if (length <= kLongText || end - start > 2 * kWindowReach + 2 ||
        (start > 0 && caret - start < kWindowMargin) ||
        (end < length && end - caret < kWindowMargin))
        Show(WholeText(), Anchor(), caret);
}

void TEdit::TextChangedOutside()
{
    if (ownChanges_ > 0)
        return;
    // QLineEdit::setText() and the like from outside: their text is the whole text now. The
    // window, if it is long, is made once the change is over.
    before_.clear();
    after_.clear();
    farAnchor_ = -1;
    QMetaObject::invokeMethod(
        this, [this] { Settle(); }, Qt::QueuedConnection);
}

void TEdit::ReplaceSelection(const QString &text)
{
    if (isReadOnly())
        return;
    const QScopedValueRollback own(ownChanges_, ownChanges_ + 1);
    const qsizetype start = SelStart();
    const qsizetype length = SelLength();
    const qsizetype total = Length();
    if (!Windowed() && text.size() < kLongInsert && total - length + text.size() <= kLongText) {
        // Qt's own insertion keeps the undo history.
        insert(text);
        return;
    }
    QString whole = WholeText();
    whole.replace(start, length, text);
    Show(whole, start + text.size(), start + text.size());
}

void TEdit::PasteFromClipboard()
{
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    ReplaceSelection(clip);
}

void TEdit::CopyToClipboard()
{
    if (SelLength() > 0)
        QGuiApplication::clipboard()->setText(SelText());
}

void TEdit::CutToClipboard()
{
    if (isReadOnly() || SelLength() == 0)
        return;
    CopyToClipboard();
    DeleteSelection();
}

void TEdit::DeleteSelection()
{
    if (SelLength() > 0)
        ReplaceSelection({});
}

bool TEdit::HandleWholeTextKey(QKeyEvent *event)
{
    for (const ClipboardCommand &command : kClipboardCommands) {
        if (command.key != QKeySequence::UnknownKey && event->matches(command.key)) {
            (this->*command.run)();
            return true;
        }
    }
    if (!Windowed())
        return false;
    if (HandleWordKey(event))
        return true;
    for (const LineKey &line : kLineKeys) {
        if (event->matches(line.key)) {
            const qsizetype to = line.toEnd ? Length() : 0;
            SetSelection(line.select ? Anchor() : to, to);
            return true;
        }
    }
    if (event->matches(QKeySequence::DeleteEndOfLine)) {
        SetSelection(CaretPosition(), Length());
        CutToClipboard();
        return true;
    }
    if (event->matches(QKeySequence::DeleteCompleteLine)) {
        SelectAll();
        CutToClipboard();
        return true;
    }
    if (farAnchor_ < 0 || !hasSelectedText())
        return false;
    // A selection reaching out of the window is edited here, as a whole.
    if (event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Delete)) {
        DeleteSelection();
        return true;
    }
    if (IsOneOf(event, {QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar})) {
        // Moving to the selection's end in the window means moving to its far end.
        const int edge = farAnchor_ < Offset() ? 0 : static_cast<int>(text().size());
        const qsizetype far = farAnchor_;
        QLineEdit::keyPressEvent(event);
        if (!hasSelectedText() && cursorPosition() == edge)
            SetCaretPosition(far);
        return true;
    }
    if (IsTypedText(event)) {
        ReplaceSelection(event->text());
        return true;
    }
    return false;
}

void TEdit::MoveByWord(bool forward, bool mark)
{
    // One window after another until the move stops inside one or at a true word boundary.
    const qsizetype rounds = Length() / kWindowReach + 2;
    for (qsizetype round = 0; round < rounds; ++round) {
        // The caret may land on the window's cut of the selection, which would empty it there.
        const qsizetype anchor = Anchor();
        forward ? cursorWordForward(mark) : cursorWordBackward(mark);
        const int shown = cursorPosition();
        const bool atEdge =
            (shown == 0 && Offset() > 0) || (shown == text().size() && !after_.isEmpty());
        if (!atEdge)
            return;
        const QString whole = WholeText();
        const qsizetype caret = CaretPosition();
        const bool goesOn = WordMoveGoesOn(whole, caret);
        Show(whole, mark ? anchor : caret, caret);
        if (!goesOn)
            return;
    }
}

bool TEdit::HandleWordKey(QKeyEvent *event)
{
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    if (event->matches(QKeySequence::MoveToNextWord))
        MoveByWord(ltr, false);
    else if (event->matches(QKeySequence::MoveToPreviousWord))
        MoveByWord(!ltr, false);
    else if (event->matches(QKeySequence::SelectNextWord))
        MoveByWord(ltr, true);
    else if (event->matches(QKeySequence::SelectPreviousWord))
        MoveByWord(!ltr, true);
    else if (event->matches(QKeySequence::DeleteStartOfWord) ||
             (event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::ControlModifier)))
        DeleteByWord(event, false);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        DeleteByWord(event, true);
    else
        return false;
    return true;
}

void TEdit::DeleteByWord(QKeyEvent *event, bool forward)
{
    // Qt's line edit deletes as it does once the window holds all that the key reaches: the
    // selection and the word up to where a move by words would stop.
    const qsizetype anchor = Anchor();
    const qsizetype caret = CaretPosition();
    MoveByWord(forward, true);
    const qsizetype reach = CaretPosition();
    Show(WholeText(), anchor, caret, std::min({anchor, caret, reach}),
         std::max({anchor, caret, reach}));
    QLineEdit::keyPressEvent(event);
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (HandleWholeTextKey(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (farAnchor_ >= 0 && hasSelectedText() && !event->commitString().isEmpty())
        DeleteSelection();
    QLineEdit::inputMethodEvent(event);
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    // A plain click starts anew; Shift and a click extend the selection from its far end.
    if (!(event->modifiers() & Qt::ShiftModifier))
        farAnchor_ = -1;
    const bool thirdClick = event->button() == Qt::LeftButton && sinceDoubleClick_.isValid() &&
                            sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
                            (event->position().toPoint() - doubleClickAt_).manhattanLength() <
                                QApplication::startDragDistance();
    sinceDoubleClick_.invalidate();
    if (thirdClick) {
        SelectAll();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        sinceDoubleClick_.start();
        doubleClickAt_ = event->position().toPoint();
    }
}

void TEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    RouteMenuActions(menu);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::RouteMenuActions(QMenu *menu)
{
    // Qt's menu acts on the line edit's own text, the window of a long one; its commands run
    // here on the whole text.
    for (QAction *action : menu->actions()) {
        const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
        for (const ClipboardCommand &command : kClipboardCommands) {
            if (label != QLineEdit::tr(command.label))
                continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this, [this, run = command.run] {
                const QScopedValueRollback own(ownChanges_, ownChanges_ + 1);
                (this->*run)();
                Settle();
            });
        }
    }
}

void TEdit::LayOutWithoutShaping()
{
    // Scripts that need shaping (Arabic, the Indic ones) are still shaped.
    QFont shaped = font();
    if (shaped.styleStrategy() & QFont::PreferNoShaping)
        return;
    shaped.setStyleStrategy(QFont::StyleStrategy(shaped.styleStrategy() | QFont::PreferNoShaping));
    setFont(shaped);
}

void TEdit::SetColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, color);
    setPalette(palette);
}

void TEdit::ShowSelection(bool shown)
{
    // A hidden selection is drawn in the field's own colours, so nothing of it shows.
    QPalette palette = this->palette();
    const QPalette platform = QApplication::palette(this);
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight,
                         shown ? platform.color(group, QPalette::Highlight)
                               : palette.color(group, QPalette::Base));
        palette.setColor(group, QPalette::HighlightedText,
                         shown ? platform.color(group, QPalette::HighlightedText)
                               : palette.color(group, QPalette::Text));
    }
    selectionShown_ = shown;
    if (palette == this->palette())
        return;
    settingPalette_ = true;
    setPalette(palette);
    settingPalette_ = false;
}

bool TEdit::event(QEvent *event)
{
    // Qt drops the selection of an unfocused line edit whenever its window is activated
    // again; the kept selection must stay until the field itself moves the caret.
    if (event->type() == QEvent::WindowActivate)
        return QWidget::event(event);
    // What the user does to the line edit's text is a change of the whole text.
    const QScopedValueRollback own(ownChanges_, ownChanges_ + 1);
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
    case QEvent::Drop:
        Settle();
        // Qt offers a selection made by keys or the mouse to the X primary selection, but
        // only what lies in the window: the whole of it is offered instead.
        if (Windowed() && farAnchor_ >= 0 && QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(SelText(), QClipboard::Selection);
        break;
    default:
        break;
    }
    return handled;
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // New colours of the field or the text: a hidden selection follows them.
    if (event->type() == QEvent::PaletteChange && !settingPalette_)
        ShowSelection(selectionShown_);
    if (event->type() == QEvent::FontChange)
        LayOutWithoutShaping();
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    ShowSelection(true);
    // The whole text is selected when the focus comes by the keyboard, and at the first
    // showing; a mouse click selects nothing.
    const Qt::FocusReason reason = event->reason();
    const bool firstShowing = !shownOnce_ && reason == Qt::ActiveWindowFocusReason;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || firstShowing)
        SelectAll();
    shownOnce_ = true;
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    // The selection is kept, hidden, whichever way the focus leaves (a key, the menu, another
    // window), so that the menu's Copy still finds it; Qt would drop it. The field's own
    // context menu keeps it in view.
    const QWidget *popup = QApplication::activePopupWidget();
    const bool ownMenu = event->reason() == Qt::PopupFocusReason && popup != nullptr &&
                         popup->parentWidget() == this;
    QFocusEvent kept(QEvent::FocusOut, Qt::PopupFocusReason);
    QLineEdit::focusOutEvent(&kept);
    ShowSelection(ownMenu);
}
