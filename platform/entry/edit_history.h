#pragma once

#include <QString>

#include <vector>

// The undo history of a line of text, kept as Qt's line edit keeps its own so that undo and redo
// give back the same texts, carets and selections, step for step. Every edit is recorded as a
// command of a kind, and an undo or a redo goes over commands until their kinds say that a step
// ends there: a run of typing is one step, so is a run of Backspace, and the text typed over a
// selection goes with the selection's removal. Positions are in the whole text, so the history
// holds whatever part of the text is shown.
class EditHistory
{
public:
    // The order counts: the rule of where a step ends compares kinds.
    enum class Kind
    {
        Separator,
        Insert,
        Remove, // by Backspace: undone with the caret after the text
        Delete, // by Delete: undone with the caret before it
        RemoveSelection,
        DeleteSelection,
        SetSelection
    };

    // A caret and a selection from start to end, none where they are equal.
    struct Selection
    {
        qsizetype caret = 0;
        qsizetype start = 0;
        qsizetype end = 0;
    };
    // A change of the text, made in order: removed code units taken out at position, then
    // inserted put in there.
    struct Change
    {
        qsizetype position = 0;
        qsizetype removed = 0;
        QString inserted;
    };
    struct Step
    {
        std::vector<Change> changes;
        Selection after;
    };

    void Clear();
    // The next edit starts a step of its own.
    void Separate() { separate_ = true; }
    // Records an edit, before or as it is made: text inserted at position, or taken out of the
    // text there. A selection command records its selection; now is also what a step that
    // starts here gives back when it is redone. Whatever was undone is forgotten.
    void Add(Kind kind, qsizetype position, const QString &text, const Selection &now);
    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < commands_.size(); }
    // The changes that undo or redo one step, from a text whose caret stands at caret.
    Step Undo(qsizetype caret);
    Step Redo(qsizetype caret);

private:
    struct Command
    {
        Kind kind;
        qsizetype position;
        QString text;
        Selection selection;
    };
    std::vector<Command> commands_;
    std::size_t done_ = 0;
    bool separate_ = false;
};
