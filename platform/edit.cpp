#include "platform/edit.h"

#include "platform/edit_text.h"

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

bool IsOneOf(const QKeyEvent *event, std::initializer_list<QKeySequence::StandardKey> keys)
{
    return std::any_of(keys.begin(), keys.end(), [event](auto key) { return event->matches(key); });
}

// The keys that move the caret by a character or a word, in the text's order (next is to the
// right in a left-to-right field), with or without the selection.
struct MoveKey
{
    QKeySequence::StandardKey key;
    bool forward;
    bool byWord;
    bool mark;
};
constexpr MoveKey kMoveKeys[] = {
    {QKeySequence::MoveToNextChar, true, false, false},
    {QKeySequence::SelectNextChar, true, false, true},
    {QKeySequence::MoveToPreviousChar, false, false, false},
    {QKeySequence::SelectPreviousChar, false, false, true},
    {QKeySequence::MoveToNextWord, true, true, false},
    {QKeySequence::MoveToPreviousWord, false, true, false},
    {QKeySequence::SelectNextWord, true, true, true},
    {QKeySequence::SelectPreviousWord, false, true, true},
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
    , windowsKeys_(QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty())
{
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
    whole_ = text;
    caret_ = anchor_ = text.size();
    history_.Clear();
    shown_ = {-1, -1};
    Present();
}

void TEdit::SetCaretPosition(qsizetype position)
{
    Move(position, false);
    Present();
}

void TEdit::SetSelection(qsizetype anchor, qsizetype caret)
{
    // As QLineEdit::setSelection(): no step of the undo history ends here.
    anchor_ = std::clamp<qsizetype>(anchor, 0, Length());
    caret_ = std::clamp<qsizetype>(caret, 0, Length());
    Present();
}

void TEdit::SelectAll()
{
    CommitPreedit();
    caret_ = anchor_ = 0;
    Move(Length(), true);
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
    Del();
    Present();
}

void TEdit::DeleteSelection()
{
    if (isReadOnly() || !HasSelection())
        return;
    RemoveSelectedText();
    history_.Separate();
    Present();
}

void TEdit::Undo()
{
    if (!CanUndo())
        return;
    ApplyStep(history_.Undo(caret_));
    Present();
}

void TEdit::Redo()
{
    if (!CanRedo())
        return;
    ApplyStep(history_.Redo(caret_));
    Present();
}

void TEdit::Move(qsizetype position, bool mark)
{
    CommitPreedit();
    position = std::clamp<qsizetype>(position, 0, Length());
    if (position != caret_)
        history_.Separate();
    if (!mark)
        anchor_ = position;
    caret_ = position;
}

void TEdit::SelectWord(qsizetype position)
{
    const TextRange word = WordAt(whole_, position);
    Move(word.start, false);
    Move(word.end, true);
}

void TEdit::Select(qsizetype start, qsizetype length)
{
    if (start < 0 || start > Length())
        return;
    anchor_ = start;
    caret_ = std::clamp<qsizetype>(start + length, 0, Length());
    if (length == 0)
        anchor_ = caret_;
}

void TEdit::Replace(qsizetype position, qsizetype removed, const QString &inserted)
{
    whole_.replace(position, removed, inserted);
    if (position >= shown_.start && position + removed <= shown_.end)
        shown_.end += inserted.size() - removed;
    else
        shown_ = {-1, -1};
    shownStale_ = true;
}

void TEdit::RemoveSelectedText()
{
    if (!HasSelection())
        return;
    const qsizetype start = SelStart();
    const qsizetype length = SelLength();
    const EditHistory::Selection now{caret_, start, start + length};
    history_.Separate();
    history_.Add(EditHistory::Kind::SetSelection, start, {}, now);
    // With the caret at the selection's start, an undo puts the caret back there.
    history_.Add(caret_ == start ? EditHistory::Kind::DeleteSelection
                                 : EditHistory::Kind::RemoveSelection,
                 start, whole_.sliced(start, length), now);
    Replace(start, length, {});
    caret_ = anchor_ = start;
}

void TEdit::InsertAtCaret(const QString &text)
{
    if (text.isEmpty())
        return;
    // The line edit records a step's start with the caret already past the first character.
    const qsizetype past = caret_ + 1;
    history_.Add(EditHistory::Kind::Insert, caret_, text, {past, past, past});
    Replace(caret_, 0, text);
    caret_ = anchor_ = caret_ + text.size();
}

void TEdit::Insert(const QString &text)
{
    RemoveSelectedText();
    InsertAtCaret(text);
}

void TEdit::Backspace()
{
    if (HasSelection()) {
        RemoveSelectedText();
        return;
    }
    if (caret_ == 0)
        return;
    const qsizetype from = PreviousCodePointPosition(whole_, caret_);
    const qsizetype last = caret_ - 1;
    history_.Add(EditHistory::Kind::Remove, from, whole_.sliced(from, caret_ - from),
                 {last, last, last});
    Replace(from, caret_ - from, {});
    caret_ = anchor_ = from;
}

void TEdit::Del()
{
    if (HasSelection()) {
        RemoveSelectedText();
        return;
    }
    const qsizetype to = NextCharacterPosition(whole_, caret_);
    if (to == caret_)
        return;
    history_.Add(EditHistory::Kind::Delete, caret_, whole_.sliced(caret_, to - caret_),
                 {caret_, caret_, caret_});
    Replace(caret_, to - caret_, {});
}

void TEdit::Paste(QClipboard::Mode mode)
{
    const QString clip = QGuiApplication::clipboard()->text(mode);
    if (clip.isEmpty() && !HasSelection())
        return;
    // A paste is a step of its own, never one with the typing before or after it.
    history_.Separate();
    Insert(clip);
    history_.Separate();
}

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

void TEdit::ApplyStep(const EditHistory::Step &step)
{
    for (const EditHistory::Change &change : step.changes)
        Replace(change.position, change.removed, change.inserted);
    const qsizetype length = Length();
    const EditHistory::Selection &after = step.after;
    caret_ = std::clamp<qsizetype>(after.caret, 0, length);
    anchor_ = caret_;
    if (after.start < after.end) {
        const qsizetype start = std::clamp<qsizetype>(after.start, 0, length);
        const qsizetype end = std::clamp<qsizetype>(after.end, 0, length);
        anchor_ = caret_ == start ? end : start;
    }
}

void TEdit::CommitPreedit()
{
    if (!preedit_.isEmpty())
        QGuiApplication::inputMethod()->commit();
}

bool TEdit::RunKey(QKeyEvent *event)
{
    const bool editable = !isReadOnly();
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    const auto next = [this] { return NextCharacterPosition(whole_, caret_); };
    const auto previous = [this] { return PreviousCharacterPosition(whole_, caret_); };
    const auto nextWord = [this] { return NextWordPosition(whole_, caret_); };
    const auto previousWord = [this] { return PreviousWordPosition(whole_, caret_); };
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
            Del();
        }
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        if (editable) {
            Select(caret_, Length());
            CopyTo(QClipboard::Clipboard);
            Del();
        }
    } else if (IsOneOf(event,
                       {QKeySequence::MoveToStartOfLine, QKeySequence::MoveToStartOfBlock})) {
        Move(0, false);
    } else if (IsOneOf(event, {QKeySequence::MoveToEndOfLine, QKeySequence::MoveToEndOfBlock})) {
        Move(Length(), false);
    } else if (IsOneOf(event,
                       {QKeySequence::SelectStartOfLine, QKeySequence::SelectStartOfBlock})) {
        Move(0, true);
    } else if (IsOneOf(event, {QKeySequence::SelectEndOfLine, QKeySequence::SelectEndOfBlock})) {
        Move(Length(), true);
    } else if (const MoveKey *move = FindMoveKey(event)) {
        // Left and Right with a selection: the Windows keys move on from the caret, the others
        // go to the selection's end.
        const bool forward = move->forward == ltr;
        if (!move->mark && !move->byWord && HasSelection() && !windowsKeys_)
            Move(move->forward ? std::max(anchor_, caret_) : SelStart(), false);
        else if (move->byWord)
            Move(forward ? nextWord() : previousWord(), move->mark);
        else
            Move(forward ? next() : previous(), move->mark);
    } else if (event->matches(QKeySequence::Delete)) {
        if (editable)
            Del();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        // The selection reaches on from the caret to the word's end and goes; where it comes
        // to nothing, the character after the caret goes instead.
        if (editable) {
            Move(nextWord(), true);
            Del();
        }
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        // The same back to the word's start, where nothing goes when it comes to nothing.
        if (editable) {
            Move(previousWord(), true);
            if (HasSelection())
                Del();
        }
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        if (editable) {
            Select(0, Length());
            CopyTo(QClipboard::Clipboard);
            Del();
        }
    } else if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl with Backspace deletes back to a word's start, or the character after the caret
        // where there is none; Ctrl with Up or Down would complete, and does nothing here.
        if (event->key() == Qt::Key_Backspace) {
            if (editable) {
                Move(previousWord(), true);
                Del();
            }
        } else if (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down) {
            return false;
        }
    } else if (event->key() == Qt::Key_Backspace) {
        if (editable)
            Backspace();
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
        Insert(event->text());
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
    const QString commit = event->commitString();
    const qsizetype replacementStart = event->replacementStart();
    const qsizetype replacementLength = event->replacementLength();
    if (!commit.isEmpty() || event->preeditString() != preedit_ || replacementLength > 0)
        RemoveSelectedText();
    // Where the caret ends when nothing is committed, as the line edit works it out.
    qsizetype after = caret_;
    if (replacementStart <= 0)
        after += commit.size() - std::min(-replacementStart, replacementLength);
    caret_ = anchor_ = std::clamp<qsizetype>(caret_ + replacementStart, 0, Length());
    if (replacementLength > 0 && caret_ + replacementLength <= Length()) {
        anchor_ = caret_ + replacementLength;
        RemoveSelectedText();
    }
    if (!commit.isEmpty())
        InsertAtCaret(commit);
    else
        caret_ = anchor_ = std::clamp<qsizetype>(after, 0, Length());
    QList<QInputMethodEvent::Attribute> shownAttributes;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type != QInputMethodEvent::Selection) {
            shownAttributes.append(attribute);
            continue;
        }
        caret_ = anchor_ =
            std::clamp<qsizetype>(offset + attribute.start + attribute.length, 0, Length());
        if (attribute.length != 0)
            anchor_ = std::clamp<qsizetype>(offset + attribute.start, 0, Length());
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
    Move(PositionAt(event->position()), event->modifiers() & Qt::ShiftModifier);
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
        Move(ltr ? Length() : 0, true);
    else if (threshold > 0 && y + threshold < pressedAt_.y())
        Move(ltr ? 0 : Length(), true);
    else
        Move(PositionAt(event->position()), true);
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
        anchor_ = caret_;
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
    SelectWord(PositionAt(event->position()));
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
    if (event->source() == this && event->dropAction() == Qt::CopyAction)
        anchor_ = caret_;
    // The caret that a drag over the field showed goes away, as with the line edit's own drop.
    QDragLeaveEvent left;
    QLineEdit::dragLeaveEvent(&left);
    Move(PositionAt(event->position()), false);
    event->acceptProposedAction();
    Insert(dropped);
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
    ViewMark mark;
    bool moved = false;
    if (WindowMustMove(whole_, shown_, caret_)) {
        mark = MarkView();
        shown_ = WindowAround(whole_, caret_);
        // A text set anew that agrees with the shown one up to the caret that was shown (a
        // digit appended, say): the window keeps its start where it can, and nothing shown
        // before moves, as in a plain line edit.
        const TextWindow kept{laidOut_.start,
                              laidOutToEnd_ ? Length() : std::min(laidOut_.end, Length())};
        if (mark.valid && mark.atCaret && kept.start <= kept.end &&
            !WindowMustMove(whole_, kept, caret_))
            shown_ = kept;
        shownStale_ = true;
        moved = laidOut_.start != shown_.start;
    }
    // Setting the same text again would lay it out for nothing, and cancel what the input
    // method is composing.
    if (shownStale_) {
        QLineEdit::setText(whole_.sliced(shown_.start, shown_.Length()));
        shownStale_ = false;
        laidOut_ = shown_;
        laidOutToEnd_ = shown_.end == Length();
        if (moved)
            KeepView(mark);
    }
    const auto caret = static_cast<int>(caret_ - shown_.start);
    const auto anchor =
        static_cast<int>(std::clamp(anchor_ - shown_.start, qsizetype(0), shown_.Length()));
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
    const QStringView now = QStringView(whole_).sliced(laidOut_.start);
    const auto agree = static_cast<int>(
        std::mismatch(shown.begin(), shown.end(), now.begin(), now.end()).first - shown.begin());
    const int at = std::min(cursorPosition(), agree);
    mark.valid = true;
    mark.atCaret = at == cursorPosition();
    mark.position = laidOut_.start + at;
    mark.x = at == cursorPosition() ? cursorRect().x() : CaretXAt(at);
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
    // reading, with the signals of the line edit's text control held back, so that nobody
    // (a screen reader neither) sees it move.
    QObject *control = nullptr;
    for (QObject *child : children())
        if (std::strcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            control = child;
    const QSignalBlocker quiet(control);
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
    const auto caret = static_cast<int>(caret_ - shown_.start);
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
    // The scroll brought to either end of the new window, from wherever it stood.
    const auto scrollFromStart = [&] {
        for (int tries = 0; tries < 2 && CaretXAt(0) != leftEdge; ++tries)
            ScrollTo(0);
    };
    if (!mark.valid || mark.position < shown_.start || mark.position > shown_.end) {
        // Nothing shown before is in the new window: the caret will stand at the edge of the
        // field on the side it went to, as in a plain line edit, once the paint scrolls to it.
        const int caretX = CaretXAt(static_cast<int>(caret_ - shown_.start));
        if (caret_ >= mark.position && caretX - leftEdge < width)
            scrollFromStart();
        else if (caret_ < mark.position && caretX >= leftEdge)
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
    const QString shown = text();
    if (handlingEvents_ > 0 && shown_.start >= 0 && Length() > kLongText) {
        // Qt changed the shown window itself while it handled an event.
        whole_.replace(shown_.start, shown_.Length(), shown);
        shown_.end = shown_.start + shown.size();
    } else {
        // QLineEdit::setText() and the like from outside: their text is the whole text now.
        whole_ = shown;
        shown_ = {0, shown.size()};
    }
    laidOut_ = shown_;
    laidOutToEnd_ = shown_.end == Length();
    history_.Clear();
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
    if (caret != caret_)
        history_.Separate();
    caret_ = std::clamp<qsizetype>(caret, 0, Length());
    anchor_ = std::clamp<qsizetype>(anchor, 0, Length());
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
    const QScopedValueRollback handling(handlingEvents_, handlingEvents_ + 1);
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
