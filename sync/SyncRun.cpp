// The mirror run of the sync sheet: what SyncThread runs once the user pressed Sync.
#include "notes_store/FolderContents.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodModule.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "sync/SyncHost.h"
#include "sync/SyncWindow.h"
#include "utilities/CancelFirst.h"
#include "utilities/GlobalLocales.h"

namespace {

bool IsExistingFolder(const rb::Ref<rb::FolderItem>& item) {
    return item && item->Exists() && item->Directory();
}

} // namespace

void SyncWindow::Sync() {
    const rb::Ref<ScribletClass> root = mWin ? mWin->SyncNotesRoot() : nullptr;
    const rb::Ref<rb::FolderItem> source = root ? root->FolderItem() : nullptr;
    // A source that is gone (a player unplugged since the sheet opened) would mirror as
    // an empty tree: the destination would be wiped and the run look successful. So
    // would a player's "Notes" folder whose volume is no longer mounted: the copy would
    // land in the empty mount point on the system disk.
    const bool destinationThere =
        SyncMode != kPlayerMode ||
        (DestFolder && DestFolder->Parent() && iPodModule::isiPod(DestFolder->Parent()));
    if (!IsExistingFolder(source) || !DestFolder || !destinationThere) {
        rb::MsgBox(kSyncFailed());
        return;
    }
    if (!AcceptSyncWarning(DestFolder))
        return;

    bool ok = false;
    // One flush of the destination's file system for the tree and the database, at the
    // end: the player may be unplugged as soon as the sheet closes, so the run counts
    // only once the copies are on the disk.
    rb::FolderItem::DeferredFlush flush(*DestFolder);
    try {
        ok = root->CopyTo(DestFolder);
    } catch (const rb::RuntimeException&) {
        ok = false; // reported below, like any other failed mirror
    }
    // The source vanishing half way leaves a tree that is not the source.
    ok = ok && IsExistingFolder(source);

    if (ok && SyncMode == kBackupMode) {
        // The database goes where a notes folder on disk keeps its own copy. A player
        // without one has nothing to copy.
        const rb::Ref<rb::FolderItem> database = mWin->SyncMusicDatabase();
        if (database && database->Exists()) {
            const rb::Ref<rb::FolderItem> copy = DestFolder->Child(database->Name());
            ok = database->CopyFileTo(DestFolder) && copy && copy->Exists();
        }
    }
    ok = flush.Flush() && ok;
    if (!ok)
        rb::MsgBox(kSyncFailed());
}

bool SyncWindow::AcceptSyncWarning(const rb::Ref<rb::FolderItem>& folder) {
    const FolderContents contents = FolderContents::Of(folder);
    if (contents.Total() < 1)
        return true;
    // The count goes in before the name, so a name that happens to hold "<?ITC>" is
    // shown as it is.
    const rb::String text =
        rb::ReplaceAll(contents.Told(kAlertChosenFolderMessage()), "<FLDR>", folder->DisplayName());

    rb::MessageDialog dialog;
    dialog.Message = text;
    dialog.Explanation = kAlertChosenFolderExplanation();
    dialog.IconKind = rb::MessageDialog::Icon::Caution;
    dialog.ActionButton.Caption = GlobalLocales::kOK();
    dialog.ActionButton.Visible = true;
    StartOnCancel(dialog); // the folder's contents go for good
    return dialog.ShowModal() == &dialog.ActionButton;
}
