#pragma once

#include "platform/entry/edit_history.h"
#include "platform/entry/edit_text.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>

// The rules in which Qt's line edit differs between its releases and its platforms. The edit
// box takes them from the Qt it runs on (QtLineEditRules()).
struct LineEditRules
{
    // Left and Right with a selection move on from the caret (the Windows keys) rather than
    // going to the selection's end.
    bool movesFromCaret = false;
    // The keys bound to deleting to a word's end and start (Ctrl+Delete and Ctrl+Backspace)
    // with a selection delete it as it stands (Qt 6.8) rather than stretching it by a word
    // first (Qt 6.4). Ctrl with Backspace where no binding takes it (Ctrl+Shift+Backspace) has
    // a rule of its own: Qt 6.8 still stretches the selection there.
    bool forwardWordDeleteKeepsSelection = false;
    bool backwardWordDeleteKeepsSelection = false;
    bool plainCtrlBackspaceKeepsSelection = false;
    // How moves by words take U+FFFC.
    WordRules words;
};

// A change of the whole text: removed, which stood at position, replaced by inserted.
struct TextChange
{
    qsizetype position = 0;
    QString removed;
    QString inserted;
};

// The editing of a line of text as Qt's line edit edits its own, on the whole text, apart from
// any widget: the caret, the selection, moves, typing, deleting, word selection, the input
// method's commits, undo and redo. Positions are in UTF-16 code units. Every change of the text
// is made in one place and reported from there to the change listener, as it is made.
class EditModel
{
public:
    // The moves of the caret. Next and previous are in the order of the text; with a
    // selection, a character's move without Shift may go to the selection's end instead.
    enum class Motion
    {
        NextCharacter,
        PreviousCharacter,
        NextWord,
        PreviousWord,
        LineStart,
        LineEnd
    };

    using ChangeListener = std::function<void(const TextChange &)>;

    explicit EditModel(LineEditRules rules = {})
        : rules_(rules)
    {}

    void SetChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    const LineEditRules &Rules() const { return rules_; }

    const QString &Text() const { return text_; }
    qsizetype Length() const { return text_.size(); }
    qsizetype Caret() const { return caret_; }
    qsizetype Anchor() const { return anchor_; }
    qsizetype SelStart() const { return std::min(anchor_, caret_); }
    qsizetype SelEnd() const { return std::max(anchor_, caret_); }
    qsizetype SelLength() const { return std::abs(anchor_ - caret_); }
    bool HasSelection() const { return anchor_ != caret_; }
    QString SelText() const { return text_.mid(SelStart(), SelLength()); }
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }

    // The whole text anew, with the caret at its end, nothing selected and no undo history, as
    // after QLineEdit::setText().
    void SetText(const QString &text);
    // The next edit starts an undo step of its own.
    void EndStep() { history_.Separate(); }

    // The caret to position, the anchor with it unless mark; a move of the caret ends the
    // undo step.
    void Move(qsizetype position, bool mark);
    // A key's move. rightToLeft: the keys of next and previous characters and words move
    // against the order of the text.
    void Move(Motion motion, bool mark, bool rightToLeft = false);
    // Where a move goes from the caret, in the order of the text.
    qsizetype PositionAfter(Motion motion) const;
    // Anchor and caret, clamped to the text; no undo step ends, as with
    // QLineEdit::setSelection().
    void SetSelection(qsizetype anchor, qsizetype caret);
    // length code units from start, or back from it where negative; nothing for a start
    // outside the text.
    void Select(qsizetype start, qsizetype length);
    void SelectAll();
    // The word under position, without the spaces after it, as a double click selects it.
    void SelectWord(qsizetype position);

    // Typed or pasted text in place of the selection.
    void Insert(const QString &text);
    void RemoveSelectedText();
    // The selection, or the code point before the caret.
    void Backspace();
    // The selection, or the character after the caret.
    void Delete();
    // The selection on from the caret to the end of the word, or the character after the caret
    // where that comes to nothing (Ctrl+Delete).
    void DeleteWordForward();
    // The selection back to the start of the word, where that comes to something (the key
    // bound to deleting the start of a word).
    void DeleteWordBackward();
    // The same, or the character after the caret where that comes to nothing (Ctrl with
    // Backspace as a key bound to nothing).
    void DeleteWordBackwardOrNext();
    // A paste: a step of its own, never one with the typing before or after it.
    void Paste(const QString &clip);
    // A commit of the input method: the selection goes where anything is input, then
    // replacementLength code units from replacementStart (relative to the caret) are replaced by
    // commit.
    void CommitInput(const QString &commit, qsizetype replacementStart, qsizetype replacementLength,
                     bool preeditChanged);

    void Undo();
    void Redo();

private:
    // The one place where the text changes.
    void Replace(qsizetype position, qsizetype removed, const QString &inserted);
    void InsertAtCaret(const QString &text);
    void DeleteBackToWord(bool keepSelection, bool orNext);
    void ApplyStep(const EditHistory::Step &step);
    qsizetype Clamped(qsizetype position) const
    {
        return std::clamp<qsizetype>(position, 0, Length());
    }

    LineEditRules rules_;
    ChangeListener listener_;
    QString text_;
    qsizetype caret_ = 0;
    qsizetype anchor_ = 0;
    EditHistory history_;
};
