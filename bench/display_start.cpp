// SPDX-License-Identifier: GPL-3.0-or-later
// Times a program's start on a real X display as a user sees it: from the
// moment it is started to the last drawing into its windows before
// QUIET_MS milliseconds without any, as an X client that watches the
// windows' damage sees it. Drawing that comes later because the program
// put work off counts too. Then ends the program.
//
//   display_start QUIET_MS COMMAND [ARGUMENT]...
//
// prints "SECONDS PEAK_KIB": the time to the last drawing and the program's
// peak memory (VmHWM) when it was ended.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long PeakKiB(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/status", int(pid));
    FILE* status = std::fopen(path, "r");
    if (!status)
        return 0;
    char line[256];
    long peak = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            peak = std::atol(line + 6);
    }
    std::fclose(status);
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s QUIET_MS COMMAND [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    const double quiet = std::atof(argv[1]) / 1000;
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "display_start: no X display with the DAMAGE extension\n");
        return 1;
    }
    // Every window made on the screen from now on is seen being made.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    std::fflush(nullptr);
    const double started = Now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    double lastDrawing = -1;
    bool ended = false;
    const double giveUp = started + 60;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify) {
                // Reports every drawing into the window and those inside it.
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
            } else if (event.type == damageEvent + XDamageNotify) {
                lastDrawing = Now();
            }
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        const double now = Now();
        if ((lastDrawing > 0 && now - lastDrawing >= quiet) || now > giveUp)
            break;
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 10);
    }
    const long peak = PeakKiB(child);
    if (!ended) {
        kill(child, SIGTERM);
        waitpid(child, nullptr, 0);
    }
    if (lastDrawing < 0) {
        std::fprintf(stderr, "display_start: %s drew nothing\n", argv[2]);
        return 1;
    }
    std::printf("%.6f %ld\n", lastDrawing - started, peak);
    return 0;
}
