// The choice of the display platform: the real program started with and without an X
// display and a Wayland compositor, and the texts that say what is missing.
#include "app/display_platform.h"
#include "tests/e2e/x11_session.h"
#include "tests/support/named_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>

namespace {

using TestRows::PrintTo;

// The line of the built desktop entry that starts with key.
std::string DesktopEntryLine(const std::string &key)
{
    // With the variable unset or the file unreadable, the loop below reads no line and the
    // fallback text is returned, so the caller's comparison fails with a message instead of a
    // crash.
    const char *path = std::getenv("BRUSVENA_DESKTOP_ENTRY");
    std::ifstream entry(path != nullptr ? path : "");
    std::string line;
    // Searching backwards from position 0 can match at the start of a line alone, so a key in the
    // middle of a line is passed over. The first matching line is returned whole, key included.
    while (std::getline(entry, line))
        if (line.rfind(key, 0) == 0)
            return line;
    return "no " + key + " in the desktop entry";
}

// A plain, case-sensitive substring search.
bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// A failed start is reported in one English line that names what is missing, without Qt's
// advice about its plugins.
void ExpectOneLineReport(const std::string &error, const std::vector<std::string> &parts)
{
    // Exactly one newline: a second line fails, and so does a text whose single line is not ended.
    EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    EXPECT_FALSE(Has(error, "Reinstalling")) << error;
    EXPECT_FALSE(Has(error, "Available platform plugins")) << error;
    EXPECT_TRUE(Has(error, "could not start")) << error;
    for (const std::string &part : parts)
        EXPECT_TRUE(Has(error, part)) << "no \"" << part << "\" in: " << error;
}

// GoogleTest builds a new fixture for each test, so no two tests share the folder. The Program is
// a local of the test body and is destroyed before the folder is removed.
class DisplayPlatform : public ::testing::Test
{
protected:
    // A runtime folder where no compositor listens.
    QTemporaryDir emptyRuntime_;
    std::string EmptyRuntime() const { return emptyRuntime_.path().toStdString(); }
};

TEST_F(DisplayPlatform, WithNeitherXNorWaylandItSaysSoInOneLineAndExitsWithTwo)
{
    // XDG_RUNTIME_DIR has to change too: without WAYLAND_DISPLAY a Wayland client tries wayland-0
    // in that folder, and a compositor of the desktop running the tests could be found there.
    Program program(ProgramPath(), {{"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"QT_QPA_PLATFORM", std::nullopt},
                                    {"XDG_RUNTIME_DIR", EmptyRuntime()}});
    // WaitForExit gives an optional: a program still running at the timeout has no value, which
    // also differs from 2.
    EXPECT_EQ(program.WaitForExit(), 2);
    ExpectOneLineReport(program.StandardError(),
                        {"no X display (DISPLAY is not set)", "no Wayland compositor"});
}

TEST_F(DisplayPlatform, AnXDisplayThatDoesNotAnswerIsNamed)
{
    // DISPLAY is set here, so the report has to quote its value, where the test above expects "is
    // not set". The test counts on no X server running as number 1987.
    Program program(ProgramPath(), {{"DISPLAY", ":1987"},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"QT_QPA_PLATFORM", std::nullopt},
                                    {"XDG_RUNTIME_DIR", EmptyRuntime()}});
    EXPECT_EQ(program.WaitForExit(), 2);
    ExpectOneLineReport(program.StandardError(),
                        {"no X display at DISPLAY=:1987", "no Wayland compositor"});
}

TEST_F(DisplayPlatform, AWaylandSocketThatIsGoneIsNamed)
{
    // The name is relative, so it is looked up in the empty runtime folder, where no such socket
    // exists.
    Program program(ProgramPath(), {{"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", "wayland-gone"},
                                    {"QT_QPA_PLATFORM", std::nullopt},
                                    {"XDG_RUNTIME_DIR", EmptyRuntime()}});
    EXPECT_EQ(program.WaitForExit(), 2);
    ExpectOneLineReport(program.StandardError(),
                        {"no X display", "no Wayland compositor at WAYLAND_DISPLAY=wayland-gone"});
}

TEST_F(DisplayPlatform, APlatformNamedByTheUserIsNamedWhenItFails)
{
    Program program(ProgramPath(), {{"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", std::nullopt},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"XDG_RUNTIME_DIR", EmptyRuntime()}});
    EXPECT_EQ(program.WaitForExit(), 2);
    const std::string error = program.StandardError();
    ExpectOneLineReport(error, {"no X display (DISPLAY is not set)"});
    // The user's choice stands alone: with xcb requested, Wayland is not tried and must not be
    // reported as missing.
    EXPECT_FALSE(Has(error, "Wayland")) << error;
}

TEST_F(DisplayPlatform, APlatformWithoutItsQtPluginIsNamed)
{
    // DISPLAY and WAYLAND_DISPLAY stay as the test run has them: a platform the user names is used
    // without a fallback, so a working display must not rescue the start.
    Program program(ProgramPath(), {{"QT_QPA_PLATFORM", "nosuchplatform"}});
    EXPECT_EQ(program.WaitForExit(), 2);
    ExpectOneLineReport(program.StandardError(), {"no Qt platform plugin \"nosuchplatform\""});
}

// Run beside a Wayland compositor (tests/e2e/under-weston), with no X display.
// The program on Wayland, as a session would start it with this display: it must run until
// SIGTERM ends the session, then exit with 0 and nothing on standard error.
void ExpectRunsOnWaylandUntilSigterm(const std::optional<std::string> &display)
{
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run under tests/e2e/under-weston";
    // WAYLAND_DISPLAY and XDG_RUNTIME_DIR are left as inherited, since the program needs both to
    // reach the compositor. QT_QPA_PLATFORM is taken out so that the program makes the choice
    // itself.
    std::vector<EnvironmentChange> environment{{"DISPLAY", display},
                                               {"QT_QPA_PLATFORM", std::nullopt}};
    // Under AddressSanitizer: the exit-time caches of the Wayland libraries are allocated
    // from code without frame pointers; only the slow unwinder reaches the library frames
    // that the leak suppressions name.
    if (const char *asan = std::getenv("ASAN_OPTIONS"))
        environment.push_back({"ASAN_OPTIONS", std::string(asan) + ":fast_unwind_on_malloc=0"});
    Program program(ProgramPath(), environment);
    // Still running after its windows have been made and shown.
    EXPECT_FALSE(program.WaitForExit(3000).has_value()) << program.StandardError();
    // By default SIGTERM kills a process without an exit code of its own, so the 0 expected below
    // shows that the program handles the signal and leaves in the ordinary way.
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_EQ(program.StandardError(), "");
}

TEST(Wayland, WithoutXItRunsOnWaylandUntilTheSessionEndsAndExitsWithZero)
{
    ExpectRunsOnWaylandUntilSigterm(std::nullopt);
}

TEST(Wayland, WithoutXAnsweringAtDisplayItRunsOnWaylandSilently)
{
    // With DISPLAY set, xcb comes first in the list and fails here; the program must go on to
    // Wayland without leaving a trace of that on standard error.
    ExpectRunsOnWaylandUntilSigterm(":1987");
}

// Run with both an X display and a Wayland compositor: X is taken, so that the windows stand
// where they are placed.
TEST(Wayland, WithXBesideWaylandTheWindowsGoToX)
{
    ASSERT_NE(std::getenv("WAYLAND_DISPLAY"), nullptr) << "run under tests/e2e/under-weston";
    X11Session x;
    ASSERT_TRUE(x.Connected()) << "run under tests/e2e/under-xvfb";
    Program program(ProgramPath(), {{"QT_QPA_PLATFORM", std::nullopt}});
    // The window is searched for on the X display, so finding it already shows that Wayland was
    // not taken.
    const auto window = x.WaitForWindow("Брусвена");
    ASSERT_TRUE(window.has_value()) << program.StandardError();
    // The position is a meaningful check on X alone: a Wayland client cannot choose where its
    // top-level window stands.
    EXPECT_EQ(x.Geometry(*window).topLeft(), QPoint(273, 202));
    // The desktop finds the window's desktop entry by its class.
    EXPECT_EQ("StartupWMClass=" + x.WindowClass(*window), DesktopEntryLine("StartupWMClass="));
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.WaitForExit(), 0);
}

// One row: the platforms tried, the values of the two display variables, with "" for one that is
// not set, and the exact text expected.
struct MissingCase
{
    // Becomes part of the test's name, so it must be unique among the rows and free of spaces and
    // punctuation.
    const char *name;
    const char *platforms, *display, *waylandDisplay;
    const char *text;
    // The default lets rows without a missing plugin leave this out.
    QStringList missingPlugins = {};
};

using MissingDisplay = ::testing::TestWithParam<MissingCase>;

TEST_P(MissingDisplay, NamesEachPlatformThatWasTried)
{
    const MissingCase &c = GetParam();
    EXPECT_EQ(MissingDisplayText(QString::fromUtf8(c.platforms), QString::fromUtf8(c.display),
                                 QString::fromUtf8(c.waylandDisplay), c.missingPlugins)
                  .toStdString(),
              c.text);
}

// The rows also fix how names are read: "wayland-egl" counts as Wayland, "vnc:size=800x600" is cut
// at the colon to "vnc", and ";" holds no name at all. In the last row the missing plugin is
// reported in place of the socket, although WAYLAND_DISPLAY is set.
INSTANTIATE_TEST_SUITE_P(
    Texts, MissingDisplay,
    ::testing::Values(
        MissingCase{"NothingSet", "xcb;wayland", "", "",
                    "no X display (DISPLAY is not set), and no Wayland compositor "
                    "(WAYLAND_DISPLAY is not set and none listens at wayland-0)"},
        MissingCase{"BothSet", "xcb;wayland", ":3", "wayland-1",
                    "no X display at DISPLAY=:3, and no Wayland compositor at "
                    "WAYLAND_DISPLAY=wayland-1"},
        MissingCase{"XAlone", "xcb", ":0", "", "no X display at DISPLAY=:0"},
        MissingCase{"WaylandEgl", "wayland-egl", "", "w",
                    "no Wayland compositor at WAYLAND_DISPLAY=w"},
        MissingCase{"PluginWithOptions", "vnc:size=800x600", "", "",
                    "the display platform \"vnc\" of QT_QPA_PLATFORM did not start"},
        MissingCase{"EmptyList", ";", "", "", "no display platform to start on"},
        MissingCase{"WaylandPluginMissing",
                    "xcb;wayland",
                    ":1",
                    "wayland-0",
                    "no X display at DISPLAY=:1, and no Qt platform plugin \"wayland\" installed",
                    {QStringLiteral("wayland")}}),
    TestRows::ByName);

struct ChoiceCase
{
    const char *name;
    const char *requested, *display;
    // Qt's own list form: names separated by semicolons, tried from left to right.
    const char *platforms;
};

using PlatformChoice = ::testing::TestWithParam<ChoiceCase>;

TEST_P(PlatformChoice, XWheneverThereIsADisplayAndTheUsersChoiceFirst)
{
    const ChoiceCase &c = GetParam();
    EXPECT_EQ(DisplayPlatformsFor(QString::fromUtf8(c.requested), QString::fromUtf8(c.display))
                  .toStdString(),
              c.platforms);
}

// Without a request, DISPLAY decides whether xcb stands before wayland. A request replaces the
// whole list, even with DISPLAY set: "offscreen" with ":0" stays "offscreen".
INSTANTIATE_TEST_SUITE_P(Choices, PlatformChoice,
                         ::testing::Values(ChoiceCase{"XDisplay", "", ":0", "xcb;wayland"},
                                           ChoiceCase{"NoXDisplay", "", "", "wayland"},
                                           ChoiceCase{"UserChoice", "offscreen", ":0", "offscreen"},
                                           ChoiceCase{"UserWayland", "wayland", ":0", "wayland"}),
                         TestRows::ByName);

TEST(WaylandSocket, FoundByNameInTheRuntimeFolderOrByAbsolutePath)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // Opening for writing creates the file, and the temporary QFile closes it at once. Ordinary
    // files are enough here because the function is expected to look at existence, not to connect.
    ASSERT_TRUE(QFile(runtime.filePath(QStringLiteral("wayland-0"))).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile(runtime.filePath(QStringLiteral("other"))).open(QIODevice::WriteOnly));
    const QString dir = runtime.path();
    // An empty name stands for the default, wayland-0, which was created above.
    EXPECT_TRUE(WaylandSocketExists(QString(), dir));
    EXPECT_TRUE(WaylandSocketExists(QStringLiteral("other"), dir));
    EXPECT_FALSE(WaylandSocketExists(QStringLiteral("wayland-1"), dir));
    // With neither a name nor a runtime folder there is no place to look, so the answer is no.
    EXPECT_FALSE(WaylandSocketExists(QString(), QString()));
    // An absolute path needs no runtime folder.
    EXPECT_TRUE(WaylandSocketExists(runtime.filePath(QStringLiteral("other")), QString()));
    EXPECT_FALSE(WaylandSocketExists(runtime.filePath(QStringLiteral("gone")), dir));
}

} // namespace
