#pragma once
// Where the suite's fixture files live (tests/data, given by the test runner).
#include <string>
#include <vector>

namespace testsupport {

// Absolute path of tests/data/<relative>.
std::string DataPath(const std::string& relative);

// The case folders of tests/data/<relative> that hold the file `holding`, by name: a
// new case is a new folder, listed nowhere else.
std::vector<std::string> CaseFolders(const std::string& relative, const std::string& holding);

} // namespace testsupport
