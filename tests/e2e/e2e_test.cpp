// The real program, started as a user starts it on an X display (Xvfb in the tests), driven
// by the mouse and keyboard through XTest.
#include "tests/e2e/x11_session.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

const std::string kMainTitle = "Брусвена";
// The application title, from the program file's name (its first letter keeps its case).
const std::string kBoxTitle = "brusvena";

QString ScreenshotPath(const char *name)
{
    const char *folder = std::getenv("BRUSVENA_SCREENSHOTS");
    const QString dir = QString::fromLocal8Bit(folder != nullptr ? folder : "screenshots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}

class EndToEnd : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(x.Connected()) << "no X display: run under xvfb-run"; }

    // Client coordinates of the main window to the screen: the client area lies below the
    // menu bar, and is 240 pixels high.
    QPoint MainClient(XWindow window, int left, int top)
    {
        const QRect area = x.Geometry(window);
        return QPoint(area.x() + left, area.y() + area.height() - 240 + top);
    }
    // A key's centre in client coordinates, by its caption ("sqrt", "1/x" and "x^y" for the
    // picture keys), or the entry field's ("entry"), as the main window lays them out.
    static QPoint KeyCentre(const std::string &key)
    {
        static const std::map<std::string, QPoint> centres = {
            {"0", {300, 108}},   {"1", {156, 204}},    {"2", {204, 204}},   {"3", {252, 204}},
            {"4", {156, 156}},   {"5", {204, 156}},    {"6", {252, 156}},   {"7", {156, 108}},
            {"8", {204, 108}},   {"9", {252, 108}},    {",", {300, 204}},   {"+", {348, 204}},
            {"=", {444, 180}},   {"sqrt", {104, 108}}, {"x^y", {104, 156}}, {"1/x", {104, 204}},
            {"entry", {300, 54}}};
        const auto centre = centres.find(key);
        if (centre == centres.end()) {
            ADD_FAILURE() << "no key " << key << " in the table of centres";
            return {};
        }
        return centre->second;
    }
    QPoint KeyOnScreen(XWindow window, const std::string &key)
    {
        const QPoint centre = KeyCentre(key);
        return MainClient(window, centre.x(), centre.y());
    }
    void ClickKey(XWindow window, const std::string &key)
    {
        const QPoint at = KeyOnScreen(window, key);
        x.Click(at.x(), at.y());
    }
    // Clicks the one-character keys of a text, one after another.
    void ClickKeys(XWindow window, const std::string &keys)
    {
        for (char key : keys)
            ClickKey(window, std::string(1, key));
    }
    // Opens the n-th menu of the bar by the keyboard and runs its item-th command.
    void MenuCommand(int menu, int item)
    {
        x.Tap("Alt_L");
        for (int i = 0; i < menu; ++i)
            x.Tap("Right");
        x.Tap("Down");
        for (int i = 0; i < item; ++i)
            x.Tap("Down");
        x.Tap("Return");
    }

    // The clipboard's text once it reads as expected, or its last text after a few seconds:
    // a slow program may not have taken the copy command yet.
    std::string ClipboardWhenItReads(const std::string &expected)
    {
        std::string text;
        for (int attempt = 0; attempt < 30 && text != expected; ++attempt) {
            if (attempt > 0)
                x.Settle(100);
            text = x.Clipboard();
        }
        return text;
    }
    bool WaitUntilGone(const std::string &title)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (!x.WindowExists(title))
                return true;
            x.Settle(100);
        }
        return false;
    }

    X11Session x;
};

TEST_F(EndToEnd, CloseRequestOfTheWindowSystemEndsWithExitCodeZero)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(EndToEnd, SessionEndSignalsEndWithExitCodeZero)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        Program program(ProgramPath());
        ASSERT_TRUE(x.WaitForWindow(kMainTitle).has_value());
        kill(program.Pid(), signal);
        EXPECT_EQ(program.WaitForExit(), 0) << "signal " << signal;
    }
}

// The error report box and the Help window run nested event loops; the end of the session
// still closes the main window from them.
TEST_F(EndToEnd, SessionEndSignalsEndWithExitCodeZeroWhileABoxOrTheHelpWindowIsShown)
{
    struct Shown
    {
        const char *what;
        std::string title;
    };
    for (const Shown &shown : {Shown{"error box", kBoxTitle}, Shown{"Help window", "Справка"}}) {
        for (int signal : {SIGTERM, SIGHUP}) {
            Program program(ProgramPath());
            const auto window = x.WaitForWindow(kMainTitle);
            ASSERT_TRUE(window.has_value()) << program.StandardError();
            x.Settle(300);
            if (shown.title == kBoxTitle)
                ClickKey(*window, "1/x"); // of the empty entry: no number
            else
                MenuCommand(2, 0); // Справка / Справка
            ASSERT_TRUE(x.WaitForWindow(shown.title, 5000).has_value()) << shown.what;
            kill(program.Pid(), signal);
            EXPECT_EQ(program.WaitForExit(), 0) << shown.what << ", signal " << signal;
        }
    }
}

// The power's loop cannot be interrupted: the signal waits for it and then ends the program.
TEST_F(EndToEnd, SessionEndSignalsEndALongPowerOnceItsLoopEnds)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        Program program(ProgramPath());
        const auto window = x.WaitForWindow(kMainTitle);
        ASSERT_TRUE(window.has_value()) << program.StandardError();
        x.Settle(300);
        // 1,0000000001 to the power 2147483647: about 1.24, no overflow and no repetition, so
        // every one of the 2^31 - 1 multiplications runs.
        ClickKeys(*window, "1,0000000001");
        ClickKey(*window, "x^y");
        ClickKeys(*window, "2147483647=");
        x.Settle(200);
        kill(program.Pid(), signal);
        EXPECT_EQ(program.WaitForExit(60000), 0) << "signal " << signal;
    }
}

TEST_F(EndToEnd, CommandLineOptionsReachNeitherTheProgramNorQt)
{
    // Taken by Qt, this would start the program without a window on the display.
    Program program(ProgramPath(), true, {"-platform", "offscreen"});
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(EndToEnd, WithoutADisplayItSaysSoAndFails)
{
    Program program(ProgramPath(), false);
    const auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 2);
    EXPECT_NE(program.StandardError().find("could not start"), std::string::npos)
        << program.StandardError();
}

// The smallest sign of life of an installed program, run by scripts/check-package on the
// program unpacked from its package.
TEST_F(EndToEnd, TheMainWindowAppearsAndTwoPlusTwoGivesFour)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    x.Settle(300);
    ClickKeys(*window, "2+2=");
    ClickKey(*window, "entry");
    x.Tap("a", true);  // select the whole entry
    MenuCommand(1, 0); // Правка / Копировать
    EXPECT_EQ(ClipboardWhenItReads("4"), "4");
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(EndToEnd, KeysComputeAndTheMenusCopyReadsTheEntryBack)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value());
    x.Settle(300);
    const QRect area = x.Geometry(*window);
    EXPECT_EQ(area.topLeft(), QPoint(273, 202));
    EXPECT_EQ(area.width(), 652);

    ClickKeys(*window, "7+5=");
    ClickKey(*window, "entry");
    x.Tap("a", true);  // select the whole entry
    MenuCommand(1, 0); // Правка / Копировать
    EXPECT_EQ(ClipboardWhenItReads("12"), "12");

    ClickKey(*window, "x^y"); // takes 12 as the base
    ClickKeys(*window, "2=");
    ClickKey(*window, "entry");
    x.Tap("a", true);
    MenuCommand(1, 0);
    EXPECT_EQ(ClipboardWhenItReads("144"), "144");

    EXPECT_TRUE(x.Screenshot(*window).save(ScreenshotPath("main.png")));
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

// A power of billions of steps shows the busy cursor over the window while its loop runs and
// the normal one after it; a key clicked meanwhile runs afterwards.
TEST_F(EndToEnd, ALongPowerShowsTheBusyCursorWhileItRuns)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value());
    x.Settle(300);
    // 2 to the power 2^-22 by the square-root key, shown as 1,00000016525917 with whatever
    // decimal separator, to the power 2147483647: about 1.34E154, with partial results that
    // never repeat.
    ClickKeys(*window, "2");
    for (int i = 0; i < 22; ++i)
        ClickKey(*window, "sqrt");
    ClickKey(*window, "x^y");
    ClickKeys(*window, "2147483647");

    const QPoint equals = KeyOnScreen(*window, "=");
    x.MoveTo(equals.x(), equals.y());
    x.Settle(100);
    const X11Session::Cursor normal = x.CursorShown();
    ASSERT_TRUE(x.WatchCursor()) << "no XFixes";
    x.Click(equals.x(), equals.y());
    // The busy cursor is the first one shown that looks unlike the normal one; Qt may set a
    // cursor of the same look again first, with a new serial and no name.
    std::optional<X11Session::Cursor> busy;
    while (!busy.has_value() || busy->picture == normal.picture) {
        busy = x.WaitForCursorChange(30000);
        ASSERT_TRUE(busy.has_value()) << "the cursor did not change";
    }
    if (!busy->name.empty()) {
        EXPECT_TRUE(busy->name == "watch" || busy->name == "wait") << busy->name;
    }
    ClickKeys(*window, "5"); // while the power runs

    // Clicks and keys made while the loop runs wait in the queue and run after it, in order.
    ClickKey(*window, "entry");
    x.Tap("a", true);
    MenuCommand(1, 0); // Правка / Копировать
    std::string text;
    for (int attempt = 0; attempt < 900 && text.find("E154") == std::string::npos; ++attempt) {
        x.Settle(100);
        text = x.Clipboard();
    }
    EXPECT_NE(text.find("E154"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '5') << text; // the key clicked during the power came after it
    // The loop has ended: over the key again, the busy cursor has gone (Qt may show its own
    // arrow, with no name).
    x.MoveTo(equals.x(), equals.y());
    x.Settle(200);
    const X11Session::Cursor after = x.CursorShown();
    EXPECT_NE(after.picture, busy->picture);
    EXPECT_TRUE(after.name.empty() || after.name == normal.name) << after.name;

    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(EndToEnd, HelpAndAboutOpenFromTheMenuAndCloseWithTheirButtons)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value());
    x.Settle(300);

    struct Info
    {
        int item;
        std::string title;
        QPoint closeButton; // client coordinates of its centre
        const char *screenshot;
    };
    for (const Info &info : {Info{0, "Справка", {300, 244}, "help.png"},
                             Info{1, "О программе", {264, 372}, "about.png"}}) {
        MenuCommand(2, info.item);
        const auto shown = x.WaitForWindow(info.title, 5000);
        ASSERT_TRUE(shown.has_value()) << info.title;
        x.Settle(300);
        EXPECT_TRUE(x.Screenshot(*shown).save(ScreenshotPath(info.screenshot)));
        const QRect area = x.Geometry(*shown);
        x.Click(area.x() + info.closeButton.x(), area.y() + info.closeButton.y());
        EXPECT_TRUE(WaitUntilGone(info.title)) << info.title << " still shown";
    }
    // The main window takes input again.
    ClickKeys(*window, "7");
    ClickKey(*window, "entry");
    x.Tap("a", true);
    MenuCommand(1, 0);
    EXPECT_EQ(ClipboardWhenItReads("7"), "7");
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(EndToEnd, AProgramFileWithAnEmptyTitleGivesTheBoxAnEmptyCaption)
{
    // The title is the file name cut at its first ".": nothing is left of ".hidden".
    char folder[] = "/tmp/brusvena-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path copy = std::filesystem::path(folder) / ".hidden";
    std::filesystem::copy_file(ProgramPath(), copy);
    Program program(copy.string());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    x.Settle(300);
    ClickKey(*window, "sqrt"); // of the empty entry: a conversion fault
    const auto box = x.WaitForTransientFor(*window);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(x.Title(*box), std::optional<std::string>(""));
    x.Tap("Return");
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
    std::filesystem::remove_all(folder);
}

TEST_F(EndToEnd, TheMainWindowDestroyedByAnotherClientEndsWithExitCodeZero)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    x.Settle(300);
    x.Destroy(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

// The Motif hints that window managers read for the frame: which decorations and which
// window-manager functions a window asks for.
constexpr unsigned long kMotifFunctions = 1, kMotifDecorations = 2;
constexpr unsigned long kFunctionAll = 1, kFunctionResize = 2, kFunctionMove = 4,
                        kFunctionMinimize = 8, kFunctionMaximize = 16, kFunctionClose = 32;
constexpr unsigned long kDecorAll = 1, kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16,
                        kDecorMinimize = 32, kDecorMaximize = 64;

TEST_F(EndToEnd, HelpAndAboutAskForTheCaptionAloneInTheirTitleBars)
{
    Program program(ProgramPath());
    const auto window = x.WaitForWindow(kMainTitle);
    ASSERT_TRUE(window.has_value());
    x.Settle(300);
    for (const auto &[item, title] :
         {std::pair{0, std::string("Справка")}, std::pair{1, std::string("О программе")}}) {
        MenuCommand(2, item);
        const auto shown = x.WaitForWindow(title, 5000);
        ASSERT_TRUE(shown.has_value()) << title;
        const auto hints = x.Property(*shown, "_MOTIF_WM_HINTS");
        ASSERT_TRUE(hints.has_value()) << title;
        ASSERT_GE(hints->size(), 3u);
        const unsigned long flags = (*hints)[0], functions = (*hints)[1], decorations = (*hints)[2];
        EXPECT_EQ(flags & (kMotifFunctions | kMotifDecorations),
                  kMotifFunctions | kMotifDecorations)
            << title << ": both parts of the hints count";
        EXPECT_EQ(functions & (kFunctionAll | kFunctionResize | kFunctionMinimize |
                               kFunctionMaximize | kFunctionClose),
                  0u)
            << title;
        EXPECT_NE(functions & kFunctionMove, 0u) << title << ": the user can still move it";
        EXPECT_EQ(decorations & (kDecorAll | kDecorMenu | kDecorMinimize | kDecorMaximize), 0u)
            << title;
        EXPECT_EQ(decorations & (kDecorBorder | kDecorTitle), kDecorBorder | kDecorTitle) << title;
        EXPECT_FALSE(x.Property(*shown, "_NET_WM_ICON").has_value()) << title << ": no icon";
        const auto type = x.Property(*shown, "_NET_WM_WINDOW_TYPE");
        ASSERT_TRUE(type.has_value() && !type->empty()) << title;
        EXPECT_EQ(x.AtomName(type->front()), "_NET_WM_WINDOW_TYPE_DIALOG") << title;
        // The main window keeps its icon, its menu and its buttons.
        EXPECT_TRUE(x.Property(*window, "_NET_WM_ICON").has_value());
        x.Tap(item == 0 ? "Tab" : "space"); // Help: the focus to the close button first
        if (item == 0)
            x.Tap("space");
        EXPECT_TRUE(WaitUntilGone(title)) << title << " still shown";
    }
    x.CloseRequest(*window);
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace
