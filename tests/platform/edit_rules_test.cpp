// The edit box's arithmetic apart from any widget: which window of a long text is shown and
// when it moves on, and where moves by words and characters go, checked against Qt's line edit.
#include "tests/support/gui_harness.h"

#include "platform/entry/edit_text.h"
#include "platform/entry/edit_window.h"
#include "platform/entry/qt_line_edit_rules.h"
#include "tests/support/named_rows.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <random>
#include <string>

// Checks the window arithmetic against tables of hand-worked rows, and the word and character
// moves against a live QLineEdit asked the same question. The window tables share the constants
// below, with positions counted in UTF-16 code units and ranges that exclude their end.
// LineEditMoves holds one text and answers where Qt lands from a given position; one test asks it
// about every BMP code unit, another about random mixtures. Double-click words and one huge word
// are compared with fixed positions instead. The PrintTo overloads only make failures readable.
void PrintTo(const TextWindow &window, std::ostream *out)
{
    *out << "[" << window.start << ", " << window.end << ")";
}
// gtest finds PrintTo by argument-dependent lookup, which ignores unnamed namespaces, so this
// overload has to stay outside the one below.
void PrintTo(const TextRange &range, std::ostream *out)
{
    *out << "[" << range.start << ", " << range.end << ")";
}

namespace {

// The word rules of the Qt that the tests run on, whose line edit is the oracle.
WordRules QtWords() { return QtLineEditRules().words; }
using TestRows::PrintTo;

// A text of digits with a surrogate pair whose high half stands at pairAt (none where -1).
QString Digits(qsizetype length, qsizetype pairAt = -1)
{
    QString text(length, u'7');
    // A pair takes two units, so pairAt may be at most length - 2. It replaces digits rather than
    // adding to them, which keeps the text's length as given.
    if (pairAt >= 0) {
        text[pairAt] = QChar(0xD83D);
        text[pairAt + 1] = QChar(0xDE00);
    }
    return text;
}

struct AroundCase
{
    const char *name;
    qsizetype length;
    qsizetype pairAt;
    qsizetype caret;
    TextWindow expected;
};

using WindowAroundTheCaret = ::testing::TestWithParam<AroundCase>;

TEST_P(WindowAroundTheCaret, ReachesEitherSideWithoutCuttingAPair)
{
    const AroundCase &row = GetParam();
    EXPECT_EQ(WindowAround(Digits(row.length, row.pairAt), row.caret), row.expected);
}

// The design's figures, spelled out so that a changed constant shows: texts up to 8192 code
// units shown whole, 2048 either side of the caret, a margin of 512, at most 4098 wide.
constexpr qsizetype kLimit = 8192;
// Away from the text's ends a window reaches this far on both sides. At an end it is cut off there
// and not made up for on the other side: caret 0 in 8193 units gives {0, 2048}.
constexpr qsizetype kReach = 2048;
constexpr qsizetype kMargin = 512;
// Twice the reach is 4096; one more unit at each edge, where a pair would be cut, makes 4098.
constexpr qsizetype kWidest = 4098;
// Far enough from both ends of a 12000-unit text that neither side is cut off: the window runs
// from 2952 to 7048.
constexpr qsizetype kMiddle = 5000;
constexpr qsizetype kStart = kMiddle - kReach;
constexpr qsizetype kEnd = kMiddle + kReach;

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowAroundTheCaret,
    ::testing::Values(
        AroundCase{"ALongTextsLimitIsShownWhole", kLimit, -1, 100, {0, kLimit}},
        AroundCase{"OneMoreIsWindowed", kLimit + 1, -1, 0, {0, kReach}},
        AroundCase{"AtTheEnd", kLimit + 1, -1, kLimit + 1, {kLimit + 1 - kReach, kLimit + 1}},
        AroundCase{"InTheMiddle", 12000, -1, kMiddle, {kStart, kEnd}},
        AroundCase{"StartWouldCutAPair", 12000, kStart - 1, kMiddle, {kStart - 1, kEnd}},
        AroundCase{"StartAtAPair", 12000, kStart, kMiddle, {kStart, kEnd}},
        AroundCase{"EndWouldCutAPair", 12000, kEnd - 1, kMiddle, {kStart, kEnd + 1}},
        AroundCase{"EndAtAPair", 12000, kEnd, kMiddle, {kStart, kEnd}},
        AroundCase{"CaretPastTheEnd", 12000, -1, 20000, {12000 - kReach, 12000}}),
    TestRows::ByName);

struct MoveCase
{
    const char *name;
    qsizetype length;
    qsizetype pairAt;
    TextWindow shown;
    qsizetype caret;
    bool moves;
};

using WindowMoves = ::testing::TestWithParam<MoveCase>;

TEST_P(WindowMoves, WhenTheCaretNearsAnEdgeOrTheTextChangesItsKind)
{
    const MoveCase &row = GetParam();
    EXPECT_EQ(WindowMustMove(Digits(row.length, row.pairAt), row.shown, row.caret), row.moves);
}

constexpr qsizetype kLong = 12000;
constexpr TextWindow kShown{kStart, kEnd};

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowMoves,
    ::testing::Values(
        MoveCase{"ShortTextShownWhole", kLimit, -1, {0, kLimit}, 10, false},
        MoveCase{"ShortTextShownInPart", kLimit, -1, {0, 4000}, 10, true},
        MoveCase{"LongTextShownWhole", kLimit + 1, -1, {0, kLimit + 1}, 10, true},
        MoveCase{"LongTextInAWindow", kLimit + 1, -1, {0, 4000}, 10, false},
        MoveCase{"CaretInTheMiddle", kLong, -1, kShown, kMiddle, false},
        MoveCase{"CaretJustOutsideTheStartMargin", kLong, -1, kShown, kStart + kMargin, false},
        MoveCase{"CaretInsideTheStartMargin", kLong, -1, kShown, kStart + kMargin - 1, true},
        MoveCase{"CaretJustOutsideTheEndMargin", kLong, -1, kShown, kEnd - kMargin, false},
        MoveCase{"CaretInsideTheEndMargin", kLong, -1, kShown, kEnd - kMargin + 1, true},
        MoveCase{"CaretAtTheTextsStart", kLong, -1, {0, kReach}, 0, false},
        MoveCase{"CaretAtTheTextsEnd", kLong, -1, {kLong - kReach, kLong}, kLong, false},
        MoveCase{"CaretOutside", kLong, -1, kShown, kEnd + 1, true},
        MoveCase{"WidestWindow", kLong, -1, {kStart, kStart + kWidest}, kMiddle, false},
        MoveCase{"WiderThanThat", kLong, -1, {kStart, kStart + kWidest + 1}, kMiddle, true},
        MoveCase{"StartCutsAPair", kLong, kStart - 1, kShown, kMiddle, true},
        MoveCase{"EndCutsAPair", kLong, kEnd - 1, kShown, kMiddle, true},
        MoveCase{"PairsJustInside", kLong, kEnd - 2, {kStart, kEnd}, kMiddle, false},
        MoveCase{"NoWindowYet", kLong, -1, {-1, -1}, kMiddle, true},
        MoveCase{"WindowPastTheText", kLong, -1, {kLong - 100, kLong + 1}, kLong, true}),
    TestRows::ByName);

// Qt's line edit as the oracle of moves: the position a move from position reaches.
class LineEditMoves
{
public:
    explicit LineEditMoves(const QString &text)
    {
        // Must come before setText(), which cuts the text to the limit in force; the default of
        // 32767 is far below the 262,144 units of the BMP test.
        edit_.setMaxLength(std::numeric_limits<int>::max());
        edit_.setText(text);
    }
    // Sets the position anew each time, so answers don't depend on earlier calls. Passing false
    // moves without selecting.
    qsizetype After(qsizetype position, void (QLineEdit::*move)(bool))
    {
        edit_.setCursorPosition(static_cast<int>(position));
        (edit_.*move)(false);
        return edit_.cursorPosition();
    }
    // Separate from After() because cursorForward() and cursorBackward() also take a step count,
    // so their pointers don't fit its parameter; the default of one step is used.
    qsizetype AfterCharacter(qsizetype position, bool forward)
    {
        edit_.setCursorPosition(static_cast<int>(position));
        forward ? edit_.cursorForward(false) : edit_.cursorBackward(false);
        return edit_.cursorPosition();
    }

private:
    QLineEdit edit_;
};

// Every code unit of the BMP between two letters, a spaced group of four for each: a move by
// words over it goes as far as in Qt's line edit, forward from both sides and back.
TEST(WordMoves, TreatEveryCodeUnitAsQtsLineEditDoes)
{
    QString text;
    for (int unit = 0; unit <= 0xFFFF; ++unit)
        text += QStringLiteral("a") + QChar(static_cast<char16_t>(unit)) + QStringLiteral("a ");
    LineEditMoves qt(text);
    std::string differing;
    for (int unit = 0; unit <= 0xFFFF; ++unit) {
        const qsizetype at = 4 * static_cast<qsizetype>(unit);
        bool same = true;
        for (const qsizetype from : {at, at + 1})
            same = same && NextWordPosition(text, from, QtWords()) ==
                               qt.After(from, &QLineEdit::cursorWordForward);
        for (const qsizetype from : {at + 2, at + 3})
            same = same && PreviousWordPosition(text, from, QtWords()) ==
                               qt.After(from, &QLineEdit::cursorWordBackward);
        if (!same)
            differing += " U+" + QString::number(unit, 16).toUpper().toStdString();
    }
    EXPECT_EQ(differing, "");
}

// Random texts of spaces, separators, letters, digits, pairs, combining marks, emoji sequences,
// regional indicators and controls: every move from every position lands where Qt's does.
TEST(WordAndCharacterMoves, LandWhereQtsLineEditLandsOnRandomText)
{
    const QString pieces[] = {
        QStringLiteral(" "),
        QStringLiteral("\t"),
        QStringLiteral("\u00A0"),
        QStringLiteral("."),
        QStringLiteral("-"),
        QStringLiteral("\\"),
        QStringLiteral("a"),
        QStringLiteral("7"),
        QStringLiteral("ж"),
        QStringLiteral("\u0301"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("\u200D"),
        QStringLiteral("\U0001F1F7\U0001F1FA"),
        QStringLiteral("\r\n"),
        QStringLiteral("\u0001"),
        QStringLiteral("\u2028"),
        QStringLiteral("\u1100\u1161"),
        QString(QChar(0xD800)),
        QStringLiteral("\uFFFC"),
    };
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += pieces[random() % std::size(pieces)];
        LineEditMoves qt(text);
        for (qsizetype from = 0; from <= text.size(); ++from) {
            SCOPED_TRACE("round " + std::to_string(round) + ", from " + std::to_string(from));
            ASSERT_EQ(NextWordPosition(text, from, QtWords()),
                      qt.After(from, &QLineEdit::cursorWordForward));
            ASSERT_EQ(PreviousWordPosition(text, from, QtWords()),
                      qt.After(from, &QLineEdit::cursorWordBackward));
            ASSERT_EQ(NextCharacterPosition(text, from), qt.AfterCharacter(from, true));
            ASSERT_EQ(PreviousCharacterPosition(text, from), qt.AfterCharacter(from, false));
        }
    }
}

struct WordCase
{
    const char *name;
    const char16_t *text;
    qsizetype position;
    TextRange word;
};

using WordUnderADoubleClick = ::testing::TestWithParam<WordCase>;

TEST_P(WordUnderADoubleClick, IsTheRunWithoutTheSpacesAfterIt)
{
    const WordCase &row = GetParam();
    EXPECT_EQ(WordAt(QString::fromUtf16(row.text), row.position, QtWords()), row.word);
}

INSTANTIATE_TEST_SUITE_P(Words, WordUnderADoubleClick,
                         ::testing::Values(WordCase{"InAWord", u"12 345  6", 4, {3, 6}},
                                           WordCase{"AtAWordsStart", u"12 345  6", 3, {3, 6}},
                                           WordCase{"AtAWordsEnd", u"12 345  6", 6, {3, 6}},
                                           WordCase{"BetweenSpaces", u"12 345  6", 7, {3, 7}},
                                           WordCase{"OnSeparators", u"1..2", 2, {1, 3}},
                                           WordCase{"AtTheTextsEnd", u"12 345", 6, {3, 6}},
                                           WordCase{"InAnEmptyText", u"", 0, {0, 0}}),
                         TestRows::ByName);

// The moves go over a huge word in one pass over the text, without laying it out.
TEST(WordMoves, CrossAHugeWord)
{
    const QString huge = QStringLiteral("1 ") + QString(1 << 20, u'7') + QStringLiteral(" 2");
    EXPECT_EQ(NextWordPosition(huge, 2, QtWords()), huge.size() - 1);
    EXPECT_EQ(PreviousWordPosition(huge, huge.size() - 1, QtWords()), 2);
    EXPECT_EQ(WordAt(huge, 1000, QtWords()), (TextRange{2, huge.size() - 2}));
}

} // namespace
