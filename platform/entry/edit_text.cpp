/*
 * Works out caret stops from the text alone. Word moves sort code units through ClassOf and walk
 * over runs of one class; WordAt joins a step back to a step forward. Character moves go through
 * CharacterBoundary, which hands a Displayed copy of the surrounding text to Qt's grapheme finder.
 * No state is kept between calls, and the move functions return a position outside their range
 * unchanged.
 */
#include "platform/entry/edit_text.h"

#include "platform/entry/edit_window.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

enum class WordClass
{
    Space,
    Separator,
    Other
};

// The characters that Qt's text layout takes as word separators.
bool IsWordSeparator(char16_t c)
{
    switch (c) {
    case u'.':
    case u',':
    case u'?':
    case u'!':
    case u'@':
    case u'#':
    case u'$':
    case u':':
    case u';':
    case u'-':
    case u'<':
    case u'>':
    case u'[':
    case u']':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'=':
    case u'/':
    case u'+':
    case u'%':
    case u'&':
    case u'^':
    case u'*':
    case u'\'':
    case u'"':
    case u'`':
    case u'~':
    case u'|':
    case u'\\':
        return true;
    default:
        return false;
    }
}

WordClass ClassOf(char16_t c, WordRules rules)
{
    // Control characters are laid out as spaces, and older layouts take the object replacement
    // character (where rich text embeds an object) for one; no character outside the BMP is.
    if (c < 0x20 || QChar::isSpace(c) ||
        (c == QChar::ObjectReplacementCharacter && !rules.objectIsLetter))
        return WordClass::Space;
    return IsWordSeparator(c) ? WordClass::Separator : WordClass::Other;
}

// The text as the line edit lays it out.
QString Displayed(QStringView text)
{
    QString shown = text.toString();
    // Each replacement is one code unit for one, so an offset in the copy is the same offset in
    // the original. Tabs stay as they are.
    for (QChar &c : shown) {
        if ((c.unicode() < 0x20 && c.unicode() != u'\t') || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QChar(u' ');
    }
    return shown;
}

// The grapheme boundary next to position, forward or back, found in a stretch of the text
// around it that grows until the boundary lies clear of the stretch's cut ends.
qsizetype CharacterBoundary(QStringView text, qsizetype position, bool forward)
{
    const qsizetype length = text.size();
    // A text of up to kLongText is taken whole at the first pass; a longer one starts with
    // kWindowReach on either side.
    for (qsizetype reach = text.size() <= kLongText ? length : kWindowReach;; reach *= 2) {
        const qsizetype from = std::max<qsizetype>(0, position - reach);
        const qsizetype to = std::min(length, position + reach);
        const QString stretch = Displayed(text.sliced(from, to - from));
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, stretch);
        finder.setPosition(position - from);
        const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        const qsizetype boundary = found < 0 ? (forward ? to : from) : from + found;
        // A boundary at a cut end may come from the cut itself, so it counts only where that end
        // is the text's own. At 5000 of 10000 the stretch is 2952 to 7048; a boundary found at
        // 7048 makes the next one 904 to 9096.
        const bool clear =
            forward ? (boundary < to || to == length) : (boundary > from || from == 0);
        if (clear || (from == 0 && to == length))
            return boundary;
    }
}

} // namespace

qsizetype NextWordPosition(QStringView text, qsizetype position, WordRules rules)
{
    const qsizetype length = text.size();
    if (position < 0 || position >= length)
        return position;
    // A space at position counts as Other, so the first loop stops at once and only the spaces are
    // passed: in "ab  cd", both 0 and 2 lead to 4.
    const WordClass run = ClassOf(text[position].unicode(), rules) == WordClass::Separator
                              ? WordClass::Separator
                              : WordClass::Other;
    while (position < length && ClassOf(text[position].unicode(), rules) == run)
        ++position;
    while (position < length && ClassOf(text[position].unicode(), rules) == WordClass::Space)
        ++position;
    return position;
}

qsizetype PreviousWordPosition(QStringView text, qsizetype position, WordRules rules)
{
    if (position <= 0 || position > text.size())
        return position;
    while (position > 0 && ClassOf(text[position - 1].unicode(), rules) == WordClass::Space)
        --position;
    // Only spaces lay before the caret; going on would read before the text's start.
    if (position == 0)
        return 0;
    const WordClass run = ClassOf(text[position - 1].unicode(), rules);
    while (position > 0 && ClassOf(text[position - 1].unicode(), rules) == run)
        --position;
    return position;
}

TextRange WordAt(QStringView text, qsizetype position, WordRules rules)
{
    // Stepping back from one past the clicked character keeps that character in the word. In "ab
    // cd", a click at 3 gives 3 to 5; stepping back from 3 itself would reach "ab".
    const qsizetype next = std::min(position + 1, text.size());
    const qsizetype start = PreviousWordPosition(text, next, rules);
    qsizetype end = NextWordPosition(text, start, rules);
    // Trimming stops at position: a click on the space at 2 in "ab cd" gives 0 to 3, cut to 0 to
    // 2.
    while (end > position && text[end - 1].isSpace())
        --end;
    return {start, end};
}

qsizetype NextCharacterPosition(QStringView text, qsizetype position)
{
    if (position < 0 || position >= text.size())
        return position;
    return CharacterBoundary(text, position, true);
}

qsizetype PreviousCharacterPosition(QStringView text, qsizetype position)
{
    if (position <= 0 || position > text.size())
        return position;
    return CharacterBoundary(text, position, false);
}

qsizetype PreviousCodePointPosition(QStringView text, qsizetype position)
{
    if (position <= 0 || position > text.size())
        return position;
    --position;
    // A surrogate without its partner counts as a code point of its own, so only a full pair takes
    // the second step.
    if (position > 0 && text[position].isLowSurrogate() && text[position - 1].isHighSurrogate())
        --position;
    return position;
}
