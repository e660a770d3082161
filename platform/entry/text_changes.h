#pragma once

#include <QString>

class QObject;

// Tells screen readers what changed in the entry's whole text: removed, at position, gave way
// to inserted. A deletion is a removal, typing and pasting an insertion, a new text in place of
// another one replacement; the line edit's own reports of what it shows are held back
// (accessibility.h), as they speak of a window of a long text and of the whole of it at each
// change.
void NotifyTextChange(QObject *edit, qsizetype position, const QString &removed,
                      const QString &inserted);
// While one of these lives, NotifyTextChange() sends nothing: the steps of a change that the
// caller reports whole once it is over.
class HeldTextChanges
{
public:
    HeldTextChanges();
    ~HeldTextChanges();
    HeldTextChanges(const HeldTextChanges &) = delete;
    HeldTextChanges &operator=(const HeldTextChanges &) = delete;
};
// Whether NotifyTextChange() is sending its report just now.
bool SendingTextChange();
// A position or length as the screen readers' interfaces take it (an int), held at the
// largest int for a text longer than that.
int AccessibleOffset(qsizetype value);
