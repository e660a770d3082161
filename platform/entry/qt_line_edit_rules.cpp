#include "platform/entry/qt_line_edit_rules.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace {

// The key that the platform binds to a command, or a fallback where it binds none.
QKeyCombination KeyOf(QKeySequence::StandardKey command, QKeyCombination fallback)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(command);
    return bindings.isEmpty() ? fallback : bindings.first()[0];
}

// The text that a key leaves in a line edit holding text, with a selection from anchor to caret.
QString AfterKey(const QString &text, int anchor, int caret, QKeyCombination key)
{
    QLineEdit probe;
    probe.setText(text);
    probe.setSelection(anchor, caret - anchor);
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(&probe, &press);
    return probe.text();
}

LineEditRules Ask()
{
    LineEditRules rules;
    // Qt takes the keys for Windows' where the platform binds no key to deleting to the line's end.
    rules.movesFromCaret = QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine).isEmpty();
    // "b" of "ab cd" selected: stretched by a word, "ab " goes.
    rules.forwardWordDeleteKeepsSelection =
        AfterKey(QStringLiteral("ab cd"), 1, 2,
                 KeyOf(QKeySequence::DeleteEndOfWord, Qt::ControlModifier | Qt::Key_Delete)) ==
        QStringLiteral("a cd");
    // "c" of "ab cd" selected back from "d": stretched by a word, "ab c" goes.
    rules.backwardWordDeleteKeepsSelection =
        AfterKey(QStringLiteral("ab cd"), 4, 3,
                 KeyOf(QKeySequence::DeleteStartOfWord, Qt::ControlModifier | Qt::Key_Backspace)) ==
        QStringLiteral("ab d");
    // The same with Ctrl and Shift, where that is bound to nothing.
    rules.plainCtrlBackspaceKeepsSelection =
        AfterKey(QStringLiteral("ab cd"), 4, 3,
                 Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backspace) ==
        QStringLiteral("ab d");
    // Over "a", U+FFFC and "b" to the space at 3 where it is a letter, to 2 where it is a space.
    QLineEdit words;
    words.setText(QStringLiteral("a\uFFFCb c"));
    words.setCursorPosition(0);
    words.cursorWordForward(false);
    rules.words.objectIsLetter = words.cursorPosition() != 2;
    return rules;
}

} // namespace

LineEditRules QtLineEditRules()
{
    static const LineEditRules rules = Ask();
    return rules;
}
