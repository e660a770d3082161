/*
 * Reports text edits to assistive tools through QAccessible, as an insertion, a removal or an
 * update depending on which strings are empty. Two file-wide variables steer this: a count that
 * silences reports and a flag that is raised while one is being sent.
 */
#include "platform/entry/text_changes.h"

#include <QAccessible>
#include <QScopedValueRollback>

#include <algorithm>
#include <limits>

namespace {
bool sendingTextChange = false;
// A count rather than a flag, so that nested holders keep reports back until the last one is
// destroyed.
int heldTextChanges = 0;
} // namespace

HeldTextChanges::HeldTextChanges() { ++heldTextChanges; }
HeldTextChanges::~HeldTextChanges() { --heldTextChanges; }

bool SendingTextChange() { return sendingTextChange; }

int AccessibleOffset(qsizetype value)
{
    return static_cast<int>(std::min<qsizetype>(value, std::numeric_limits<int>::max()));
}

void NotifyTextChange(QObject *edit, qsizetype position, const QString &removed,
                      const QString &inserted)
{
    if (heldTextChanges > 0 || !QAccessible::isActive() ||
        (removed.isEmpty() && inserted.isEmpty()))
        return;
    // Restores the earlier value on leaving the function, so the flag covers the whole
    // updateAccessibility call.
    const QScopedValueRollback sending(sendingTextChange, true);
    const int at = AccessibleOffset(position);
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(edit, at, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(edit, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(edit, at, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}
