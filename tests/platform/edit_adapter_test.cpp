// The edit box as the adapter of its model, beside a plain line edit of the Qt it runs on: what
// a key types, where the focus puts the selection, which context menu rows are offered, what the
// input method's text being composed does, the rules in which Qt's releases differ and what a
// screen reader's edits leave.
#include "tests/support/gui_harness.h"

#include "platform/accessibility.h"
#include "tests/platform/beside_plain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// The text, caret and selection of either line edit, as a failure shows them.
template<typename Line> std::string Described(const Line &line)
{
    const Seen seen = SeenIn(line);
    return QStringLiteral("\"%1\" caret %2 selection %3+%4")
        .arg(seen.text)
        .arg(seen.caret)
        .arg(seen.selStart)
        .arg(seen.selLength)
        .toStdString();
}

struct TypedCase
{
    const char *name;
    const char16_t *text;
    Qt::KeyboardModifiers modifiers;
};
void PrintTo(const TypedCase &row, std::ostream *out) { *out << row.name; }

class TypedText : public ::testing::TestWithParam<TypedCase>
{
};

// A key's text goes into the field where the line edit takes it as typed, not as a command:
// format characters even with Ctrl and Shift (as Windows types a zero-width joiner).
TEST_P(TypedText, GoesInWhereThePlainLineEditTakesIt)
{
    const TypedCase &row = GetParam();
    BesidePlain pair(QStringLiteral("ab"));
    for (QLineEdit *line : pair.both) {
        line->setCursorPosition(1);
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString::fromUtf16(row.text),
                            row.modifiers);
    }
    EXPECT_EQ(Described(*pair.edit), Described(*pair.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedText,
    ::testing::Values(TypedCase{"Letter", u"ж", {}},
                      TypedCase{"LetterWithCtrlIsACommand", u"ж", Qt::ControlModifier},
                      TypedCase{"ZeroWidthJoiner", u"\u200D", {}},
                      TypedCase{"ZeroWidthJoinerWithCtrlShift", u"\u200D",
                                Qt::ControlModifier | Qt::ShiftModifier},
                      TypedCase{"RightToLeftMarkWithCtrl", u"\u200F", Qt::ControlModifier},
                      TypedCase{"PrivateUse", u"\uE000", {}},
                      TypedCase{"SurrogatePair", u"\U0001F600", {}},
                      TypedCase{"ControlCharacter", u"\u0007", {}},
                      TypedCase{"LoneHighSurrogate", u"\xD83D", {}}),
    [](const auto &info) { return std::string(info.param.name); });

struct FocusCase
{
    const char *name;
    Qt::FocusReason reason;
    // The selection kept from before (anchor, caret), none where equal.
    qsizetype anchor;
    qsizetype caret;
    qsizetype selStart;
    qsizetype selLength;
};
void PrintTo(const FocusCase &row, std::ostream *out) { *out << row.name; }

class FocusSelection : public ::testing::TestWithParam<FocusCase>
{
};

// The keyboard's focus selects the whole entry; a shortcut's focus keeps a selection that the
// field kept while it lacked the focus, as Qt's line edit does; a click's focus selects nothing.
TEST_P(FocusSelection, SelectsAsTheReasonSays)
{
    const FocusCase &row = GetParam();
    TForm form;
    auto *other = new QLineEdit(form.Client());
    auto *edit = new TEdit(form.Client());
    edit->move(0, 40);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus(Qt::OtherFocusReason);
    edit->SetWholeText(QStringLiteral("12345"));
    edit->SetSelection(row.anchor, row.caret);
    edit->setFocus(row.reason);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->SelStart(), row.selStart);
    EXPECT_EQ(edit->SelLength(), row.selLength);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, FocusSelection,
    ::testing::Values(FocusCase{"TabSelectsAll", Qt::TabFocusReason, 2, 2, 0, 5},
                      FocusCase{"TabSelectsAllOverASelection", Qt::TabFocusReason, 1, 3, 0, 5},
                      FocusCase{"BacktabSelectsAll", Qt::BacktabFocusReason, 2, 2, 0, 5},
                      FocusCase{"ShortcutSelectsAll", Qt::ShortcutFocusReason, 2, 2, 0, 5},
                      FocusCase{"ShortcutKeepsASelection", Qt::ShortcutFocusReason, 1, 3, 1, 2},
                      FocusCase{"ClickSelectsNothing", Qt::MouseFocusReason, 2, 2, 2, 0},
                      FocusCase{"ClickKeepsASelection", Qt::MouseFocusReason, 1, 3, 1, 2}),
    [](const auto &info) { return std::string(info.param.name); });

struct MenuCase
{
    const char *name;
    const char16_t *text;
    qsizetype anchor;
    qsizetype caret;
};
void PrintTo(const MenuCase &row, std::ostream *out) { *out << row.name; }

class MenuRows : public ::testing::TestWithParam<MenuCase>
{
};

// The context menu offers the commands that apply, row by row as the plain line edit does:
// Select All not where all is selected, Cut, Copy and Delete only with a selection.
TEST_P(MenuRows, AreOfferedAsInAPlainLineEdit)
{
    const MenuCase &row = GetParam();
    BesidePlain pair(QString::fromUtf16(row.text));
    pair.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pair.form));
    QApplication::clipboard()->setText(QStringLiteral("7"));
    for (const char *label : {"Cu&t", "&Copy", "&Paste", "Delete", "Select All"}) {
        SCOPED_TRACE(label);
        for (QLineEdit *line : pair.both)
            Select(*line, row.anchor, row.caret);
        EXPECT_EQ(MenuRowEnabled(*pair.edit, label), MenuRowEnabled(*pair.plain, label));
    }
    QApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(Rows, MenuRows,
                         ::testing::Values(MenuCase{"Empty", u"", 0, 0},
                                           MenuCase{"Caret", u"123", 1, 1},
                                           MenuCase{"Part", u"123", 1, 3},
                                           MenuCase{"All", u"123", 0, 3},
                                           MenuCase{"AllBackwards", u"123", 3, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

struct PreeditCase
{
    const char *name;
    qsizetype anchor;
    qsizetype caret;
    const char16_t *preedit;
    // A selection the input method sets in the text (start, length), none where -1.
    int selectionStart;
    int selectionLength;
};
void PrintTo(const PreeditCase &row, std::ostream *out) { *out << row.name; }

class Preedit : public ::testing::TestWithParam<PreeditCase>
{
};

// The text being composed, with a selection the input method sets or none, and then more of
// it: after each event the text, caret and selection, and the text shown in the field, are as
// in the plain line edit; nothing under the text being composed goes from the field's view.
TEST_P(Preedit, LeavesTheTextAsInAPlainLineEdit)
{
    const PreeditCase &row = GetParam();
    BesidePlain pair(QStringLiteral("12345"));
    for (QLineEdit *line : pair.both)
        Select(*line, row.anchor, row.caret);
    QList<QInputMethodEvent::Attribute> selection;
    if (row.selectionStart >= 0)
        selection.append(
            {QInputMethodEvent::Selection, row.selectionStart, row.selectionLength, QVariant()});
    const QString composed = QString::fromUtf16(row.preedit);
    const std::pair<QString, QList<QInputMethodEvent::Attribute>> events[] = {
        {composed, selection},
        {composed + QStringLiteral("ы"), {}},
        {composed + QStringLiteral("ы"), {}}};
    for (const auto &[preedit, attributes] : events) {
        for (QLineEdit *line : pair.both) {
            QInputMethodEvent composing(preedit, attributes);
            QApplication::sendEvent(line, &composing);
        }
        SCOPED_TRACE(preedit.toStdString());
        EXPECT_EQ(Described(*pair.edit), Described(*pair.plain));
        EXPECT_EQ(pair.edit->text(), pair.plain->text()) << "the text shown";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Composing, Preedit,
    ::testing::Values(PreeditCase{"AtTheCaret", 2, 2, u"ж", -1, 0},
                      PreeditCase{"OverASelection", 1, 3, u"ж", -1, 0},
                      PreeditCase{"WithASelectionOfTheInputMethod", 2, 2, u"ж", 0, 2},
                      PreeditCase{"WithASelectionBackwards", 4, 4, u"ж", 4, -2}),
    [](const auto &info) { return std::string(info.param.name); });

// An event of the input method that inputs nothing keeps the selection, as in the plain line
// edit.
TEST(Preedit, AnEventThatInputsNothingKeepsTheSelection)
{
    BesidePlain pair(QStringLiteral("12345"));
    for (QLineEdit *line : pair.both) {
        Select(*line, 1, 3);
        QInputMethodEvent nothing;
        QApplication::sendEvent(line, &nothing);
    }
    EXPECT_EQ(Described(*pair.edit), Described(*pair.plain));
    EXPECT_EQ(pair.edit->SelLength(), 2);
}

struct RuleCase
{
    const char *name;
    const char16_t *text;
    qsizetype anchor;
    qsizetype caret;
    Key key;
};
void PrintTo(const RuleCase &row, std::ostream *out) { *out << row.name; }

class ReleaseRules : public ::testing::TestWithParam<RuleCase>
{
};

// Where Qt's releases differ (a word's deletion over a selection, U+FFFC in moves by words),
// the box does as the line edit of the Qt it runs on.
TEST_P(ReleaseRules, FollowTheQtItRunsOn)
{
    const RuleCase &row = GetParam();
    BesidePlain pair(QString::fromUtf16(row.text));
    for (QLineEdit *line : pair.both) {
        Select(*line, row.anchor, row.caret);
        Press(line, row.key);
    }
    EXPECT_EQ(Described(*pair.edit), Described(*pair.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReleaseRules,
    ::testing::Values(
        RuleCase{
            "CtrlDeleteOverASelection", u"ab cd ef", 1, 2, {Qt::Key_Delete, Qt::ControlModifier}},
        RuleCase{"CtrlDeleteOverABackwardSelection",
                 u"ab cd ef",
                 5,
                 4,
                 {Qt::Key_Delete, Qt::ControlModifier}},
        RuleCase{"CtrlDeleteWithoutOne", u"ab cd ef", 4, 4, {Qt::Key_Delete, Qt::ControlModifier}},
        RuleCase{"CtrlBackspaceOverASelection",
                 u"ab cd ef",
                 5,
                 4,
                 {Qt::Key_Backspace, Qt::ControlModifier}},
        RuleCase{"CtrlBackspaceOverAForwardSelection",
                 u"ab cd ef",
                 3,
                 4,
                 {Qt::Key_Backspace, Qt::ControlModifier}},
        RuleCase{"CtrlShiftBackspaceOverASelection",
                 u"ab cd ef",
                 5,
                 4,
                 {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier}},
        RuleCase{
            "CtrlBackspaceWithoutOne", u"ab cd ef", 4, 4, {Qt::Key_Backspace, Qt::ControlModifier}},
        RuleCase{
            "CtrlRightOverAnObject", u"a\uFFFCb c", 0, 0, {Qt::Key_Right, Qt::ControlModifier}},
        RuleCase{"CtrlLeftOverAnObject", u"a\uFFFCb", 3, 3, {Qt::Key_Left, Qt::ControlModifier}},
        RuleCase{"CtrlDeleteBeforeAnObject",
                 u"a\uFFFCb c",
                 0,
                 0,
                 {Qt::Key_Delete, Qt::ControlModifier}}),
    [](const auto &info) { return std::string(info.param.name); });

// A double click on a word with U+FFFC in it selects the word as the plain line edit does.
TEST(ReleaseRules, ADoubleClickSelectsAWordAsThePlainLineEdit)
{
    BesidePlain pair(QStringLiteral("a\uFFFCb cd"));
    pair.plain->move(0, 40);
    // Neither takes the focus, and the window is active before: a plain line edit without the
    // focus drops its selection whenever its window is activated.
    for (QLineEdit *line : pair.both)
        line->setFocusPolicy(Qt::NoFocus);
    pair.form.show();
    pair.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pair.form));
    for (QLineEdit *line : pair.both) {
        line->setCursorPosition(0);
        QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
    }
    EXPECT_EQ(Described(*pair.edit), Described(*pair.plain));
}

struct AccessibleCase
{
    const char *name;
    // start, end, text: deleteText where text is null, insertText where start equals end.
    int start;
    int end;
    const char16_t *text;
    const char16_t *after;
    int caret;
};
void PrintTo(const AccessibleCase &row, std::ostream *out) { *out << row.name; }

class AccessibleEditing : public ::testing::TestWithParam<AccessibleCase>
{
};

// What a screen reader's editing leaves: the new text, and the caret just after what it put
// in (or where it took text out), so that the user reads on from there.
TEST_P(AccessibleEditing, LeavesTheCaretAfterTheChange)
{
    const AccessibleCase &row = GetParam();
    // As at the program's start, before any window.
    InstallAccessibleRoles();
    TForm form;
    auto *edit = new TEdit(form.Client());
    edit->SetWholeText(QStringLiteral("12345"));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(accessible, nullptr);
    QAccessibleEditableTextInterface *editable = accessible->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    if (row.text == nullptr)
        editable->deleteText(row.start, row.end);
    else if (row.start == row.end)
        editable->insertText(row.start, QString::fromUtf16(row.text));
    else
        editable->replaceText(row.start, row.end, QString::fromUtf16(row.text));
    EXPECT_EQ(edit->WholeText(), QString::fromUtf16(row.after));
    EXPECT_EQ(edit->CaretPosition(), row.caret);
    EXPECT_EQ(accessible->textInterface()->cursorPosition(), row.caret);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, AccessibleEditing,
    ::testing::Values(AccessibleCase{"Replace", 1, 3, u"ab", u"1ab45", 3},
                      AccessibleCase{"ReplaceByLonger", 1, 2, u"abc", u"1abc345", 4},
                      AccessibleCase{"Insert", 2, 2, u"x", u"12x345", 3},
                      AccessibleCase{"InsertAtTheStart", 0, 0, u"x", u"x12345", 1},
                      AccessibleCase{"Delete", 1, 3, nullptr, u"145", 1},
                      AccessibleCase{"ReplacePastTheEnd", 3, 9, u"x", u"123x", 4}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
