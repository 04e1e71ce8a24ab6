/*
 * Resolves fixture paths under a root taken from SCRIBLET_TEST_DATA, or the relative tests/data
 * when that is unset, and lists the case folders that hold a given file.
 */
#include "support/TestData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string DataPath(const std::string& relative) {
    const char* root = std::getenv("SCRIBLET_TEST_DATA");
    std::string base = root ? root : "tests/data";
    return relative.empty() ? base : base + "/" + relative;
}

std::vector<std::string> CaseFolders(const std::string& relative, const std::string& holding) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(DataPath(relative)))
        if (entry.is_directory() && std::filesystem::exists(entry.path() / holding))
            names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no set order; sorting keeps the order of cases the same
    // on every run.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
