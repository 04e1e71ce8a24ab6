// The main window's side of the tree's changes: the guarded add command, the rename
// the list hands over, and keeping the current item across a rename or a move.
//
// A rename or a move gives an item a new path, and with it every item inside a moved
// or renamed folder: their objects then name places that are gone. So the note being
// edited is written before it changes place, and afterwards the current item is read
// anew at its new place (by path, from the root), which the list's refill then selects
// by its new id.
#include "main_window/MainWindow.h"

#include "editing/SplitField.h"
#include "main_window/FlagScope.h"
#include "main_window/myList.h"
#include "notes_store/ScribletClass.h"
#include "rbframework/Clock.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"

namespace {

// Ticks (1/60 s) within which a second add request is taken for the first one again
// (a double click on a button, a repeated shortcut).
constexpr rb::Int32 kAddPause = 60;

} // namespace

void MainWindow::AddiPodItem(rb::Int32 kind) {
    // Without a source there is nowhere to add to.
    if (!Scriblet) {
        rb::Beep();
        return;
    }
    const rb::UInt32 now = rb::Ticks();
    if (static_cast<rb::Int32>(now - static_cast<rb::UInt32>(LastAddAction)) < kAddPause)
        return;
    // Where the item would go: beside the selected row's item, or in the current item.
    myList& list = NotesListBox();
    const rb::Int32 row = list.ListIndex();
    const rb::Ref<ScribletInterface> at = row >= 0 ? list.ItemOf(row) : CurrentPodNote();
    // The folder the item would go into (a note's own, where it goes beside the note).
    rb::Ref<ScribletInterface> place = at;
    if (at && at->Type() == ScribletInterface::kTypeNote)
        if (const rb::Ref<ScribletClass> parent = at->ParentPod())
            place = parent;
    if (Gone(place)) {
        LeaveOnLoss(place,
                    kind == ScribletInterface::kTypeNote ? kNoteNotMade() : kFolderNotMade());
        return;
    }
    // The pause counts from the last request that went on to add (nothing is added
    // where the place is gone, nor after Cancel).
    if (!LeaveNote())
        return;
    LastAddAction = static_cast<rb::Int32>(now);
    if (row >= 0 && Gone(at)) {
        // The selected note's file went (its changes given up, or none): its row goes,
        // its loss told once, and the item goes into its folder.
        if (!mTold.TakeLossTold(at->id()))
            mTold.Tell(LossText(at));
        const rb::Int32 folderRow = list.ParentRow(row);
        {
            const FlagScope keeping(mKeepingRow);
            list.Remove(row);
        }
        list.SetListIndex(folderRow);
        FollowSelection(list);
    }
    list.AddiPodItem(kind);
    if (kind == ScribletInterface::kTypeNote)
        NoteEditField->SetFocus();
}

void MainWindow::SetNoteName(const rb::Ref<ScribletInterface>& item, const rb::String& name) {
    std::optional<rb::String> below;
    if (item && item->Valid()) {
        if (!BeginItemChange(item, below)) {
            // Not renamed (the note being edited could not be written first, and the user
            // was told): the row shows its name again. No refill, which would take the
            // selection off the note and back, a leave the user did not make.
            myList& list = NotesListBox();
            const rb::Int32 row = list.FindNoteid(item->id());
            if (row >= 0)
                list.SetCell(row, 0, item->Name());
            return;
        }
        // The store reports its own failures; the refill shows what it made of the name.
        item->SetName(name);
        EndItemChange(below, item->FolderItem()->AbsolutePath());
    }
    NotesListBox().UpdateList(true);
}

bool MainWindow::BeginItemChange(const rb::Ref<ScribletInterface>& item,
                                 std::optional<rb::String>& below) {
    below.reset();
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (!current || !item)
        return true;
    const rb::Ref<rb::FolderItem> currentFile = current->FolderItem();
    const rb::Ref<rb::FolderItem> itemFile = item->FolderItem();
    if (!currentFile || !itemFile)
        return true;
    const rb::String at = itemFile->AbsolutePath();
    const rb::String path = currentFile->AbsolutePath();
    if (!rb::PathIsWithin(path, at))
        return true;
    // Not a leave: the note goes along, so changes that cannot be written stay.
    if (const std::optional<rb::String> failed = FindUnwritten()) {
        TellKept(*failed);
        return false;
    }
    below = path.substr(at.size());
    return true;
}

void MainWindow::EndItemChange(const std::optional<rb::String>& below, const rb::String& newPath) {
    if (!below)
        return;
    if (const rb::Ref<ScribletInterface> moved = ItemAtPath(newPath + *below))
        SetCurrentPodNote(moved);
}

rb::Ref<ScribletInterface> MainWindow::ItemAtPath(const rb::String& path) {
    if (!Scriblet || !Scriblet->FolderItem())
        return nullptr;
    const rb::String root = Scriblet->FolderItem()->AbsolutePath();
    if (!rb::PathIsWithin(path, root))
        return nullptr;
    rb::Ref<ScribletInterface> item = Scriblet;
    for (const rb::String& name : rb::Split(path.substr(root.size()), "/")) {
        if (name.empty())
            continue;
        const auto folder = std::dynamic_pointer_cast<ScribletClass>(item);
        if (!folder)
            return nullptr;
        item = nullptr;
        // By the name on disk exactly: two names may differ in letter case only.
        for (const rb::Ref<ScribletInterface>& child : folder->iPodItems())
            if (child->FolderItem() && child->FolderItem()->Name() == name) {
                item = child;
                break;
            }
        if (!item)
            return nullptr;
    }
    return item;
}
