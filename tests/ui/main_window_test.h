#pragma once

#include "tests/support/gui_harness.h"

#include "calc/registers.h"
#include "ui/unit1.h"

#include <QTest>

#include <gtest/gtest.h>

// Each test starts on the main window as the program starts: active, the entry empty and
// focused, the registers cleared. A box that the test did not take, or a window left modal,
// fails it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearState();
        Form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
        Form1->Edit1->setFocus(Qt::OtherFocusReason);
        ModalWatch::TakeBoxes();
    }
    void TearDown() override
    {
        EXPECT_TRUE(ModalWatch::TakeBoxes().empty()) << "unexpected box";
        EXPECT_EQ(ModalWatch::StuckWindows(), 0);
        ClearState();
    }
    static void ClearState()
    {
        Registers = CalculatorRegisters{};
        Form1->Edit1->Clear();
    }
};
