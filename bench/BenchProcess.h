#pragma once
// What the benchmarks that time work in fresh processes share: running a command line
// for what it prints, quoting a word for it, and the median of the runs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace benchprocess
