#pragma once

#include <QStringView>

// Where Qt's line edit puts the caret in a line of text, worked out on the text alone so that a
// text of any length is answered without laying it out: moves by words (Ctrl+Left, Ctrl+Right),
// by characters (Left, Right, Delete) and by code points (Backspace), and the word that a
// double click selects. The line edit lays out control characters and the line and paragraph
// separators as spaces, and so do these. Positions are in UTF-16 code units.

// Where Qt's releases differ on the classes of characters in moves by words.
struct WordRules
{
    // U+FFFC, the object replacement character, is a letter (Qt 6.8); otherwise it is laid out
    // as a space (Qt 6.4).
    bool objectIsLetter = false;
};

// Ctrl+Right: over a run of word separators or of other characters, then over the spaces after.
qsizetype NextWordPosition(QStringView text, qsizetype position, WordRules rules);
// Ctrl+Left: back over spaces, then over one run of word separators or of other characters.
qsizetype PreviousWordPosition(QStringView text, qsizetype position, WordRules rules);

struct TextRange
{
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const TextRange &) const = default;
};
// The word that a double click at position selects, without the spaces after it.
TextRange WordAt(QStringView text, qsizetype position, WordRules rules);

// Over one grapheme cluster, as Right and Delete go; judged from the characters around the
// position (the whole of a text of up to a few thousand code units).
qsizetype NextCharacterPosition(QStringView text, qsizetype position);
qsizetype PreviousCharacterPosition(QStringView text, qsizetype position);
// Back over one code point, as Backspace deletes: a surrogate pair goes as a whole.
qsizetype PreviousCodePointPosition(QStringView text, qsizetype position);
