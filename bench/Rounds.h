// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks that time whole processes share: a run in a child
// process of its own, so that its peak memory is not mixed with the
// benchmark's, and the figures of several rounds.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct TRun {
    double Seconds;
    long PeakKiB;
};

// Runs `child` in a forked process; a failed run ends the benchmark.
inline TRun Measure(const std::function<int()>& child, const char* what = "a run")
{
    // Every run starts with the disk idle: without this, a run pays for
    // writing back what the one before it left in the page cache.
    ::sync();
    // What is printed so far goes out before the child can write after it.
    std::fflush(nullptr);
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(child());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// Keeps the calling process, and every thread and process it starts from
// now on, on the first `count` cores it may run on (as `taskset -c 0,1`
// does for 2 on a machine it has whole); 0 leaves it where it is.
inline void KeepToCores(int count)
{
    if (count <= 0)
        return;
    cpu_set_t allowed, cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        std::perror("sched_getaffinity");
        std::exit(1);
    }
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &cores);
            ++taken;
        }
    }
    if (sched_setaffinity(0, sizeof cores, &cores) != 0) {
        std::perror("sched_setaffinity");
        std::exit(1);
    }
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A measure's line, in the form bench/run.sh checks.
inline void Ratio(const char* measure, double value, const char* target)
{
    std::printf("ratio %s: %.2f (target %s)\n", measure, value, target);
    std::fflush(stdout);
}

// The values of a measure's rounds.
struct TFigures {
    std::vector<double> Values;
    void Add(double v) { Values.push_back(v); }
    double Median() const { return ::Median(Values); }
    double Min() const { return *std::min_element(Values.begin(), Values.end()); }
    double Max() const { return *std::max_element(Values.begin(), Values.end()); }
};

// One line of figures below a ratio: the values times `scale`, in `unit`.
inline void Figures(const char* what, std::vector<double> v, const char* unit = "s", double scale = 1)
{
    std::sort(v.begin(), v.end());
    std::printf("    %-44s median %9.3f %s  min %9.3f  max %9.3f  (%zu rounds)\n", what, v[v.size() / 2] * scale, unit,
                v.front() * scale, v.back() * scale, v.size());
}

inline void Figures(const char* what, const TFigures& f, const char* unit = "s", double scale = 1)
{
    Figures(what, f.Values, unit, scale);
}
