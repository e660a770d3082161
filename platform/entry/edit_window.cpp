/*
 * Chooses the stretch of a long text to show around the caret and decides when a shown stretch no
 * longer serves. Both functions share the limits in the header and the CutsPair test, so a window
 * fresh from WindowAround passes WindowMustMove for the same text and caret.
 */
#include "platform/entry/edit_window.h"

#include <QChar>

#include <algorithm>

namespace {

// Whether position falls between the two halves of a surrogate pair.
bool CutsPair(QStringView text, qsizetype position)
{
    return position > 0 && position < text.size() && text[position - 1].isHighSurrogate() &&
           text[position].isLowSurrogate();
}

} // namespace

TextWindow WindowAround(QStringView text, qsizetype caret)
{
    const qsizetype length = text.size();
    if (length <= kLongText)
        return {0, length};
    caret = std::clamp<qsizetype>(caret, 0, length);
    TextWindow window{std::max<qsizetype>(0, caret - kWindowReach),
                      std::min(length, caret + kWindowReach)};
    // Edges only move outwards, by one unit at most, which keeps the width within kWidestWindow.
    if (CutsPair(text, window.start))
        --window.start;
    if (CutsPair(text, window.end))
        ++window.end;
    return window;
}

bool WindowMustMove(QStringView text, TextWindow shown, qsizetype caret)
{
    const qsizetype length = text.size();
    if (shown.start < 0 || shown.start > shown.end || shown.end > length)
        return true;
    const bool whole = shown.start == 0 && shown.end == length;
    if (length <= kLongText)
        return !whole;
    if (whole || shown.Length() > kWidestWindow)
        return true;
    if (CutsPair(text, shown.start) || CutsPair(text, shown.end))
        return true;
    if (caret < shown.start || caret > shown.end)
        return true;
    // With 2952 to 7048 shown of 10000, carets from 3464 to 6536 keep the window.
    return (shown.start > 0 && caret - shown.start < kWindowMargin) ||
           (shown.end < length && shown.end - caret < kWindowMargin);
}
