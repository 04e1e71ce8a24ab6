#pragma once
// A stand-in of the desktop's file manager for tests: it owns the name
// org.freedesktop.FileManager1 on a bus of the test's own and records every call of
// the file-manager interface (ShowItems, ShowFolders, ShowItemProperties), answering
// each with an empty reply or, where the test asks, with an error. It serves from the
// test's own process: calls reach it while the run loop runs, which it does while a
// sender waits for its answer.
#include <memory>
#include <string_view>
#include <vector>

#include "rbframework/Types.h"

namespace carbon::testhooks {

class StandInFileManager {
public:
    struct Call {
        rb::String method;
        std::vector<rb::String> uris;
        rb::String startupId;
    };

    // Connects to the bus at `busAddress` and takes the file manager's name; Serving()
    // tells whether that worked.
    explicit StandInFileManager(std::string_view busAddress);
    // Gives the name up and leaves the bus.
    ~StandInFileManager();
    StandInFileManager(const StandInFileManager&) = delete;
    StandInFileManager& operator=(const StandInFileManager&) = delete;

    bool Serving() const;
    // Calls of `method` are answered with an error (they are recorded all the same).
    void Fail(std::string_view method, bool fail = true);
    std::vector<Call> Calls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace carbon::testhooks
