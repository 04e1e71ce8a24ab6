#pragma once
// What the benchmarks share: the median of runs, runs of ours and an anchor taken in
// alternating pairs (each pair held on one processor where both sides run on one
// thread), and running a command line or this program again (for what it
// prints, or timed as a fresh process), with the quoting of a word for a command line.
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace benchprocess {

// Runs `command` (a shell command line); gives what it printed, or "" when it failed.
inline std::string Run(const std::string& command) {
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return {};
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        text.append(buffer, n);
    return ::pclose(out) == 0 ? text : std::string();
}

// `text` as one word of a shell command line.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs of each side, taken in alternating pairs so that a change of the machine's
// load falls on both.
constexpr int kPairs = 9;

// Holds this process, and the processes it starts, on the processor it runs on, until
// destroyed. On a shared virtual machine one processor can run at a third of the speed
// of another for seconds while the host is busy elsewhere, and which one changes from
// minute to minute: two runs held on one processor, one right after the other, see the
// same speed. Only for runs on one thread: held on one processor, a run that works on
// several threads at once (rsync's three processes) would lose what they overlap.
class OnOneProcessor {
public:
    OnOneProcessor() {
        held_ = ::sched_getaffinity(0, sizeof all_, &all_) == 0;
        const int here = ::sched_getcpu();
        if (!held_ || here < 0) {
            held_ = false;
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(here, &one);
        held_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneProcessor() {
        if (held_)
            ::sched_setaffinity(0, sizeof all_, &all_);
    }
    OnOneProcessor(const OnOneProcessor&) = delete;
    OnOneProcessor& operator=(const OnOneProcessor&) = delete;

private:
    cpu_set_t all_{};
    bool held_ = false;
};

// Where the two runs of a pair may run: anywhere, or on the processor the pair starts
// on (for runs on one thread; see OnOneProcessor).
enum class Processors { Any, OnePerPair };

// The medians of `pairs` runs of `ours` and of `anchor`, run alternately, each
// returning its own time in milliseconds.
struct PairedMedians {
    double ours = 0;
    double anchor = 0;
    double Ratio() const { return anchor > 0 ? ours / anchor : 0; }
};
inline PairedMedians RunPairs(const std::function<double()>& ours,
                              const std::function<double()>& anchor, int pairs = kPairs,
                              Processors where = Processors::Any) {
    std::vector<double> a, b;
    for (int i = 0; i < pairs; ++i) {
        std::optional<OnOneProcessor> held;
        if (where == Processors::OnePerPair)
            held.emplace();
        a.push_back(ours());
        b.push_back(anchor());
    }
    return {Median(a), Median(b)};
}

// Runs this program again with `args` (no shell between) and gives what it printed on
// its standard output; `wallMs`, when given, gets the milliseconds from the start to
// the end of the process, and `succeeded` whether it ended with code 0.
inline std::string RunSelf(const std::vector<std::string>& args, double* wallMs = nullptr,
                           bool* succeeded = nullptr) {
    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all{"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = -1;
    if (spawned == 0 && ::waitpid(pid, &status, 0) != pid)
        status = -1;
    if (wallMs)
        *wallMs = Milliseconds(Clock::now() - start);
    if (succeeded)
        *succeeded = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}

// This program run again as a fresh process with `args`: the wall time from its start
// to its end in milliseconds, or a negative value when it did not end with code 0.
inline double FreshProcessMilliseconds(const std::vector<std::string>& args) {
    double ms = 0;
    bool succeeded = false;
    RunSelf(args, &ms, &succeeded);
    return succeeded ? ms : -1;
}

} // namespace benchprocess
