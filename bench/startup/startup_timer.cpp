// Times the start-up of two programs side by side on the X display of DISPLAY: from the exec
// to the first window of the started process that the server maps (MapNotify on the root,
// event-driven), and the resident memory one second after. Runs alternate between the two,
// after a warm-up; cold runs first drop the programs' files and the system's fonts from the
// page cache (posix_fadvise, those files only). Prints each run, then medians, min-max and
// the ratios of the first program to the second.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample
{
    double ms = 0;
    double cpuMs = 0; // of the main thread, which makes the windows
    double rssMiB = 0;
};

// The processor time the process's main thread has had, from the scheduler's own account:
// on a shared machine it leaves out the waits for a processor that the wall clock counts.
double MainThreadCpuMs(pid_t pid)
{
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    double ns = 0;
    schedstat >> ns;
    return ns / 1e6;
}

std::optional<pid_t> WindowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    std::optional<pid_t> pid;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
        if (items == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

double ResidentMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Rss:", 0) == 0)
            return std::strtod(line.c_str() + 4, nullptr) / 1024.0;
    return 0;
}

void Evict(const std::vector<std::string> &files)
{
    for (const std::string &file : files) {
        const int fd = open(file.c_str(), O_RDONLY);
        if (fd < 0)
            continue;
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

std::optional<Sample> Run(Display *display, const std::string &program)
{
    const Window root = DefaultRootWindow(display);
    XSync(display, True); // drop the events of earlier runs
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    std::optional<Sample> sample;
    const auto deadline = start + std::chrono::seconds(30);
    while (!sample) {
        while (!sample && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root &&
                WindowPid(display, event.xmap.window) == pid) {
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                sample = Sample{took.count(), MainThreadCpuMs(pid), 0};
            }
        }
        if (sample)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left));
    }
    if (sample) {
        // Resident memory once the program has settled with its window shown.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sample->rssMiB = ResidentMiB(pid);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return sample;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> FontFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (const char *folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        if (!std::filesystem::is_directory(folder, error))
            continue;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error))
            if (entry.is_regular_file(error))
                files.push_back(entry.path().string());
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 9;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.push_back(argv[i]);
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: %s [--runs N] PROGRAM FLOOR\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    std::vector<std::string> coldFiles = FontFiles();
    coldFiles.insert(coldFiles.end(), programs.begin(), programs.end());

    const char *modes[] = {"warm", "cold"};
    // samples[mode][program]
    std::vector<Sample> samples[2][2];
    for (int mode = 0; mode < 2; ++mode) {
        for (const std::string &program : programs) // warm-up, not counted
            Run(display, program);
        for (int round = 0; round < runs; ++round) {
            for (int k = 0; k < 2; ++k) {
                const int which = (round + k) % 2; // alternate who goes first
                if (mode == 1)
                    Evict(coldFiles);
                const auto sample = Run(display, programs[which]);
                if (!sample) {
                    std::fprintf(stderr, "%s: no window mapped\n", programs[which].c_str());
                    return 1;
                }
                samples[mode][which].push_back(*sample);
                std::printf("%s %-40s %8.1f ms %7.1f MiB\n", modes[mode], programs[which].c_str(),
                            sample->ms, sample->rssMiB);
                std::fflush(stdout);
            }
        }
    }
    std::printf("\nmedian (min-max) of %d runs each: exec to map, the main thread's CPU time "
                "to map, resident memory a second later\n",
                runs);
    double medians[2][2][3] = {}; // [mode][program][time, cpu, rss]
    for (int mode = 0; mode < 2; ++mode)
        for (int which = 0; which < 2; ++which) {
            std::vector<double> figures[3];
            for (const Sample &s : samples[mode][which]) {
                figures[0].push_back(s.ms);
                figures[1].push_back(s.cpuMs);
                figures[2].push_back(s.rssMiB);
            }
            std::printf("  %s %-36s", modes[mode], programs[which].c_str());
            const char *units[] = {"ms", "ms CPU", "MiB"};
            for (int f = 0; f < 3; ++f) {
                medians[mode][which][f] = Median(figures[f]);
                std::printf("  %6.1f %s (%.1f-%.1f)", medians[mode][which][f], units[f],
                            *std::min_element(figures[f].begin(), figures[f].end()),
                            *std::max_element(figures[f].begin(), figures[f].end()));
            }
            std::printf("\n");
        }
    for (int mode = 0; mode < 2; ++mode)
        std::printf("ratio %s start-up = %.2f (%.1f ms vs %.1f ms); CPU time %.2f\n", modes[mode],
                    medians[mode][0][0] / medians[mode][1][0], medians[mode][0][0],
                    medians[mode][1][0], medians[mode][0][1] / medians[mode][1][1]);
    std::printf("ratio RSS = %.2f (%+.1f MiB: %.1f vs %.1f MiB, warm runs)\n",
                medians[0][0][2] / medians[0][1][2], medians[0][0][2] - medians[0][1][2],
                medians[0][0][2], medians[0][1][2]);
    XCloseDisplay(display);
    return 0;
}
