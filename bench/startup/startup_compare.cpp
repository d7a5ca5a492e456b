// Starts the app and the bare Qt Quick app one after the other, several times each, and
// prints the medians of launch-to-rows time, peak and settled resident memory, the spread
// (minimum, median, maximum) of each pair's ratio, and whether each aim is met; and their
// ratios. A third side, the app making no other tab's screens while idle, gives the settled
// memory of its first screen alone. Exit code 1 when a ratio misses its target.
//
//   startup_compare [--runs N] APP BASELINE
//   startup_compare [--runs N] APP        (the app's own medians only)
//
// Each program prints what StartupProbe writes; the time is measured from just before the
// process is spawned to the frame it reports, on the system's monotonic clock.

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr double timeTarget = 1.2;
constexpr double memoryTarget = 1.1;
// Covers the whole run, from launch until the program closes its output, so it includes the
// probe's settling time.
constexpr int runTimeoutMs = 30000;

// The monotonic clock is shared by all processes of the system, so a reading taken here can be
// subtracted from one printed by the child.
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000 + now.tv_nsec;
}

struct Run
{
    double ms = 0;
    long peakKb = 0;
    long settledKb = 0;
};

// unprepared: the app with QUORVEX_BENCH_UNPREPARED=1, which makes no other tab's screens
// while idle, so that its settled memory is that of its first screen alone.
std::optional<Run> runOnce(const std::string &program, bool unprepared = false)
{
    if (unprepared)
        setenv("QUORVEX_BENCH_UNPREPARED", "1", 1);
    else
        unsetenv("QUORVEX_BENCH_UNPREPARED");
    int out[2];
    if (pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};

    const long long launched = monotonicNs();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(failed));
        close(out[0]);
        return std::nullopt;
    }

    std::string text;
    const long long deadline = launched + (long long)runTimeoutMs * 1000000;
    for (;;) {
        const long long left = (deadline - monotonicNs()) / 1000000;
        pollfd readable{out[0], POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, int(left)) <= 0) {
            std::fprintf(stderr, "%s did not report in time\n", program.c_str());
            kill(pid, SIGKILL);
            break;
        }
        char buffer[512];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, size_t(got));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);

    std::map<std::string, long long> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (const size_t space = line.find(' '); space != std::string::npos)
            values[line.substr(0, space)] = std::atoll(line.c_str() + space + 1);
        start = end + 1;
    }
    if (!values.count("frame") || !values.count("peakKb") || !values.count("settledKb")) {
        std::fprintf(stderr, "%s did not report its first frame and memory\n", program.c_str());
        return std::nullopt;
    }
    return Run{double(values["frame"] - launched) / 1e6, long(values["peakKb"]),
               long(values["settledKb"])};
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 10, 20, 30, 40 gives 25. The vector must not be empty, which main ensures by making at least one
// run.
template <typename T> double median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2;
}

struct Medians
{
    double ms, peakKb, settledKb;
};

// Each measure gets its own median, so the three figures can come from different runs.
Medians medians(const std::vector<Run> &runs)
{
    std::vector<double> ms;
    std::vector<long> peak, settled;
    for (const Run &run : runs) {
        ms.push_back(run.ms);
        peak.push_back(run.peakKb);
        settled.push_back(run.settledKb);
    }
    return {median(ms), median(peak), median(settled)};
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 11;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.size() == 1) {
        // One program alone: its own medians, for a figure that has no baseline.
        if (!runOnce(programs[0]))
            return 2;
        std::vector<Run> results;
        for (int i = 0; i < runs; ++i) {
            const std::optional<Run> run = runOnce(programs[0]);
            if (!run)
                return 2;
            results.push_back(*run);
        }
        std::vector<double> ms;
        for (const Run &run : results)
            ms.push_back(run.ms);
        std::sort(ms.begin(), ms.end());
        std::printf("median of %d runs: launch to rows on screen %.1f ms (%.1f to %.1f)\n", runs,
                    median(ms), ms.front(), ms.back());
        return 0;
    }
    if (programs.size() != 2) {
        std::fprintf(stderr, "usage: %s [--runs N] APP [BASELINE]\n", argv[0]);
        return 2;
    }

    // The three sides: the app as it starts, the bare app, and the app making no other
    // tab's screens while idle.
    const auto side = [&](int which) { return runOnce(programs[size_t(which % 2)], which == 2); };
    // One start each to warm the file cache; not counted.
    for (int which = 0; which < 3; ++which) {
        if (!side(which))
            return 2;
    }
    std::vector<Run> results[3];
    for (int i = 0; i < runs; ++i) {
        // Rotate which goes first, so none always follows another.
        for (int k = 0; k < 3; ++k) {
            const int which = (i + k) % 3;
            const std::optional<Run> run = side(which);
            if (!run)
                return 2;
            results[which].push_back(*run);
        }
    }

    const Medians app = medians(results[0]);
    const Medians bare = medians(results[1]);
    // Each pair's ratio, app against the baseline that ran next to it: the spread a shared
    // machine gives.
    const auto spread = [&](auto field, int which = 0) {
        std::vector<double> ratios;
        for (size_t i = 0; i < results[which].size(); ++i)
            ratios.push_back(double(field(results[which][i])) / double(field(results[1][i])));
        std::sort(ratios.begin(), ratios.end());
        return std::array<double, 3>{ratios.front(), median(ratios), ratios.back()};
    };
    const auto time = spread([](const Run &r) { return r.ms; });
    const auto peak = spread([](const Run &r) { return r.peakKb; });
    const auto settled = spread([](const Run &r) { return r.settledKb; });
    const Medians firstScreen = medians(results[2]);
    const auto firstScreenSettled = spread([](const Run &r) { return r.settledKb; }, 2);
    std::printf("%d pairs, medians             app    baseline   pairs' ratio (min med max)  aim\n",
                runs);
    const auto row = [](const char *what, double a, double b, const char *unit, double scale,
                        const std::array<double, 3> &r, double aim) {
        std::printf("%-24s %7.1f %s %7.1f %s   %5.2f %5.2f %5.2f   %.1f %s\n", what, a / scale, unit,
                    b / scale, unit, r[0], r[1], r[2], aim, r[1] <= aim ? "met" : "NOT met");
    };
    row("launch to rows on screen", app.ms, bare.ms, "ms", 1, time, timeTarget);
    row("peak resident memory", app.peakKb, bare.peakKb, "MB", 1024, peak, memoryTarget);
    row("settled resident memory", app.settledKb, bare.settledKb, "MB", 1024, settled,
        memoryTarget);
    // What the first screen alone takes; the difference is what the other tabs' screens,
    // made while idle, take, which the app would take anyway on each tab's first tap.
    row("the same, first tab only", firstScreen.settledKb, bare.settledKb, "MB", 1024,
        firstScreenSettled, memoryTarget);
    std::printf("the other tabs' first screens, made while idle: %.1f MB\n",
                (app.settledKb - firstScreen.settledKb) / 1024);
    const bool met = time[1] <= timeTarget && peak[1] <= memoryTarget && settled[1] <= memoryTarget
        && firstScreenSettled[1] <= memoryTarget;
    std::printf("%s\n", met ? "all aims met" : "an aim is missed");
    return met ? 0 : 1;
}
