#pragma once
// What a folder holds, in the words of the warnings that name it: before a folder
// becomes the notes source (MainWindow::AcceptFolderWarning), before a folder of the
// tree is deleted (myList::Delete) and before a sync replaces its destination
// (SyncWindow::AcceptSyncWarning). The texts hold the phrase as "<?ITC>".
//
// The counts are FoldersManagement::CheckFolderContents's: the folder's direct
// children only, the visible ones, or, when there are none, the hidden ones with
// Invisible set.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

struct FolderContents {
    rb::Int32 folders = 0;
    rb::Int32 files = 0;
    // The counts are of hidden items.
    bool invisible = false;

    // Counts `folder` (nil, a file or a folder that cannot be listed: 0 and 0).
    static FolderContents Of(const rb::Ref<rb::FolderItem>& folder);

    rb::Int32 Total() const { return folders + files; }
    // "2 folders and 1 file", "1 folder", "3 files"; "" for an empty folder.
    rb::String Phrase() const;
    // " (invisible)" in the form for the total when the counts are of hidden items,
    // else "".
    rb::String InvisibleSuffix() const;
    // `text` with every "<?ITC>" replaced by the phrase, and the invisible suffix at
    // its end. Other placeholders go in after this, so a name that holds "<?ITC>" is
    // shown as it is.
    rb::String Told(const rb::String& text) const;
};
