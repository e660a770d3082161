/*
 * Checks how a text is cut into the items a screen reader asks for: the whole-text run, and the
 * characters, words, sentences and lines at, before and after an offset. Small tables pin exact
 * runs. The broader checks walk a text from its start with TextItemAt, collect where items begin,
 * and hold the answer at each offset to that walk; for characters and words the walk is itself
 * held to the entry's own caret moves. A run goes from start up to but not including end, and {-1,
 * -1} means that there is none.
 */
#include "platform/accessible_text.h"
#include "tests/support/named_rows.h"

#include "platform/entry/edit_text.h"
#include "platform/entry/qt_line_edit_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace {

using TestRows::PrintTo;

struct RunCase
{
    const char *name;
    int offset;
    int length;
    TextRun run;
};

using WholeTextRuns = ::testing::TestWithParam<RunCase>;

TEST_P(WholeTextRuns, HoldTheCharacterAtTheirOffset)
{
    const RunCase &row = GetParam();
    // The message calls WholeTextRun again, but Google Test evaluates what is streamed only when
    // the check fails.
    EXPECT_EQ(WholeTextRun(row.offset, row.length), row.run)
        << "got (" << WholeTextRun(row.offset, row.length).start << "-"
        << WholeTextRun(row.offset, row.length).end << ")";
}

// Offsets 0 to length are valid, the caret's place after the last character included: with length
// 4, offset 4 still gives {0, 4} and 5 gives {-1, -1}. An empty text has one valid offset, 0,
// whose run {0, 0} is empty but not missing.
INSTANTIATE_TEST_SUITE_P(Edges, WholeTextRuns,
                         ::testing::Values(RunCase{"BeforeTheText", -1, 4, {-1, -1}},
                                           RunCase{"FirstCharacter", 0, 4, {0, 4}},
                                           RunCase{"LastCharacter", 3, 4, {0, 4}},
                                           RunCase{"CaretAfterTheLast", 4, 4, {0, 4}},
                                           RunCase{"PastTheCaret", 5, 4, {-1, -1}},
                                           RunCase{"EmptyText", 0, 0, {0, 0}},
                                           RunCase{"PastAnEmptyText", 1, 0, {-1, -1}},
                                           RunCase{"OneCharacter", 0, 1, {0, 1}}),
                         TestRows::ByName);

// Every kind of text item a screen reader asks for, at every offset of a text, the one at the
// caret after the last character included: Qt's own search for the item loops for ever there.
// The run is held to a time by the test runner (the suite's TIMEOUT), not here.
constexpr QAccessible::TextBoundaryType kKinds[] = {
    QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
    QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};

struct ItemText
{
    // Also used as the test's name, so it must be unique within its table and hold only letters,
    // digits or underscores.
    const char *name;
    QString text;
};

// Google Test finds this overload by the argument's type and prints the row's name in place of its
// contents, which for the long text would be thousands of characters.
void PrintTo(const ItemText &row, std::ostream *out) { *out << row.name; }

// Where the items of a kind begin, walked from the start of the text by TextItemAt alone.
std::set<int> ItemStarts(const QString &text, QAccessible::TextBoundaryType kind)
{
    std::set<int> starts;
    for (int at = 0; at < text.size();) {
        starts.insert(at);
        const TextRun item = TextItemAt(text, at, kind);
        // An item that does not end past its start would keep the walk in place for ever. The
        // missing run {-1, -1} is caught here too, as -1 is below any offset walked. ADD_FAILURE
        // does not leave the loop, and a fatal assertion cannot be used in a function that returns
        // a value, hence the break.
        if (item.end <= at) {
            ADD_FAILURE() << "no item goes on from " << at;
            break;
        }
        // Items leave no gap, so the next one begins where this one ends. By words "12,5" goes {0,
        // 2}, {2, 3}, {3, 4} and gives the starts 0, 2 and 3; the text's end is not a start, and
        // an empty text has none.
        at = item.end;
    }
    return starts;
}

class TextItems : public ::testing::TestWithParam<ItemText>
{
};

TEST_P(TextItems, TileTheTextAtEveryOffsetOfEveryKind)
{
    const QString &text = GetParam().text;
    const int length = static_cast<int>(text.size());
    for (const QAccessible::TextBoundaryType kind : kKinds) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind);
        const std::set<int> starts = ItemStarts(text, kind);
        for (int offset = 0; offset <= length; ++offset) {
            SCOPED_TRACE(::testing::Message() << "offset " << offset);
            const TextRun at = TextItemAt(text, offset, kind);
            // These bounds are fatal because the checks below use the run's ends as offsets for
            // further calls.
            ASSERT_LE(0, at.start);
            ASSERT_LE(at.start, offset);
            ASSERT_LE(offset, at.end);
            ASSERT_LE(at.end, length);
            if (offset < length) {
                // The item that holds a character is one of the items that tile the text.
                EXPECT_LT(offset, at.end);
                EXPECT_TRUE(starts.contains(at.start));
                // The walk stops at the text's end without recording it, so the last item's end is
                // allowed for separately.
                EXPECT_TRUE(at.end == length || starts.contains(at.end));
            } else if (kind == QAccessible::CharBoundary) {
                // The caret after the last character stands on no character, so the answer is an
                // empty run there, not the last character.
                EXPECT_EQ(at, (TextRun{length, length}));
            } else {
                // At the end: the last item, so that a word reached by Ctrl+Right is read.
                EXPECT_EQ(at.end, length);
                // An empty text has no starts to look in, yet its item {0, 0} is valid.
                EXPECT_TRUE(length == 0 || starts.contains(at.start));
            }
            // The neighbour is counted from the item that holds the offset, not from the offset
            // itself. By words in "12,5", offset 3 is in {3, 4}, so the item before is the one at
            // offset 2, {2, 3}.
            const TextRun before = TextItemBefore(text, offset, kind);
            if (at.start == 0)
                EXPECT_EQ(before, (TextRun{-1, -1}));
            else
                EXPECT_EQ(before, TextItemAt(text, at.start - 1, kind));
            const TextRun after = TextItemAfter(text, offset, kind);
            // Nothing follows the item that reaches the end. For characters this matters:
            // TextItemAt at the end would give an empty run, but after the last character the
            // answer must be {-1, -1}.
            if (at.end == length)
                EXPECT_EQ(after, (TextRun{-1, -1}));
            else
                EXPECT_EQ(after, TextItemAt(text, at.end, kind));
        }
        // The nearest offsets outside the valid range, one on each side.
        for (const int outside : {-1, length + 1}) {
            EXPECT_EQ(TextItemAt(text, outside, kind), (TextRun{-1, -1}));
            EXPECT_EQ(TextItemBefore(text, outside, kind), (TextRun{-1, -1}));
            EXPECT_EQ(TextItemAfter(text, outside, kind), (TextRun{-1, -1}));
        }
    }
}

TEST_P(TextItems, AreTheEntrysOwnCharactersAndWords)
{
    const QString &text = GetParam().text;
    // Characters as Right goes over them, a surrogate pair never split; words as Ctrl+Right.
    std::set<int> characters;
    std::set<int> words;
    for (qsizetype at = 0; at < text.size(); at = NextCharacterPosition(text, at))
        characters.insert(static_cast<int>(at));
    // The word rules come from QtLineEditRules, so the expected starts follow the same rules as
    // the entry's moves by words.
    for (qsizetype at = 0; at < text.size();
         at = NextWordPosition(text, at, QtLineEditRules().words))
        words.insert(static_cast<int>(at));
    EXPECT_EQ(ItemStarts(text, QAccessible::CharBoundary), characters);
    EXPECT_EQ(ItemStarts(text, QAccessible::WordBoundary), words);
    // Each of these kinds takes the whole text as one item that starts at 0. Sentences have no
    // caret move to compare with, so their exact runs are pinned in the cases further down.
    for (const QAccessible::TextBoundaryType whole :
         {QAccessible::LineBoundary, QAccessible::ParagraphBoundary, QAccessible::NoBoundary})
        EXPECT_EQ(ItemStarts(text, whole), (text.isEmpty() ? std::set<int>{} : std::set<int>{0}));
}

// The piece must not be empty, or the loop would not end. The last copy is cut to fit: an
// 11-character piece for length 8200 is added 746 times, to 8206, and then loses 6.
QString Repeated(const QString &piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    return text.left(length);
}

// The surrogate text is six UTF-16 units long with characters starting at 0, 1, 3 and 4, so
// offsets 2 and 5 fall inside a pair.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextItems,
    ::testing::Values(
        ItemText{"Empty", {}}, ItemText{"OneCharacter", QStringLiteral("7")},
        ItemText{"Digits", QStringLiteral("127")}, ItemText{"DecimalComma", QStringLiteral("12,5")},
        ItemText{"WordsWithBlanks", QStringLiteral("  12 34,5  -6 ")},
        ItemText{"SentencesOfAMessage", QStringLiteral("'a' is not a valid value. Try again.")},
        ItemText{"SurrogatePair", QStringLiteral("1\U0001D7D82\U0001D7D8")},
        ItemText{"PastTheWindowOfALongText", Repeated(QStringLiteral("1234567,89 "), 8200)}),
    [](const auto &info) { return std::string(info.param.name); });

struct ItemCase
{
    const char *name;
    QString text;
    int offset;
    QAccessible::TextBoundaryType kind;
    TextRun at;
};

void PrintTo(const ItemCase &row, std::ostream *out) { *out << row.name; }

class TextItemAtOffset : public ::testing::TestWithParam<ItemCase>
{
};

TEST_P(TextItemAtOffset, IsTheItemAScreenReaderReads)
{
    const ItemCase &row = GetParam();
    const TextRun at = TextItemAt(row.text, row.offset, row.kind);
    EXPECT_EQ(at, row.at) << "got " << at.start << "-" << at.end;
}

// Blanks belong to the item before them: in "12  34" the first word is {0, 4}, and in "One. Two."
// the first sentence ends at 5, after the blank. An offset equal to the length gives the last
// word, sentence or line, and one past that gives no item.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextItemAtOffset,
    ::testing::Values(
        ItemCase{
            "WordAtTheEndOfDigits", QStringLiteral("127"), 3, QAccessible::WordBoundary, {0, 3}},
        ItemCase{"WordAfterTheComma", QStringLiteral("12,5"), 4, QAccessible::WordBoundary, {3, 4}},
        ItemCase{"TheCommaAlone", QStringLiteral("12,5"), 2, QAccessible::WordBoundary, {2, 3}},
        ItemCase{
            "WordWithItsBlanks", QStringLiteral("12  34"), 1, QAccessible::WordBoundary, {0, 4}},
        ItemCase{"SentenceAtTheEnd",
                 QStringLiteral("One. Two."),
                 9,
                 QAccessible::SentenceBoundary,
                 {5, 9}},
        ItemCase{
            "FirstSentence", QStringLiteral("One. Two."), 2, QAccessible::SentenceBoundary, {0, 5}},
        ItemCase{"BothHalvesOfAPair",
                 QStringLiteral("\U0001D7D8"),
                 1,
                 QAccessible::CharBoundary,
                 {0, 2}},
        ItemCase{"LineAtTheEnd", QStringLiteral("12,5"), 4, QAccessible::LineBoundary, {0, 4}},
        ItemCase{
            "NothingPastTheEnd", QStringLiteral("12,5"), 5, QAccessible::WordBoundary, {-1, -1}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
