#pragma once
// Where the suite's fixture files live (tests/data, given by the test runner).
#include <string>

namespace testsupport {

// Absolute path of tests/data/<relative>.
std::string DataPath(const std::string& relative);

} // namespace testsupport
