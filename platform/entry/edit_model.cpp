/*
 * Turns typing, deleting and pasting into replacements within one string, and keeps the caret, the
 * anchor and the undo history in step with it. An edit first records its command, while the old
 * text can still be sliced, then has Replace() change the text and tell the listener, and then
 * sets caret_ and anchor_ where they change. Undo and redo also go through Replace() but record
 * nothing. Equal anchor and caret mean no selection, so an edit that leaves none must bring them
 * together.
 */
#include "platform/entry/edit_model.h"

void EditModel::Replace(qsizetype position, qsizetype removed, const QString &inserted)
{
    // A text set anew as it was changes nothing, and nothing is reported.
    if (removed == inserted.size() && QStringView(text_).sliced(position, removed) == inserted)
        return;
    TextChange change{position, {}, inserted};
    if (listener_) {
        // The whole text goes without a copy.
        change.removed =
            position == 0 && removed == Length() ? text_ : text_.sliced(position, removed);
    }
    if (position == 0 && removed == Length())
        text_ = inserted;
    else
        text_.replace(position, removed, inserted);
    // The listener sees the new text while caret_ and anchor_ are still those from before the
    // replacement, and they may lie past its end.
    if (listener_)
        listener_(change);
}

void EditModel::SetText(const QString &text)
{
    Replace(0, Length(), text);
    caret_ = anchor_ = Length();
    history_.Clear();
}

void EditModel::Move(qsizetype position, bool mark)
{
    position = Clamped(position);
    // A move that goes nowhere, such as End pressed at the end of the text between two typed
    // letters, does not split the typing into two undo steps.
    if (position != caret_)
        history_.Separate();
    if (!mark)
        anchor_ = position;
    caret_ = position;
}

qsizetype EditModel::PositionAfter(Motion motion) const
{
    switch (motion) {
    case Motion::NextCharacter:
        return NextCharacterPosition(text_, caret_);
    case Motion::PreviousCharacter:
        return PreviousCharacterPosition(text_, caret_);
    case Motion::NextWord:
        return NextWordPosition(text_, caret_, rules_.words);
    case Motion::PreviousWord:
        return PreviousWordPosition(text_, caret_, rules_.words);
    case Motion::LineStart:
        return 0;
    case Motion::LineEnd:
        return Length();
    }
    return caret_;
}

void EditModel::Move(Motion motion, bool mark, bool rightToLeft)
{
    const bool character = motion == Motion::NextCharacter || motion == Motion::PreviousCharacter;
    // Left and Right with a selection go to its end on the key's side, whichever way the text
    // runs, unless the keys move on from the caret.
    if (character && !mark && HasSelection() && !rules_.movesFromCaret) {
        Move(motion == Motion::NextCharacter ? SelEnd() : SelStart(), false);
        return;
    }
    if (rightToLeft) {
        switch (motion) {
        case Motion::NextCharacter:
            motion = Motion::PreviousCharacter;
            break;
        case Motion::PreviousCharacter:
            motion = Motion::NextCharacter;
            break;
        case Motion::NextWord:
            motion = Motion::PreviousWord;
            break;
        case Motion::PreviousWord:
            motion = Motion::NextWord;
            break;
        default:
            break;
        }
    }
    Move(PositionAfter(motion), mark);
}

void EditModel::SetSelection(qsizetype anchor, qsizetype caret)
{
    anchor_ = Clamped(anchor);
    caret_ = Clamped(caret);
}

void EditModel::Select(qsizetype start, qsizetype length)
{
    if (start < 0 || start > Length())
        return;
    anchor_ = start;
    caret_ = Clamped(start + length);
    if (length == 0)
        anchor_ = caret_;
}

void EditModel::SelectAll()
{
    // Starting from 0 makes Move() see the caret travel, so the undo step ends even if the caret
    // already stood at the end; only in an empty text does it not.
    caret_ = anchor_ = 0;
    Move(Length(), true);
}

void EditModel::SelectWord(qsizetype position)
{
    const TextRange word = WordAt(text_, position, rules_.words);
    Move(word.start, false);
    Move(word.end, true);
}

void EditModel::RemoveSelectedText()
{
    if (!HasSelection())
        return;
    const qsizetype start = SelStart();
    const qsizetype length = SelLength();
    const EditHistory::Selection now{caret_, start, start + length};
    history_.Separate();
    // With "hello", anchor 1 and caret 3, this records the selection {3, 1, 3} and then the
    // removal of "el" at 1. An undo runs backwards: it puts "el" in again, then restores caret 3
    // and anchor 1.
    history_.Add(EditHistory::Kind::SetSelection, start, {}, now);
    // With the caret at the selection's start, an undo puts the caret back there.
    history_.Add(caret_ == start ? EditHistory::Kind::DeleteSelection
                                 : EditHistory::Kind::RemoveSelection,
                 start, text_.sliced(start, length), now);
    Replace(start, length, {});
    caret_ = anchor_ = start;
}

void EditModel::InsertAtCaret(const QString &text)
{
    if (text.isEmpty())
        return;
    // The line edit records a step's start with the caret already past the first character.
    const qsizetype past = caret_ + 1;
    // The recorded caret matters when a separator goes in before this command: a redo of the
    // earlier step ends there. After "ab" a new step records 3, which ApplyStep() clamps to 2
    // while the text is still "ab".
    history_.Add(EditHistory::Kind::Insert, caret_, text, {past, past, past});
    Replace(caret_, 0, text);
    caret_ = anchor_ = caret_ + text.size();
}

void EditModel::Insert(const QString &text)
{
    // No Separate() comes between the removal and the insertion, so one undo takes back both.
    RemoveSelectedText();
    InsertAtCaret(text);
}

void EditModel::Backspace()
{
    if (HasSelection()) {
        RemoveSelectedText();
        return;
    }
    if (caret_ == 0)
        return;
    const qsizetype from = PreviousCodePointPosition(text_, caret_);
    // One code unit back, even where the code point takes two: caret 4 after a surrogate pair
    // gives from 2 but last 3.
    const qsizetype last = caret_ - 1;
    history_.Add(EditHistory::Kind::Remove, from, text_.sliced(from, caret_ - from),
                 {last, last, last});
    Replace(from, caret_ - from, {});
    caret_ = anchor_ = from;
}

void EditModel::Delete()
{
    if (HasSelection()) {
        RemoveSelectedText();
        return;
    }
    const qsizetype to = NextCharacterPosition(text_, caret_);
    if (to == caret_)
        return;
    history_.Add(EditHistory::Kind::Delete, caret_, text_.sliced(caret_, to - caret_),
                 {caret_, caret_, caret_});
    Replace(caret_, to - caret_, {});
}

void EditModel::DeleteWordForward()
{
    // The caret moves, not the selection's end, so a selection made backwards shrinks: with anchor
    // 6, caret 0 and the next word at 6 nothing stays selected, and Delete() takes one character.
    if (!HasSelection() || !rules_.forwardWordDeleteKeepsSelection)
        Move(PositionAfter(Motion::NextWord), true);
    Delete();
}

void EditModel::DeleteWordBackward()
{
    DeleteBackToWord(rules_.backwardWordDeleteKeepsSelection, false);
}

void EditModel::DeleteWordBackwardOrNext()
{
    DeleteBackToWord(rules_.plainCtrlBackspaceKeepsSelection, true);
}

void EditModel::DeleteBackToWord(bool keepSelection, bool orNext)
{
    if (!HasSelection() || !keepSelection)
        Move(PositionAfter(Motion::PreviousWord), true);
    // At the start of the text the move selects nothing; only orNext then lets Delete() take the
    // character after the caret.
    if (orNext || HasSelection())
        Delete();
}

void EditModel::Paste(const QString &clip)
{
    if (clip.isEmpty() && !HasSelection())
        return;
    history_.Separate();
    Insert(clip);
    history_.Separate();
}

void EditModel::CommitInput(const QString &commit, qsizetype replacementStart,
                            qsizetype replacementLength, bool preeditChanged)
{
    // An event that inputs nothing (a new caret or attributes of the text being composed)
    // leaves the caret and the selection as they are.
    if (commit.isEmpty() && !preeditChanged && replacementLength <= 0)
        return;
    RemoveSelectedText();
    // Where the caret ends when nothing is committed, as the line edit works it out.
    qsizetype after = caret_;
    // Only replaced units before the caret pull it back: from caret 5, start -3 and length 1
    // remove the unit at 2 and leave the caret at 4.
    if (replacementStart <= 0)
        after += commit.size() - std::min(-replacementStart, replacementLength);
    caret_ = anchor_ = Clamped(caret_ + replacementStart);
    // A range running past the end of the text is not removed, yet a commit still goes in at the
    // moved caret. A removed range is recorded like a selection, so one undo takes back the commit
    // and the removal together.
    if (replacementLength > 0 && caret_ + replacementLength <= Length()) {
        anchor_ = caret_ + replacementLength;
        RemoveSelectedText();
    }
    if (!commit.isEmpty())
        InsertAtCaret(commit);
    else
        caret_ = anchor_ = Clamped(after);
}

void EditModel::ApplyStep(const EditHistory::Step &step)
{
    // Each position counts in the text as the changes before it have left it, so the order must be
    // kept.
    for (const EditHistory::Change &change : step.changes)
        Replace(change.position, change.removed, change.inserted);
    const EditHistory::Selection &after = step.after;
    caret_ = anchor_ = Clamped(after.caret);
    if (after.start < after.end) {
        const qsizetype start = Clamped(after.start);
        const qsizetype end = Clamped(after.end);
        anchor_ = caret_ == start ? end : start;
    }
}

void EditModel::Undo()
{
    if (CanUndo())
        ApplyStep(history_.Undo(caret_));
}

void EditModel::Redo()
{
    if (CanRedo())
        ApplyStep(history_.Redo(caret_));
}
