/*
 * Checks the help window (Form2) and the about window (Form3): their texts, measures and colours,
 * and how they behave while shown modally from the main window (Form1). Triggering a menu item
 * returns only when the window has closed, so ShowFromMenu hands the steps to ModalWatch first;
 * the steps store what they see in locals, which the test mostly checks after the showing. The
 * windows are global and outlive each test, so position, focus and typed text carry over to the
 * next. What depends on a first showing therefore runs in a child process.
 */
#include "tests/support/gui_harness.h"
#include "tests/support/user_input.h"
#include "tests/ui/main_window_test.h"

#include "platform/look.h"
#include "ui/info_window.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A line of a window text as its table gives it: the text, its length and the blanks at
// its two ends. The resource files are checked against these, so that an editor that
// strips trailing blanks breaks a test, not the windows.
struct TextLine
{
    QString text;
    int characters;
    int leading;
    int trailing;
};

// Rows match lines by position, and the empty rows at the end count too: 19 rows demand 19 lines.
// A row of blanks alone gives its whole length three times, as 8, 8, 8.
const TextLine kHelpText[] = {
    {"Калькулятор оснащен двумя ячейками памяти , ", 44, 0, 1},
    {"которая позволяет хранить в два раза больше ", 44, 0, 1},
    {"информацимии.", 13, 0, 0},
    {" Программа оснащена всеми необходимыми ", 39, 1, 1},
    {"функциями, а также", 18, 0, 0},
    {"  введена новая форма , которую автор назвал ", 45, 2, 1},
    {"\"Брусвеной\", ", 13, 0, 1},
    {"но не в широком смысле слова, а в простом ", 42, 0, 1},
    {"обыйденном значении.", 20, 0, 0},
    {"Надеемся, что наш калькулятор вы оцените по ", 44, 0, 1},
    {"достоинству и он будет практичен и ", 35, 0, 1},
    {"удобен в использовании.", 23, 0, 0},
    {"        ", 8, 8, 8},
    {"", 0, 0, 0},
    {"                                                        Авторы.", 63, 56, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
};

const TextLine kAboutText[] = {
    {"Привет всем, кто посетил наш калькулятор и уже опробовал ", 57, 0, 1},
    {"\"Брусвену\"на практике. Надеюсь вам интересно узнать ", 52, 0, 1},
    {"об авторе этой программы. Я- Тимбрела ученица 10 ", 49, 0, 1},
    {"класса.", 7, 0, 0},
    {" Мне очень хотелось донести до пользователя идею", 48, 1, 0},
    {"\"Приятного с полезным\", т.е., пользуясь нашим ", 46, 0, 1},
    {"калькулятором вы не только вычисляете, но и ", 44, 0, 1},
    {"наслаждаетесь простотой и удобством \"Брусвены\". И я ", 52, 0, 1},
    {"советую всем, кто еще не знаком с программой \"Квинтара\",", 56, 0, 0},
    {" то какможно скореее с ней познакомиться. А от себя лично ", 58, 1, 1},
    {"желаю вам успехов!                                     ", 55, 0, 37},
    {"                            ", 28, 28, 28},
    {"                                                                   ", 67, 67, 67},
    {"Кнопуша.", 8, 0, 0},
    {"", 0, 0, 0},
    {"", 0, 0, 0},
};

// Counts plain spaces only, not tabs. An empty line gives 0, and a line of 8 spaces gives 8 here
// and in Trailing alike.
int Leading(const QString &line)
{
    int n = 0;
    while (n < line.size() && line[n] == QLatin1Char(' '))
        ++n;
    return n;
}

int Trailing(const QString &line)
{
    int n = 0;
    // Walks back from the last character. For a 13-character line ending in a comma and one blank,
    // index 12 counts, index 11 stops the loop, and the result is 1.
    while (n < line.size() && line[line.size() - 1 - n] == QLatin1Char(' '))
        ++n;
    return n;
}

template<std::size_t N> void ExpectText(const QStringList &lines, const TextLine (&table)[N])
{
    // Fatal, as the loop indexes the lines by the table's rows and would read past the end of a
    // shorter list. It leaves only this function, so the calling test goes on.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(N));
    for (std::size_t i = 0; i < N; ++i) {
        const QString &line = lines[static_cast<qsizetype>(i)];
        EXPECT_EQ(line.size(), table[i].characters) << "line " << i + 1;
        EXPECT_EQ(Leading(line), table[i].leading) << "line " << i + 1;
        EXPECT_EQ(Trailing(line), table[i].trailing) << "line " << i + 1;
        EXPECT_EQ(line, table[i].text) << "line " << i + 1;
    }
}

TEST(WindowTexts, ResourceFilesHoldEveryLineWithItsBlanks)
{
    ExpectText(ResourceLines(QStringLiteral(":/texts/help.txt")), kHelpText);
    ExpectText(ResourceLines(QStringLiteral(":/texts/about.txt")), kAboutText);
}

// Shows a window modally from the main window's menu, runs the steps inside the showing and
// closes it with its close button when they have not.
void ShowFromMenu(TForm1 &main, TMenuItem item, TForm *window, std::function<void()> steps)
{
    // Registered before the trigger, which returns only once the window is closed. The steps may
    // hold references to the caller's locals, as they run before this function returns.
    ModalWatch::WhenModal([window, steps] {
        steps();
        // The steps may have closed the window themselves, as the Tab test does with the space
        // key; there is then no shown button left to click.
        if (window->isVisible())
            ClickAsUser(ChildOf<TBitBtn>(window, QStringLiteral("BitBtn1")));
    });
    item.Action()->trigger();
    EXPECT_FALSE(window->isVisible());
    // Activation comes back from the window system with a delay, so it is waited for; callers can
    // then read the focus at once.
    EXPECT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }));
}

using InfoWindows = MainWindowTest;

// The first showings' positions and focus; the main window has moved, which must not move
// them. Ends the program with the outcome of its checks.
[[noreturn]] void CheckFirstShowingsAndLeave()
{
    Form1->move(100, 50);
    QPoint helpAt, aboutAt;
    QWidget *helpFocus = nullptr, *aboutFocus = nullptr;
    ShowFromMenu(*Form1, Form1->N7, Form2, [&] {
        // Until the window is active, the application may have no focus widget or still the old
        // one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form2->isActiveWindow(); }));
        helpAt = Form2->pos();
        helpFocus = QApplication::focusWidget();
    });
    ShowFromMenu(*Form1, Form1->N8, Form3, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return Form3->isActiveWindow(); }));
        aboutAt = Form3->pos();
        aboutFocus = QApplication::focusWidget();
    });
    EXPECT_EQ(helpAt, QPoint(404, 223));
    EXPECT_EQ(aboutAt, QPoint(287, 148));
    EXPECT_EQ(helpFocus, Form2->Memo1);
    EXPECT_EQ(aboutFocus, Form3->BitBtn1);
    // Leaves at once: the windows are not taken down, nor their leaks counted.
    std::fflush(nullptr);
    // _Exit runs no destructors and flushes no streams, hence the flush before it. The exit code
    // carries a failed check to the parent process.
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

// In a program of its own, started afresh: a window shown before (by another test of this
// program) keeps the focus where it was left.
TEST_F(InfoWindows, A_FirstShowingPositionsAndFocus)
{
    // The thread-safe style runs the test program again for the child instead of only forking, so
    // no window state comes along. The child still goes through the fixture's SetUp before it
    // reaches the next statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckFirstShowingsAndLeave(), ::testing::ExitedWithCode(0), "");
}

// The windows are read without being shown. The pixel values hold at 96 pixels per inch; the
// Scaling test works out those for other resolutions.
TEST_F(InfoWindows, WindowSettings)
{
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Справка"));
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(Form2->Client()->size(), QSize(365, 266));
    EXPECT_EQ(Form3->Client()->size(), QSize(409, 401));
    for (TForm *form : {static_cast<TForm *>(Form2), static_cast<TForm *>(Form3)}) {
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
        EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(Form2->Image1->geometry(), QRect(0, 0, 361, 265));
    EXPECT_EQ(Form2->Image1->Picture().size(), QSize(500, 333));
    EXPECT_EQ(Form2->Memo1->geometry(), QRect(24, 32, 265, 169));
    EXPECT_EQ(Form2->BitBtn1->geometry(), QRect(256, 232, 89, 25));
    EXPECT_EQ(Form2->BitBtn1->text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(Form2->BitBtn1->font().pixelSize(), 13);
    EXPECT_TRUE(Form2->BitBtn1->font().bold());
    EXPECT_EQ(Form2->BitBtn1->palette().color(QPalette::ButtonText), Colors::clTeal);
    EXPECT_EQ(Form2->Memo1->palette().color(QPalette::Text), Colors::clOlive);
    EXPECT_EQ(Form2->Memo1->font().pixelSize(), 11);

    EXPECT_EQ(Form3->Image1->geometry(), QRect(0, 8, 409, 449));
    EXPECT_EQ(Form3->Image1->Picture().size(), QSize(600, 400));
    EXPECT_EQ(Form3->Memo1->geometry(), QRect(16, 80, 321, 217));
    EXPECT_EQ(Form3->BitBtn1->geometry(), QRect(216, 352, 97, 41));
    EXPECT_EQ(Form3->BitBtn1->font().pixelSize(), 16);
    EXPECT_TRUE(Form3->BitBtn1->font().italic());
    EXPECT_FALSE(Form3->BitBtn1->font().bold());
    EXPECT_EQ(Form3->BitBtn1->palette().color(QPalette::ButtonText), Colors::clBlue);
    EXPECT_EQ(Form3->Memo1->palette().color(QPalette::Base), Colors::clMoneyGreen);
    EXPECT_EQ(Form3->Memo1->palette().color(QPalette::Text), Colors::clBlue);
    for (TMemo *memo : {Form2->Memo1, Form3->Memo1}) {
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Without this a Tab would be typed into an editable memo instead of moving the focus on.
        EXPECT_TRUE(memo->tabChangesFocus());
    }
}

TEST_F(InfoWindows, TextsAreExactInTheFields)
{
    ExpectText(Form2->Memo1->Lines(), kHelpText);
    EXPECT_TRUE(Form2->Memo1->isReadOnly());
    EXPECT_FALSE(Form3->Memo1->isReadOnly());
}

TEST_F(InfoWindows, AboutStripAboveThePictureShowsTheWindowColour)
{
    const QImage shown = Form3->Client()->grab().toImage();
    // Columns 0 and 408 are the edges of the 409-pixel client area, rows 0 and 7 those of the
    // strip, as Image1 begins at row 8.
    for (int x : {0, 200, 408})
        for (int y : {0, 7})
            EXPECT_EQ(QColor(shown.pixel(x, y)), Colors::clBtnFace()) << x << "," << y;
    EXPECT_NE(QColor(shown.pixel(5, 8)), Colors::clBtnFace());
}

TEST_F(InfoWindows, HelpTextIsReadOnlyAndTabMovesToTheCloseButton)
{
    QWidget *afterTab = nullptr;
    ShowFromMenu(*Form1, Form1->N7, Form2, [&] {
        // Set outright, since an earlier showing may have left the focus on the button.
        Form2->Memo1->setFocus(Qt::OtherFocusReason);
        KeyAsUser(Form2, Qt::Key_X);
        KeyAsUser(Form2, Qt::Key_Return);
        KeyAsUser(Form2, Qt::Key_Tab);
        afterTab = QApplication::focusWidget();
        KeyAsUser(Form2, Qt::Key_Space); // presses the close button
    });
    ExpectText(Form2->Memo1->Lines(), kHelpText);
    EXPECT_EQ(afterTab, Form2->BitBtn1);
}

TEST_F(InfoWindows, ReadOnlyHelpTextCanStillBeSelectedAndCopied)
{
    // Emptied so that text copied earlier cannot satisfy the check.
    QApplication::clipboard()->clear();
    ShowFromMenu(*Form1, Form1->N7, Form2, [] {
        Form2->Memo1->setFocus(Qt::OtherFocusReason);
        KeyAsUser(Form2, Qt::Key_A, Qt::ControlModifier);
        KeyAsUser(Form2, Qt::Key_C, Qt::ControlModifier);
    });
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("Калькулятор")));
}

TEST_F(InfoWindows, EscapeClosesNeither)
{
    bool helpStayed = false, aboutStayed = false;
    ShowFromMenu(*Form1, Form1->N7, Form2, [&] {
        KeyAsUser(Form2, Qt::Key_Escape);
        // Leaves time for a close that arrives through the event loop, which an immediate check
        // would miss.
        QTest::qWait(20);
        helpStayed = Form2->isVisible();
    });
    ShowFromMenu(*Form1, Form1->N8, Form3, [&] {
        KeyAsUser(Form3, Qt::Key_Escape);
        QTest::qWait(20);
        aboutStayed = Form3->isVisible();
    });
    EXPECT_TRUE(helpStayed);
    EXPECT_TRUE(aboutStayed);
}

// The typed text is not taken out again, so Form3 keeps it for the tests that follow.
TEST_F(InfoWindows, AboutEditsAreKeptBetweenShowingsAndEnterBreaksTheLine)
{
    bool stayedAfterEnter = false;
    ShowFromMenu(*Form1, Form1->N8, Form3, [&] {
        Form3->Memo1->setFocus(Qt::OtherFocusReason);
        // From the very start of the text, A and Enter give "a", a line break and then the old
        // first line.
        Form3->Memo1->moveCursor(QTextCursor::Start);
        KeyAsUser(Form3, Qt::Key_A);
        KeyAsUser(Form3, Qt::Key_Return);
        stayedAfterEnter = Form3->isVisible();
    });
    EXPECT_TRUE(stayedAfterEnter);
    QString shownAgain;
    ShowFromMenu(*Form1, Form1->N8, Form3, [&] { shownAgain = Form3->Memo1->toPlainText(); });
    EXPECT_TRUE(shownAgain.startsWith(QStringLiteral("a\nПривет всем")))
        << shownAgain.left(20).toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == Form1->focusWidget(); }));
}

TEST_F(InfoWindows, MainWindowTakesNoInputWhileEitherIsShown)
{
    Form1->Edit1->clear();
    for (auto [item, window] : {std::pair{Form1->N7, static_cast<TForm *>(Form2)},
                                std::pair{Form1->N8, static_cast<TForm *>(Form3)}}) {
        ShowFromMenu(*Form1, item, window, [] {
            // Both clicks are aimed at the main window behind the modal one; had the key taken its
            // click, the entry would hold a 7.
            ClickAsUser(Form1->BitBtn[7]);
            ClickAsUser(Form1->MainMenu1);
        });
    }
    EXPECT_EQ(Form1->Edit1->text(), QString());
    // The same click now gets through, which shows that the entry stayed empty because of the
    // modal window and not because the click does nothing.
    ClickAsUser(Form1->BitBtn[7]);
    EXPECT_EQ(Form1->Edit1->text(), QStringLiteral("7"));
}

TEST_F(InfoWindows, PositionIsKeptAfterAMoveAndTheFocusReturnsWhereItWas)
{
    Form1->BitBtn[5]->setFocus(Qt::OtherFocusReason);
    ShowFromMenu(*Form1, Form1->N7, Form2, [] { Form2->move(420, 260); });
    EXPECT_EQ(QApplication::focusWidget(), Form1->BitBtn[5]);
    QPoint shownAt;
    ShowFromMenu(*Form1, Form1->N7, Form2, [&] { shownAt = Form2->pos(); });
    EXPECT_EQ(shownAt, QPoint(420, 260));
    // Puts the window back where its first showing places it, as the move would last into later
    // tests.
    Form2->move(404, 223);
}

// At another resolution than 96 pixels per inch the two windows scale by the text height of
// their window font, 13 pixels at 96; the main window keeps its screen pixels.
TEST(Scaling, InfoWindowsScaleByTextHeightTheMainWindowDoesNot)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    // The text height is rounded to whole pixels first, and the ratio of the heights scales the
    // rest. At 120 per inch 13 becomes 16.25, rounded to 16, so the factor is 16/13 and the width
    // 365 becomes 449.
    const double factor = qRound(13 * dpi / 96.0) / 13.0;
    EXPECT_EQ(Form2->Client()->size(), QSize(qRound(365 * factor), qRound(266 * factor)));
    EXPECT_EQ(Form3->Client()->size(), QSize(qRound(409 * factor), qRound(401 * factor)));
    EXPECT_EQ(Form3->BitBtn1->geometry(), QRect(qRound(216 * factor), qRound(352 * factor),
                                                qRound(97 * factor), qRound(41 * factor)));
    EXPECT_EQ(Form2->BitBtn1->font().pixelSize(), qRound(13 * factor));
    EXPECT_EQ(Form1->Client()->size(), QSize(652, 240));
    EXPECT_EQ(Form1->BitBtn[19]->font().pixelSize(), 19);
}

} // namespace
