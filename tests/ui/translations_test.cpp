// The platform's own texts reach the user in the user's interface language: the context
// menus of the entry field and of the two text fields. Run under the Russian locale and once
// more under LC_ALL=C, where they stay English.
#include "tests/support/gui_harness.h"

#include "tests/support/named_rows.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QAction>
#include <QLocale>
#include <QMenu>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using TestRows::PrintTo;

struct ContextMenuCase
{
    const char *name;
    std::function<std::unique_ptr<QMenu>()> menu;
};

// The commands of a context menu as shown, without access-key marks and shortcuts.
QStringList Commands(QMenu &menu)
{
    QStringList commands;
    for (const QAction *action : menu.actions())
        if (!action->isSeparator())
            commands << action->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
    return commands;
}

using ContextMenus = ::testing::TestWithParam<ContextMenuCase>;

TEST_P(ContextMenus, SpeakTheUsersLanguage)
{
    const std::unique_ptr<QMenu> menu = GetParam().menu();
    ASSERT_NE(menu, nullptr);
    const QStringList commands = Commands(*menu);
    if (QLocale().language() == QLocale::Russian) {
        EXPECT_TRUE(commands.contains(QStringLiteral("Копировать")))
            << commands.join(", ").toStdString();
        EXPECT_FALSE(commands.contains(QStringLiteral("Copy")));
    } else {
        EXPECT_TRUE(commands.contains(QStringLiteral("Copy"))) << commands.join(", ").toStdString();
        EXPECT_FALSE(commands.contains(QStringLiteral("Копировать")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Translations, ContextMenus,
    ::testing::Values(
        ContextMenuCase{
            "EntryField",
            [] { return std::unique_ptr<QMenu>(Form1->Edit1->createStandardContextMenu()); }},
        ContextMenuCase{
            "HelpText",
            [] { return std::unique_ptr<QMenu>(Form2->Memo1->createStandardContextMenu()); }},
        ContextMenuCase{
            "AboutText",
            [] { return std::unique_ptr<QMenu>(Form3->Memo1->createStandardContextMenu()); }}),
    TestRows::ByName);

TEST(Translations, FaultMessagesStayEnglish)
{
    Form1->Edit1->setText(QStringLiteral("x"));
    Form1->BitBtn[26]->click(); // the square root of x
    const auto boxes = ModalWatch::TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'x' is not a valid floating point value."));
    Form1->Edit1->clear();
}

} // namespace
