/*
 * Answers the kit's folder-item calls from the framework's FolderItem, plus a stat call for the
 * permission record. CalculateDirectorySizeMBS checks the folder and passes its device number to
 * CountEntries. CountEntries walks the listing by 1-based index and sorts entries into folders and
 * files, each with a visible count. It sums the file lengths and recurses only into folders that
 * are on that same device.
 */
#include "mbs/FolderItemMBS.h"

#include <sys/stat.h>

#include "rbframework/FolderItem.h"

namespace mbs {

namespace {

// A leading dot marks a hidden entry; an empty name counts as visible.
bool Hidden(const rb::String& name) { return !name.empty() && name.front() == '.'; }

// Adds the entries of `folder` to `size`; `device` is the file system of the folder
// the count started in.
bool CountEntries(const rb::FolderItem& folder, bool recursive, rb::Int64 device,
                  DirectorySizeMBS& size) {
    const rb::Int32 count = folder.Count();
    // A failed listing ends this level with false, but only the starting folder's false reaches
    // the caller; nested results are ignored.
    if (folder.LastErrorCode() != rb::FolderItem::kErrorNone)
        return false;
    for (rb::Int32 i = 1; i <= count; ++i) {
        const rb::Ref<rb::FolderItem> entry = folder.TrueItem(i);
        if (!entry)
            continue; // gone between the listing and now
        const bool visible = !Hidden(entry->Name());
        if (entry->Directory()) {
            ++size.FolderCount;
            size.VisibleFolderCount += visible ? 1 : 0;
            // A folder that cannot be listed still counts; its contents are unknown.
            if (recursive && entry->MacVRefNum() == device)
                CountEntries(*entry, true, device, size);
        } else {
            ++size.FilesCount;
            size.VisibleFilesCount += visible ? 1 : 0;
            size.LogicalSize += entry->Length();
        }
    }
    return true;
}

} // namespace

rb::Int32 CountMBS(const rb::Ref<rb::FolderItem>& folder) { return folder ? folder->Count() : 0; }

rb::Ref<FilePermissionsMBS> PermissionsMBS(const rb::Ref<rb::FolderItem>& item) {
    if (!item)
        return nullptr;
    struct stat st {};
    if (::stat(item->NativePath().c_str(), &st) != 0)
        return nullptr;
    auto record = rb::New<FilePermissionsMBS>();
    // The 07777 mask drops the file-type bits of st_mode and keeps the permission, set-id and
    // sticky bits.
    record->Mode = st.st_mode & 07777;
    record->UserID = st.st_uid;
    record->GroupID = st.st_gid;
    if (item->IsReadable())
        record->Access |= FilePermissionsMBS::kAccessRead;
    if (item->IsWriteable())
        record->Access |= FilePermissionsMBS::kAccessWrite;
    return record;
}

rb::Ref<DirectorySizeMBS> CalculateDirectorySizeMBS(const rb::Ref<rb::FolderItem>& folder,
                                                    bool recursive, rb::Int32 /*ticks*/) {
    if (!folder || !folder->Directory())
        return nullptr;
    auto size = rb::New<DirectorySizeMBS>();
    // The starting folder's device bounds the recursion, so a mount point is counted but not
    // entered.
    if (!CountEntries(*folder, recursive, folder->MacVRefNum(), *size))
        return nullptr;
    return size;
}

} // namespace mbs
