// The real program under a window manager that offers to maximise one axis of a window alone
// (openbox, started by tests/e2e/under-openbox): the main window, which has no maximise
// command, keeps its size and place when the window manager is asked to maximise it.
#include "tests/e2e/x11_session.h"
#include "tests/support/named_rows.h"

// GoogleTest before Xlib, whose macros (None, Bool) would rename its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

void PrintTo(const QRect &area, std::ostream *out)
{
    *out << area.width() << "x" << area.height() << " at " << area.x() << "," << area.y();
}

namespace {

using TestRows::PrintTo;

const std::string kMainTitle = "Брусвена";

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Windows come and go while the test looks at them (those of a program just ended among them):
// a request about one that is gone fails, and the test goes on.
int IgnoreErrors(Display *, XErrorEvent *) { return 0; }

struct MaximizeCase
{
    const char *name;
    std::vector<const char *> states;
    bool widens; // the window manager widens a window to the screen, or makes it taller
};

class MaximizeUnderAWindowManager : public ::testing::TestWithParam<MaximizeCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NE(display, nullptr) << "no X display";
        XSetErrorHandler(IgnoreErrors);
        ASSERT_TRUE(Eventually([this] { return WindowManagerRuns(); }))
            << "no window manager: run under tests/e2e/under-openbox";
    }
    void TearDown() override
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    bool WindowManagerRuns()
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        const bool runs =
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &items, &after, &data) == Success &&
            items == 1;
        if (data != nullptr)
            XFree(data);
        return runs;
    }

    // What a pager or a keyboard shortcut of the desktop sends: EWMH's _NET_WM_STATE request
    // to add states to a window.
    void AskToMaximize(Window window, const std::vector<const char *> &states)
    {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = 1; // add
        for (std::size_t i = 0; i < states.size(); ++i)
            request.xclient.data.l[1 + i] =
                static_cast<long>(XInternAtom(display, states[i], False));
        request.xclient.data.l[3] = 2; // from a pager
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync(display, False);
    }

    std::vector<std::string> States(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        std::vector<std::string> names;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), 0, 64,
                               False, XA_ATOM, &type, &format, &items, &after, &data) == Success &&
            data != nullptr) {
            const auto *atoms = reinterpret_cast<const Atom *>(data);
            for (unsigned long i = 0; i < items; ++i) {
                char *name = XGetAtomName(display, atoms[i]);
                names.emplace_back(name);
                XFree(name);
            }
        }
        if (data != nullptr)
            XFree(data);
        return names;
    }

    // Polls until the condition holds, for up to a few seconds.
    template<class Condition> bool Eventually(Condition condition)
    {
        for (int waited = 0; waited < 5000; waited += 50) {
            if (condition())
                return true;
            Sleep(50);
        }
        return condition();
    }

    bool Framed(Window window)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, window, &root, &parent, &children, &count);
        if (children != nullptr)
            XFree(children);
        return parent != 0 && parent != root;
    }

    // A plain window of the test's own, which the window manager maximises as asked once it
    // manages it, and frames it. A window mapped while the manager starts may be missed; it is
    // mapped again.
    Window MapPlainWindow()
    {
        const Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 300, 200, 0, 0, 0);
        XStoreName(display, window, "plain");
        for (int attempt = 0; attempt < 20 && !Framed(window); ++attempt) {
            XUnmapWindow(display, window);
            XMapWindow(display, window);
            XSync(display, False);
            for (int waited = 0; waited < 500 && !Framed(window); waited += 20)
                Sleep(20);
        }
        return window;
    }

    Display *display = XOpenDisplay(nullptr);
};

TEST_P(MaximizeUnderAWindowManager, LeavesTheMainWindowsSizeAndPlace)
{
    const MaximizeCase &row = GetParam();
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));

    // The window manager does maximise a window as asked.
    const Window plain = MapPlainWindow();
    AskToMaximize(plain, row.states);
    EXPECT_TRUE(Eventually([&] {
        const QRect area = WindowGeometry(display, plain);
        return row.widens ? area.width() == screenWidth : area.height() > screenHeight / 2;
    })) << "the window manager did not maximise its own window";
    XDestroyWindow(display, plain);
    XSync(display, False);

    Program calculator(ProgramPath());
    std::optional<Window> main;
    ASSERT_TRUE(
        Eventually([&] { return (main = FindViewableWindow(display, kMainTitle)).has_value(); }));
    Sleep(300);
    const QRect before = WindowGeometry(display, *main);
    AskToMaximize(*main, row.states);
    EXPECT_TRUE(Eventually(
        [&] { return WindowGeometry(display, *main) == before && States(*main).empty(); }));
    // ...and stays so.
    Sleep(500);
    EXPECT_EQ(WindowGeometry(display, *main), before);
    EXPECT_TRUE(States(*main).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Axes, MaximizeUnderAWindowManager,
    ::testing::Values(MaximizeCase{"Horizontally", {"_NET_WM_STATE_MAXIMIZED_HORZ"}, true},
                      MaximizeCase{"Vertically", {"_NET_WM_STATE_MAXIMIZED_VERT"}, false},
                      MaximizeCase{"Both",
                                   {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"},
                                   true}),
    TestRows::ByName);

} // namespace
