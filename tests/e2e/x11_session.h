#pragma once

#include <QImage>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

typedef struct _XDisplay Display;
typedef unsigned long XWindow;

// The title of a window (_NET_WM_NAME); nothing when it has none.
std::optional<std::string> WindowTitle(Display *display, XWindow window);
// The window's area in screen coordinates.
QRect WindowGeometry(Display *display, XWindow window);
// The pixels of an area of the screen.
QImage GrabScreen(Display *display, const QRect &area);
// The viewable window with this title, searched from the root down.
std::optional<XWindow> FindViewableWindow(Display *display, const std::string &title);

// A user at the X display: finds windows by title, clicks and types through XTest, asks for
// the clipboard and takes screenshots.
class X11Session
{
public:
    X11Session();
    ~X11Session();
    bool Connected() const { return display_ != nullptr; }

    // The top-level window with this title, waiting for it to be mapped.
    std::optional<XWindow> WaitForWindow(const std::string &title, int timeoutMs = 10000);
    bool WindowExists(const std::string &title);
    // The window's area in screen coordinates.
    QRect Geometry(XWindow window);
    // The class part of the window's WM_CLASS, which desktops match to a desktop entry's
    // StartupWMClass.
    std::string WindowClass(XWindow window);
    // A mapped window that stands for the given one (WM_TRANSIENT_FOR), such as its box.
    std::optional<XWindow> WaitForTransientFor(XWindow owner, int timeoutMs = 5000);
    // The window's _NET_WM_NAME, or nothing where it has none.
    std::optional<std::string> Title(XWindow window);
    // A property of 32-bit items (CARDINAL, ATOM, ...) as the program set it, or nothing.
    std::optional<std::vector<unsigned long>> Property(XWindow window, const char *name);
    // The name of an atom.
    std::string AtomName(unsigned long atom);
    // Destroys the window from this connection, as another X client may.
    void Destroy(XWindow window);

    // The cursor shown on the screen: its serial, which changes with the cursor, and its name
    // where it has one.
    struct Cursor
    {
        unsigned long serial = 0;
        std::string name;
        std::size_t picture = 0; // a hash of its size and pixels: a cursor may have no name
    };
    Cursor CursorShown();
    // From now on, every change of the cursor shown is told to this session.
    bool WatchCursor();
    // The cursor shown after the next change, or nothing when none comes by the deadline.
    std::optional<Cursor> WaitForCursorChange(int timeoutMs);

    void MoveTo(int x, int y);
    void Click(int x, int y);
    // Taps one key, with Control held when control is set.
    void Tap(const char *keyName, bool control = false);
    void CloseRequest(XWindow window);
    std::string Clipboard();
    QImage Screenshot(XWindow window);
    void Settle(int ms = 150);

private:
    Display *display_ = nullptr;
    int fixesEventBase_ = -1;
};

// A change to the environment that a program starts with: a name with a value sets it, a
// name alone removes it.
struct EnvironmentChange
{
    std::string name;
    std::optional<std::string> value;
};

// The program under test: BRUSVENA_BINARY, or brusvena from the PATH.
std::string ProgramPath();

// The program started as a user starts it, with its exit code when it ends.
class Program
{
public:
    explicit Program(const std::string &path, bool withDisplay = true,
                     const std::vector<std::string> &arguments = {});
    Program(const std::string &path, const std::vector<EnvironmentChange> &environment);
    ~Program();
    pid_t Pid() const { return pid_; }
    // The exit code, or nothing when it has not ended by the deadline; a killed program
    // counts as 128 plus the signal.
    std::optional<int> WaitForExit(int timeoutMs = 10000);
    std::string StandardError() const;

private:
    void Start(const std::string &path, const std::vector<EnvironmentChange> &environment,
               const std::vector<std::string> &arguments);

    pid_t pid_ = -1;
    int errorPipe_ = -1;
    mutable std::string error_;
    bool ended_ = false;
};
