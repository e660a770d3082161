/*
 * Drives a program from outside, as a user at an X display would, and collects what it shows and
 * how it ends. An X11Session owns one display connection, which its methods hand to the free
 * functions for titles, areas, pixels and window searches. Clicks and key taps end in Settle,
 * because the program reacts in its own time, while the waiting methods poll and give nothing once
 * their time is up. WatchCursor has to succeed before WaitForCursorChange can see anything.
 * Program forks the child and keeps its process id and the reading end of its stderr pipe for
 * WaitForExit, StandardError and the destructor.
 */
#include "tests/e2e/x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Searches depth first below parent, which is not itself tested, and stops at the first match.
// Recursion is needed because a window manager may put a program's window inside a frame of its
// own.
std::optional<Window> Find(Display *display, Window parent, const std::string &title)
{
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // A window without a title gives nullopt, which equals no string, not even an empty one. A
        // match that is not viewable is passed over, but its children are still searched.
        if (WindowTitle(display, children[i]) == title &&
            XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable)
            found = children[i];
        else
            found = Find(display, children[i], title);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

} // namespace

// A missing property gives nothing, while one of a type other than UTF8_STRING gives an empty
// title, since the server then reports the type but hands over no items.
std::optional<std::string> WindowTitle(Display *display, XWindow window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    // The length counts 32-bit units, so 1024 reads at most 4096 bytes of title.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) != Success ||
        type == None)
        return std::nullopt;
    std::string title;
    if (data != nullptr) {
        title.assign(reinterpret_cast<char *>(data), items);
        XFree(data);
    }
    return title;
}

QRect WindowGeometry(Display *display, XWindow window)
{
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own corner (0, 0) is translated to root coordinates instead.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

// Reads from the root window, so the image shows whatever is on the screen there, including other
// windows that cover the area. The area must lie within the screen, or the server refuses the
// request with an error.
QImage GrabScreen(Display *display, const QRect &area)
{
    XImage *image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
                              static_cast<unsigned>(area.width()),
                              static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    QImage out(area.width(), area.height(), QImage::Format_RGB32);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            out.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
    XDestroyImage(image);
    return out;
}

std::optional<XWindow> FindViewableWindow(Display *display, const std::string &title)
{
    return Find(display, DefaultRootWindow(display), title);
}

// Connects to the display named by DISPLAY. On failure the pointer stays null, so callers check
// Connected() before they use any other method.
X11Session::X11Session() { display_ = XOpenDisplay(nullptr); }

X11Session::~X11Session()
{
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

std::optional<XWindow> X11Session::WaitForWindow(const std::string &title, int timeoutMs)
{
    // Only the sleeps are counted, so 10000 ms means 200 searches plus the time these take. A
    // timeout of 0 does not search at all.
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (auto window = FindViewableWindow(display_, title))
            return *window;
        Sleep(50);
    }
    return std::nullopt;
}

std::string X11Session::WindowClass(XWindow window)
{
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint) == 0)
        return {};
    std::string name = hint.res_class != nullptr ? hint.res_class : "";
    // Xlib allocates both strings, so the name part is freed too although only the class is
    // returned.
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

bool X11Session::WindowExists(const std::string &title)
{
    return FindViewableWindow(display_, title).has_value();
}

QRect X11Session::Geometry(XWindow window) { return WindowGeometry(display_, window); }

// Looks only at direct children of the root, unlike Find, and polls every 50 ms in the same way as
// WaitForWindow.
std::optional<XWindow> X11Session::WaitForTransientFor(XWindow owner, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        std::optional<Window> found;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                Window transientFor = 0;
                XWindowAttributes attributes;
                if (XGetTransientForHint(display_, children[i], &transientFor) &&
                    transientFor == owner &&
                    XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable)
                    found = children[i];
            }
            if (children != nullptr)
                XFree(children);
        }
        if (found)
            return *found;
        Sleep(50);
    }
    return std::nullopt;
}

std::optional<std::string> X11Session::Title(XWindow window)
{
    return WindowTitle(display_, window);
}

// Nothing means that the property is not set; an empty list means that it holds no items or that
// its items are not 32 bits wide.
std::optional<std::vector<unsigned long>> X11Session::Property(XWindow window, const char *name)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 65536, False,
                           AnyPropertyType, &type, &format, &items, &after, &data) != Success ||
        type == None) {
        if (data != nullptr)
            XFree(data);
        return std::nullopt;
    }
    std::vector<unsigned long> values;
    if (data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

std::string X11Session::AtomName(unsigned long atom)
{
    char *name = XGetAtomName(display_, atom);
    std::string out = name != nullptr ? name : "";
    if (name != nullptr)
        XFree(name);
    return out;
}

void X11Session::Destroy(XWindow window)
{
    XDestroyWindow(display_, window);
    // Waits until the server has handled the request, so the window is gone on return. False keeps
    // events already queued, such as cursor changes.
    XSync(display_, False);
}

// Inside the class, Cursor is the struct from the header and not Xlib's cursor id. Without an
// image the defaults come back: serial 0, no name, picture 0.
X11Session::Cursor X11Session::CursorShown()
{
    Cursor cursor;
    XFixesCursorImage *image = XFixesGetCursorImage(display_);
    if (image == nullptr)
        return cursor;
    cursor.serial = image->cursor_serial;
    if (image->name != nullptr)
        cursor.name = image->name;
    std::string pixels(reinterpret_cast<const char *>(image->pixels),
                       sizeof(*image->pixels) * image->width * image->height);
    // The size joins the hashed bytes because the pixels alone do not tell shapes apart: a blank
    // 16x32 cursor and a blank 32x16 one have the same bytes.
    pixels += std::to_string(image->width) + 'x' + std::to_string(image->height);
    cursor.picture = std::hash<std::string>{}(pixels);
    // The name and pixels lie in the same block as the image, so both are copied out before this.
    XFree(image);
    return cursor;
}

bool X11Session::WatchCursor()
{
    int errorBase = 0;
    if (!XFixesQueryExtension(display_, &fixesEventBase_, &errorBase))
        return false;
    XFixesSelectCursorInput(display_, DefaultRootWindow(display_), XFixesDisplayCursorNotifyMask);
    // The round trip puts the selection in force before returning, so a change made right
    // afterwards is not missed.
    XSync(display_, False);
    return true;
}

// Needs WatchCursor first: until then fixesEventBase_ is -1, and the type looked for matches no
// event. A change already queued is returned at once, even with a timeout of 0.
std::optional<X11Session::Cursor> X11Session::WaitForCursorChange(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        XEvent event;
        if (XCheckTypedEvent(display_, fixesEventBase_ + XFixesCursorNotify, &event)) {
            const auto &notify = reinterpret_cast<const XFixesCursorNotifyEvent &>(event);
            Cursor cursor = CursorShown();
            // The name and picture are read now, but the serial is the one that the event
            // reported.
            cursor.serial = notify.cursor_serial;
            return cursor;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            return std::nullopt;
        // Sleeps until the server sends something or the remaining time runs out. Other events
        // also wake it, so the loop checks the queue and the deadline again.
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
        XEventsQueued(display_, QueuedAfterReading);
    }
}

void X11Session::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

void X11Session::Click(int x, int y)
{
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XFlush(display_);
    // Gives the program time to notice the pointer's arrival before the button goes down.
    Sleep(60);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    Settle();
}

// Takes an X keysym name such as "Return". Just the key's code is sent, without Shift, and Control
// goes down before the key and up after it so that the program sees the combination.
void X11Session::Tap(const char *keyName, bool control)
{
    const KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    const KeyCode controlCode = XKeysymToKeycode(display_, XK_Control_L);
    if (control)
        XTestFakeKeyEvent(display_, controlCode, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    if (control)
        XTestFakeKeyEvent(display_, controlCode, False, CurrentTime);
    XFlush(display_);
    Settle();
}

// Asks the program to close the window, as a window manager does, so it can still prompt or
// decline; Destroy gives it no such choice.
void X11Session::CloseRequest(XWindow window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
}

// The clipboard's owner answers by writing the text to a property on a window of ours and then
// sending SelectionNotify. The text is empty when the owner refuses or no answer comes within 3000
// ms.
std::string X11Session::Clipboard()
{
    const Window requestor =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display_, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom property = XInternAtom(display_, "BRUSVENA_E2E", False);
    XConvertSelection(display_, clipboard, utf8, property, requestor, CurrentTime);
    XFlush(display_);
    std::string text;
    for (int waited = 0; waited < 3000; waited += 20) {
        XEvent event;
        if (XCheckTypedWindowEvent(display_, requestor, SelectionNotify, &event)) {
            // None means that the owner could not supply the clipboard as UTF-8 text.
            if (event.xselection.property != None) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char *data = nullptr;
                XGetWindowProperty(display_, requestor, property, 0, 65536, True, AnyPropertyType,
                                   &type, &format, &items, &after, &data);
                if (data != nullptr) {
                    text.assign(reinterpret_cast<char *>(data), items);
                    XFree(data);
                }
            }
            break;
        }
        Sleep(20);
    }
    XDestroyWindow(display_, requestor);
    return text;
}

QImage X11Session::Screenshot(XWindow window) { return GrabScreen(display_, Geometry(window)); }

void X11Session::Settle(int ms)
{
    // The sync makes sure the server has processed the input; the sleep then leaves the program
    // time to react to it.
    XSync(display_, False);
    Sleep(ms);
}

std::string ProgramPath()
{
    const char *path = std::getenv("BRUSVENA_BINARY");
    return path != nullptr ? path : "brusvena";
}

Program::Program(const std::string &path, bool withDisplay,
                 const std::vector<std::string> &arguments)
{
    // The program chooses its display platform itself, as it does for a user on X: whatever
    // platform the test's caller runs on (offscreen, say) is not handed on to it.
    std::vector<EnvironmentChange> environment = {{"QT_QPA_PLATFORM", std::nullopt}};
    if (!withDisplay)
        environment = {{"DISPLAY", std::nullopt},
                       {"WAYLAND_DISPLAY", std::nullopt},
                       {"QT_QPA_PLATFORM", "xcb"}};
    Start(path, environment, arguments);
}

// Applies just the given changes; everything else, QT_QPA_PLATFORM included, is inherited from the
// caller.
Program::Program(const std::string &path, const std::vector<EnvironmentChange> &environment)
{
    Start(path, environment, {});
}

void Program::Start(const std::string &path, const std::vector<EnvironmentChange> &environment,
                    const std::vector<std::string> &arguments)
{
    // The array borrows the strings' memory, which outlives the fork and the execv call. The path
    // itself serves as argument 0, and execv needs the closing null.
    std::vector<char *> argv{const_cast<char *>(path.c_str())};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    // Without a pipe nothing is started, and pid_ stays -1, which the destructor checks.
    if (pipe(pipeEnds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        // Runs in the child, so the test's own environment stays as it was.
        for (const EnvironmentChange &change : environment) {
            if (change.value.has_value())
                setenv(change.name.c_str(), change.value->c_str(), 1);
            else
                unsetenv(change.name.c_str());
        }
        execv(path.c_str(), argv.data());
        // Reached only if execv fails. Leaving through _exit skips the exit handlers and buffered
        // output copied from the test process, and WaitForExit reports 127.
        _exit(127);
    }
    // The parent keeps no writing end, as an open one would stop the pipe from ever reporting its
    // end.
    close(pipeEnds[1]);
    errorPipe_ = pipeEnds[0];
    // Lets StandardError return at once while the program is still running and silent.
    fcntl(errorPipe_, F_SETFL, O_NONBLOCK);
}

Program::~Program()
{
    // Once WaitForExit has collected the status, the system may give the id to another process, so
    // it must not be signalled. Otherwise waitpid follows the kill so that no zombie remains.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (errorPipe_ >= 0)
        close(errorPipe_);
}

std::optional<int> Program::WaitForExit(int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 20) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            ended_ = true;
            if (WIFEXITED(status))
                return WEXITSTATUS(status);
            // A program ended by SIGSEGV, signal 11, gives 139.
            return 128 + WTERMSIG(status);
        }
        Sleep(20);
    }
    return std::nullopt;
}

// Drains what the pipe holds now into error_ and returns everything read since the start, so
// repeated calls lose nothing. The loop stops at the pipe's end or when nothing is waiting.
std::string Program::StandardError() const
{
    char buffer[4096];
    ssize_t got = 0;
    while (errorPipe_ >= 0 && (got = read(errorPipe_, buffer, sizeof buffer)) > 0)
        error_.append(buffer, static_cast<std::size_t>(got));
    return error_;
}
