#pragma once
// The plug-in kit's folder-item calls: entry counts, directory sizes and the
// permission record.
//
// On this platform every answer comes from the framework's FolderItem, so a link is
// what FolderItem says it is: an entry that is a symbolic link counts as a file (as an
// alias file does on the kit's own platform), and no link is followed into a folder.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

namespace mbs {

// The number of entries of a folder, hidden ones included: the framework's Count, which
// also takes the folder's listing snapshot that Item and TrueItem index into. 0 for a
// file, a missing folder or nil.
rb::Int32 CountMBS(const rb::Ref<rb::FolderItem>& folder);

// The permission record of an item.
class FilePermissionsMBS {
public:
    // Bits of Access, as the kit sets them.
    static constexpr rb::UInt32 kAccessRead = 0x2000000;  // bit 25
    static constexpr rb::UInt32 kAccessWrite = 0x4000000; // bit 26: the user may change it
    // POSIX mode bits (permissions, set-id and sticky bits).
    rb::UInt32 Mode = 0;
    rb::Int64 UserID = 0;
    rb::Int64 GroupID = 0;
    rb::UInt32 Access = 0;

    bool CanWrite() const { return (Access & kAccessWrite) != 0; }
    bool CanRead() const { return (Access & kAccessRead) != 0; }
};
// nullptr when the item is nil or does not exist. Write access is the framework's
// IsWriteable (the system's own check for the running user), so tests that replace
// that check replace this one too.
rb::Ref<FilePermissionsMBS> PermissionsMBS(const rb::Ref<rb::FolderItem>& item);

// The size record of a folder.
class DirectorySizeMBS {
public:
    rb::Int32 FolderCount = 0;
    rb::Int32 FilesCount = 0;
    // The same without the hidden items (names beginning with ".").
    rb::Int32 VisibleFolderCount = 0;
    rb::Int32 VisibleFilesCount = 0;
    // Bytes of the files' contents.
    rb::Int64 LogicalSize = 0;
};
// Counts the entries of `folder`: its direct children only, or with `recursive` every
// item below it (folders of other file systems and links are counted, never entered).
// `ticks` is the kit's time limit and is not used: the count always completes.
// nullptr when `folder` is nil, not a folder or cannot be listed (LastErrorCode of the
// folder tells why).
rb::Ref<DirectorySizeMBS> CalculateDirectorySizeMBS(const rb::Ref<rb::FolderItem>& folder,
                                                    bool recursive, rb::Int32 ticks = 0);

} // namespace mbs
