// Huge input through the real window: pastes 1 MiB of digits into the entry of the program
// started on an X display, then times from outside, as a user sees it: Ctrl+Left and
// Ctrl+Right across the 1 MiB word and a double click on it (until the entry is drawn anew),
// the error box of "+", "=", sin, the square root and x^y (shown after the click, gone after
// OK), a digit key (until the entry is drawn anew), and reads the program's resident memory
// before the paste, with the text in the entry, and after the boxes. Prints the median and
// range of several runs.
//
//   huge_entry PROGRAM [RUNS]      on a display of its own: bench/huge_entry runs it under Xvfb
#include "tests/e2e/x11_session.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kPasteLength = 1 << 20;
const char *const kMainTitle = "Брусвена";
const char *const kBoxTitle = "brusvena"; // the application title, from the program file

// The driver: XTest input without pauses, polls that keep the clipboard served.
class Driver
{
public:
    explicit Driver(Display *display)
        : display_(display)
    {}

    void Pump(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(2);
        } while (timer.elapsed() < ms);
    }
    void Click(int x, int y)
    {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        Pump(50);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }
    void DoubleClick(int x, int y)
    {
        XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
        XSync(display_, False);
        Pump(50);
        for (int click = 0; click < 2; ++click) {
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        }
        XSync(display_, False);
    }
    void Tap(KeySym key, KeySym modifier = NoSymbol)
    {
        const KeyCode code = XKeysymToKeycode(display_, key);
        const KeyCode held = modifier != NoSymbol ? XKeysymToKeycode(display_, modifier) : 0;
        if (held != 0)
            XTestFakeKeyEvent(display_, held, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (held != 0)
            XTestFakeKeyEvent(display_, held, False, CurrentTime);
        XSync(display_, False);
    }
    QRect Geometry(Window window) { return WindowGeometry(display_, window); }
    QImage Grab(const QRect &area) { return GrabScreen(display_, area); }
    // Milliseconds until the condition holds, or -1 after the deadline.
    template<class Condition> double Until(Condition condition, int deadlineMs = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > deadlineMs)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::usleep(500);
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    bool Shown(const char *title) { return FindViewableWindow(display_, title).has_value(); }

    // Reports of what the program draws into the window, rectangle by rectangle.
    void WatchDrawing(Window window)
    {
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvents_, &error))
            return;
        damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
        XSync(display_, False);
    }
    // Forgets what was drawn so far.
    void DrawnSoFar()
    {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }
    // Whether the program has drawn into this area (window coordinates) since the last call.
    bool Drawn(const QRect &area)
    {
        bool drawn = false;
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == damageEvents_ + XDamageNotify) {
                const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
                drawn = drawn || area.intersects(QRect(notify.area.x, notify.area.y,
                                                       notify.area.width, notify.area.height));
            }
        }
        return drawn;
    }

private:
    Display *display_;
    int damageEvents_ = 0;
    Damage damage_ = 0;
};

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

struct Key
{
    const char *name;
    QPoint centre; // client coordinates
};
const Key kBoxKeys[] = {{"+", {348, 204}},
                        {"=", {444, 180}},
                        {"sin", {396, 108}},
                        {"sqrt", {104, 108}},
                        {"x^y", {104, 156}}};

using Figures = std::map<std::string, double>;

// The middle one of three times.
double Middle(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::optional<Figures> OneRun(Driver &x, Display *display, const std::string &program)
{
    Program calculator(program);
    std::optional<Window> window;
    if (x.Until([&] { return (window = FindViewableWindow(display, kMainTitle)).has_value(); },
                10000) < 0) {
        std::fprintf(stderr, "the program did not show its window\n%s",
                     calculator.StandardError().c_str());
        return std::nullopt;
    }
    x.Pump(1000);
    const QRect area = x.Geometry(*window);
    const QPoint client(area.x(), area.y() + area.height() - 240);
    const QRect entry(client + QPoint(64, 40), QSize(545, 28));
    Figures figures;
    figures["memory before the paste, MiB"] = ResidentMiB(calculator.Pid());

    // The entry has the focus at the start; Правка / Вставить by the keyboard.
    const QImage empty = x.Grab(entry);
    for (KeySym key : {XK_Alt_L, XK_Right, XK_Down, XK_Down, XK_Return}) {
        x.Tap(key);
        x.Pump(100);
    }
    const double pasted = x.Until([&] { return x.Grab(entry) != empty; });
    if (pasted < 0) {
        std::fprintf(stderr, "the paste did not arrive\n");
        return std::nullopt;
    }
    x.Pump(1000);
    figures["memory with 1 MiB in the entry, MiB"] = ResidentMiB(calculator.Pid());

    // Word moves across the 1 MiB word, the caret starting at its end, and a double click on
    // it, each until the program has drawn the entry anew.
    x.WatchDrawing(*window);
    const QRect entryInWindow(QPoint(64, 40 + area.height() - 240), QSize(545, 28));
    const auto untilDrawn = [&](const std::function<void()> &input) {
        x.DrawnSoFar();
        input();
        const double drawn = x.Until([&] { return x.Drawn(entryInWindow); });
        x.Pump(300);
        return drawn;
    };
    std::vector<double> left;
    std::vector<double> right;
    for (int i = 0; i < 3; ++i) {
        left.push_back(untilDrawn([&] { x.Tap(XK_Left, XK_Control_L); }));
        right.push_back(untilDrawn([&] { x.Tap(XK_Right, XK_Control_L); }));
    }
    figures["Ctrl+Left across the 1 MiB word, ms"] = Middle(left);
    figures["Ctrl+Right across the 1 MiB word, ms"] = Middle(right);
    figures["double click on the 1 MiB word, ms"] = untilDrawn(
        [&] { x.DoubleClick(entry.x() + entry.width() / 2, entry.y() + entry.height() / 2); });

    for (const Key &key : kBoxKeys) {
        x.Click(client.x() + key.centre.x(), client.y() + key.centre.y());
        const double shown = x.Until([&] { return x.Shown(kBoxTitle); });
        x.Pump(300);
        x.Tap(XK_Return); // OK
        const double gone = x.Until([&] { return !x.Shown(kBoxTitle); });
        if (shown < 0 || gone < 0) {
            std::fprintf(stderr, "the box of %s did not come or go\n", key.name);
            return std::nullopt;
        }
        figures[std::string("box shown after ") + key.name + ", ms"] = shown;
        figures[std::string("box gone after OK, ") + key.name + ", ms"] = gone;
        x.Pump(300);
    }
    figures["memory after the boxes, MiB"] = ResidentMiB(calculator.Pid());
    figures["memory after the boxes above before the paste, MiB"] =
        figures["memory after the boxes, MiB"] - figures["memory before the paste, MiB"];

    // The digit key "1", until the program has drawn the entry anew.
    std::vector<double> digits;
    for (int i = 0; i < 3; ++i)
        digits.push_back(untilDrawn([&] { x.Click(client.x() + 156, client.y() + 204); }));
    figures["digit key, ms"] = Middle(digits);
    figures["memory at the end, MiB"] = ResidentMiB(calculator.Pid());

    kill(calculator.Pid(), SIGTERM);
    calculator.WaitForExit();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: huge_entry PROGRAM [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    std::setlocale(LC_NUMERIC, "C"); // figures with a decimal point
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    Driver x(display);
    // The 1 MiB of digits that the program pastes, served by this process.
    QGuiApplication::clipboard()->setText(QString(kPasteLength, QLatin1Char('7')));
    x.Pump(200);

    std::map<std::string, std::vector<double>> all;
    for (int run = 0; run < runs; ++run) {
        const auto figures = OneRun(x, display, program);
        if (!figures)
            return 1;
        for (const auto &[name, value] : *figures)
            all[name].push_back(value);
    }
    std::printf("%d runs; median [min, max]\n", runs);
    for (auto &[name, values] : all) {
        std::sort(values.begin(), values.end());
        std::printf("  %-52s %8.1f  [%.1f, %.1f]\n", name.c_str(), values[values.size() / 2],
                    values.front(), values.back());
    }
    XCloseDisplay(display);
    return 0;
}
