#include "TemporaryFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>

namespace rb::detail {

namespace {

// A slot is free, being filled or emptied (busy), or names a file. A signal handler
// reads only slots that name a file. Writes are made one at a time on the
// user-interface thread; a few slots leave room for a cooperative thread's.
enum : int { kFree = 0, kBusy = 1, kNamed = 2 };
struct Slot {
    std::atomic<int> state{kFree};
    int folder = -1;
    char name[64] = {};
};
std::array<Slot, 8> g_slots;

} // namespace

TemporaryFile::TemporaryFile(int folder, const String& name)
    : folder_(folder), name_(name), slot_(-1) {
    if (name.size() >= sizeof(Slot::name))
        return;
    for (std::size_t i = 0; i < g_slots.size(); ++i) {
        int expected = kFree;
        if (!g_slots[i].state.compare_exchange_strong(expected, kBusy))
            continue;
        g_slots[i].folder = folder;
        std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
        g_slots[i].state.store(kNamed);
        slot_ = static_cast<int>(i);
        return;
    }
}

TemporaryFile::~TemporaryFile() {
    if (slot_ >= 0) {
        int expected = kNamed;
        // A handler that took the slot meanwhile removes the file itself.
        if (g_slots[slot_].state.compare_exchange_strong(expected, kBusy))
            g_slots[slot_].state.store(kFree);
    }
    if (!name_.empty())
        ::unlinkat(folder_, name_.c_str(), 0);
}

void TemporaryFile::Renamed() { name_.clear(); }

void RemoveTemporaryFilesOfWrites() noexcept {
    for (Slot& slot : g_slots) {
        int expected = kNamed;
        if (slot.state.compare_exchange_strong(expected, kBusy))
            ::unlinkat(slot.folder, slot.name, 0);
    }
}

} // namespace rb::detail
