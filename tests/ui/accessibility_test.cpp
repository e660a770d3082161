// What a screen reader finds in the three windows, read through Qt's accessibility
// interfaces: names, descriptions and roles; the text of every text control, whole and in
// runs of attributes that hold each character; the error box's message said once; Help and
// About modal; and each key's press action, which does what a click does and names the key of
// the keyboard that presses it.
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"
#include "tests/ui/main_window_test.h"

#include "calc/registers.h"
#include "platform/application.h"
#include "platform/entry/edit.h"
#include "tests/support/named_rows.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using TestRows::PrintTo;

QAccessibleInterface *Accessible(QObject *object)
{
    // Qt owns the returned interface and keeps it with the object, so callers must not delete it.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(face, nullptr) << qPrintable(object->objectName());
    return face;
}

QString Name(QObject *object) { return Accessible(object)->text(QAccessible::Name); }
QString Description(QObject *object) { return Accessible(object)->text(QAccessible::Description); }

std::vector<TForm *> Windows() { return {Form1, Form2, Form3}; }

// The controls a user meets: every named child of a window's client area.
std::vector<QWidget *> Controls(TForm *form)
{
    std::vector<QWidget *> controls;
    // Direct children only: widgets that a control builds inside itself are no controls of their
    // own to the user.
    for (QWidget *child : form->Client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->objectName().isEmpty())
            controls.push_back(child);
    return controls;
}

bool IsRussianOrDigits(const QString &text)
{
    // The anchors make the pattern cover the whole text, so one Latin letter is enough to fail it.
    // Ё and ё are listed apart because they lie outside the ranges А-Я and а-я.
    static const QRegularExpression russian(QStringLiteral("^[А-Яа-яЁё0-9 ,.«»:-]+$"));
    return russian.match(text).hasMatch();
}

TEST(Accessibility, EveryControlOfTheThreeWindowsHasARussianName)
{
    for (TForm *form : Windows()) {
        const std::vector<QWidget *> controls = Controls(form);
        // Guards against an empty list, with which the loop below would pass without having
        // checked anything.
        EXPECT_GE(controls.size(), 3u) << qPrintable(form->objectName());
        for (QWidget *control : controls) {
            const QString where = form->objectName() + QLatin1Char('.') + control->objectName();
            const QString name = Name(control);
            EXPECT_FALSE(name.isEmpty()) << qPrintable(where);
            EXPECT_TRUE(IsRussianOrDigits(name)) << qPrintable(where) << ": " << qPrintable(name);
        }
        EXPECT_EQ(Name(form), form->Caption());
    }
}

// The controls that are no keys; the keys follow below.
struct NamedWindowControl
{
    const char *name;
    // A function called when the test runs, because the form pointers are globals set at run time;
    // a pointer stored in the row would keep the value it had when the table was built.
    TForm *(*window)();
    const char *control; // nullptr for the window itself
    QString spoken;
    QString description;
};

using WindowControlNames = ::testing::TestWithParam<NamedWindowControl>;

TEST_P(WindowControlNames, SayWhatTheControlIs)
{
    const NamedWindowControl &row = GetParam();
    TForm *form = row.window();
    // The window itself is reached without a search, as findChild looks only among its
    // descendants.
    QObject *object = row.control == nullptr ? form : form->findChild<QWidget *>(row.control);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Name(object), row.spoken);
    EXPECT_EQ(Description(object), row.description);
}

TForm *MainWindow() { return Form1; }
TForm *HelpWindow() { return Form2; }
TForm *AboutWindow() { return Form3; }

INSTANTIATE_TEST_SUITE_P(
    NoKeys, WindowControlNames,
    ::testing::Values(
        NamedWindowControl{"Form1", MainWindow, nullptr, QStringLiteral("Брусвена"),
                           QStringLiteral("Калькулятор")},
        NamedWindowControl{
            "Form1MainMenu1", MainWindow, "MainMenu1", QStringLiteral("Главное меню"), {}},
        NamedWindowControl{
            "Form1Image1", MainWindow, "Image1", QStringLiteral("Фоновый рисунок"), {}},
        NamedWindowControl{"Form1Edit1", MainWindow, "Edit1", QStringLiteral("Поле ввода"),
                           QStringLiteral("Число, с которым работают клавиши, и результат")},
        NamedWindowControl{"Form2", HelpWindow, nullptr, QStringLiteral("Справка"), {}},
        NamedWindowControl{
            "Form2Image1", HelpWindow, "Image1", QStringLiteral("Фоновый рисунок"), {}},
        NamedWindowControl{"Form2Memo1", HelpWindow, "Memo1", QStringLiteral("Текст справки"), {}},
        NamedWindowControl{"Form2BitBtn1", HelpWindow, "BitBtn1", QStringLiteral("Закрыть"),
                           QStringLiteral("Закрывает справку")},
        NamedWindowControl{"Form3", AboutWindow, nullptr, QStringLiteral("О программе"), {}},
        NamedWindowControl{
            "Form3Image1", AboutWindow, "Image1", QStringLiteral("Фоновый рисунок"), {}},
        NamedWindowControl{
            "Form3Memo1", AboutWindow, "Memo1", QStringLiteral("Текст о программе"), {}},
        NamedWindowControl{"Form3BitBtn1", AboutWindow, "BitBtn1", QStringLiteral("Закрыть"),
                           QStringLiteral("Закрывает окно «О программе»")}),
    TestRows::ByName);

struct NamedControl
{
    const char *control;
    QString name;
    bool described; // the sign alone is unclear
};

// This row's name is a QString, which the Named concept of the shared printer does not accept, so
// the type brings its own and prints the control instead.
void PrintTo(const NamedControl &row, std::ostream *out) { *out << row.control; }

using MainWindowNames = ::testing::TestWithParam<NamedControl>;

TEST_P(MainWindowNames, SayWhatTheControlIs)
{
    const NamedControl &row = GetParam();
    QWidget *control = Form1->findChild<QWidget *>(row.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Name(control), row.name);
    // Compares in both directions: a sign that is unclear must have a description, and a digit
    // such as 7 must have none.
    EXPECT_EQ(!Description(control).isEmpty(), row.described) << qPrintable(Description(control));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MainWindowNames,
    ::testing::Values(NamedControl{"Edit1", QStringLiteral("Поле ввода"), true},
                      NamedControl{"BitBtn26", QStringLiteral("Квадратный корень"), true},
                      NamedControl{"BitBtn23", QStringLiteral("Обратное число"), true},
                      NamedControl{"BitBtn24", QStringLiteral("Степень"), true},
                      NamedControl{"BitBtn7", QStringLiteral("7"), false},
                      NamedControl{"BitBtn20", QStringLiteral("Умножить"), true},
                      NamedControl{"BitBtn25", QStringLiteral("Запятая"), true},
                      NamedControl{"BitBtn14", QStringLiteral("Котангенс"), true},
                      NamedControl{"BitBtn28", QStringLiteral("Вызов памяти 1"), true},
                      NamedControl{"BitBtn31", QStringLiteral("Очистка памяти 2"), true},
                      NamedControl{"BitBtn22", QStringLiteral("Очистить"), true},
                      NamedControl{"BitBtn27", QStringLiteral("Выход"), true}),
    [](const auto &info) { return std::string(info.param.control); });

TEST(Accessibility, TheMenuBarIsNamedAndItsMenusSayTheirCaptions)
{
    QAccessibleInterface *bar = Accessible(Form1->MainMenu1);
    EXPECT_EQ(bar->role(), QAccessible::MenuBar);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Главное меню"));
    QStringList menus;
    // The captions are read through the bar's accessible children, in their order, so a missing,
    // extra or misplaced menu fails the comparison as well.
    for (int i = 0; i < bar->childCount(); ++i)
        menus << bar->child(i)->text(QAccessible::Name);
    EXPECT_EQ(menus, QStringList({QStringLiteral("Файл"), QStringLiteral("Правка"),
                                  QStringLiteral("Помощь")}));
}

TEST(Accessibility, TheMainWindowIsAFrameAndHelpAndAboutAreDialogs)
{
    EXPECT_EQ(Accessible(Form1)->role(), QAccessible::Window);
    EXPECT_EQ(Accessible(Form2)->role(), QAccessible::Dialog);
    EXPECT_EQ(Accessible(Form3)->role(), QAccessible::Dialog);
}

TEST(Accessibility, ControlsHaveTheRolesOfTheirKind)
{
    EXPECT_EQ(Accessible(Form1->Edit1)->role(), QAccessible::EditableText);
    EXPECT_EQ(Accessible(Form1->Image1)->role(), QAccessible::Graphic);
    // The keys stand at the indexes 1 to 33 of the array.
    for (std::size_t number = 1; number <= 33; ++number)
        EXPECT_EQ(Accessible(Form1->BitBtn[number])->role(), QAccessible::Button) << number;
    // The casts give the list one element type; the two form pointers have different types, from
    // which none could be deduced.
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        EXPECT_EQ(Accessible(form->findChild<QWidget *>("Memo1"))->role(),
                  QAccessible::EditableText);
        EXPECT_EQ(Accessible(form->findChild<QWidget *>("BitBtn1"))->role(), QAccessible::Button);
        EXPECT_EQ(Accessible(form->findChild<QWidget *>("Image1"))->role(), QAccessible::Graphic);
    }
}

// The entry field's name stays when its text changes: the reader speaks the text as its
// value.
TEST(Accessibility, TheEntryFieldReadsItsTextAsItsValue)
{
    Form1->Edit1->setText(QStringLiteral("12,5"));
    EXPECT_EQ(Name(Form1->Edit1), QStringLiteral("Поле ввода"));
    EXPECT_EQ(Accessible(Form1->Edit1)->text(QAccessible::Value), QStringLiteral("12,5"));
    // The form is shared by the tests, and some later ones count on an empty entry.
    Form1->Edit1->clear();
}

// The accessible press of a key, returning once the key has been clicked: Qt animates the
// press, so the click comes a moment later.
bool Press(QWidget *key)
{
    QAccessibleActionInterface *actions = Accessible(key)->actionInterface();
    // A control without the action interface, or with one that offers no press, counts as a failed
    // press and is not touched.
    if (actions == nullptr ||
        !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    // The spy has to listen before the action starts, or a click that comes at once would be
    // missed.
    QSignalSpy clicked(static_cast<QAbstractButton *>(key), &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The count covers a click that has already come; wait() looks only for a further signal and
    // would then run out its two seconds for nothing.
    return clicked.count() > 0 || clicked.wait(2000);
}

class AccessiblePress : public MainWindowTest
{
protected:
    // A state on which every key works: a pending sum, both memory cells in use.
    static void Prepare()
    {
        // Assigning a fresh object resets every register, so nothing that an earlier key left
        // behind enters the comparison.
        Registers = CalculatorRegisters{};
        Registers.Operation = '+';
        Registers.FirstOperand = 2;
        Registers.Memory1 = 5;
        Registers.Memory2 = 7;
        // With "+" pending, 2 as the first operand and 4 in the entry, even the equals key has
        // something to compute.
        Form1->Edit1->setText(QStringLiteral("4"));
    }
    struct Outcome
    {
        QString entry;
        CalculatorRegisters registers;
    };
    // Returns copies, so the second Prepare in a test cannot change the outcome kept from the
    // click.
    static Outcome Now() { return {Form1->Edit1->text(), Registers}; }
};

// Compares register by register, so that a failure names the one that differs. A register added to
// the structure is compared only once it has a line here.
void ExpectSame(const CalculatorRegisters &a, const CalculatorRegisters &b, int key)
{
    EXPECT_EQ(a.Operation, b.Operation) << key;
    EXPECT_EQ(a.FirstOperand, b.FirstOperand) << key;
    EXPECT_EQ(a.SecondOperand, b.SecondOperand) << key;
    EXPECT_EQ(a.Result, b.Result) << key;
    EXPECT_EQ(a.AngleRadians, b.AngleRadians) << key;
    EXPECT_EQ(a.Exponent, b.Exponent) << key;
    EXPECT_EQ(a.Memory1, b.Memory1) << key;
    EXPECT_EQ(a.Memory2, b.Memory2) << key;
}

TEST_F(AccessiblePress, PressingAKeyDoesWhatItsClickDoes)
{
    for (std::size_t number = 1; number <= 33; ++number) {
        if (number == 27)
            continue; // the exit key would end the test program
        TBitBtn *key = Form1->BitBtn[number];
        Prepare();
        ClickAsUser(key);
        const Outcome clicked = Now();
        // The same starting state is built again, because the click has already changed the entry
        // and the registers. What differs afterwards can then come only from the way the key was
        // pressed.
        Prepare();
        ASSERT_TRUE(Press(key)) << "no press action on BitBtn" << number;
        const Outcome pressed = Now();
        EXPECT_EQ(pressed.entry, clicked.entry) << "BitBtn" << number;
        ExpectSame(pressed.registers, clicked.registers, static_cast<int>(number));
    }
}

TEST_F(AccessiblePress, TwoPlusTwoGivesFourByPressesAlone)
{
    Registers = CalculatorRegisters{};
    Form1->Edit1->clear();
    // The indexes stand for 2, plus, 2 and equals. Each press returns only after its click has
    // come, so the order holds.
    for (int number : {2, 17, 2, 19})
        ASSERT_TRUE(Press(Form1->BitBtn[static_cast<std::size_t>(number)]));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("4"));
}

TEST_F(AccessiblePress, TheExitKeyOffersItsPressToo)
{
    // Looks at the offered action without running it, as the exit key's operation would end the
    // test program.
    QAccessibleActionInterface *actions = Accessible(Form1->BitBtn[27])->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(AccessiblePress, TheCloseButtonsOfHelpAndAboutCloseThem)
{
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        bool pressed = false;
        // The press has to happen while the form is shown, and ShowModal does not return before
        // the form is closed, so the action is registered first. If the button did not close the
        // form, the watch would do it and count it, which the check after the loop reports.
        ModalWatch::WhenModal(
            [form, &pressed] { pressed = Press(form->findChild<QWidget *>("BitBtn1")); });
        form->ShowModal();
        EXPECT_TRUE(pressed) << qPrintable(form->objectName());
        EXPECT_FALSE(form->isVisible()) << qPrintable(form->objectName());
    }
    EXPECT_EQ(ModalWatch::StuckWindows(), 0);
}

// Every name and description in the box's tree, as a reader may say them.
QStringList SpokenTexts(QAccessibleInterface *face)
{
    QStringList texts = {face->text(QAccessible::Name), face->text(QAccessible::Description)};
    // Goes down the whole tree, each element before its children, and ends at elements that have
    // none.
    for (int i = 0; i < face->childCount(); ++i)
        texts += SpokenTexts(face->child(i));
    return texts;
}

TEST_F(AccessiblePress, TheErrorBoxIsAnAlertThatSaysItsMessageOnce)
{
    const QString message = QStringLiteral("'7a' is not a valid floating point value.");
    QAccessible::Role role = QAccessible::NoRole;
    QString title;
    QStringList spoken;
    // This action only reads. The box is still left to the watch, which dismisses and records it,
    // hence the one box expected below.
    ModalWatch::WhenModal([&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QAccessibleInterface *face = Accessible(box);
            role = face->role();
            title = face->text(QAccessible::Name);
            spoken = SpokenTexts(face);
        }
    });
    Form1->Edit1->setText(QStringLiteral("7a"));
    // Key 17 is the plus key; it has to read the entry as a number, and "7a" is none.
    ASSERT_TRUE(Press(Form1->BitBtn[17]));
    EXPECT_EQ(ModalWatch::TakeBoxes().size(), 1u);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(title, Application->Title());
    // The filter keeps each spoken text that contains these words. A message repeated as the box's
    // description, for example, would make the list longer than the single entry expected.
    EXPECT_EQ(spoken.filter(QStringLiteral("is not a valid")), QStringList(message))
        << qPrintable(spoken.join(QLatin1Char('|')));
}

// What a reader reads of a text control: its whole text, and at every character a run of
// text attributes that holds it (start <= offset < end), since a reader that reads by runs
// reads only what the runs cover.
void ExpectWholeTextInRuns(QAccessibleInterface *face, const QString &whole)
{
    ASSERT_NE(face, nullptr);
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->characterCount(), whole.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both texts, which can be
    // thousands of characters long.
    EXPECT_TRUE(text->text(0, text->characterCount()) == whole) << "the text is not whole";
    int uncovered = 0;
    QString first;
    for (int offset = 0; offset < whole.size(); ++offset) {
        // A start value that cannot pass the check below: if attributes() sets nothing, end stays
        // at -2, no offset lies before it, and the character counts as uncovered.
        int start = -2;
        int end = -2;
        text->attributes(offset, &start, &end);
        if (start <= offset && offset < end && end <= whole.size())
            continue;
        // Only the first miss is described and the rest are counted, so a long text gives one
        // failure and not one for each character.
        if (uncovered++ == 0)
            first = QStringLiteral("at %1: (%2-%3)").arg(offset).arg(start).arg(end);
    }
    EXPECT_EQ(uncovered, 0) << "characters outside their run, the first " << qPrintable(first);
}

using TextCheck = std::function<void(QAccessibleInterface *face, const QString &whole)>;

struct TextControl
{
    const char *name;
    // Puts a text in the control, or shows it, and hands it with its whole text to check.
    std::function<void(const TextCheck &check)> reach;
};

QString LongNumber()
{
    // Three times the length from which the edit treats a text as long. The comma replaces the
    // digit at index kLongText, so the length stays the same and there is a mark to recognise far
    // from both ends.
    QString number(3 * TEdit::kLongText, QLatin1Char('7'));
    number[TEdit::kLongText] = QLatin1Char(',');
    return number;
}

void ReachEntry(const QString &text, qsizetype caret, const TextCheck &check)
{
    Form1->Edit1->SetWholeText(text);
    // Set after the text, because for a long text the caret decides which part the line edit
    // holds.
    Form1->Edit1->SetCaretPosition(caret);
    // The check gets the text that was put in and not one read back from the control, so a loss
    // inside the control cannot hide.
    check(Accessible(Form1->Edit1), text);
    Form1->Edit1->Clear();
}

void ReachMemo(TForm *form, const TextCheck &check)
{
    auto *memo = ChildOf<TMemo>(form, QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    check(Accessible(memo), memo->toPlainText());
}

// The box of the fault that "=" raises for an entry text, met while it is shown.
void ReachErrorBox(const QString &entry, const TextCheck &check)
{
    const QString whole =
        QLatin1Char('\'') + entry + QStringLiteral("' is not a valid floating point value.");
    // Set only when the label was found. The action returns quietly when it was not, and the
    // expectation after the click then fails.
    bool reached = false;
    ModalWatch::WhenModal([&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        auto *label = box != nullptr ? box->findChild<QLabel *>("qt_msgbox_label") : nullptr;
        if (label == nullptr)
            return;
        reached = true;
        // Checked inside the action, because the label exists only as long as its box.
        check(Accessible(label), whole);
    });
    Form1->Edit1->SetWholeText(entry);
    ClickAsUser(Form1->BitBtn[19]);
    EXPECT_TRUE(reached);
    // The watch has dismissed the box after the action looked at it, and has recorded it.
    EXPECT_EQ(ModalWatch::TakeBoxes().size(), 1u);
    Form1->Edit1->Clear();
    // The failed "=" may leave a calculation half done, so the registers are reset for the tests
    // that follow.
    Registers = CalculatorRegisters{};
}

using TextRuns = ::testing::TestWithParam<TextControl>;

TEST_P(TextRuns, HoldEveryCharacterOfTheWholeText) { GetParam().reach(ExpectWholeTextInRuns); }

INSTANTIATE_TEST_SUITE_P(
    TextControls, TextRuns,
    ::testing::Values(
        TextControl{"Entry",
                    [](const TextCheck &check) { ReachEntry(QStringLiteral("12,5"), 4, check); }},
        TextControl{"EmptyEntry", [](const TextCheck &check) { ReachEntry({}, 0, check); }},
        // The line edit holds only a window of these, around the caret.
        TextControl{
            "LongEntryWithTheCaretAtTheEnd",
            [](const TextCheck &check) { ReachEntry(LongNumber(), LongNumber().size(), check); }},
        TextControl{"LongEntryWithTheCaretAtTheStart",
                    [](const TextCheck &check) { ReachEntry(LongNumber(), 0, check); }},
        TextControl{"HelpText", [](const TextCheck &check) { ReachMemo(Form2, check); }},
        TextControl{"AboutText", [](const TextCheck &check) { ReachMemo(Form3, check); }},
        TextControl{"ErrorBoxText",
                    [](const TextCheck &check) { ReachErrorBox(QStringLiteral("7a"), check); }},
        // Shown shortened around an ellipsis, read whole.
        TextControl{"LongErrorBoxText",
                    [](const TextCheck &check) {
                        // 5,001 characters, of which the "x" at the end makes the entry no number,
                        // so the message quotes all of it.
                        ReachErrorBox(QString(5000, QLatin1Char('9')) + QLatin1Char('x'), check);
                    }}),
    TestRows::ByName);

TEST(Accessibility, TheEntryGivesItsWholeTextCaretAndSelection)
{
    TEdit *edit = Form1->Edit1;
    const QString whole = LongNumber();
    edit->SetWholeText(whole);
    // Selects backwards, from ten characters before the end to position 5. The caret is therefore
    // reported at 5, while the selection is reported in ascending order, as 5 to size - 10.
    edit->SetSelection(whole.size() - 10, 5);
    QAccessibleInterface *face = Accessible(edit);
    QAccessibleTextInterface *text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(face->text(QAccessible::Value) == whole) << "the value is not the whole text";
    EXPECT_EQ(text->cursorPosition(), 5);
    int start = 0;
    int end = 0;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, whole.size() - 10);
    // The comma stands at index kLongText, and the end of the range is exclusive, so these three
    // characters are the comma and its two neighbours.
    EXPECT_EQ(text->text(TEdit::kLongText - 1, TEdit::kLongText + 2), QStringLiteral("7,7"));
    // A reader's edits act on the whole text too.
    text->setSelection(0, 1, 2);
    // The range from 1 to 2 has an exclusive end, so it becomes a start of 1 and a length of 1.
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 1);
    // Replaces just the last character, which shows that the position counts in the whole text and
    // not in the part that the line edit holds.
    face->editableTextInterface()->replaceText(whole.size() - 1, whole.size(), QStringLiteral("5"));
    EXPECT_TRUE(edit->WholeText() == whole.left(whole.size() - 1) + QLatin1Char('5'));
    edit->Clear();
}

// A reader finds a character by its place on the screen and back (mouse review, flat review),
// in whole-text positions also where the line edit shows only a window of a long text.
TEST(Accessibility, TheEntryPlacesItsCharactersOnTheScreen)
{
    struct Case
    {
        const char *name;
        QString text;
    };
    for (const Case &row : {Case{"short", QStringLiteral("12,5")}, Case{"long", LongNumber()}}) {
        TEdit *edit = Form1->Edit1;
        edit->SetWholeText(row.text);
        edit->repaint(); // the line edit scrolls its text as it draws it
        QAccessibleTextInterface *text = Accessible(edit)->textInterface();
        ASSERT_NE(text, nullptr);
        const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
        // The last three characters are taken, which have to lie inside the field in both rows.
        for (int back = 1; back <= 3; ++back) {
            const int offset = static_cast<int>(row.text.size()) - back;
            const QRect place = text->characterRect(offset);
            EXPECT_TRUE(field.contains(place)) << row.name << " " << offset;
            // A quarter into the character: a hit test that rounds to the nearest gap between
            // characters still lands on this one, whereas a point in its right half could give the
            // next.
            const QPoint inside(place.left() + place.width() / 4, place.center().y());
            EXPECT_EQ(text->offsetAtPoint(inside), offset) << row.name;
        }
        // The text runs from left to right, so the last character but one has to start before the
        // last.
        EXPECT_LT(text->characterRect(row.text.size() - 2).x(),
                  text->characterRect(row.text.size() - 1).x());
        // A point above and to the left of the field lies on no character and gives -1.
        EXPECT_EQ(text->offsetAtPoint(field.topLeft() - QPoint(5, 5)), -1);
        // Far outside the window of a long text a character has no place.
        EXPECT_EQ(text->characterRect(0).isEmpty(), row.text.size() > TEdit::kLongText);
        edit->Clear();
    }
}

TEST(Accessibility, TheEntrysRunSaysItsColours)
{
    Form1->Edit1->SetWholeText(QStringLiteral("12,5"));
    int start = 0;
    int end = 0;
    const QString attributes =
        Accessible(Form1->Edit1)->textInterface()->attributes(2, &start, &end);
    // This text would also match the tail of a background-color entry, but the background checked
    // below has another colour, so neither can be mistaken for the other.
    EXPECT_TRUE(attributes.contains(QStringLiteral("color:rgb(0,0,128);")))
        << qPrintable(attributes);
    EXPECT_TRUE(attributes.contains(QStringLiteral("background-color:rgb(166,202,240);")))
        << qPrintable(attributes);
    Form1->Edit1->Clear();
}

TEST(Accessibility, HelpAndAboutAreModalWhileShown)
{
    EXPECT_FALSE(Accessible(Form1)->state().modal);
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        // Both flags start opposite to what is expected, so an action that never ran fails the
        // test instead of passing it.
        bool modal = false;
        bool mainModal = true;
        ModalWatch::WhenModal([&] {
            modal = Accessible(form)->state().modal;
            mainModal = Accessible(Form1)->state().modal;
            // Closing from inside the action is what lets ShowModal return.
            form->Close();
        });
        form->ShowModal();
        EXPECT_TRUE(modal) << qPrintable(form->objectName());
        EXPECT_FALSE(mainModal);
        // The state has to follow the showing: once closed, the same form no longer counts as
        // modal.
        EXPECT_FALSE(Accessible(form)->state().modal) << qPrintable(form->objectName());
    }
    EXPECT_EQ(ModalWatch::StuckWindows(), 0);
}

// The one key binding of a button's press action, as a key sequence.
QKeySequence PressBinding(QWidget *button)
{
    QAccessibleActionInterface *actions = Accessible(button)->actionInterface();
    if (actions == nullptr)
        return {};
    const QStringList bindings =
        actions->keyBindingsForAction(QAccessibleActionInterface::pressAction());
    // No binding and several bindings both give an empty sequence, whose count of 0 the callers
    // treat as a failure.
    if (bindings.size() != 1)
        return {};
    // Parsed as native text, the form in which the binding is written for the user, so that it
    // turns back into the same key.
    return QKeySequence::fromString(bindings.front(), QKeySequence::NativeText);
}

// Whether the key of the binding, typed while the button has the focus, clicks it; the
// button's handler is set aside meanwhile, so that the exit key does not end the tests.
bool BindingPresses(TBitBtn *button, const QKeySequence &binding)
{
    // An empty sequence has no element 0 to read below, and a sequence of several keys is not one
    // press.
    if (binding.count() != 1)
        return false;
    int clicks = 0;
    // Puts the counter in place and keeps the real handler in one step. The handler has to be back
    // before the return, because the counter refers to a local variable.
    std::function<void()> handler = std::exchange(button->OnClick, [&clicks] { ++clicks; });
    button->setFocus(Qt::OtherFocusReason);
    // Sent to the window and not to the button, so the key finds its way through the focus as it
    // does for a user.
    KeyAsUser(button->window(), binding[0].key(), binding[0].keyboardModifiers());
    button->OnClick = std::move(handler);
    // Exactly one click: neither a key that does nothing nor one that presses twice is accepted.
    return clicks == 1;
}

using KeyBinding = ::testing::TestWithParam<int>;

TEST_P(KeyBinding, NamesTheKeyOfTheKeyboardThatPressesTheKey)
{
    TBitBtn *key = Form1->BitBtn[static_cast<std::size_t>(GetParam())];
    Form1->activateWindow();
    // Without an active window the button could not hold the focus, and the typed key would not
    // reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    const QKeySequence binding = PressBinding(key);
    ASSERT_EQ(binding.count(), 1);
    EXPECT_TRUE(BindingPresses(key, binding)) << qPrintable(binding.toString());
    // The entry has to be empty when this test starts, which is why the other tests clear it. It
    // stays empty because the counter stood in for the key's handler.
    EXPECT_EQ(Form1->Edit1->WholeText(), QString()) << "the key's operation ran";
}

// The end of the range is exclusive, so this covers the keys 1 to 33. The exit key can be among
// them because its handler is set aside.
INSTANTIATE_TEST_SUITE_P(EveryKey, KeyBinding, ::testing::Range(1, 34),
                         [](const auto &info) { return "BitBtn" + std::to_string(info.param); });

TEST(Accessibility, TheCloseButtonsOfHelpAndAboutNameTheKeyThatPressesThem)
{
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        auto *button = ChildOf<TBitBtn>(form, QStringLiteral("BitBtn1"));
        ASSERT_NE(button, nullptr);
        bool pressed = false;
        ModalWatch::WhenModal([&] {
            pressed = BindingPresses(button, PressBinding(button));
            // The button's own handler was set aside during the press, so the form is still open
            // and has to be closed here.
            form->Close();
        });
        form->ShowModal();
        EXPECT_TRUE(pressed) << qPrintable(form->objectName());
    }
}

TEST(Accessibility, NoTwoKeysShareANameOrADescription)
{
    std::map<QString, int> names;
    std::map<QString, int> descriptions;
    for (int number = 1; number <= 33; ++number) {
        QWidget *key = Form1->BitBtn[static_cast<std::size_t>(number)];
        // When the name is already there, emplace adds nothing and returns the earlier entry, so
        // name->second is the number of the key that had it first.
        const auto [name, newName] = names.emplace(Name(key), number);
        EXPECT_TRUE(newName) << "BitBtn" << number << " and BitBtn" << name->second;
        // Keys with a plain sign, such as 7, have no description; without this step two of them
        // would collide on the empty text.
        if (Description(key).isEmpty())
            continue;
        const auto [description, newDescription] = descriptions.emplace(Description(key), number);
        EXPECT_TRUE(newDescription) << "BitBtn" << number << " and BitBtn" << description->second;
    }
}

} // namespace
