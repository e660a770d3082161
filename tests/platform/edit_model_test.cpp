// The edit box's model apart from any widget: where moves go, what edits leave, undo and redo,
// both ways of each rule in which Qt's releases differ, and the one report of every change.
#include "platform/entry/edit_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A state of the model written as its text with marks: "|" the caret, "^" the anchor where it
// stands apart from the caret. "a^bc|d" has "bc" selected with the caret after it.
struct Marked
{
    // The text without its marks; the two positions below count in it, in UTF-16 units, so a
    // character outside the BMP takes two.
    QString text;
    qsizetype anchor = 0;
    qsizetype caret = 0;
};

// Reads the notation: a mark adds nothing to the text but notes how long the text is so far.
// "a^bc|d" gives the text "abcd", the anchor 1 and the caret 3. A text under test therefore cannot
// hold "|" or "^" itself, and without a "|" the caret stays at 0.
Marked Parse(const char16_t *marked)
{
    Marked state;
    // -1 stands for no "^" met. 0 would not do, as it is a real place for the anchor: "^123|"
    // selects from the very start.
    qsizetype anchor = -1;
    for (const QChar c : QString::fromUtf16(marked)) {
        if (c == u'|')
            state.caret = state.text.size();
        else if (c == u'^')
            anchor = state.text.size();
        else
            state.text += c;
    }
    // Without a "^" the anchor falls on the caret, which means that nothing is selected.
    state.anchor = anchor < 0 ? state.caret : anchor;
    return state;
}

// The way back from Parse: writes the model's text, anchor and caret as one string, so that a
// single comparison checks all three and a failure shows them at a glance.
std::string Shown(const EditModel &model)
{
    QString shown = model.Text();
    // The later mark first, so that the earlier one's place stays.
    const auto mark = [&](qsizetype at, QChar c) { shown.insert(at, c); };
    // Only the caret's mark is written where nothing is selected, so an expected state must not
    // put "^" and "|" side by side.
    if (model.Anchor() == model.Caret()) {
        mark(model.Caret(), u'|');
    } else if (model.Anchor() > model.Caret()) {
        // With "abcd", the anchor at 3 and the caret at 1, this makes "abc^d" and then "a|bc^d".
        // The other order would make "a|bcd" and then "a|b^cd", with the anchor one place too
        // early.
        mark(model.Anchor(), u'^');
        mark(model.Caret(), u'|');
    } else {
        mark(model.Caret(), u'|');
        mark(model.Anchor(), u'^');
    }
    return shown.toStdString();
}

// The expected side is converted but not parsed, so a row has to spell its state exactly as the
// overload above writes it.
std::string Shown(const char16_t *marked) { return QString::fromUtf16(marked).toStdString(); }

// Builds a model in a marked state. The text goes in before the selection, since SetText leaves
// the caret at the end with nothing selected and SetSelection clamps to the text it finds. SetText
// also leaves nothing to undo, so a row's CanUndo tells of the row's own edit alone.
EditModel ModelOf(const char16_t *marked, LineEditRules rules)
{
    const Marked state = Parse(marked);
    EditModel model(rules);
    model.SetText(state.text);
    model.SetSelection(state.anchor, state.caret);
    return model;
}

// The rules, one way or the other of each.
LineEditRules Rules(const std::function<void(LineEditRules &)> &set)
{
    // Starts from the defaults, so a member that set does not touch keeps its default value.
    LineEditRules rules;
    set(rules);
    return rules;
}
// The default rules; kStretching and kObjectSpace are the same defaults under the name of the rule
// their rows are about. Here a plain NextCharacter on "a|bc^d" drops the selection and goes to its
// end: "abc|d".
const LineEditRules kToSelectionEnd{};
// The other way, the selection is dropped but the move counts from the caret: "a|bc^d" becomes
// "ab|cd". The constants made by Rules are initialized at run time, in the order they stand;
// kEdits copies some of them, so they have to stay above it.
const LineEditRules kFromCaret = Rules([](LineEditRules &r) { r.movesFromCaret = true; });
// A word deletion with a selection first stretches it to the word boundary and then removes all of
// it: "a^b| cd" becomes "a|cd" forwards, and "ab |c^d" becomes "|d" backwards.
const LineEditRules kStretching{};
// Here a word deletion removes just what is selected, and the text around it stays: "a^b| cd"
// becomes "a| cd", with the space left.
const LineEditRules kKeeping = Rules([](LineEditRules &r) {
    r.forwardWordDeleteKeepsSelection = true;
    r.backwardWordDeleteKeepsSelection = true;
    r.plainCtrlBackspaceKeepsSelection = true;
});
// Leaves plainCtrlBackspaceKeepsSelection off, which parts the two backward deletions: on "ab
// |c^d", DeleteWordBackward gives "ab |d" but DeleteWordBackwardOrNext gives "|d".
const LineEditRules kKeepingBoundKeysOnly = Rules([](LineEditRules &r) {
    r.forwardWordDeleteKeepsSelection = true;
    r.backwardWordDeleteKeepsSelection = true;
});
const LineEditRules kObjectSpace{};
const LineEditRules kObjectLetter = Rules([](LineEditRules &r) { r.words.objectIsLetter = true; });

using Motion = EditModel::Motion;

struct MoveCase
{
    // Becomes part of the test's name, so it must be unique in its suite and hold only letters,
    // digits and underscores.
    const char *name;
    const char16_t *before;
    Motion motion;
    // True keeps the anchor where it is, so that the move selects; false drops the selection.
    bool mark;
    const char16_t *after;
    LineEditRules rules = {};
    // Turns the character and word moves round, so that NextCharacter goes back; LineEnd still
    // goes to the end. With a selection under the default rules, NextCharacter still lands on the
    // selection's end.
    bool rightToLeft = false;
};
// GoogleTest finds this by the type's namespace when it prints a parameter; without it a failure
// would show the row as raw bytes.
void PrintTo(const MoveCase &row, std::ostream *out) { *out << row.name; }

// Holds nothing: the test builds its model from the row, so no row depends on another.
class ModelMoves : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(ModelMoves, GoWhereTheLineEditGoes)
{
    const MoveCase &row = GetParam();
    EditModel model = ModelOf(row.before, row.rules);
    model.Move(row.motion, row.mark, row.rightToLeft);
    // The text is compared along with the marks, so a move that altered the text would fail as
    // well.
    EXPECT_EQ(Shown(model), Shown(row.after));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ModelMoves,
    ::testing::Values(
        MoveCase{"NextCharacter", u"a|bc", Motion::NextCharacter, false, u"ab|c"},
        MoveCase{"NextCharacterAtTheEnd", u"ab|", Motion::NextCharacter, false, u"ab|"},
        MoveCase{"PreviousCharacter", u"ab|c", Motion::PreviousCharacter, false, u"a|bc"},
        MoveCase{"PreviousCharacterAtTheStart", u"|ab", Motion::PreviousCharacter, false, u"|ab"},
        MoveCase{"OverASurrogatePair", u"a|\U0001F600b", Motion::NextCharacter, false,
                 u"a\U0001F600|b"},
        MoveCase{"BackOverACombiningAccent", u"e\u0301|x", Motion::PreviousCharacter, false,
                 u"|e\u0301x"},
        MoveCase{"SelectNextCharacter", u"a|bc", Motion::NextCharacter, true, u"a^b|c"},
        MoveCase{"SelectionGrowsBack", u"a^b|c", Motion::PreviousCharacter, true, u"a|bc"},
        MoveCase{"NextCharacterGoesToTheSelectionsEnd", u"a|bc^d", Motion::NextCharacter, false,
                 u"abc|d", kToSelectionEnd},
        MoveCase{"PreviousCharacterGoesToTheSelectionsStart", u"a^bc|d", Motion::PreviousCharacter,
                 false, u"a|bcd", kToSelectionEnd},
        MoveCase{"NextCharacterMovesOnFromTheCaret", u"a|bc^d", Motion::NextCharacter, false,
                 u"ab|cd", kFromCaret},
        MoveCase{"PreviousCharacterMovesOnFromTheCaret", u"a^bc|d", Motion::PreviousCharacter,
                 false, u"ab|cd", kFromCaret},
        MoveCase{"SelectionEndByTheKeysSideRightToLeft", u"a|bc^d", Motion::NextCharacter, false,
                 u"abc|d", kToSelectionEnd, true},
        MoveCase{"NextCharacterRightToLeftGoesBack",
                 u"ab|c",
                 Motion::NextCharacter,
                 false,
                 u"a|bc",
                 {},
                 true},
        MoveCase{"NextWordRightToLeftGoesBack",
                 u"12 345|",
                 Motion::NextWord,
                 false,
                 u"12 |345",
                 {},
                 true},
        MoveCase{"NextWord", u"|12 345", Motion::NextWord, false, u"12 |345"},
        MoveCase{"NextWordOverSeparators", u"1|..2", Motion::NextWord, false, u"1..|2"},
        MoveCase{"NextWordAtTheEnd", u"12|", Motion::NextWord, false, u"12|"},
        MoveCase{"PreviousWord", u"12 345|", Motion::PreviousWord, false, u"12 |345"},
        MoveCase{"PreviousWordOverSpaces", u"12 |345", Motion::PreviousWord, false, u"|12 345"},
        MoveCase{"SelectNextWord", u"|12 345", Motion::NextWord, true, u"^12 |345"},
        MoveCase{"NextWordStopsAfterAnObjectAsASpace", u"|a\uFFFCb c", Motion::NextWord, false,
                 u"a\uFFFC|b c", kObjectSpace},
        MoveCase{"NextWordGoesOverAnObjectAsALetter", u"|a\uFFFCb c", Motion::NextWord, false,
                 u"a\uFFFCb |c", kObjectLetter},
        MoveCase{"PreviousWordStopsAtAnObjectAsASpace", u"a\uFFFCb|", Motion::PreviousWord, false,
                 u"a\uFFFC|b", kObjectSpace},
        MoveCase{"PreviousWordGoesOverAnObjectAsALetter", u"a\uFFFCb|", Motion::PreviousWord, false,
                 u"|a\uFFFCb", kObjectLetter},
        MoveCase{"LineStart", u"ab|c", Motion::LineStart, false, u"|abc"},
        MoveCase{"LineStartDropsTheSelection", u"a^bc|", Motion::LineStart, false, u"|abc"},
        MoveCase{"SelectToTheLineStart", u"ab|c", Motion::LineStart, true, u"|ab^c"},
        MoveCase{"LineEnd", u"a|bc", Motion::LineEnd, false, u"abc|"},
        MoveCase{"SelectToTheLineEnd", u"a|bc", Motion::LineEnd, true, u"a^bc|"},
        MoveCase{
            "LineEndRightToLeftIsStillTheEnd", u"a|bc", Motion::LineEnd, false, u"abc|", {}, true},
        MoveCase{"LineEndOfAnEmptyText", u"|", Motion::LineEnd, true, u"|"}),
    [](const auto &info) { return std::string(info.param.name); });

struct EditCase
{
    const char *name;
    const char16_t *before;
    // Runs once in each of the two tests below, on a new model each time, so it must not keep
    // state between calls.
    std::function<void(EditModel &)> edit;
    const char16_t *after;
    // Whether the edit left a step to undo.
    bool undoable;
    LineEditRules rules = {};
};
void PrintTo(const EditCase &row, std::ostream *out) { *out << row.name; }

class ModelEdits : public ::testing::TestWithParam<EditCase>
{
};

TEST_P(ModelEdits, LeaveTheTextCaretSelectionAndHistory)
{
    const EditCase &row = GetParam();
    EditModel model = ModelOf(row.before, row.rules);
    row.edit(model);
    EXPECT_EQ(Shown(model), Shown(row.after));
    // Rows that only select expect false: a change of selection is not a step to undo.
    EXPECT_EQ(model.CanUndo(), row.undoable);
    // No row calls Undo, so nothing may stand ready to be redone.
    EXPECT_FALSE(model.CanRedo());
}

// Every change of the text is reported once, as (position, removed, inserted): the reports,
// replayed on the text before, give the text after, each removing what stood there.
TEST_P(ModelEdits, ReportEveryChangeOnce)
{
    const EditCase &row = GetParam();
    EditModel model = ModelOf(row.before, row.rules);
    // Copied before the edit, as the replay has to start from the same text as the model. The
    // listener is set only after ModelOf, so the SetText of the setup is not among the reports.
    QString replayed = model.Text();
    int reports = 0;
    model.SetChangeListener([&](const TextChange &change) {
        ++reports;
        EXPECT_FALSE(change.removed.isEmpty() && change.inserted.isEmpty()) << "an empty report";
        // Checked before the replacement below, while the removed text still stands in the copy.
        // Typing "x" over "1^23|4" passes whether it comes as one report or as a removal of "23"
        // and then an insertion of "x": both lead from "1234" to "1x4".
        EXPECT_EQ(replayed.mid(change.position, change.removed.size()), change.removed);
        replayed.replace(change.position, change.removed.size(), change.inserted);
        // Reported as the change is made: the model holds it already.
        EXPECT_EQ(replayed, model.Text());
    });
    const QString before = model.Text();
    row.edit(model);
    EXPECT_EQ(replayed, model.Text());
    // Holds both ways: a changed text needs a report, and an unchanged one must have none.
    // SetTheSameText, for one, must stay silent although it drops the selection.
    EXPECT_EQ(reports > 0, before != model.Text());
}

// Some rows mark a limit. Backspace takes an accent alone, while Delete takes the letter with it.
// At the start of the text DeleteWordBackward does nothing, but DeleteWordBackwardOrNext removes
// the one character after the caret: "|12" becomes "|2". Select(3, -2) puts the anchor at 3 and
// the caret at 1; from a start past the end it changes nothing, whereas SetSelection(-3, 9) on
// "ab" is clamped to 0 and 2.
const EditCase kEdits[] = {
    {"Typing", u"1|2", [](EditModel &m) { m.Insert(QStringLiteral("x")); }, u"1x|2", true},
    {"TypingOverASelection", u"1^23|4", [](EditModel &m) { m.Insert(QStringLiteral("x")); },
     u"1x|4", true},
    {"Backspace", u"ab|c", [](EditModel &m) { m.Backspace(); }, u"a|c", true},
    {"BackspaceTakesAPairWhole", u"a\U0001F600|", [](EditModel &m) { m.Backspace(); }, u"a|", true},
    {"BackspaceTakesAnAccentAlone", u"e\u0301|", [](EditModel &m) { m.Backspace(); }, u"e|", true},
    {"BackspaceAtTheStart", u"|ab", [](EditModel &m) { m.Backspace(); }, u"|ab", false},
    {"BackspaceOverASelection", u"a|bc^d", [](EditModel &m) { m.Backspace(); }, u"a|d", true},
    {"Delete", u"a|bc", [](EditModel &m) { m.Delete(); }, u"a|c", true},
    {"DeleteTakesACharacterWithItsAccent", u"|e\u0301x", [](EditModel &m) { m.Delete(); }, u"|x",
     true},
    {"DeleteAtTheEnd", u"ab|", [](EditModel &m) { m.Delete(); }, u"ab|", false},
    {"DeleteOverASelection", u"a^bc|d", [](EditModel &m) { m.Delete(); }, u"a|d", true},
    {"DeleteWordForward", u"|12 345", [](EditModel &m) { m.DeleteWordForward(); }, u"|345", true},
    {"DeleteWordForwardAtTheEnd", u"12|", [](EditModel &m) { m.DeleteWordForward(); }, u"12|",
     false},
    {"DeleteWordForwardStretchesASelection", u"a^b| cd",
     [](EditModel &m) { m.DeleteWordForward(); }, u"a|cd", true, kStretching},
    {"DeleteWordForwardKeepsASelection", u"a^b| cd", [](EditModel &m) { m.DeleteWordForward(); },
     u"a| cd", true, kKeeping},
    {"DeleteWordBackward", u"12 345|", [](EditModel &m) { m.DeleteWordBackward(); }, u"12 |", true},
    {"DeleteWordBackwardAtTheStart", u"|12", [](EditModel &m) { m.DeleteWordBackward(); }, u"|12",
     false},
    {"CtrlBackspaceAtTheStartDeletesForward", u"|12",
     [](EditModel &m) { m.DeleteWordBackwardOrNext(); }, u"|2", true},
    {"DeleteWordBackwardStretchesASelection", u"ab |c^d",
     [](EditModel &m) { m.DeleteWordBackward(); }, u"|d", true, kStretching},
    {"DeleteWordBackwardKeepsASelection", u"ab |c^d", [](EditModel &m) { m.DeleteWordBackward(); },
     u"ab |d", true, kKeeping},
    {"CtrlBackspaceKeepsASelection", u"ab |c^d", [](EditModel &m) { m.DeleteWordBackwardOrNext(); },
     u"ab |d", true, kKeeping},
    {"PlainCtrlBackspaceStretchesASelection", u"ab |c^d",
     [](EditModel &m) { m.DeleteWordBackwardOrNext(); }, u"|d", true, kKeepingBoundKeysOnly},
    {"BoundCtrlBackspaceKeepsItThen", u"ab |c^d", [](EditModel &m) { m.DeleteWordBackward(); },
     u"ab |d", true, kKeepingBoundKeysOnly},
    {"Paste", u"1^2|3", [](EditModel &m) { m.Paste(QStringLiteral("xy")); }, u"1xy|3", true},
    {"PasteOfNothing", u"1|2", [](EditModel &m) { m.Paste({}); }, u"1|2", false},
    {"PasteOfNothingOverASelection", u"1^2|3", [](EditModel &m) { m.Paste({}); }, u"1|3", true},
    {"InputMethodCommit", u"ab|c",
     [](EditModel &m) { m.CommitInput(QStringLiteral("ж"), 0, 0, false); }, u"abж|c", true},
    {"InputMethodCommitOverTheCharacterBefore", u"ab|c",
     [](EditModel &m) { m.CommitInput(QStringLiteral("ж"), -1, 1, false); }, u"aж|c", true},
    {"InputMethodReplacementPastTheEnd", u"ab|",
     [](EditModel &m) { m.CommitInput(QStringLiteral("x"), 0, 5, false); }, u"abx|", true},
    {"NewPreeditTakesTheSelection", u"a^bc|", [](EditModel &m) { m.CommitInput({}, 0, 0, true); },
     u"a|", true},
    {"SamePreeditKeepsTheSelection", u"a^bc|", [](EditModel &m) { m.CommitInput({}, 0, 0, false); },
     u"a^bc|", false},
    {"SelectWord", u"12 3|45  6", [](EditModel &m) { m.SelectWord(4); }, u"12 ^345|  6", false},
    {"SelectWordBetweenSpaces", u"12 345 | 6", [](EditModel &m) { m.SelectWord(7); },
     u"12 ^345 | 6", false},
    {"SelectAll", u"1|23", [](EditModel &m) { m.SelectAll(); }, u"^123|", false},
    {"SelectBack", u"|abcd", [](EditModel &m) { m.Select(3, -2); }, u"a|bc^d", false},
    {"SelectFromOutsideTheText", u"ab|", [](EditModel &m) { m.Select(5, -2); }, u"ab|", false},
    {"SetSelectionClamps", u"ab|", [](EditModel &m) { m.SetSelection(-3, 9); }, u"^ab|", false},
    {"SetText", u"1^2|3", [](EditModel &m) { m.SetText(QStringLiteral("99")); }, u"99|", false},
    {"SetTheSameText", u"1^2|3", [](EditModel &m) { m.SetText(QStringLiteral("123")); }, u"123|",
     false},
};

INSTANTIATE_TEST_SUITE_P(Edits, ModelEdits, ::testing::ValuesIn(kEdits),
                         [](const auto &info) { return std::string(info.param.name); });

struct HistoryCase
{
    const char *name;
    const char16_t *before;
    // May make several steps; the test undoes just the last of them.
    std::function<void(EditModel &)> edits;
    // After one undo, and after a redo of it.
    const char16_t *undone;
    // Both states include the selection, and the undone one need not be the state before: undoing
    // DeleteWordForward on "|12 345" brings the word back selected, "^12 |345".
    const char16_t *redone;
};
void PrintTo(const HistoryCase &row, std::ostream *out) { *out << row.name; }

class ModelHistory : public ::testing::TestWithParam<HistoryCase>
{
};

TEST_P(ModelHistory, UndoesOneStepAndRedoesIt)
{
    const HistoryCase &row = GetParam();
    EditModel model = ModelOf(row.before, {});
    QString replayed = model.Text();
    // Stays set through the edits, the undo and the redo, so the copy follows the model only if
    // each of them reports what it changes.
    model.SetChangeListener([&](const TextChange &change) {
        replayed.replace(change.position, change.removed.size(), change.inserted);
    });
    row.edits(model);
    const std::string edited = Shown(model);
    model.Undo();
    EXPECT_EQ(Shown(model), Shown(row.undone));
    EXPECT_TRUE(model.CanRedo());
    model.Redo();
    EXPECT_EQ(Shown(model), Shown(row.redone));
    EXPECT_EQ(replayed, model.Text()) << "undo and redo report their changes too";
}

// Inserts one character at a time, as key presses do, so that the model has to join them into a
// step itself. The keys must be ASCII, as each byte is made a character of its own.
void Type(EditModel &model, const char *keys)
{
    for (const char *key = keys; *key != '\0'; ++key)
        model.Insert(QString(QChar(*key)));
}

INSTANTIATE_TEST_SUITE_P(
    History, ModelHistory,
    ::testing::Values(HistoryCase{"ARunOfTypingIsOneStep", u"|",
                                  [](EditModel &m) { Type(m, "123"); }, u"|", u"123|"},
                      HistoryCase{"AMoveEndsTheStep", u"|",
                                  [](EditModel &m) {
                                      Type(m, "1");
                                      // Goes to position 0 without selecting: "1|" becomes "|1".
                                      // Without this move both characters would be one step, and
                                      // the undo would leave an empty text instead of "|1".
                                      m.Move(0, false);
                                      Type(m, "2");
                                  },
                                  u"|1", u"2|1"},
                      HistoryCase{"ARunOfBackspaceIsOneStep", u"123|",
                                  [](EditModel &m) {
                                      // Goes from "123|" to "12|", and the next one to "1|"; the
                                      // single undo has to bring back both characters.
                                      m.Backspace();
                                      m.Backspace();
                                  },
                                  u"123|", u"1|"},
                      HistoryCase{"TypingOverASelectionGoesWithItsRemoval", u"1^23|4",
                                  [](EditModel &m) { Type(m, "xy"); }, u"1^23|4", u"1xy|4"},
                      HistoryCase{"DeletedSelectionComesBackWithTheCaretAtItsStart", u"1|23^4",
                                  [](EditModel &m) { m.Delete(); }, u"1|23^4", u"1|4"},
                      HistoryCase{"APasteIsAStepOfItsOwn", u"|",
                                  [](EditModel &m) {
                                      Type(m, "1");
                                      // The paste parts the typing on either side of it: the text
                                      // ends as "1xy2", and one undo takes away the "2" alone.
                                      m.Paste(QStringLiteral("xy"));
                                      Type(m, "2");
                                  },
                                  u"1xy|", u"1xy2|"},
                      HistoryCase{"TypingAfterAPasteIsAStep", u"|",
                                  [](EditModel &m) {
                                      m.Paste(QStringLiteral("xy"));
                                      // Undoing and redoing the paste must not open its step to
                                      // what follows: the "2" typed next is undone alone, which
                                      // leaves "xy|" and not an empty text.
                                      m.Undo();
                                      m.Redo();
                                      Type(m, "2");
                                  },
                                  u"xy|", u"xy2|"},
                      HistoryCase{"DeleteWordForwardIsOneStep", u"|12 345",
                                  [](EditModel &m) { m.DeleteWordForward(); }, u"^12 |345",
                                  u"|345"}),
    [](const auto &info) { return std::string(info.param.name); });

// An undone step is forgotten by the next edit, and the history by a new text.
TEST(ModelHistory, ANewEditForgetsWhatWasUndoneAndANewTextEverything)
{
    EditModel model;
    Type(model, "12");
    // One undo takes back the whole "12", since a run of typing is one step, and leaves it ready
    // to be redone.
    model.Undo();
    ASSERT_TRUE(model.CanRedo());
    Type(model, "3");
    EXPECT_FALSE(model.CanRedo());
    model.SetText(QStringLiteral("45"));
    EXPECT_FALSE(model.CanUndo());
    // With the history empty this has to change nothing: the text stays "45" with the caret at its
    // end, where SetText put it.
    model.Undo();
    EXPECT_EQ(Shown(model), "45|");
}

} // namespace
