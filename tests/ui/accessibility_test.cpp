// What a screen reader finds in the three windows, read through Qt's accessibility
// interfaces: names, descriptions and roles, and that pressing a key through its accessible
// action does what a click does.
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"

#include "calc/registers.h"
#include "ui/accessible_names.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QAccessibleInterface *Accessible(QObject *object)
{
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
    for (QWidget *child : form->Client()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->objectName().isEmpty())
            controls.push_back(child);
    return controls;
}

bool IsRussianOrDigits(const QString &text)
{
    static const QRegularExpression russian(QStringLiteral("^[А-Яа-яЁё0-9 ,.«»:-]+$"));
    return russian.match(text).hasMatch();
}

TEST(Accessibility, EveryControlOfTheThreeWindowsHasARussianName)
{
    for (TForm *form : Windows()) {
        const std::vector<QWidget *> controls = Controls(form);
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

TEST(Accessibility, EveryRowOfTheTableFindsItsControl)
{
    std::set<std::pair<std::string, std::string>> seen;
    for (const AccessibleText &text : AccessibleTexts()) {
        const std::string control = text.control != nullptr ? text.control : "";
        EXPECT_TRUE(seen.insert({text.window, control}).second)
            << "twice in the table: " << text.window << "." << control;
        TForm *form = nullptr;
        for (TForm *window : Windows())
            if (window->objectName() == QLatin1String(text.window))
                form = window;
        ASSERT_NE(form, nullptr) << text.window;
        QObject *object = text.control == nullptr ? form : form->findChild<QWidget *>(text.control);
        ASSERT_NE(object, nullptr) << text.window << "." << control;
        EXPECT_EQ(Name(object), text.name) << text.window << "." << control;
        EXPECT_EQ(Description(object), text.description) << text.window << "." << control;
    }
}

struct NamedControl
{
    const char *control;
    QString name;
    bool described; // the sign alone is unclear
};

void PrintTo(const NamedControl &row, std::ostream *out) { *out << row.control; }

class MainWindowNames : public ::testing::TestWithParam<NamedControl>
{
};

TEST_P(MainWindowNames, SayWhatTheControlIs)
{
    const NamedControl &row = GetParam();
    QWidget *control = Form1->findChild<QWidget *>(row.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Name(control), row.name);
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
    for (std::size_t number = 1; number <= 33; ++number)
        EXPECT_EQ(Accessible(Form1->BitBtn[number])->role(), QAccessible::Button) << number;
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
    Form1->Edit1->clear();
}

// The accessible press of a key, returning once the key has been clicked: Qt animates the
// press, so the click comes a moment later.
bool Press(QWidget *key)
{
    QAccessibleActionInterface *actions = Accessible(key)->actionInterface();
    if (actions == nullptr ||
        !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    QSignalSpy clicked(static_cast<QAbstractButton *>(key), &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    return clicked.count() > 0 || clicked.wait(2000);
}

class AccessiblePress : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        ModalWatch::TakeBoxes();
    }
    void TearDown() override
    {
        Registers = CalculatorRegisters{};
        Form1->Edit1->clear();
        EXPECT_TRUE(ModalWatch::TakeBoxes().empty()) << "unexpected box";
    }
    // A state on which every key works: a pending sum, both memory cells in use.
    static void Prepare()
    {
        Registers = CalculatorRegisters{};
        Registers.Operation = '+';
        Registers.FirstOperand = 2;
        Registers.Memory1 = 5;
        Registers.Memory2 = 7;
        Form1->Edit1->setText(QStringLiteral("4"));
    }
    struct Outcome
    {
        QString entry;
        CalculatorRegisters registers;
    };
    static Outcome Now() { return {Form1->Edit1->text(), Registers}; }
};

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
    for (int number : {2, 17, 2, 19})
        ASSERT_TRUE(Press(Form1->BitBtn[static_cast<std::size_t>(number)]));
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("4"));
}

TEST_F(AccessiblePress, TheExitKeyOffersItsPressToo)
{
    QAccessibleActionInterface *actions = Accessible(Form1->BitBtn[27])->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

TEST_F(AccessiblePress, TheCloseButtonsOfHelpAndAboutCloseThem)
{
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        bool pressed = false;
        ModalWatch::WhenModal(
            [form, &pressed] { pressed = Press(form->findChild<QWidget *>("BitBtn1")); });
        form->ShowModal();
        EXPECT_TRUE(pressed) << qPrintable(form->objectName());
        EXPECT_FALSE(form->isVisible()) << qPrintable(form->objectName());
    }
    EXPECT_EQ(ModalWatch::StuckWindows(), 0);
}

TEST_F(AccessiblePress, TheErrorBoxIsAnAlertThatReadsItsText)
{
    QAccessible::Role role = QAccessible::NoRole;
    QString spoken;
    ModalWatch::WhenModal([&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            QAccessibleInterface *face = Accessible(box);
            role = face->role();
            spoken = face->text(QAccessible::Name) + QLatin1Char('\n') +
                     face->text(QAccessible::Description) + QLatin1Char('\n') +
                     face->text(QAccessible::Value);
        }
    });
    Form1->Edit1->setText(QStringLiteral("7a"));
    ASSERT_TRUE(Press(Form1->BitBtn[17]));
    EXPECT_EQ(ModalWatch::TakeBoxes().size(), 1u);
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_TRUE(spoken.contains(QStringLiteral("'7a' is not a valid floating point value.")))
        << qPrintable(spoken);
}

} // namespace
