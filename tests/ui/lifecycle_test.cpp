/*
 * Runs the whole program once for each way of ending it: StartApplication, CreateWindows, then
 * RunAndShutDown, which returns when the event loop has ended and the windows are gone. The ending
 * has to be arranged beforehand, so a timer queued before the loop starts carries it out from
 * inside. What was noted while the windows lived is checked afterwards, when only their addresses
 * may still be compared. The program has its own main, which leaves the making of the windows to
 * the test.
 */
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"

#include "app/startup.h"
#include "calc/float_unit.h"
#include "calc/number_text.h"
#include "calc/registers.h"
#include "platform/application.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One whole run of the program's start-up, event loop and shutdown, ended by how the
// parameter says: a close request of the window system, the exit key or the menu command.
enum class Ending
{
    CloseRequest,
    ExitKey,
    CloseCommand,
    WhileAWindowIsShown
};

// The value is the index into the names, so both lists must keep one order; CloseRequest is 0.
std::string EndingName(Ending ending)
{
    static const char *const names[] = {"CloseRequest", "ExitKey", "CloseCommand",
                                        "WhileAWindowIsShown"};
    return names[static_cast<int>(ending)];
}

void PrintTo(Ending ending, std::ostream *out) { *out << EndingName(ending); }

using Lifecycle = ::testing::TestWithParam<Ending>;

TEST_P(Lifecycle, StartsInOrderAndShutsDownLastMadeFirst)
{
    char name[] = "brusvena";
    char *argv[] = {name, nullptr};
    const auto application = StartApplication(1, argv);
    EXPECT_EQ(DecimalSeparator, ","); // LC_ALL=ru_RU.UTF-8
    // Set to other than zero, so that the zeros expected below can only come from CreateWindows.
    Registers.Memory1 = 5;
    Registers.Memory2 = 6;
    CreateWindows();

    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Registers.Memory1, 0.0) << "FormCreate resets the memory cells";
    EXPECT_EQ(Registers.Memory2, 0.0);
    ASSERT_NE(Form2, nullptr);
    ASSERT_NE(Form3, nullptr);
    EXPECT_FALSE(Form1->isVisible()) << "shown only when the loop starts";
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form3->isVisible());

    std::vector<std::string> destroyed;
    for (TForm *form :
         {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        const std::string formName = form->objectName().toStdString();
        // The name is copied beforehand, as the signal comes from the QObject destructor, when the
        // form's own part is already gone.
        QObject::connect(form, &QObject::destroyed,
                         [&destroyed, formName] { destroyed.push_back(formName); });
    }

    // The address is kept here because Form1 is already destroyed when it is compared.
    const QWidget *const edit = Form1->Edit1;
    bool shownAtStart = false;
    QWidget *firstFocus = nullptr;
    QTimer::singleShot(50, [&] {
        shownAtStart = QTest::qWaitForWindowActive(Form1) && Form1->isVisible();
        firstFocus = QApplication::focusWidget();
        switch (GetParam()) {
        case Ending::CloseRequest:
            Form1->close(); // as the title bar's close button asks
            break;
        case Ending::ExitKey:
            ClickAsUser(Form1->BitBtn[27]);
            break;
        case Ending::CloseCommand:
            Form1->N2.Action()->trigger();
            break;
        case Ending::WhileAWindowIsShown:
            // Queued before the trigger, which blocks while Form3 is shown; the close request then
            // arrives inside the modal loop.
            QTimer::singleShot(50, [] { Form1->close(); });
            Form1->N8.Action()->trigger();
            break;
        }
    });
    RunAndShutDown();

    EXPECT_TRUE(shownAtStart);
    EXPECT_EQ(firstFocus, edit);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"Form3", "Form2", "Form1"}));
}

INSTANTIATE_TEST_SUITE_P(Endings, Lifecycle,
                         ::testing::Values(Ending::CloseRequest, Ending::ExitKey,
                                           Ending::CloseCommand, Ending::WhileAWindowIsShown),
                         [](const auto &info) { return EndingName(info.param); });

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestEnvironment();
    return RUN_ALL_TESTS();
}
