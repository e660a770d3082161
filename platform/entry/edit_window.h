#pragma once

#include <QStringView>

// Which part of a long text the edit box gives Qt's line edit to lay out and draw, and when that
// part has to be made anew. Positions are in UTF-16 code units of the whole text.

// A text longer than this is shown through a window.
constexpr qsizetype kLongText = 8192;
// The window reaches this far on either side of the caret...
constexpr qsizetype kWindowReach = 2048;
// ...and is made anew once the caret comes nearer than this to an edge with more text beyond.
constexpr qsizetype kWindowMargin = kWindowReach / 4;
// A window is no wider than this, the reach on either side of the caret and the halves of
// surrogate pairs at its edges; a wider one is made anew.
constexpr qsizetype kWidestWindow = 2 * kWindowReach + 2;

struct TextWindow
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype Length() const { return end - start; }
    bool operator==(const TextWindow &) const = default;
};

// The window for the caret: the whole of a text of up to kLongText code units, otherwise
// kWindowReach either side of the caret, widened where an edge would cut a surrogate pair.
TextWindow WindowAround(QStringView text, qsizetype caret);

// Whether the window shown of the text must be made anew for the caret: a text that became long
// or short, a window that grew too wide or no longer fits the text, an edge that cuts a
// surrogate pair, or a caret too near an edge with more text beyond it.
bool WindowMustMove(QStringView text, TextWindow shown, qsizetype caret);
