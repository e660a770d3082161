/*
 * Keeps edits as a list of commands split by done_: those before it are in effect, those from it
 * on are undone and can be redone. Recording cuts off the undone tail and appends, an undo walks
 * done_ back and a redo walks it forward. The text is not touched here: both walks return a Step,
 * whose changes must be applied in order before its caret and selection are set.
 */
#include "platform/entry/edit_history.h"

void EditHistory::Clear()
{
    commands_.clear();
    done_ = 0;
    separate_ = false;
}

void EditHistory::Add(Kind kind, qsizetype position, const QString &text, const Selection &now)
{
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(done_), commands_.end());
    // No separator goes in at the head of the list or straight after another one.
    if (separate_ && done_ > 0 && commands_.back().kind != Kind::Separator)
        commands_.push_back({Kind::Separator, 0, {}, now});
    separate_ = false;
    commands_.push_back({kind, position, text, now});
    done_ = commands_.size();
}

EditHistory::Step EditHistory::Undo(qsizetype caret)
{
    Step step;
    step.after.caret = caret;
    while (done_ > 0) {
        const Command &command = commands_[--done_];
        const qsizetype length = command.text.size();
        switch (command.kind) {
        case Kind::Separator:
            // Goes on with the while loop, past the test of the step's end, so a separator met
            // first takes no undo of its own.
            continue;
        case Kind::Insert:
            step.changes.push_back({command.position, length, {}});
            step.after.caret = command.position;
            break;
        case Kind::Remove:
        case Kind::RemoveSelection:
            step.changes.push_back({command.position, 0, command.text});
            step.after.caret = command.position + length;
            break;
        case Kind::Delete:
        case Kind::DeleteSelection:
            step.changes.push_back({command.position, 0, command.text});
            step.after.caret = command.position;
            break;
        case Kind::SetSelection:
            step.after = command.selection;
            break;
        }
        if (done_ == 0)
            break;
        // A step ends where the kind changes to an earlier one of the plain edits, and before
        // a separator.
        const Kind next = commands_[done_ - 1].kind;
        // Text typed over a selection leaves SetSelection, a removal and Insert; neither of the
        // first two is below RemoveSelection, so one undo runs back through all three and restores
        // the selection.
        if (next != command.kind && next < Kind::RemoveSelection &&
            (command.kind < Kind::RemoveSelection || next == Kind::Separator))
            break;
    }
    return step;
}

EditHistory::Step EditHistory::Redo(qsizetype caret)
{
    Step step;
    step.after.caret = caret;
    while (done_ < commands_.size()) {
        const Command &command = commands_[done_++];
        const qsizetype length = command.text.size();
        switch (command.kind) {
        case Kind::Insert:
            step.changes.push_back({command.position, 0, command.text});
            step.after.caret = command.position + length;
            break;
        case Kind::Remove:
        case Kind::Delete:
        case Kind::RemoveSelection:
        case Kind::DeleteSelection:
            step.changes.push_back({command.position, length, {}});
            // Clears start and end as well, which a SetSelection passed just before has filled in.
            step.after = {command.position, 0, 0};
            break;
        case Kind::Separator:
        case Kind::SetSelection:
            step.after = command.selection;
            break;
        }
        if (done_ == commands_.size())
            break;
        // A step goes on over a separator and ends before the next plain edit of another kind.
        const Kind next = commands_[done_].kind;
        // A separator after typed text is taken into the step and then ends it, so the step's
        // caret comes from the separator.
        if (next != command.kind && command.kind < Kind::RemoveSelection &&
            next != Kind::Separator &&
            (next < Kind::RemoveSelection || command.kind == Kind::Separator))
            break;
    }
    return step;
}
