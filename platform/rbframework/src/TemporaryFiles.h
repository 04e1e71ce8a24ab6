#pragma once
// The temporary files of writes under way (FolderItem::ReplaceContents): each is
// removed when its write does not end with the rename over its target, and by the
// signal handler when the program ends at once in the middle of one.
#include "rbframework/Types.h"

namespace rb::detail {

// One temporary file in a folder, from its making until it is renamed over its target.
// Removed when the object goes without Renamed().
class TemporaryFile {
public:
    // `folder` stays open while the object lives.
    TemporaryFile(int folder, const String& name);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // It is the target now: nothing to remove.
    void Renamed();

private:
    int folder_;
    String name_;
    int slot_;
};

// Removes every temporary file of a write under way. Safe in a signal handler: only
// unlinkat(2) on names kept in a fixed table.
void RemoveTemporaryFilesOfWrites() noexcept;

} // namespace rb::detail
