#include "tests/support/gui_harness.h"

#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QDir>

#include <gtest/gtest.h>

// Renders the three windows into PNG files beside the test, for a look by eye.
TEST(Screenshots, RenderEachWindow)
{
    QDir().mkpath(QStringLiteral("screenshots"));
    EXPECT_TRUE(Form1->grab().save(QStringLiteral("screenshots/form1.png")));
    EXPECT_TRUE(Form2->grab().save(QStringLiteral("screenshots/form2.png")));
    EXPECT_TRUE(Form3->grab().save(QStringLiteral("screenshots/form3.png")));
}
