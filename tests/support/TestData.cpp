#include "support/TestData.h"

#include <cstdlib>

namespace testsupport {

std::string DataPath(const std::string& relative) {
    const char* root = std::getenv("SCRIBLET_TEST_DATA");
    std::string base = root ? root : "tests/data";
    return relative.empty() ? base : base + "/" + relative;
}

} // namespace testsupport
