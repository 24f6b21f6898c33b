// Precise watches on the X display (DISPLAY) for scripts/bench:
//
//   zeltar_bench_x_probe first-window SECONDS PROGRAM [ARGUMENT...]
//       runs PROGRAM, prints the milliseconds from its start until a window
//       was first mapped, then ends it
//   zeltar_bench_x_probe pixel SECONDS X Y RRGGBB
//       prints the milliseconds until the screen's pixel at X,Y has the
//       colour RRGGBB (looked at every millisecond)
//
// Exit status 0 with the milliseconds on standard output; 1 when SECONDS
// passed first or the display or the program could not be used.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the first MapNotify among the root window's children; seen is
// when it came.
bool WaitForMap(Display* display, Clock::time_point deadline, Clock::time_point& seen) {
    const int connection = ConnectionNumber(display);
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                seen = Clock::now();
                return true;
            }
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait{connection, POLLIN, 0};
        if (left > 0) poll(&wait, 1, static_cast<int>(left));
    }
    return false;
}

// The program's end (its memory given back, its connection closed) is not
// counted: seen is when the window was mapped.
bool FirstWindow(Display* display, Clock::time_point deadline, char** program, Clock::time_point& seen) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        execvp(program[0], program);
        _exit(127);
    }
    const bool mapped = WaitForMap(display, deadline, seen);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return mapped;
}

unsigned long PixelAt(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return ~0ul;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel & 0xFFFFFF;
}

bool Pixel(Display* display, Clock::time_point deadline, int x, int y, unsigned long colour, Clock::time_point& seen) {
    while (Clock::now() < deadline) {
        if (PixelAt(display, x, y) == colour) {
            seen = Clock::now();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

int Usage() {
    std::fputs("usage: zeltar_bench_x_probe first-window SECONDS PROGRAM [ARGUMENT...]\n"
               "       zeltar_bench_x_probe pixel SECONDS X Y RRGGBB\n",
               stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const bool firstWindow = std::strcmp(argv[1], "first-window") == 0;
    if (!firstWindow && (std::strcmp(argv[1], "pixel") != 0 || argc != 6)) return Usage();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("zeltar_bench_x_probe: cannot open the X display\n", stderr);
        return 1;
    }
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(std::atoi(argv[2]));
    Clock::time_point when = started;
    const bool seen = firstWindow ? FirstWindow(display, deadline, argv + 3, when)
                                  : Pixel(display, deadline, std::atoi(argv[3]), std::atoi(argv[4]),
                                          std::strtoul(argv[5], nullptr, 16), when);
    const auto took = std::chrono::duration<double, std::milli>(when - started).count();
    XCloseDisplay(display);
    if (!seen) {
        std::fputs("zeltar_bench_x_probe: not seen in time\n", stderr);
        return 1;
    }
    std::printf("%.1f\n", took);
    return 0;
}
