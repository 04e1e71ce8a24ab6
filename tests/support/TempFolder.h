#pragma once
// A temporary folder for one test: created empty, removed with everything in it when
// the object goes (immutable attributes and read-only modes set by the test are
// undone on the way).
#include <string>

#include <gtest/gtest.h>

#include "rbframework/FolderItem.h"

namespace testsupport {

class TempFolder {
public:
    // A new folder in $TMPDIR (or /tmp), or in `parent` when given.
    explicit TempFolder(const std::string& parent = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Path of `relative` inside the folder.
    std::string PathOf(const std::string& relative) const { return path_ + "/" + relative; }
    rb::Ref<rb::FolderItem> Item() const { return rb::New<rb::FolderItem>(path_); }
    rb::Ref<rb::FolderItem> ItemOf(const std::string& relative) const {
        return rb::New<rb::FolderItem>(PathOf(relative));
    }

    // Writes `contents` to `relative` (parent folders made as needed); returns its path.
    std::string WriteFile(const std::string& relative, const std::string& contents = {}) const;
    std::string MakeFolder(const std::string& relative) const;

private:
    std::string path_;
};

// Removes `path` and everything below it without following links; returns false
// when something stayed.
bool RemoveTree(const std::string& path);
// The whole contents of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
bool PathExists(const std::string& path); // without following a final link

// A test fixture with a fresh TempFolder per test.
class TempFolderTest : public ::testing::Test {
protected:
    TempFolder temp;
};

} // namespace testsupport
