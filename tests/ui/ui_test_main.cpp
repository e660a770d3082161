#include "tests/support/gui_harness.h"

#include "app/startup.h"
#include "platform/application.h"
#include "ui/unit1.h"

#include <QTest>

#include <gtest/gtest.h>

// The real windows, made by the program's own start-up, with the main window shown.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS(); // listing needs no windows
    PrepareTestEnvironment();
    const auto application = StartApplication(argc, argv);
    CreateWindows();
    Form1->ShowAtStart();
    if (!QTest::qWaitForWindowActive(Form1))
        return 1;
    ModalWatch::Start();
    const int result = RUN_ALL_TESTS();
    Application->DestroyForms();
    return result;
}
