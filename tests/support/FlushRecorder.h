#pragma once
// Stands in for the framework's flushes to the disk while it lives (the seam
// rb::testhooks::SetFlushHook): records each flush as "file <path>" (a copied file's
// own) or "volume <path>" (a file system's, through the folder given), and answers the
// error number set for its kind, 0 by default.
#include <string>
#include <utility>
#include <vector>

#include "rbframework/FolderItem.h"
#include "support/HookGuard.h"

namespace testsupport {

class FlushRecorder {
public:
    FlushRecorder()
        : guard_(
              rb::testhooks::SetFlushHook,
              [this](rb::testhooks::FlushKind kind, const rb::String& path) {
                  const bool file = kind == rb::testhooks::FlushKind::File;
                  flushes.push_back((file ? "file " : "volume ") + path);
                  return file ? fileError : volumeError;
              },
              nullptr) {}
    FlushRecorder(const FlushRecorder&) = delete;
    FlushRecorder& operator=(const FlushRecorder&) = delete;

    // The flushes recorded so far; the record starts again empty.
    std::vector<std::string> Take() { return std::exchange(flushes, {}); }

    std::vector<std::string> flushes;
    int fileError = 0;
    int volumeError = 0;

private:
    HookGuard guard_;
};

} // namespace testsupport
