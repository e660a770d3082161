#pragma once

#include <QAccessible>
#include <QString>
#include <QStringView>

class QAccessibleInterface;
class QColor;
class QFont;
class QLabel;
class TEdit;

// A run of text attributes: the characters from start up to, not including, end.
struct TextRun
{
    int start;
    int end;
    bool operator==(const TextRun &) const = default;
};

// The run at an offset of a text drawn all in one look: the whole text, so that a screen
// reader that reads a text run by run (Orca does) reads every character. The offset just past
// the last character, where the caret may stand, belongs to the same run; an offset outside
// the text has none, {-1, -1}.
TextRun WholeTextRun(int offset, int length);

// The item of a kind (a character, a word, a sentence, a line, a paragraph, the whole) that holds
// the offset of a single-line text, as a screen reader asks for it, worked out from the
// characters near the offset alone: a word is what Ctrl+Right goes over (its spaces after it
// included), a character a grapheme cluster, a line and a paragraph the whole text. At the
// offset just past the last character, where the caret stands at the end, the item is the
// last word, the last sentence and the whole line, and an empty character. {-1, -1}: none,
// for an offset outside the text.
TextRun TextItemAt(QStringView text, int offset, QAccessible::TextBoundaryType kind);
// The item just before, or just after, the item at the offset; {-1, -1} where there is none.
TextRun TextItemBefore(QStringView text, int offset, QAccessible::TextBoundaryType kind);
TextRun TextItemAfter(QStringView text, int offset, QAccessible::TextBoundaryType kind);

// The attributes of such a text as a screen reader asks for them: font, weight, style and
// colours, in the "name:value;" form of QAccessibleTextInterface.
QString TextAttributes(const QFont &font, const QColor &text, const QColor &background);

// The entry's accessible text: its whole text, also where the line edit holds only a window of
// a long one, with its caret, selection and editing in whole-text positions.
QAccessibleInterface *CreateAccessibleEdit(TEdit *edit);

// The text of a message box: the whole message, also where the box shows it shortened, in one
// run. The box gives the whole message as the label's accessible name.
QAccessibleInterface *CreateAccessibleMessageText(QLabel *label);
