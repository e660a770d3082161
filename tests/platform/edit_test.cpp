// The edit box: pasting, laying out, and a long text shown through a window around the caret
// while every key, click and command acts on the whole text as on a plain line edit.
#include "tests/platform/beside_plain.h"
#include "tests/support/named_rows.h"

#include "platform/entry/qt_line_edit_rules.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using TestRows::PrintTo;

// A long text is pasted in one piece instead of Qt's character by character; both go in at the
// caret in place of the selection, from the menu command and from Ctrl+V alike.
struct PasteCase
{
    const char *name;
    int clipLength;
    int selectionStart;
    int selectionLength; // 0: the caret at selectionStart
    bool byKeyboard;
};

using EditPaste = ::testing::TestWithParam<PasteCase>;

TEST_P(EditPaste, InsertsAtTheCaretInPlaceOfTheSelection)
{
    const PasteCase &row = GetParam();
    TForm form;
    auto *edit = new TEdit(form.Client());
    form.show();
    edit->setFocus();
    const QString clip(row.clipLength, QLatin1Char('7'));
    QApplication::clipboard()->setText(clip);
    edit->setText(QStringLiteral("abcdef"));
    if (row.selectionLength > 0)
        edit->setSelection(row.selectionStart, row.selectionLength);
    else
        edit->setCursorPosition(row.selectionStart);
    if (row.byKeyboard)
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    else
        edit->PasteFromClipboard();
    QString expected = QStringLiteral("abcdef");
    expected.replace(row.selectionStart, row.selectionLength, clip);
    EXPECT_EQ(edit->WholeText(), expected);
    EXPECT_EQ(edit->CaretPosition(), row.selectionStart + row.clipLength);
    EXPECT_EQ(edit->SelLength(), 0);
    QApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(Paste, EditPaste,
                         ::testing::Values(PasteCase{"ShortAtTheCaret", 3, 2, 0, false},
                                           PasteCase{"ShortOverTheSelection", 3, 1, 3, false},
                                           PasteCase{"LongAtTheCaret", 100000, 2, 0, false},
                                           PasteCase{"LongOverTheSelection", 100000, 1, 3, false},
                                           PasteCase{"LongAtTheEnd", 100000, 6, 0, false},
                                           PasteCase{"LongByCtrlV", 100000, 1, 3, true},
                                           PasteCase{"ShortByCtrlV", 3, 1, 3, true}),
                         TestRows::ByName);

// Text is shaped (combining marks over their letters, kerning) as in any line edit, and hinted
// in full so that advances are whole pixels, whatever font the field is given later.
TEST(Edit, KeepsShapingAndWholePixelAdvances)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    EXPECT_FALSE(edit->font().styleStrategy() & QFont::PreferNoShaping);
    EXPECT_EQ(edit->font().hintingPreference(), QFont::PreferFullHinting);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    font.setStyleStrategy(QFont::PreferDefault);
    edit->setFont(font);
    EXPECT_FALSE(edit->font().styleStrategy() & QFont::PreferNoShaping);
    EXPECT_EQ(edit->font().hintingPreference(), QFont::PreferFullHinting);
    EXPECT_EQ(edit->font().pixelSize(), 16);
}

// A text longer than the window, with words of every length: a run of digits longer than the
// whole window, short words and numbers with separators, and a character outside the BMP.
QString LongText()
{
    QString text;
    for (int i = 0; i < 250; ++i)
        text += QStringLiteral("12,5 ab cd-e ");
    text += QString(2 * TEdit::kWindowReach + 1000, QLatin1Char('7'));
    text += QStringLiteral(" x\U0001F600y ");
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("word ") + QString::number(i) + QLatin1Char(' ');
    return text;
}

// A huge text: the line edit lays out only a window around the caret, which follows it.
TEST(LongEdit, LaysOutOnlyAWindowAroundTheCaret)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    const QString huge = QString(1 << 20, u'8') + QStringLiteral("12");
    edit->SetWholeText(huge);
    EXPECT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2);
    EXPECT_TRUE(edit->text().endsWith(QStringLiteral("812")));
    EXPECT_EQ(edit->CaretPosition(), huge.size());

    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("45"));
    EXPECT_EQ(edit->WholeText(), QStringLiteral("45") + huge);
    EXPECT_EQ(edit->CaretPosition(), 2);
    EXPECT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2);

    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("45") + huge);
    QTest::keyClick(edit, Qt::Key_3);
    EXPECT_EQ(edit->WholeText(), QStringLiteral("3"));
    EXPECT_EQ(edit->text(), QStringLiteral("3"));
    QApplication::clipboard()->clear();
}

// QLineEdit's own setText(), as the accessibility layer calls it, sets the whole text.
TEST(LongEdit, TheLineEditsOwnSetTextSetsTheWholeText)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    edit->SetWholeText(LongText());
    edit->setText(QStringLiteral("42"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->WholeText(), QStringLiteral("42"));
    edit->setText(LongText());
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->WholeText(), LongText());
    EXPECT_LE(edit->text().size(), 2 * TEdit::kWindowReach + 2);
}

// A long text in an edit box on a shown window.
class ShownLongEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit->setGeometry(0, 0, 300, 28);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        edit->SetWholeText(text);
    }

    TForm form;
    TEdit *edit = new TEdit(form.Client());
    const QString text = LongText();
};

// The field's own context menu copies, deletes and selects the whole text, not the window.
TEST_F(ShownLongEdit, ContextMenuCommandsActOnTheWholeText)
{
    const auto command = [this](const char *label) { RunMenuCommand(*edit, label); };
    command("Select All");
    EXPECT_EQ(edit->SelLength(), text.size());
    command("&Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    command("Delete");
    EXPECT_EQ(edit->WholeText(), QString());
    command("&Paste");
    EXPECT_EQ(edit->WholeText(), text);
    QApplication::clipboard()->clear();
}

// A click puts the caret where it points, a Shift-click keeps the selection's far end, and a
// third click selects the whole text.
TEST_F(ShownLongEdit, ClicksActOnTheWholeText)
{
    const QPoint middle = edit->rect().center();

    edit->SelectAll();
    edit->repaint(); // scrolls the line edit to the caret, as the first paint after a change does
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, middle);
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), edit->CaretPosition());
    EXPECT_LT(edit->CaretPosition(), text.size());
    EXPECT_GT(edit->CaretPosition(), text.size() - 100) << "the caret is in the shown end";

    QTest::mouseClick(edit, Qt::LeftButton, {}, middle);
    EXPECT_EQ(edit->SelLength(), 0);
    const qsizetype caret = edit->CaretPosition();
    QTest::keyClick(edit, Qt::Key_Z);
    QString typed = text;
    typed.insert(caret, u'z');
    EXPECT_EQ(edit->WholeText(), typed);

    QTest::mouseDClick(edit, Qt::LeftButton, {}, middle);
    QTest::mousePress(edit, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, middle);
    EXPECT_EQ(edit->SelLength(), typed.size());
}

// Under X, a selection reaching out of the window goes whole to the primary selection, which
// a middle click pastes elsewhere.
TEST_F(ShownLongEdit, PrimarySelectionGetsTheWholeSelection)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the primary selection is X's";
    ASSERT_TRUE(QApplication::clipboard()->supportsSelection());
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), text);
}

// Where the caret stands in a line edit, in its own coordinates.
QPoint CaretPoint(QLineEdit &line)
{
    return line.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

void Undo(QLineEdit &line) { QTest::keySequence(&line, QKeySequence::Undo); }
void Redo(QLineEdit &line) { QTest::keySequence(&line, QKeySequence::Redo); }

// Edits of a text of 20,000 code units that move the window between them, then undo and redo:
// the edit box ends as a plain line edit does, and the rows say where that is.
struct HistoryCase
{
    const char *name;
    std::function<void(QLineEdit &)> input;
    std::function<QString(const QString &)> expected;
};

using UndoAcrossWindowMoves = ::testing::TestWithParam<HistoryCase>;

const QString kEights(20000, u'8');

TEST_P(UndoAcrossWindowMoves, EndsAsInAPlainLineEdit)
{
    const HistoryCase &row = GetParam();
    BesidePlain pair(kEights);
    TEdit *edit = pair.edit;
    QLineEdit *plain = pair.plain;
    pair.form.show();
    QApplication::clipboard()->setText(QString(5000, u'3'));
    for (QLineEdit *line : pair.both)
        row.input(*line);
    QApplication::clipboard()->clear();
    EXPECT_TRUE(edit->WholeText() == row.expected(kEights));
    EXPECT_TRUE(edit->WholeText() == plain->text());
    // Qt's line edit may leave its caret past the end after a redo; the edit box does not.
    EXPECT_EQ(edit->CaretPosition(),
              std::min<qsizetype>(plain->cursorPosition(), plain->text().size()));
    EXPECT_EQ(edit->SelLength(), plain->selectedText().size());
    EXPECT_EQ(edit->CanUndo(), plain->isUndoAvailable());
    EXPECT_EQ(edit->CanRedo(), plain->isRedoAvailable());
}

INSTANTIATE_TEST_SUITE_P(
    History, UndoAcrossWindowMoves,
    ::testing::Values(HistoryCase{"TypingAtTheStartUndoneFromTheEnd",
                                  [](QLineEdit &line) {
                                      QTest::keyClick(&line, Qt::Key_Home);
                                      QTest::keyClicks(&line, QStringLiteral("45"));
                                      QTest::keyClick(&line, Qt::Key_End);
                                      Undo(line);
                                  },
                                  [](const QString &text) { return text; }},
                      HistoryCase{"AndRedone",
                                  [](QLineEdit &line) {
                                      QTest::keyClick(&line, Qt::Key_Home);
                                      QTest::keyClicks(&line, QStringLiteral("45"));
                                      QTest::keyClick(&line, Qt::Key_End);
                                      Undo(line);
                                      Redo(line);
                                  },
                                  [](const QString &text) { return QStringLiteral("45") + text; }},
                      HistoryCase{"TypingAtBothEndsUndoneInTwoSteps",
                                  [](QLineEdit &line) {
                                      QTest::keyClick(&line, Qt::Key_Home);
                                      QTest::keyClicks(&line, QStringLiteral("1"));
                                      QTest::keyClick(&line, Qt::Key_End);
                                      QTest::keyClicks(&line, QStringLiteral("2"));
                                      Undo(line);
                                      Undo(line);
                                      Redo(line);
                                  },
                                  [](const QString &text) { return QStringLiteral("1") + text; }},
                      HistoryCase{"ALongPasteUndone",
                                  [](QLineEdit &line) {
                                      Select(line, 10000, 10000);
                                      QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
                                      QTest::keyClick(&line, Qt::Key_Home);
                                      Undo(line);
                                  },
                                  [](const QString &text) { return text; }},
                      HistoryCase{"AFarSelectionTypedOverAndUndone",
                                  [](QLineEdit &line) {
                                      Select(line, 100, 19000);
                                      QTest::keyClicks(&line, QStringLiteral("5"));
                                      Undo(line);
                                  },
                                  [](const QString &text) { return text; }},
                      HistoryCase{
                          "AFarSelectionDeletedUndoneAndRedone",
                          [](QLineEdit &line) {
                              Select(line, 19000, 100);
                              QTest::keyClick(&line, Qt::Key_Delete);
                              Undo(line);
                              QTest::keyClick(&line, Qt::Key_End);
                              Redo(line);
                          },
                          [](const QString &text) { return text.first(100) + text.sliced(19000); }},
                      HistoryCase{"ByTheContextMenu",
                                  [](QLineEdit &line) {
                                      QTest::keyClick(&line, Qt::Key_Home);
                                      QTest::keyClicks(&line, QStringLiteral("45"));
                                      QTest::keyClick(&line, Qt::Key_End);
                                      QTest::keyClicks(&line, QStringLiteral("6"));
                                      RunMenuCommand(line, "&Undo");
                                      RunMenuCommand(line, "&Undo");
                                      RunMenuCommand(line, "&Redo");
                                  },
                                  [](const QString &text) { return QStringLiteral("45") + text; }},
                      HistoryCase{"ANewTextForgetsTheHistory",
                                  [](QLineEdit &line) {
                                      QTest::keyClicks(&line, QStringLiteral("4"));
                                      line.setText(kEights);
                                      Undo(line);
                                  },
                                  [](const QString &text) { return text; }}),
    TestRows::ByName);

// The context menu offers Undo and Redo as the whole text's history allows, not the window's.
TEST_F(ShownLongEdit, ContextMenuOffersUndoAndRedoOfTheWholeText)
{
    const auto enabled = [this](const char *label) { return MenuRowEnabled(*edit, label); };
    EXPECT_FALSE(enabled("&Undo"));
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QStringLiteral("4"));
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_TRUE(enabled("&Undo")) << "the typing lies outside the window";
    EXPECT_FALSE(enabled("&Redo"));
    RunMenuCommand(*edit, "&Undo");
    EXPECT_EQ(edit->WholeText(), text);
    EXPECT_FALSE(enabled("&Undo"));
    EXPECT_TRUE(enabled("&Redo"));
}

// A double click selects the whole word under it, beyond the window's edge, as a plain line
// edit does; a third click the whole text; a drag far below the field reaches the text's end.
TEST(LongEdit, MouseSelectionsReachBeyondTheWindow)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    edit->setGeometry(0, 0, 300, 28);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString word(10321, u'7');
    const QString text = QString(3000, u'1') + QStringLiteral(" ") + word + QStringLiteral(" 2");
    edit->SetWholeText(text);
    edit->SetCaretPosition(3001 + 5000);
    edit->repaint();
    const QPoint caret = CaretPoint(*edit);

    QTest::mouseDClick(edit, Qt::LeftButton, {}, caret);
    EXPECT_EQ(edit->SelStart(), 3001);
    EXPECT_EQ(edit->SelLength(), word.size());
    QTest::mouseClick(edit, Qt::LeftButton, {}, caret);
    EXPECT_EQ(edit->SelLength(), text.size()) << "the third click";

    QTest::qWait(QApplication::doubleClickInterval() + 50);
    edit->SetCaretPosition(4000);
    edit->repaint();
    const QPoint from = CaretPoint(*edit);
    const int below = QGuiApplication::styleHints()->mouseQuickSelectionThreshold() + 5;
    QTest::mousePress(edit, Qt::LeftButton, {}, from);
    QTest::mouseMove(edit, from + QPoint(0, below));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, from + QPoint(0, below));
    EXPECT_EQ(edit->SelStart(), 4000);
    EXPECT_EQ(edit->SelLength(), text.size() - 4000);
}

// Left and Right with a selection that reaches past either edge of the window: the caret goes
// where a plain line edit's goes (to the selection's end, or on from the caret, as the
// platform's keys have it).
struct CollapseCase
{
    const char *name;
    qsizetype anchor;
    qsizetype caret;
    Qt::Key key;
};

using FarSelection = ::testing::TestWithParam<CollapseCase>;

TEST_P(FarSelection, CollapsesAsInAPlainLineEdit)
{
    const CollapseCase &row = GetParam();
    BesidePlain pair(kEights);
    for (QLineEdit *line : pair.both)
        Select(*line, row.anchor, row.caret);
    ASSERT_LT(pair.edit->text().size(), std::abs(row.anchor - row.caret))
        << "the selection reaches past the window";
    for (QLineEdit *line : pair.both)
        QTest::keyClick(line, row.key);
    EXPECT_EQ(pair.edit->CaretPosition(), pair.plain->cursorPosition());
    EXPECT_EQ(pair.edit->SelLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, FarSelection,
    ::testing::Values(CollapseCase{"RightWithTheFarEndAfter", 19000, 1000, Qt::Key_Right},
                      CollapseCase{"LeftWithTheFarEndAfter", 19000, 1000, Qt::Key_Left},
                      CollapseCase{"RightWithTheFarEndBefore", 1000, 19000, Qt::Key_Right},
                      CollapseCase{"LeftWithTheFarEndBefore", 1000, 19000, Qt::Key_Left}),
    TestRows::ByName);

// An input method's commit over a selection goes in place of the whole selection, also where
// the selection reaches past the window, and replaces characters before the caret as asked.
struct CommitCase
{
    const char *name;
    qsizetype anchor;
    qsizetype caret;
    int replacementStart;
    int replacementLength;
};

using InputMethodCommit = ::testing::TestWithParam<CommitCase>;

TEST_P(InputMethodCommit, ReplacesAsInAPlainLineEdit)
{
    const CommitCase &row = GetParam();
    BesidePlain pair(QString(10000, u'1') + QString(10000, u'2'));
    TEdit *edit = pair.edit;
    QLineEdit &plain = *pair.plain;
    for (QLineEdit *line : pair.both) {
        Select(*line, row.anchor, row.caret);
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("ж"), row.replacementStart, row.replacementLength);
        QApplication::sendEvent(line, &commit);
        Undo(*line);
        Redo(*line);
    }
    EXPECT_EQ(edit->WholeText(), plain.text());
    EXPECT_EQ(edit->CaretPosition(), plain.cursorPosition());
}

INSTANTIATE_TEST_SUITE_P(
    Commits, InputMethodCommit,
    ::testing::Values(CommitCase{"AtTheCaret", 5000, 5000, 0, 0},
                      CommitCase{"OverASelectionInTheWindow", 5000, 5100, 0, 0},
                      CommitCase{"OverASelectionReachingPastTheWindow", 100, 19000, 0, 0},
                      CommitCase{"OverOneReachingBack", 19000, 100, 0, 0},
                      CommitCase{"ReplacingTheCharactersBefore", 10002, 10002, -2, 2}),
    TestRows::ByName);

// Moving the caret or the selection inside the shown window gives the line edit no text anew:
// that would send its caret to the end and back (which a screen reader follows) and cancel what
// an input method composes. Each key moves the caret once, from where it stood.
TEST_F(ShownLongEdit, MovesInsideTheWindowSetNoTextAnew)
{
    // Among the short words at the start.
    edit->SetCaretPosition(1500);
    const int shownCaret = edit->cursorPosition();
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    QSignalSpy moves(edit, &QLineEdit::cursorPositionChanged);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Right);
    ASSERT_EQ(moves.count(), 3);
    EXPECT_EQ(moves.at(0), (QVariantList{shownCaret, shownCaret - 1}));
    EXPECT_EQ(moves.at(2), (QVariantList{shownCaret, shownCaret + 1}));
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
    edit->SetSelection(1400, 1600);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_EQ(changes.count(), 0);
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(changes.count(), 1) << "the window moves to the end";
}

// One move by words goes across a word longer than the window, with a window around the
// caret where it lands.
TEST(LongEdit, WordKeysCrossAHugeWord)
{
    TForm form;
    auto *edit = new TEdit(form.Client());
    const QString huge = QStringLiteral("1 ") + QString(1 << 20, u'7');
    edit->SetWholeText(huge);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(edit->CaretPosition(), 2);
    QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 1 << 20);
    EXPECT_LE(edit->text().size(), kWidestWindow);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->WholeText(), QStringLiteral("1 "));
    Undo(*edit);
    EXPECT_TRUE(edit->WholeText() == huge);
    // Ctrl+Backspace with the word selected: where the running Qt's line edit stretches the
    // selection back to the word's start first, it comes to nothing; otherwise it goes.
    QTest::keyClick(edit, Qt::Key_Backspace, Qt::ControlModifier);
    const bool keeps = QtLineEditRules().backwardWordDeleteKeepsSelection;
    EXPECT_TRUE(edit->WholeText() == (keeps ? QStringLiteral("1 ") : huge))
        << "the selection went as in Qt's line edit";
}

// Under X every way of selecting offers the selection to the primary selection, the whole of
// it, as a plain line edit offers its own; the rows hold the keys and what the primary holds.
struct PrimaryCase
{
    const char *name;
    QString text;
    qsizetype caret;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    qsizetype from;
    qsizetype to;
};

using PrimarySelection = ::testing::TestWithParam<PrimaryCase>;

TEST_P(PrimarySelection, HoldsTheSelectionAsInAPlainLineEdit)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the primary selection is X's";
    const PrimaryCase &row = GetParam();
    BesidePlain pair;
    QString seen[2];
    int index = 0;
    for (QLineEdit *line : pair.both) {
        QApplication::clipboard()->setText(QStringLiteral("none"), QClipboard::Selection);
        line->setText(row.text);
        Select(*line, row.caret, row.caret);
        for (const auto &[key, modifiers] : row.keys)
            QTest::keyClick(line, key, modifiers);
        seen[index++] = QApplication::clipboard()->text(QClipboard::Selection);
    }
    EXPECT_EQ(seen[1], row.text.mid(row.from, row.to - row.from));
    EXPECT_EQ(seen[1], seen[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, PrimarySelection,
    ::testing::Values(
        PrimaryCase{"SelectAllOfAShortText",
                    QStringLiteral("12345"),
                    5,
                    {{Qt::Key_A, Qt::ControlModifier}},
                    0,
                    5},
        PrimaryCase{"BackToTheStartThenOnToTheEnd",
                    kEights,
                    18174,
                    {{Qt::Key_Home, Qt::ShiftModifier},
                     {Qt::Key_End, Qt::ShiftModifier},
                     {Qt::Key_Left, {}}},
                    18174,
                    20000},
        PrimaryCase{
            "SelectAllOfALongText", kEights, 0, {{Qt::Key_A, Qt::ControlModifier}}, 0, 20000},
        PrimaryCase{"AWordSelectedByKeys",
                    QStringLiteral("1 ") + kEights,
                    2,
                    {{Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}},
                    2,
                    20002}),
    TestRows::ByName);

// Under X, a double click offers the whole word to the primary selection when the button
// comes up.
TEST_F(ShownLongEdit, DoubleClickOffersTheWholeWordToThePrimarySelection)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "the primary selection is X's";
    const QString word(6000, u'5');
    edit->SetWholeText(QStringLiteral("1 ") + word + QStringLiteral(" 2"));
    edit->SetCaretPosition(3000);
    edit->repaint();
    const QPoint caret = CaretPoint(*edit);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, caret);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, caret);
    EXPECT_EQ(QApplication::clipboard()->text(QClipboard::Selection), word);
}

} // namespace
