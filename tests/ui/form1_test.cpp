/*
 * Drives the calculator's main window by simulated clicks and key presses and checks what it shows
 * and stores: the entry field, the Registers, layout, menus, focus, selection, clipboard, fault
 * boxes and drawn pixels. Tests act on the global Form1 and then read Form1->Edit1, Registers, the
 * clipboard or the boxes gathered by ModalWatch. Tables drive the repeated checks, and their rows
 * give the cases their names. Form1, Registers, DecimalSeparator and the clipboard are shared by
 * the whole process, so a test sets up the state it reads and several restore what they changed.
 * Where a modal window or box is to be acted on, its handler is registered before the action that
 * opens it.
 */
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"
#include "tests/ui/main_window_test.h"

#include "calc/keys.h"
#include "calc/number_text.h"
#include "calc/registers.h"
#include "platform/look.h"
#include "tests/support/named_rows.h"
#include "ui/captions.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using TestRows::PrintTo;

// The number is the index in BitBtn, which matches the digit for 1 to 9 but not beyond: the digit
// 0 is key 10, plus is 17, equals is 19 and the comma is 25. The tests use 1 to 33.
TBitBtn *Key(int number) { return Form1->BitBtn[static_cast<std::size_t>(number)]; }

using Form1Test = MainWindowTest;

// One click on one key, with the entry's text before and after it. The two functions have
// defaults, so a row that is about the text alone ends after its `after` string. They run inside
// the test and not while the table is built, so they touch Registers at that moment.
struct KeyEffect
{
    const char *name;
    int key;
    // Empty for keys 23, 24 and 26, which show a picture instead of text.
    QString caption;
    QString before;
    QString after;
    // Puts Registers into the state the key needs, in place of clicking other keys first.
    std::function<void()> prepare = [] {};
    // Judges Registers after the click; the default accepts whatever they hold.
    std::function<bool()> registers = [] { return true; };
};

class EveryKey : public Form1Test, public ::testing::WithParamInterface<KeyEffect>
{
};

// The caption is compared first, so a key number that points at the wrong button shows up as such
// and not just as a wrong result. The registers are prepared before the text is set, and both
// before the click, since the key reads them when it is pressed.
TEST_P(EveryKey, RunsItsOperationOnTheEntryField)
{
    const KeyEffect &row = GetParam();
    EXPECT_EQ(Key(row.key)->text(), row.caption);
    row.prepare();
    Form1->Edit1->setText(row.before);
    ClickAsUser(Key(row.key));
    EXPECT_EQ(Form1->Edit1->text(), row.after);
    EXPECT_TRUE(row.registers());
}

// Results are expected with a comma as the separator, so 1/4 reads "0,25". Angles are in degrees:
// sin 30 gives 0,5 and tg 45 gives 1. An operator key stores the entry and its sign and empties
// the field. Recalling a memory also empties it: with 7 in Memory1, MP1 shows 7 and leaves Memory1
// at 0.
const KeyEffect kKeyEffects[] = {
    {"Digit1", 1, "1", "", "1"},
    {"Digit2", 2, "2", "1", "12"},
    {"Digit3", 3, "3", "", "3"},
    {"Digit4", 4, "4", "", "4"},
    {"Digit5", 5, "5", "", "5"},
    {"Digit6", 6, "6", "", "6"},
    {"Digit7", 7, "7", "", "7"},
    {"Digit8", 8, "8", "", "8"},
    {"Digit9", 9, "9", "", "9"},
    {"Digit0", 10, "0", "5", "50"},
    {"Comma", 25, ",", "5", "5,"},
    {"Sine", 11, "sin", "30", "0,5", [] {}, [] { return Registers.FirstOperand == 30; }},
    {"Cosine", 12, "cos", "60", "0,5"},
    {"Tangent", 13, "tg", "45", "1"},
    {"Cotangent", 14, "ctg", "45", "1"},
    {"SquareRoot", 26, "", "16", "4"},
    {"Reciprocal", 23, "", "4", "0,25"},
    {"Clear", 22, "C", "123", ""},
    {"Plus", 17, "+", "2", "", [] {},
     [] { return Registers.Operation == '+' && Registers.FirstOperand == 2; }},
    {"Minus", 18, "-", "2", "", [] {}, [] { return Registers.Operation == '-'; }},
    {"Times", 20, "*", "2", "", [] {}, [] { return Registers.Operation == '*'; }},
    {"Divide", 21, "/", "2", "", [] {}, [] { return Registers.Operation == '/'; }},
    {"Equals", 19, "=", "3", "5",
     [] {
         // The state that clicking 2 and plus would leave. Setting it directly tests the equals
         // key apart from the operator keys: 2 + 3 = 5.
         Registers.Operation = '+';
         Registers.FirstOperand = 2;
     }},
    {"Power", 24, "", "2", "", [] {},
     [] { return Registers.Operation == '^' && Registers.FirstOperand == 2; }},
    {"Memory1Add", 15, "M1+", "5", "", [] {}, [] { return Registers.Memory1 == 5; }},
    {"Memory1Subtract", 16, "M1-", "2", "", [] { Registers.Memory1 = 5; },
     [] { return Registers.Memory1 == 3; }},
    {"Memory1Recall", 28, "MP1", "", "7", [] { Registers.Memory1 = 7; },
     [] { return Registers.Memory1 == 0; }},
    {"Memory1Clear", 29, "MC1", "9", "9",
     [] {
         // Both memories are filled so that the check can tell clearing one from clearing both:
         // Memory1 has to become 0 while Memory2 stays 8. The 9 in the entry must survive as well.
         Registers.Memory1 = 7;
         Registers.Memory2 = 8;
     },
     [] { return Registers.Memory1 == 0 && Registers.Memory2 == 8; }},
    {"Memory2Add", 30, "M2+", "5", "", [] {}, [] { return Registers.Memory2 == 5; }},
    {"Memory2Subtract", 33, "M2-", "2", "", [] { Registers.Memory2 = 5; },
     [] { return Registers.Memory2 == 3; }},
    {"Memory2Recall", 32, "MP2", "", "7", [] { Registers.Memory2 = 7; },
     [] { return Registers.Memory2 == 0; }},
    {"Memory2Clear", 31, "MC2", "", "",
     [] {
         // The mirror of the MC1 row: here Memory1 has to keep its 7 while Memory2 goes to 0.
         Registers.Memory1 = 7;
         Registers.Memory2 = 8;
     },
     [] { return Registers.Memory1 == 7 && Registers.Memory2 == 0; }},
};
INSTANTIATE_TEST_SUITE_P(Keys, EveryKey, ::testing::ValuesIn(kKeyEffects), TestRows::ByName);

// Where one control belongs, in the coordinates of Form1->Client(), and how its caption looks. The
// order of the rows matters too, because the tab order test walks the same table.
struct ControlLayout
{
    const char *name;
    int left, top, width, height;
    // Zero marks a key with a picture: its font and colour are not compared, and its captionColor
    // is left as an invalid QColor.
    int fontPixels;
    QColor captionColor;
};

const QColor kBlack = Colors::clBlack, kRed = Colors::clRed, kNavy = Colors::clNavy;

// Tab order: the rows as they stand.
const ControlLayout kLayout[] = {
    {"Edit1", 64, 40, 545, 28, 16, kNavy},      {"BitBtn1", 136, 184, 41, 41, 16, kBlack},
    {"BitBtn2", 184, 184, 41, 41, 16, kBlack},  {"BitBtn3", 232, 184, 41, 41, 16, kBlack},
    {"BitBtn4", 136, 136, 41, 41, 16, kBlack},  {"BitBtn5", 184, 136, 41, 41, 16, kBlack},
    {"BitBtn6", 232, 136, 41, 41, 16, kBlack},  {"BitBtn7", 136, 88, 41, 41, 16, kBlack},
    {"BitBtn8", 184, 88, 41, 41, 16, kBlack},   {"BitBtn9", 232, 88, 41, 41, 16, kBlack},
    {"BitBtn10", 280, 88, 41, 41, 16, kBlack},  {"BitBtn11", 376, 88, 41, 41, 16, kBlack},
    {"BitBtn12", 376, 136, 41, 41, 16, kBlack}, {"BitBtn13", 376, 184, 41, 41, 16, kBlack},
    {"BitBtn14", 424, 88, 41, 41, 16, kBlack},  {"BitBtn15", 472, 88, 65, 25, 16, kBlack},
    {"BitBtn16", 472, 120, 65, 25, 16, kBlack}, {"BitBtn17", 328, 184, 41, 41, 16, kBlack},
    {"BitBtn18", 328, 88, 41, 41, 16, kBlack},  {"BitBtn19", 424, 136, 41, 89, 19, kBlack},
    {"BitBtn20", 280, 136, 41, 41, 16, kNavy},  {"BitBtn21", 328, 136, 41, 41, 16, kBlack},
    {"BitBtn22", 8, 88, 65, 48, 16, kRed},      {"BitBtn25", 280, 184, 41, 41, 24, kBlack},
    {"BitBtn27", 8, 144, 65, 80, 16, kRed},     {"BitBtn28", 472, 160, 65, 25, 16, kBlack},
    {"BitBtn29", 472, 200, 65, 25, 16, kBlack}, {"BitBtn30", 544, 88, 65, 25, 16, kBlack},
    {"BitBtn32", 544, 160, 65, 25, 16, kBlack}, {"BitBtn33", 544, 120, 65, 25, 16, kBlack},
    {"BitBtn31", 544, 200, 65, 25, 16, kBlack}, {"BitBtn26", 80, 88, 49, 41, 0, {}},
    {"BitBtn23", 80, 184, 49, 41, 0, {}},       {"BitBtn24", 80, 136, 49, 41, 0, {}},
};

using ControlTable = ::testing::TestWithParam<ControlLayout>;

TEST_P(ControlTable, GeometryFontAndCaptionColour)
{
    const ControlLayout &row = GetParam();
    // The lookup goes by object name, so this also proves that the control carries the name in the
    // table. The assertion after it ends the case before a null pointer is used.
    auto *control = Form1->findChild<QWidget *>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), QRect(row.left, row.top, row.width, row.height));
    EXPECT_EQ(control->parentWidget(), Form1->Client());
    if (row.fontPixels == 0)
        return;
    EXPECT_EQ(control->font().pixelSize(), row.fontPixels);
    EXPECT_TRUE(control->font().bold());
    EXPECT_EQ(control->font().family(), QStringLiteral("MS Sans Serif"));
    // A line edit draws its text in the palette's Text colour and a push button in ButtonText, so
    // the colour has to be read from the role that the control really paints with.
    const QPalette::ColorRole role =
        qobject_cast<QLineEdit *>(control) ? QPalette::Text : QPalette::ButtonText;
    EXPECT_EQ(control->palette().color(role), row.captionColor);
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlTable, ::testing::ValuesIn(kLayout), TestRows::ByName);

// Compares the focus chain with the table one row at a time. After the last row, BitBtn24, one
// more step has to land on Edit1 again, so a tab stop that is missing from the table fails the
// test just as a misplaced one does.
TEST(Form1Layout, TabOrderRunsAlongTheTableAndWraps)
{
    QWidget *at = Form1->Edit1;
    for (const ControlLayout &row : kLayout) {
        EXPECT_EQ(at->objectName(), QString::fromLatin1(row.name));
        // The chain also holds widgets that Tab does not stop at. The loop steps at least once,
        // then goes on past widgets without Qt::TabFocus, those of other windows, and the menu
        // bar.
        do
            at = at->nextInFocusChain();
        while (!(at->focusPolicy() & Qt::TabFocus) || at->window() != Form1 ||
               at == Form1->MainMenu1);
    }
    EXPECT_EQ(at, Form1->Edit1);
    EXPECT_EQ(Form1->Image1->focusPolicy(), Qt::NoFocus);
}

TEST(Form1Layout, WindowSettings)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Брусвена"));
    EXPECT_EQ(Form1->pos(), QPoint(273, 202));
    EXPECT_EQ(Form1->Client()->size(), QSize(652, 240));
    // The client area starts right below the menu bar, so the positions in the layout table do not
    // depend on the height of the bar.
    EXPECT_EQ(Form1->Client()->y(), Form1->MainMenu1->height());
    EXPECT_FALSE(Form1->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(Form1->minimumSize(), QSize(0, 0));
    EXPECT_FALSE(Form1->windowIcon().isNull());
    // The image control begins 32 pixels above the client area and ends at 673 across and 369
    // down. Its picture has another size, 665 by 443, so the two are checked apart.
    EXPECT_EQ(Form1->Image1->geometry(), QRect(0, -32, 673, 401));
    EXPECT_EQ(Form1->Image1->Picture().size(), QSize(665, 443));
    // A QLineEdit holds 32767 characters by default and would cut longer text that is pasted into
    // it.
    EXPECT_EQ(Form1->Edit1->maxLength(), std::numeric_limits<int>::max());
    EXPECT_EQ(Form1->Edit1->palette().color(QPalette::Base), Colors::clSkyBlue);
    // Qt can let Enter press a default or auto-default button that does not have the focus. Enter
    // is meant to act on the focused key alone, so both properties have to be off.
    for (int k = 1; k <= 33; ++k) {
        EXPECT_FALSE(Key(k)->isDefault());
        EXPECT_FALSE(Key(k)->autoDefault());
    }
}

TEST(Form1Layout, MenuCaptionsWithoutShortcutsOrSeparators)
{
    const std::pair<const char *, QString> items[] = {
        {"N1", "Файл"},     {"N2", "закрыть"}, {"N3", "Правка"},  {"N4", "Копировать"},
        {"N5", "Вставить"}, {"N6", "Помощь"},  {"N7", "Справка"}, {"N8", "О программе"}};
    for (const auto &[name, caption] : items) {
        auto *action = Form1->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), caption);
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    // findChildren searches the whole tree below the bar, so a separator in a nested menu would be
    // found too.
    for (QMenu *menu : Form1->MainMenu1->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            EXPECT_FALSE(action->isSeparator());
    EXPECT_EQ(Form1->MainMenu1->actions().size(), 3);
}

// The bar and its menus in the platform's menu fonts, regular, whatever the window's bold
// font; the bar draws its captions in that font.
TEST(Form1Layout, MenuBarAndItemsInThePlatformsMenuFont)
{
    // A precondition for the rest: if the window's font were not bold, a regular menu font would
    // not show that the menus refuse to inherit it.
    ASSERT_TRUE(Form1->font().bold());
    const QFont bar = Form1->MainMenu1->font();
    EXPECT_EQ(bar, QApplication::font(Form1->MainMenu1));
    EXPECT_FALSE(bar.bold());
    EXPECT_EQ(bar.weight(), QFont::Normal);
    // QFont tells what was asked for, QFontInfo what the system really chose, so both have to be
    // regular.
    EXPECT_FALSE(QFontInfo(bar).bold());
    // Compares measured widths as well, because the metrics belong to the font the bar draws with.
    // Bold text would usually come out wider.
    EXPECT_EQ(
        Form1->MainMenu1->fontMetrics().horizontalAdvance(Captions::EditMenu),
        QFontMetrics(QApplication::font(Form1->MainMenu1)).horizontalAdvance(Captions::EditMenu));
    for (const TMenuItem *item : {&Form1->N1, &Form1->N3, &Form1->N6}) {
        const QFont items = item->Menu()->font();
        EXPECT_EQ(items, QApplication::font(item->Menu()))
            << item->Menu()->objectName().toStdString();
        EXPECT_FALSE(items.bold());
    }
}

TEST_F(Form1Test, ResizingMovesNoControlAndUncoversTheWindowColour)
{
    const QSize designed = Form1->size();
    Form1->resize(designed + QSize(200, 200));
    // The window system may apply a resize later, so the test waits for it: 652 + 200 = 852 and
    // 240 + 200 = 440.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->Client()->size() == QSize(852, 440); }));
    EXPECT_EQ(Key(1)->geometry(), QRect(136, 184, 41, 41));
    const QImage shown = Form1->Client()->grab().toImage();
    // Both points lie outside the image control, which reaches 673 across and 369 down: x = 700 is
    // to its right and y = 400 is below it. What shows there is the colour of the window itself.
    EXPECT_EQ(QColor(shown.pixel(700, 100)), Colors::clCaptionText());
    EXPECT_EQ(QColor(shown.pixel(100, 400)), Colors::clCaptionText());
    // Form1 outlives this test, so it gets its designed size back, and the test waits until that
    // has happened.
    Form1->resize(designed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->Client()->size() == QSize(652, 240); }));
}

TEST_F(Form1Test, AMaximiseByTheWindowSystemIsUndoneAtOnce)
{
    const QRect normal = Form1->geometry();
    // What a window manager does that draws a maximise button regardless of the hints: the
    // window's state changes to maximised.
    Form1->setWindowState(Qt::WindowMaximized);
    // Makes sure that the window was maximised at all; otherwise the waits below would succeed
    // without anything having been undone. State and geometry are awaited separately because they
    // need not change at the same moment.
    ASSERT_TRUE(Form1->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->windowState() == Qt::WindowNoState; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form1->geometry() == normal; }));
    EXPECT_EQ(Form1->Client()->size(), QSize(652, 240));
}

TEST_F(Form1Test, TabAndShiftTabWrapAndSelectTheWholeEntry)
{
    Form1->Edit1->setText(QStringLiteral("123"));
    Key(24)->setFocus(Qt::OtherFocusReason); // last in tab order
    KeyAsUser(Form1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit1);
    EXPECT_EQ(Form1->Edit1->selectedText(), QStringLiteral("123"));
    KeyAsUser(Form1, Qt::Key_4);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("4")) << "a typed digit replaces the selection";
    // Going backwards from Edit1, the first control in the order, wraps to key 24, the last one.
    KeyAsUser(Form1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Key(24));
}

// Right and Down go forward, Left and Up go back, in the order of the layout table and not by
// position on the window: Down from key 2 reaches key 3, which stands beside it. Left from key 1
// reaches the entry and selects its text, as Shift+Tab would. From there a further Left stays in
// the field.
TEST_F(Form1Test, ArrowKeysMoveTheFocusAlongTheTabOrder)
{
    Key(1)->setFocus(Qt::OtherFocusReason);
    KeyAsUser(Form1, Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), Key(2));
    KeyAsUser(Form1, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), Key(3));
    KeyAsUser(Form1, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), Key(2));
    KeyAsUser(Form1, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), Key(1));
    Form1->Edit1->setText(QStringLiteral("99"));
    KeyAsUser(Form1, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit1);
    EXPECT_EQ(Form1->Edit1->selectedText(), QStringLiteral("99"));
    KeyAsUser(Form1, Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit1)
        << "in the entry field arrows move the caret";
}

TEST_F(Form1Test, SpaceAndEnterPressTheFocusedKeyOnly)
{
    Key(7)->setFocus(Qt::OtherFocusReason);
    KeyAsUser(Form1, Qt::Key_Space);
    KeyAsUser(Form1, Qt::Key_Return);
    KeyAsUser(Form1, Qt::Key_Enter);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("777"));
    // With the focus in the entry, Return and Escape must not press equals or C: the text stays
    // 777 and no operation is pending.
    Form1->Edit1->setFocus(Qt::OtherFocusReason);
    KeyAsUser(Form1, Qt::Key_Return);
    KeyAsUser(Form1, Qt::Key_Escape);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("777"));
    EXPECT_EQ(Registers.Operation, 0);
}

// Qt reports the second press of a quick pair as a double-click event and not as a press. A key
// that ignored it would lose a digit when clicked fast, giving 7 instead of 77.
TEST_F(Form1Test, DoubleClickCountsAsTwoPresses)
{
    DoubleClickAsUser(Key(7));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("77"));
}

TEST_F(Form1Test, AClickFocusesTheKeyAndTypingNoLongerReachesTheEntry)
{
    ClickAsUser(Key(5));
    EXPECT_EQ(QApplication::focusWidget(), Key(5));
    // The 9 goes to key 5, which has the focus and does nothing with it, so the entry still holds
    // the 5 from the click.
    KeyAsUser(Form1, Qt::Key_9);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("5"));
}

// The counterpart to arriving by Tab, which selects the whole text: a click just places the caret.
TEST_F(Form1Test, MouseClickIntoTheEntrySelectsNothing)
{
    Form1->Edit1->setText(QStringLiteral("123"));
    Key(1)->setFocus(Qt::OtherFocusReason);
    ClickAsUser(Form1->Edit1);
    EXPECT_EQ(QApplication::focusWidget(), Form1->Edit1);
    EXPECT_FALSE(Form1->Edit1->hasSelectedText());
}

// The key's text replaces the entry: the caret at its end, nothing selected, and nothing left
// to undo of what was typed before.
TEST_F(Form1Test, DigitKeyAppendsAtTheEndWhateverTheCaretOrSelection)
{
    Form1->Edit1->setText(QStringLiteral("123"));
    // A typed character gives the field something to undo, so that CanUndo below proves the
    // history was dropped. The text goes from 123 to 1239, then the click on 4 makes it 12394,
    // although the first two characters are selected at that moment.
    QTest::keyClick(Form1->Edit1, Qt::Key_9);
    Form1->Edit1->setSelection(0, 2);
    ClickAsUser(Key(4));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("12394"));
    EXPECT_EQ(Form1->Edit1->CaretPosition(), 5);
    EXPECT_EQ(Form1->Edit1->SelLength(), 0);
    EXPECT_FALSE(Form1->Edit1->CanUndo());
    // Focus given for the mouse reason does not select the text, so Ctrl+Z is tried on the field
    // just as the key left it.
    Form1->Edit1->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Form1->Edit1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("12394"));
}

TEST_F(Form1Test, SelectionIsHiddenWithoutTheFocus)
{
    // Key 29 is MC1, which takes the focus and leaves the text of the entry alone. That makes it
    // the usual way in these tests to move the focus off the field.
    ClickAsUser(Key(29));
    const QPalette palette = Form1->Edit1->palette();
    // The selection is hidden by giving it the field's own background and the navy of ordinary
    // text. Both groups are checked because the window can be active or inactive while the entry
    // lacks the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(palette.color(group, QPalette::Highlight), palette.color(group, QPalette::Base));
        EXPECT_EQ(palette.color(group, QPalette::HighlightedText), Colors::clNavy);
    }
}

// Types digits into the focused entry and selects the last three with Shift+Left.
void TypeAndSelectTheLastThree(const QString &digits)
{
    // Qt's codes for the digit keys equal the character codes, so '5' is Qt::Key_5 and the cast is
    // enough. This holds for digits but not for lower-case letters.
    for (const QChar digit : digits)
        KeyAsUser(Form1, static_cast<Qt::Key>(digit.unicode()));
    for (int i = 0; i < 3; ++i)
        KeyAsUser(Form1, Qt::Key_Left, Qt::ShiftModifier);
}

// A way for the focus to leave the entry. The test requires that after `leave` has run some other
// widget, or none, has the focus.
struct FocusLeaving
{
    const char *name;
    std::function<void()> leave;
};

class SelectionKept : public Form1Test, public ::testing::WithParamInterface<FocusLeaving>
{
};

TEST_P(SelectionKept, WhileTheEntryLacksTheFocusAndCopyFindsIt)
{
    // A known text on the clipboard, so that a copy that did nothing shows up as "before" and not
    // as a leftover that happens to match.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    TypeAndSelectTheLastThree(QStringLiteral("12345"));
    ASSERT_EQ(Form1->Edit1->selectedText(), QStringLiteral("345"));
    GetParam().leave();
    EXPECT_NE(QApplication::focusWidget(), Form1->Edit1);
    Form1->N4.Action()->trigger(); // Правка / Копировать
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("345"));
}

INSTANTIATE_TEST_SUITE_P(
    FocusLeaves, SelectionKept,
    ::testing::Values(FocusLeaving{"ByAClickOnAKey", [] { ClickAsUser(Key(29)); }},
                      FocusLeaving{"ByTheMenuBar",
                                   [] { Form1->MainMenu1->setFocus(Qt::MenuBarFocusReason); }},
                      FocusLeaving{"ToAnotherWindowAndBack",
                                   [] {
                                       // Registered ahead of the trigger because N7 opens the Help
                                       // window modally, and the handler closes it from inside.
                                       ModalWatch::WhenModal([] { Form2->Close(); });
                                       Form1->N7.Action()->trigger();
                                       // Closing Help can give the focus back to the entry, so it
                                       // is moved on to key 29 to keep the entry without it when
                                       // Copy runs.
                                       Key(29)->setFocus(Qt::OtherFocusReason);
                                   }},
                      // Qt drops the selection of an unfocused field when its window is
                      // activated again.
                      FocusLeaving{"ByAKeyThenToAnotherWindowAndBack",
                                   [] {
                                       // Unlike the case before, the entry has already lost the
                                       // focus when the other window opens.
                                       ClickAsUser(Key(29));
                                       ModalWatch::WhenModal([] { Form2->Close(); });
                                       Form1->N7.Action()->trigger();
                                       // The selection is at risk when the window is activated
                                       // again, so Copy must not run before that has happened and
                                       // the events it queued are handled. Without the wait the
                                       // case could pass without being put to the test.
                                       ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
                                       QCoreApplication::processEvents(); // what it queued
                                   }}),
    TestRows::ByName);

TEST_F(Form1Test, AKeptSelectionGoesWhenAClickPlacesTheCaret)
{
    TypeAndSelectTheLastThree(QStringLiteral("12345"));
    ClickAsUser(Key(29));
    ClickAsUser(Form1->Edit1);
    EXPECT_FALSE(Form1->Edit1->hasSelectedText());
    // Leaves by keyboard and comes back. If the old selection had merely been hidden, "345" would
    // return here instead of the whole text.
    KeyAsUser(Form1, Qt::Key_Tab);
    KeyAsUser(Form1, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Form1->Edit1->selectedText(), QStringLiteral("12345"))
        << "back by the keyboard, the whole text is selected";
}

TEST_F(Form1Test, TheEntrysOwnContextMenuKeepsItsSelectionInView)
{
    TypeAndSelectTheLastThree(QStringLiteral("12345"));
    QContextMenuEvent request(QContextMenuEvent::Mouse, Form1->Edit1->rect().center(),
                              Form1->Edit1->mapToGlobal(Form1->Edit1->rect().center()));
    // sendEvent delivers the event directly, and the checks below run while the menu is still
    // open. The popup may take the focus from the entry, yet the highlight has to differ from the
    // background so that the user sees what the menu will act on.
    QCoreApplication::sendEvent(Form1->Edit1, &request);
    QWidget *menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    const QPalette shown = Form1->Edit1->palette();
    EXPECT_NE(shown.color(QPalette::Active, QPalette::Highlight),
              shown.color(QPalette::Active, QPalette::Base));
    menu->close();
    EXPECT_EQ(Form1->Edit1->selectedText(), QStringLiteral("345"));
}

// The entry as drawn, inside its frame.
QImage EntryFace()
{
    // The fixed format lets two pictures be compared with == and read pixel by pixel without
    // regard to transparency.
    const QImage shown = Form1->Edit1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown.copy(shown.rect().adjusted(3, 3, -3, -3));
}

// Counts exact matches, so the blended edge pixels of smoothed text do not count. The alpha bits
// are set on both sides, which makes 0x00FF0000 and 0xFFFF0000 the same red.
int PixelsOf(const QImage &image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) | 0xFF000000u) == (colour | 0xFF000000u);
    return count;
}

TEST_F(Form1Test, AHiddenSelectionIsNotDrawnAtAll)
{
    TypeAndSelectTheLastThree(QStringLiteral("123456"));
    // Taken from the application's palette and not the entry's own, whose highlight colours change
    // when the selection is hidden.
    const QColor highlightedText =
        QApplication::palette(Form1->Edit1).color(QPalette::Active, QPalette::HighlightedText);
    EXPECT_GT(PixelsOf(EntryFace(), highlightedText.rgb()), 0)
        << "with the focus the selection shows";

    // The drawing of the unfocused entry with its hidden selection, and without a selection.
    const auto withAndWithout = [] {
        const QImage with = EntryFace();
        // The selection is taken away for the second picture and then put back, so the function
        // can be called again: setSelection(3, 3) on 123456 selects 456.
        Form1->Edit1->deselect();
        const QImage without = EntryFace();
        Form1->Edit1->setSelection(3, 3);
        return std::pair{with, without};
    };
    ClickAsUser(Key(29));
    ASSERT_EQ(Form1->Edit1->selectedText(), QStringLiteral("456"));
    const auto [with, without] = withAndWithout();
    EXPECT_EQ(PixelsOf(with, highlightedText.rgb()), 0);
    EXPECT_EQ(with, without);

    // The second round starts with the focus in the entry, so that it is the Help window that
    // takes it away and not a key.
    Form1->Edit1->setFocus(Qt::OtherFocusReason);
    std::pair<QImage, QImage> underHelp;
    ModalWatch::WhenModal([&] {
        // Once the window system has moved the focus to the Help window.
        EXPECT_TRUE(QTest::qWaitFor([] { return !Form1->Edit1->hasFocus(); }));
        underHelp = withAndWithout();
        Form2->Close();
    });
    Form1->N7.Action()->trigger(); // Справка
    EXPECT_EQ(PixelsOf(underHelp.first, qRgb(0, 0, 0)), 0) << "no black digits";
    EXPECT_GT(PixelsOf(underHelp.first, Colors::clNavy.rgb()), 0);
    EXPECT_EQ(underHelp.first, underHelp.second);
}

// setSelection takes a start and a length: (1, 3) on 12345 selects 234. With the caret merely
// placed, Copy must leave the clipboard as it was and not empty it.
TEST_F(Form1Test, CopyPutsOnlyTheSelectionOnTheClipboard)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    Form1->Edit1->setText(QStringLiteral("12345"));
    Form1->Edit1->setCursorPosition(2);
    Form1->N4.Action()->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "nothing selected: nothing copied";
    Form1->Edit1->setSelection(1, 3);
    Form1->N4.Action()->trigger();
    EXPECT_EQ(clipboard->text(), QStringLiteral("234"));
}

TEST_F(Form1Test, SelectionSurvivesTheMenuBarTakingTheKeyboard)
{
    Form1->Edit1->setText(QStringLiteral("12345"));
    Form1->Edit1->setSelection(1, 3);
    Form1->MainMenu1->setFocus(Qt::MenuBarFocusReason); // what Alt does
    Form1->N4.Action()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("234"));
}

// The caret after the a turns ab into aXYb. Then the first two characters, aX, are selected and
// replaced, which gives XYYb. An empty clipboard changes nothing.
TEST_F(Form1Test, PasteInsertsAtTheCaretInPlaceOfTheSelection)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("XY"));
    Form1->Edit1->setText(QStringLiteral("ab"));
    Form1->Edit1->setCursorPosition(1);
    Form1->N5.Action()->trigger();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("aXYb"));
    Form1->Edit1->setSelection(0, 2);
    Form1->N5.Action()->trigger();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("XYYb"));
    clipboard->clear();
    Form1->N5.Action()->trigger();
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("XYYb"));
}

TEST_F(Form1Test, PastedTextThatIsNoNumberFaultsAtEqualsAndTheNextKeyWorks)
{
    QApplication::clipboard()->setText(QStringLiteral("12abc"));
    Form1->N5.Action()->trigger();
    ClickAsUser(Key(19));
    // The box is checked after it has gone, from the record that ModalWatch kept. The fault leaves
    // the focus on the key and the text in the entry, so the user can correct it; C and 3 then
    // show that the calculator still works.
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'12abc' is not a valid floating point value."));
    EXPECT_EQ(QApplication::focusWidget(), Key(19));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("12abc"));
    ClickAsUser(Key(22));
    ClickAsUser(Key(3));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("3"));
}

TEST_F(Form1Test, AMessageWithANullCharacterReachesTheBoxWhole)
{
    // Joined from pieces so that the null character stands in the middle. Had the message passed
    // through a null-terminated string, it would have ended after 12.
    const QString pasted = QStringLiteral("12") + QChar(0) + QStringLiteral("34");
    QApplication::clipboard()->setText(pasted);
    Form1->N5.Action()->trigger();
    ASSERT_EQ(Form1->Edit1->text(), pasted);
    ClickAsUser(Key(17)); // +
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QLatin1Char('\'') + pasted +
                                 QStringLiteral("' is not a valid floating point value."));
}

TEST_F(Form1Test, AHugePastedTextGivesAShortenedBoxThatStillReadsWhole)
{
    // 1 << 20 is 1,048,576 nines; the x added below makes the conversion fail. The box may show at
    // most 1000 characters but has to keep the start and the end of the message, while
    // accessibleText carries all of it.
    const QString pasted(1 << 20, QLatin1Char('9'));
    QApplication::clipboard()->setText(pasted + QLatin1Char('x'));
    Form1->N5.Action()->trigger();
    ClickAsUser(Key(19)); // =
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const QString whole =
        QLatin1Char('\'') + pasted + QStringLiteral("x' is not a valid floating point value.");
    EXPECT_LE(boxes[0].text.size(), 1000);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("'999")));
    EXPECT_TRUE(
        boxes[0].text.endsWith(QStringLiteral("99x' is not a valid floating point value.")));
    EXPECT_EQ(boxes[0].accessibleText, whole);
    // The entry keeps the whole text and lays out only a window of it.
    ClickAsUser(Key(7));
    EXPECT_EQ(Form1->Edit1->WholeText(), pasted + QStringLiteral("x7"));
    EXPECT_LE(Form1->Edit1->text().size(), 2 * TEdit::kWindowReach + 2);
    Form1->Edit1->Clear();
}

TEST_F(Form1Test, WhileTheBoxIsShownTheMainWindowTakesNoInput)
{
    Form1->Edit1->setText(QStringLiteral("x"));
    // Both clicks are made while the box is open. If one got through, the entry would read x7 or
    // be empty instead of x.
    ModalWatch::WhenModal([] {
        ClickAsUser(Form1->BitBtn[7]);
        ClickAsUser(Form1->BitBtn[22]);
    });
    ClickAsUser(Key(26)); // the square root of x: a conversion fault
    EXPECT_EQ(ModalWatch::TakeBoxes().size(), 1u);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("x"));
    EXPECT_EQ(QApplication::focusWidget(), Key(26));
}

// Clicks 5, divide, 0 and equals. The fault arises at equals, so the entry still shows the 0 that
// was typed as the divisor.
TEST_F(Form1Test, ArithmeticFaultIsReportedAndLeavesTheEntry)
{
    for (int k : {5, 21, 10, 19}) // 5 / 0 =
        ClickAsUser(Key(k));
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Floating point division by zero."));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("0"));
}

struct GlyphKey
{
    const char *name;
    int key;
    // The background colour that must not be seen on the key, red or white depending on the
    // picture.
    QRgb ground;
    QSize size;
};

using GlyphKeys = ::testing::TestWithParam<GlyphKey>;

// Drawn centred, the ground painted as the face: no red and no white ground shows.
TEST_P(GlyphKeys, ShowTheSignOnTheFaceWithoutItsGround)
{
    const GlyphKey &row = GetParam();
    TBitBtn *key = Key(row.key);
    ASSERT_EQ(key->Glyph().size(), row.size);
    const QImage shown = key->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The + 1 gives an odd pixel to the left or top side. For the square root, 24 by 27 on a key
    // of 49 by 41, this makes left (49 - 24 + 1) / 2 = 13 and top (41 - 27 + 1) / 2 = 7.
    const int left = (key->width() - row.size.width() + 1) / 2;
    const int top = (key->height() - row.size.height() + 1) / 2;
    int sign = 0, face = 0;
    for (int y = top; y < top + row.size.height(); ++y)
        for (int x = left; x < left + row.size.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y) | 0xFF000000u;
            ASSERT_NE(pixel, row.ground | 0xFF000000u) << "ground shows at " << x << "," << y;
            sign += pixel == qRgb(4, 4, 4);
            face += QColor(pixel) == Colors::clBtnFace();
        }
    // Guards against an empty picture, which would show no ground either. The face has to outweigh
    // the sign because the sign is made of thin strokes.
    EXPECT_GT(sign, 20);
    EXPECT_GT(face, sign);
    // Every pixel of the sign stands where centring puts it.
    const QImage &glyph = key->Glyph();
    // Fully opaque pixels of the glyph are the sign; the others are skipped, as the face shows
    // through there.
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x)
            if (qAlpha(glyph.pixel(x, y)) == 255) {
                ASSERT_EQ(shown.pixel(left + x, top + y) | 0xFF000000u, qRgb(4, 4, 4))
                    << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Pictures, GlyphKeys,
                         ::testing::Values(GlyphKey{"SquareRoot", 26, qRgb(255, 0, 0), {24, 27}},
                                           GlyphKey{
                                               "Reciprocal", 23, qRgb(255, 255, 255), {22, 24}},
                                           GlyphKey{"Power", 24, qRgb(255, 255, 255), {36, 29}}),
                         TestRows::ByName);

// A key as drawn, raised or held down by the mouse.
QImage KeyAsDrawn(TBitBtn *key, bool held)
{
    QWidget *top = key->window();
    // The press goes to the native window, so the centre of the key is mapped to the window's
    // coordinates.
    const QPoint at = key->mapTo(top, key->rect().center());
    if (held)
        QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, at);
    const QImage shown = key->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Released over the key, this completes a click and the key does its work. Callers therefore
    // need an entry the key accepts, and clear it afterwards. The picture is taken before that,
    // while the key is down.
    if (held)
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, at);
    return shown;
}

// The box of the pixels that are not the face colour, inside the frame and off the line of
// the focus frame.
QRect InkBox(const QImage &image, const QRect &focusFrame)
{
    const QRgb face = Colors::clBtnFace().rgb() | 0xFF000000u;
    // Starts as a null rectangle that grows with each pixel found, and so stays invalid if there
    // is no ink.
    QRect box;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x) {
            // On the one-pixel line itself: inside the frame, but outside the frame shrunk by one
            // pixel on each side.
            const bool onFocusFrame =
                focusFrame.contains(x, y) && !focusFrame.adjusted(1, 1, -1, -1).contains(x, y);
            if (!onFocusFrame && (image.pixel(x, y) | 0xFF000000u) != face)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

QRect FocusFrame(TBitBtn *key)
{
    QStyleOptionButton option;
    option.initFrom(key);
    return key->style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, key);
}

class HeldKey : public Form1Test, public ::testing::WithParamInterface<int>
{
};

TEST_P(HeldKey, IsFlatInAShadowFrameWithItsSignOnePixelRightAndDown)
{
    TBitBtn *key = Key(GetParam());
    Form1->Edit1->setText(QStringLiteral("4")); // what each of the keys takes without a fault
    // Set before both pictures, so that the focus frame is in both and the press does not add it
    // to the second one alone.
    key->setFocus(Qt::OtherFocusReason);
    const QImage raised = KeyAsDrawn(key, false);
    const QImage held = KeyAsDrawn(key, true);
    const QRgb shadow = key->palette().color(QPalette::Dark).rgb() | 0xFF000000u;
    const QRgb face = Colors::clBtnFace().rgb() | 0xFF000000u;
    // If the two colours were equal, a key without any frame would pass the checks below.
    ASSERT_NE(shadow, face);
    const int w = held.width(), h = held.height();
    for (int x = 0; x < w; ++x)
        for (const int y : {0, h - 1})
            ASSERT_EQ(held.pixel(x, y) | 0xFF000000u, shadow) << "frame at " << x << "," << y;
    for (int y = 0; y < h; ++y)
        for (const int x : {0, w - 1})
            ASSERT_EQ(held.pixel(x, y) | 0xFF000000u, shadow) << "frame at " << x << "," << y;
    // Inside the frame the face is flat: no light or dark bevel line (the focus frame lies
    // further in).
    for (int x = 1; x < w - 1; ++x)
        for (const int y : {1, 2, h - 2, h - 3})
            ASSERT_EQ(held.pixel(x, y) | 0xFF000000u, face) << "bevel at " << x << "," << y;
    for (int y = 1; y < h - 1; ++y)
        for (const int x : {1, 2, w - 2, w - 3})
            ASSERT_EQ(held.pixel(x, y) | 0xFF000000u, face) << "bevel at " << x << "," << y;
    // The sign, pixel for pixel, one to the right and one down.
    const QRect sign = InkBox(raised, FocusFrame(key));
    ASSERT_TRUE(sign.isValid());
    // The box shows that the sign has moved as a whole; the loop after it shows that its shape
    // stayed the same, which equal boxes alone would not prove.
    EXPECT_EQ(InkBox(held, FocusFrame(key)), sign.translated(1, 1));
    for (int y = sign.top(); y <= sign.bottom(); ++y)
        for (int x = sign.left(); x <= sign.right(); ++x)
            ASSERT_EQ(held.pixel(x + 1, y + 1), raised.pixel(x, y)) << x << "," << y;
    Form1->Edit1->clear();
}

// Two keys with text, 8 and C, and two with a picture, the square root and the power.
INSTANTIATE_TEST_SUITE_P(Keys, HeldKey, ::testing::Values(8, 22, 26, 24),
                         [](const auto &info) { return "BitBtn" + std::to_string(info.param); });

TEST_F(Form1Test, AHeldKeyKeepsItsFocusFrame)
{
    TBitBtn *key = Key(8);
    key->setFocus(Qt::OtherFocusReason);
    const QImage raised = KeyAsDrawn(key, false);
    const QImage held = KeyAsDrawn(key, true);
    ASSERT_TRUE(key->hasFocus());
    const QRect frame = FocusFrame(key);
    // Compares the top line of the frame in both pictures. `dotted` counts its pixels that differ
    // from the face, since two pictures without any frame would match as well.
    int same = 0, dotted = 0;
    for (int x = frame.left(); x <= frame.right(); ++x) {
        same += held.pixel(x, frame.top()) == raised.pixel(x, frame.top());
        dotted +=
            (held.pixel(x, frame.top()) | 0xFF000000u) != (Colors::clBtnFace().rgb() | 0xFF000000u);
    }
    EXPECT_EQ(same, frame.width()) << "the focus frame is drawn as on the raised key";
    EXPECT_GT(dotted, 0);
    Form1->Edit1->clear();
}

TEST_F(Form1Test, SettingsChangeRereadsTheSeparator)
{
    const std::string saved = DecimalSeparator;
    // A value that no reading of the settings would give, so the comma found afterwards shows that
    // the event caused a fresh read. sendEvent returns after the event is handled, so no wait is
    // needed.
    DecimalSeparator = std::string("?");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    EXPECT_EQ(DecimalSeparator, ",");
    // The separator is global and other tests expect their results written with it.
    DecimalSeparator = saved;
}

} // namespace
