#pragma once
// What the benchmarks of the notes tree share: the tree they measure (at the player's
// own limit, 1,000 short notes in 50 folders of 20, beside the player's settings
// file, or larger), the median of alternating runs against an anchor, and the timing
// of a fresh process.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace benchtree {

constexpr int kFolders = 50;
constexpr int kNotesPerFolder = 20;
// Runs of each side, taken in alternating pairs so that a change of the machine's
// load falls on both.
constexpr int kPairs = 9;

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// The title of note `n` of folder `f`, as the tree's files carry it.
inline std::string NoteTitle(int f, int n) {
    return "Note " + std::to_string(f) + "." + std::to_string(n);
}

// `notes`/Folder NN/Note MM.txt and `notes`/Preferences; the folders are made.
inline void WriteNotesTree(const std::filesystem::path& notes, int folders = kFolders,
                           int notesPerFolder = kNotesPerFolder) {
    for (int f = 0; f < folders; ++f) {
        const std::filesystem::path folder = notes / ("Folder " + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int n = 0; n < notesPerFolder; ++n)
            WriteFile(folder / ("Note " + std::to_string(n) + ".txt"),
                      "\xEF\xBB\xBF<TITLE>" + NoteTitle(f, n) +
                          "</TITLE>\nA few words of a note.\n");
    }
    WriteFile(notes / "Preferences", "<TITLE>Notes</TITLE>\n");
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The medians of `pairs` runs of `ours` and of `anchor`, run alternately, each
// returning its own time in milliseconds.
struct PairedMedians {
    double ours = 0;
    double anchor = 0;
    double Ratio() const { return anchor > 0 ? ours / anchor : 0; }
};
inline PairedMedians RunPairs(const std::function<double()>& ours,
                              const std::function<double()>& anchor, int pairs = kPairs) {
    std::vector<double> a, b;
    for (int i = 0; i < pairs; ++i) {
        a.push_back(ours());
        b.push_back(anchor());
    }
    return {Median(a), Median(b)};
}

// Runs this benchmark program again as a fresh process with `arguments` and gives the
// wall time from the start to its end in milliseconds, or a negative value when it
// did not end with code 0. Its output goes to /dev/null.
inline double FreshProcessMilliseconds(const std::vector<std::string>& arguments) {
    std::vector<std::string> args{"/proc/self/exe"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    const double ms = Milliseconds(Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

} // namespace benchtree
