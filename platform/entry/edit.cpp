#include "platform/entry/edit.h"

#include "platform/entry/edit_text.h"
#include "platform/entry/qt_line_edit_rules.h"
#include "platform/entry/text_changes.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegion>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>

#include <cstring>
#include <limits>

namespace {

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

// The keys that move the caret, with or without the selection. Next is to the right in a
// left-to-right field.
struct MoveKey
{
    QKeySequence::StandardKey key;
    EditModel::Motion motion;
    bool mark;
};
using Motion = EditModel::Motion;
constexpr MoveKey kMoveKeys[] = {
    {QKeySequence::MoveToNextChar, Motion::NextCharacter, false},
    {QKeySequence::SelectNextChar, Motion::NextCharacter, true},
    {QKeySequence::MoveToPreviousChar, Motion::PreviousCharacter, false},
    {QKeySequence::SelectPreviousChar, Motion::PreviousCharacter, true},
    {QKeySequence::MoveToNextWord, Motion::NextWord, false},
    {QKeySequence::MoveToPreviousWord, Motion::PreviousWord, false},
    {QKeySequence::SelectNextWord, Motion::NextWord, true},
    {QKeySequence::SelectPreviousWord, Motion::PreviousWord, true},
    {QKeySequence::MoveToStartOfLine, Motion::LineStart, false},
    {QKeySequence::MoveToStartOfBlock, Motion::LineStart, false},
    {QKeySequence::MoveToEndOfLine, Motion::LineEnd, false},
    {QKeySequence::MoveToEndOfBlock, Motion::LineEnd, false},
    {QKeySequence::SelectStartOfLine, Motion::LineStart, true},
    {QKeySequence::SelectStartOfBlock, Motion::LineStart, true},
    {QKeySequence::SelectEndOfLine, Motion::LineEnd, true},
    {QKeySequence::SelectEndOfBlock, Motion::LineEnd, true},
};

const MoveKey *FindMoveKey(const QKeyEvent *event)
{
    for (const MoveKey &move : kMoveKeys)
        if (event->matches(move.key))
            return &move;
    return nullptr;
}

} // namespace

TEdit::TEdit(QWidget *parent)
    : QLineEdit(parent)
    , model_(QtLineEditRules())
{
    model_.SetChangeListener([this](const TextChange &change) { OnTextChange(change); });
    setMaxLength(std::numeric_limits<int>::max());
    ShowSelection(false);
    LayOutInWholePixels();
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { TakeShownText(); });
    QObject::connect(this, &QLineEdit::cursorPositionChanged, this,
                     [this] { TakeShownSelection(); });
    QObject::connect(this, &QLineEdit::selectionChanged, this, [this] { TakeShownSelection(); });
}

void TEdit::SetWholeText(const QString &text)
{
    model_.SetText(text);
    shown_ = {-1, -1};
    Present();
}

void TEdit::SetCaretPosition(qsizetype position)
{
    MoveCaret(position, false);
    Present();
}

void TEdit::SetSelection(qsizetype anchor, qsizetype caret)
{
    model_.SetSelection(anchor, caret);
    Present();
}

void TEdit::SelectAll()
{
    CommitPreedit();
    model_.SelectAll();
    Present();
}

void TEdit::CopyToClipboard() { CopyTo(QClipboard::Clipboard); }

void TEdit::PasteFromClipboard()
{
    if (isReadOnly() || QGuiApplication::clipboard()->text().isEmpty())
        return;
    Paste(QClipboard::Clipboard);
    Present();
}

void TEdit::CutToClipboard()
{
    if (isReadOnly() || !HasSelection())
        return;
    CopyTo(QClipboard::Clipboard);
    model_.Delete();
    Present();
}

void TEdit::DeleteSelection()
{
    if (isReadOnly() || !HasSelection())
        return;
    model_.RemoveSelectedText();
    model_.EndStep();
    Present();
}

void TEdit::Undo()
{
    if (!CanUndo())
        return;
    model_.Undo();
    Present();
}

void TEdit::Redo()
{
    if (!CanRedo())
        return;
    model_.Redo();
    Present();
}

void TEdit::OnTextChange(const TextChange &change)
{
    // Every change of the whole text passes here, once, as the model makes it: this is where
    // the rest of the program is told what changed, a screen reader hearing it as what changed
    // in the whole text. The line edit's own changes taken into the model change nothing in
    // the window, which holds them already.
    if (change.removed != change.inserted)
        NotifyTextChange(this, change.position, change.removed, change.inserted);
    if (mirroring_)
        return;
    // The line edit is given its text anew after any change, a long text's window made anew
    // around the caret (widening a window in place would save no time).
    shown_ = {-1, -1};
    shownStale_ = true;
}

void TEdit::MoveCaret(qsizetype position, bool mark)
{
    CommitPreedit();
    model_.Move(position, mark);
}

void TEdit::Paste(QClipboard::Mode mode) { model_.Paste(QGuiApplication::clipboard()->text(mode)); }

void TEdit::CopyTo(QClipboard::Mode mode) const
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelText(), mode);
}

void TEdit::OfferToPrimary() const
{
    if (QGuiApplication::clipboard()->supportsSelection())
        CopyTo(QClipboard::Selection);
}

void TEdit::CommitPreedit()
{
    if (!preedit_.isEmpty())
        QGuiApplication::inputMethod()->commit();
}

bool TEdit::RunKey(QKeyEvent *event)
{
    const bool editable = !isReadOnly();
    if (event->matches(QKeySequence::Undo)) {
        if (editable)
            Undo();
    } else if (event->matches(QKeySequence::Redo)) {
        if (editable)
            Redo();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        CopyTo(QClipboard::Clipboard);
    } else if (event->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the X primary selection.
        const bool primary = event->key() == Qt::Key_Insert &&
                             event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if (editable)
            Paste(primary ? QClipboard::Selection : QClipboard::Clipboard);
    } else if (event->matches(QKeySequence::Cut)) {
        if (editable && HasSelection()) {
            CopyTo(QClipboard::Clipboard);
            model_.Delete();
        }
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (editable) {
            model_.Select(model_.Caret(), Length());
            CopyTo(QClipboard::Clipboard);
            model_.Delete();
        }
    } else if (const MoveKey *move = FindMoveKey(event)) {
        CommitPreedit();
        model_.Move(move->motion, move->mark, layoutDirection() == Qt::RightToLeft);
    } else if (event->matches(QKeySequence::Delete)) {
        if (editable)
            model_.Delete();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (editable) {
            CommitPreedit();
            model_.DeleteWordForward();
        }
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (editable) {
            CommitPreedit();
            model_.DeleteWordBackward();
        }
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        if (editable) {
            model_.Select(0, Length());
            CopyTo(QClipboard::Clipboard);
            model_.Delete();
        }
    } else if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with Backspace deletes back to a word's start, or the character after the caret
        // where there is none; Ctrl with Up or Down would complete, and does nothing here.
        if (event->key() == Qt::Key_Backspace) {
            if (editable) {
                CommitPreedit();
                model_.DeleteWordBackwardOrNext();
            }
        } else if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
            return false;
        }
    } else if (event->key() == Qt::Key_Backspace) {
        if (editable)
            model_.Backspace();
    } else {
        return false;
    }
    return true;
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Direction_L ||
        key == Qt::Key_Direction_R) {
        QLineEdit::keyPressEvent(event);
        if (event->isAccepted())
            OfferToPrimary();
        return;
    }
    if (RunKey(event)) {
        OfferToPrimary();
        event->accept();
    } else if (!isReadOnly() && IsTypedText(event)) {
        model_.Insert(event->text());
        event->accept();
    } else {
        event->ignore();
    }
    Present();
}

void TEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    const qsizetype offset = shown_.start;
    model_.CommitInput(event->commitString(), event->replacementStart(), event->replacementLength(),
                       event->preeditString() != preedit_);
    QList<QInputMethodEvent::Attribute> shownAttributes;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection) {
            shownAttributes.append(attribute);
            continue;
        }
        const qsizetype caret = offset + attribute.start + attribute.length;
        model_.SetSelection(attribute.length != 0 ? offset + attribute.start : caret, caret);
    }
    preedit_ = event->preeditString();
    Present();
    // The text being composed is drawn by the line edit at the caret; it is no part of the text.
    const QScopedValueRollback presenting(presenting_, true);
    if (!preedit_.isEmpty() && hasSelectedText())
        deselect();
    QInputMethodEvent shownEvent(preedit_, shownAttributes);
    QLineEdit::inputMethodEvent(&shownEvent);
}

qsizetype TEdit::PositionAt(const QPointF &point)
{
    return shown_.start + cursorPositionAt(point.toPoint());
}

bool TEdit::OnPreedit(const QPointF &point)
{
    if (preedit_.isEmpty())
        return false;
    const qsizetype into = cursorPositionAt(point.toPoint()) - cursorPosition();
    return into >= 0 && into <= preedit_.size();
}

void TEdit::mousePressEvent(QMouseEvent *event)
{
    pressedAt_ = event->position().toPoint();
    if (OnPreedit(event->position())) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton)
        return;
    const bool thirdClick =
        sinceDoubleClick_.isValid() &&
        sinceDoubleClick_.elapsed() < QApplication::doubleClickInterval() &&
        (pressedAt_ - doubleClickAt_).manhattanLength() < QApplication::startDragDistance();
    if (thirdClick) {
        SelectAll();
        return;
    }
    MoveCaret(PositionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
    Present();
}

void TEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (OnPreedit(event->position())) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Far enough below or above where the button went down, a drag selects to the end or the
    // start of the whole text.
    const int threshold = QGuiApplication::styleHints()->mouseQuickSelectionThreshold();
    const int y = event->position().toPoint().y();
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    if (threshold > 0 && y > pressedAt_.y() + threshold)
        MoveCaret(ltr ? Length() : 0, true);
    else if (threshold > 0 && y + threshold < pressedAt_.y())
        MoveCaret(ltr ? 0 : Length(), true);
    else
        MoveCaret(PositionAt(event->position()), true);
    Present();
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (OnPreedit(event->position())) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    if (!QGuiApplication::clipboard()->supportsSelection())
        return;
    if (event->button() == Qt::LeftButton) {
        CopyTo(QClipboard::Selection);
    } else if (event->button() == Qt::MiddleButton && !isReadOnly()) {
        model_.SetSelection(model_.Caret(), model_.Caret());
        Paste(QClipboard::Selection);
        Present();
    }
}

void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        if (OnPreedit(event->position()))
            QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    CommitPreedit();
    model_.SelectWord(PositionAt(event->position()));
    Present();
    sinceDoubleClick_.start();
    doubleClickAt_ = event->position().toPoint();
}

void TEdit::dropEvent(QDropEvent *event)
{
    const QString dropped = event->mimeData()->text();
    if (dropped.isNull() || isReadOnly()) {
        event->ignore();
        update();
        return;
    }
    // The caret that a drag over the field showed goes away, as with the line edit's own drop.
    // The caret goes to the drop's place with nothing selected, so that the dropped text goes
    // in beside whatever was selected, also where the drag came from this field.
    QDragLeaveEvent left;
    QLineEdit::dragLeaveEvent(&left);
    MoveCaret(PositionAt(event->position()), false);
    event->acceptProposedAction();
    model_.Insert(dropped);
    Present();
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
    // Qt's menu acts on what the line edit holds, and its Undo and Redo on the line edit's own
    // history; its commands run here on the whole text, and are offered as they apply to it.
    struct Command
    {
        const char *label;
        void (TEdit::*run)();
        bool enabled;
    };
    const bool editable = !isReadOnly();
    const bool allSelected = SelStart() == 0 && SelLength() == Length();
    const Command commands[] = {
        {"&Undo", &TEdit::Undo, CanUndo()},
        {"&Redo", &TEdit::Redo, CanRedo()},
        {"Cu&t", &TEdit::CutToClipboard, editable && HasSelection()},
        {"&Copy", &TEdit::CopyToClipboard, HasSelection()},
        {"&Paste", &TEdit::PasteFromClipboard,
         editable && !QGuiApplication::clipboard()->text().isEmpty()},
        {"Delete", &TEdit::DeleteSelection, editable && HasSelection()},
        {"Select All", &TEdit::SelectAll, Length() > 0 && !allSelected},
    };
    for (QAction *action : menu->actions()) {
        const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
        for (const Command &command : commands) {
            if (label != QLineEdit::tr(command.label))
                continue;
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            QObject::connect(action, &QAction::triggered, this,
                             [this, run = command.run] { (this->*run)(); });
            action->setEnabled(command.enabled);
        }
    }
}

void TEdit::Present()
{
    const QScopedValueRollback presenting(presenting_, true);
    const QString &whole = model_.Text();
    const qsizetype caretBefore = shown_.start >= 0 ? shown_.start + cursorPosition() : -1;
    const int shownCaretBefore = cursorPosition();
    // The line edit tells a screen reader of its caret's moves in the shown window; a move of
    // the whole text's caret that leaves it at the same place in a new window is told here.
    const auto tellCaret = qScopeGuard([&] {
        if (hasFocus() && model_.Caret() != caretBefore && cursorPosition() == shownCaretBefore) {
            QAccessibleTextCursorEvent moved(this, cursorPosition());
            QAccessible::updateAccessibility(&moved);
        }
    });
    ViewMark mark;
    bool moved = false;
    if (WindowMustMove(whole, shown_, model_.Caret())) {
        mark = MarkView();
        shown_ = WindowAround(whole, model_.Caret());
        // A text set anew that agrees with the shown one up to the caret that was shown (a
        // digit appended, say): the window keeps its start where it can, and nothing shown
        // before moves, as in a plain line edit.
        const TextWindow kept{laidOut_.start,
                              laidOutToEnd_ ? Length() : std::min(laidOut_.end, Length())};
        if (mark.valid && mark.atCaret && kept.start <= kept.end &&
            !WindowMustMove(whole, kept, model_.Caret()))
            shown_ = kept;
        shownStale_ = true;
        moved = laidOut_.start != shown_.start;
    }
    // Setting the same text again would lay it out for nothing, and cancel what the input
    // method is composing.
    if (shownStale_) {
        QLineEdit::setText(whole.sliced(shown_.start, shown_.Length()));
        shownStale_ = false;
        laidOut_ = shown_;
        laidOutToEnd_ = shown_.end == Length();
        if (moved)
            KeepView(mark);
    }
    const auto caret = static_cast<int>(model_.Caret() - shown_.start);
    const auto anchor =
        static_cast<int>(std::clamp(model_.Anchor() - shown_.start, qsizetype(0), shown_.Length()));
    if (anchor == caret) {
        if (hasSelectedText())
            deselect();
        if (cursorPosition() != caret)
            setCursorPosition(caret);
        return;
    }
    const int shownAnchor = !hasSelectedText()                     ? cursorPosition()
                            : cursorPosition() == selectionStart() ? selectionEnd()
                                                                   : selectionStart();
    if (!hasSelectedText() || cursorPosition() != caret || shownAnchor != anchor)
        setSelection(anchor, caret - anchor);
}

TEdit::ViewMark TEdit::MarkView()
{
    ViewMark mark;
    if (laidOut_.start < 0 || laidOut_.start > Length() || !isVisible() || !preedit_.isEmpty())
        return mark;
    // The mark stands at the caret, or where an edit since the line edit's text was set
    // begins, if that is before the caret: up to there the two texts agree, and a plain line
    // edit keeps every character before an edit where it was.
    const QString shown = text();
    const QStringView now = QStringView(model_.Text()).sliced(laidOut_.start);
    const auto agree = static_cast<int>(
        std::mismatch(shown.begin(), shown.end(), now.begin(), now.end()).first - shown.begin());
    const int at = std::min(cursorPosition(), agree);
    mark.valid = true;
    mark.atCaret = at == cursorPosition();
    mark.position = laidOut_.start + at;
    if (at == cursorPosition()) {
        mark.x = cursorRect().x();
    } else {
        // Read, and the caret put back: its next move is told from where it stood.
        const int caret = cursorPosition();
        mark.x = CaretXAt(at);
        CaretXAt(caret);
    }
    return mark;
}

QRect TEdit::TextArea() const
{
    // As the line edit lays out its text: in its contents, less the text margins, 2 pixels in
    // from either side.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

int TEdit::CaretXAt(int shownPosition)
{
    // The line edit tells its caret's place only for the caret itself: it is put there for the
    // reading, with the signals of the line edit's text control held back and its accessibility
    // events kept from the screen readers, so that nobody sees it move.
    QObject *control = nullptr;
    for (QObject *child : children())
        if (std::strcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            control = child;
    const QSignalBlocker quiet(control);
    const QScopedValueRollback probing(probing_, true);
    setCursorPosition(shownPosition);
    return cursorRect().x();
}

void TEdit::ScrollTo(int shownPosition)
{
    // The line edit scrolls as it paints: a caret beyond the right edge of its text area to
    // that edge, one beyond the left edge to the left edge (and a scroll that reaches past its
    // text back to the text's end); a paint into an image does it unseen.
    CaretXAt(shownPosition);
    QImage canvas(1, 1, QImage::Format_ARGB32_Premultiplied);
    render(&canvas, {}, QRegion(0, 0, 1, 1), {});
}

void TEdit::KeepView(const ViewMark &mark)
{
    if (!isVisible())
        return;
    const int setTextLeftIt = cursorPosition();
    BringTextBack(mark);
    // The scroll to the caret done now, as the next paint would do it, so that a click before
    // that paint lands where the field shows.
    const auto caret = static_cast<int>(model_.Caret() - shown_.start);
    const QRect area = TextArea();
    const int x = CaretXAt(caret) + 5;
    if (x < area.left() || x >= area.left() + area.width())
        ScrollTo(caret);
    // Back where the new text left the line edit's caret, so that its move to the caret is
    // signalled (and told to a screen reader) as ever.
    CaretXAt(setTextLeftIt);
}

void TEdit::BringTextBack(const ViewMark &mark)
{
    const QRect area = TextArea();
    const int width = area.width();
    // The caret rectangle starts 5 pixels left of its caret: the x of one whose caret stands at
    // the text area's left edge.
    const int leftEdge = area.x() - 5;
    const auto whole = static_cast<int>(shown_.Length());
    const qsizetype caret = model_.Caret();
    // The scroll brought to either end of the new window, from wherever it stood.
    const auto scrollFromStart = [&] {
        for (int tries = 0; tries < 2 && CaretXAt(0) != leftEdge; ++tries)
            ScrollTo(0);
    };
    if (!mark.valid || mark.position < shown_.start || mark.position > shown_.end) {
        // Nothing shown before is in the new window: the caret will stand at the edge of the
        // field on the side it went to, as in a plain line edit, once the paint scrolls to it.
        const int caretX = CaretXAt(static_cast<int>(caret - shown_.start));
        if (caret >= mark.position && caretX - leftEdge < width)
            scrollFromStart();
        else if (caret < mark.position && caretX >= leftEdge)
            ScrollTo(whole);
        return;
    }
    // How far the marked position moved with the new window, the scroll left as it was, and
    // the character boundaries that could stand at the field's left or right edge for it to
    // keep its x.
    const int shift = CaretXAt(static_cast<int>(mark.position - shown_.start)) - mark.x;
    const int y = height() / 2;
    const int toRight = cursorPositionAt(QPoint(area.x() + shift + width - 1, y));
    const int rightX = CaretXAt(toRight);
    if (rightX == leftEdge + shift + width - 1) {
        // Scrolled back first where the boundary is not yet beyond the right edge.
        if (rightX - leftEdge < width)
            scrollFromStart();
        ScrollTo(toRight);
        return;
    }
    // Otherwise the one at the left edge, the nearest there where no boundary lies on it.
    const int toLeft = cursorPositionAt(QPoint(area.x() + shift, y));
    if (CaretXAt(toLeft) >= leftEdge)
        ScrollTo(whole);
    ScrollTo(toLeft);
}

void TEdit::PresentSoon()
{
    if (presentQueued_)
        return;
    presentQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            presentQueued_ = false;
            Present();
        },
        Qt::QueuedConnection);
}

void TEdit::TakeShownText()
{
    if (presenting_)
        return;
    // QLineEdit::setText() and the like from outside: their text is the whole text now. (The
    // line edit changes no text itself: the box handles every event that would edit it, and
    // takes the line edit's selection away before the input method's text being composed.)
    const QString shown = text();
    const QScopedValueRollback mirroring(mirroring_, true);
    model_.SetText(shown);
    shown_ = {0, shown.size()};
    laidOut_ = shown_;
    laidOutToEnd_ = true;
    TakeShownSelection();
}

void TEdit::TakeShownSelection()
{
    if (presenting_ || shown_.start < 0)
        return;
    const qsizetype caret = shown_.start + cursorPosition();
    qsizetype anchor = caret;
    if (hasSelectedText())
        anchor = shown_.start +
                 (cursorPosition() == selectionStart() ? selectionEnd() : selectionStart());
    if (caret != model_.Caret())
        model_.EndStep();
    model_.SetSelection(anchor, caret);
    // The window, if the text is long, is made once the line edit's change is over.
    PresentSoon();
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
    return QLineEdit::event(event);
}

void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // New colours of the field or the text: a hidden selection follows them.
    if (event->type() == QEvent::PaletteChange && !settingPalette_)
        ShowSelection(selectionShown_);
    if (event->type() == QEvent::FontChange)
        LayOutInWholePixels();
}

void TEdit::LayOutInWholePixels()
{
    // A window of a long text is laid out from its own start. With every advance in whole
    // pixels each character stands where the whole text laid out would put it; fractional ones
    // would shift the text by a part of a pixel from one window to the next.
    QFont hinted = font();
    if (hinted.hintingPreference() == QFont::PreferFullHinting)
        return;
    hinted.setHintingPreference(QFont::PreferFullHinting);
    setFont(hinted);
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    const bool hadSelection = HasSelection();
    QLineEdit::focusInEvent(event);
    ShowSelection(true);
    // The whole text is selected when the focus comes by the keyboard, and at the first
    // showing; a mouse click selects nothing. Qt's own selection on focus held only what the
    // line edit shows.
    const Qt::FocusReason reason = event->reason();
    const bool firstShowing = !shownOnce_ && reason == Qt::ActiveWindowFocusReason;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || firstShowing ||
        (reason == Qt::ShortcutFocusReason && !hadSelection))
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
