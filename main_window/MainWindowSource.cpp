// The main window's notes source: finding and opening it, the player poll while none
// is open, and the recovery when the player, the notes folder or an item is lost.
#include "main_window/MainWindow.h"

#include <utility>

#include "controls/MetalMenu.h"
#include "controls/SplitHeader.h"
#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/FlagScope.h"
#include "main_window/ListContainer.h"
#include "main_window/iPodWarning.h"
#include "main_window/myList.h"
#include "mbs/WindowsMBS.h"
#include "menus/MainMenu.h"
#include "menus/MenuLocales.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodModule.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "settings/AppSettings.h"

namespace {

// The remembered disk notes folder when it still exists; nil otherwise.
rb::Ref<rb::FolderItem> RememberedFolder() {
    const rb::String& saved = Settings().PodFolder;
    if (saved.empty())
        return nullptr;
    rb::Ref<rb::FolderItem> folder = rb::GetFolderItem(saved);
    return folder && folder->Exists() ? folder : nullptr;
}

} // namespace

myList& MainWindow::NotesListBox() const { return *NotesList->theList; }

rb::Ref<rb::FolderItem>
MainWindow::ChooseSource(const std::vector<rb::Ref<rb::FolderItem>>& candidates) {
    return iPodModule::ChooseSource(candidates, "");
}

void MainWindow::FillList() { NotesListBox().UpdateList(false); }

// --- Finding and opening ----------------------------------------------------------------------

void MainWindow::InitPod() {
    if (!LeaveNote())
        return;
    mTold.ForgetLoss();
    iPodDBFile = nullptr;
    Scriblet = nullptr;
    mPodName.clear();

    std::vector<rb::Ref<rb::FolderItem>> players = iPodModule::ScanForPod();
    rb::Ref<rb::FolderItem> candidate;
    if (players.empty()) {
        candidate = RememberedFolder();
        if (candidate) {
            iPodDBFile = iPodModule::iPodDBFile(candidate);
            if (!iPodDBFile->Exists())
                iPodDBFile = nullptr;
        }
    } else {
        if (Settings().LastSourceWasFolder)
            if (rb::Ref<rb::FolderItem> folder = RememberedFolder())
                players.push_back(folder);
        candidate = ChooseSource(players);
        if (candidate && candidate->Exists()) {
            iPodDBFile = iPodModule::iPodDBFile(candidate);
            if (!candidate->Parent()) { // a player's volume
                mPodName = candidate->DisplayName();
                candidate = iPodModule::ScribletFolder(candidate);
            }
        }
    }
    if (!candidate || !candidate->Exists()) {
        ShowNoSource();
        return;
    }
    InitPodNotes(candidate);
}

void MainWindow::ShowNoSource() {
    PodWarning->SetVisible(true);
    StoreNotesButton->SetVisible(true);
    NoteEditField->SetEnabled(false); // what it shows stays
    EnableButtons(false);
    ShowNotesTitle("");
    NotesListBox().DeleteAllRows();
    ScanTimer->SetMode(rb::Timer::ModeMultiple);
}

void MainWindow::ShowNotesTitle(const rb::String& title) {
    NotesList->theHeader->SetCaption(title);
    NameEditor();
}

void MainWindow::InitPodNotes(const rb::Ref<rb::FolderItem>& folder) {
    // The note in the editor is written before it goes; if it cannot be, the window
    // stays on it. A note that has gone is not written; changes its source took with it
    // are told once first (LeaveNote).
    if (!LeaveNote())
        return;
    mTold.ForgetLoss();
    // From here the old item is no one's: the editor's focus loss below must not try to
    // write it, nor report its loss once more.
    SetCurrentPodNote(nullptr);
    ScanTimer->SetMode(rb::Timer::ModeOff);
    PodWarning->SetVisible(false);
    StoreNotesButton->SetVisible(false);
    NoteEditField->SetText("", true);
    NoteEditField->SetEnabled(false);
    // Nothing of the note that went can be undone in the empty editor.
    if (us)
        us->purge();
    SetModified(false);
    EnableButtons(true);

    Scriblet = rb::New<ScribletClass>(folder, nullptr);
    ShowNotesTitle(Scriblet->Title());
    SetCurrentPodNote(Scriblet);

    rb::String folderCommand;
    if (const rb::Ref<rb::FolderItem> volume = Scriblet->iPodVolume()) {
        SetTitle(volume->DisplayName());
        mbs::WindowProxyIconFileMBS(*this, volume);
        folderCommand = MenuLocales::kMENUFileOpen();
    } else {
        SetTitle(folder->DisplayName());
        mbs::WindowProxyIconFileMBS(*this, folder);
        folderCommand = MenuLocales::kMENUFileChangeFolder();
    }
    if (ActionMenu->Menu)
        ActionMenu->SetItemText(1, folderCommand);
    if (const rb::Ref<rb::MenuItem> item = MENUFileOpen())
        item->SetText(folderCommand);
    FillList();
}

void MainWindow::ScanTimer_Action() {
    const std::vector<rb::Ref<rb::FolderItem>> players = iPodModule::ScanForPod();
    if (players.empty())
        return;
    rb::Ref<rb::FolderItem> candidate = ChooseSource(players);
    if (!candidate || !candidate->Exists())
        return;
    // A note left in the editor by a lost source is written first (its player may be
    // back); the source's fields change only once that is done.
    if (!LeaveNote())
        return;
    if (!candidate->Parent()) {
        mPodName = candidate->DisplayName();
        iPodDBFile = iPodModule::iPodDBFile(candidate);
        candidate = iPodModule::ScribletFolder(candidate);
    }
    InitPodNotes(candidate);
}

// --- Loss ---------------------------------------------------------------------------------------

rb::String MainWindow::LossText(const rb::Ref<ScribletInterface>& item) const {
    if (!Scriblet || !Scriblet->Valid() || !item) {
        return iPodName().empty()
                   ? Paragraphs({kLostMainFolderConnection(), kLostFolderExplanation()})
                   : kLostIpodConnection();
    }
    if (item->Type() != ScribletInterface::kTypeNote)
        return Paragraphs({kLostFolderConnection(), kLostFolderExplanation()});
    const rb::Ref<ScribletClass> parent = item->ParentPod();
    return parent && parent->Valid()
               ? Paragraphs({kLostNoteConnection(), kLostItemExplanation()})
               : Paragraphs({kLostParentFolderConnection(), kLostFolderExplanation()});
}

rb::String MainWindow::LossId(const rb::Ref<ScribletInterface>& item) const {
    if (!Scriblet)
        return {};
    return !Scriblet->Valid() || !item ? Scriblet->id() : item->id();
}

void MainWindow::TellLoss(const rb::Ref<ScribletInterface>& item, const rb::String& more) {
    const rb::String loss = LossText(item);
    mTold.Tell(Paragraphs({loss, more}));
    mTold.ToldLoss(LossId(item));
}

bool MainWindow::Gone(const rb::Ref<ScribletInterface>& item) const {
    return Scriblet && (!Scriblet->Valid() || (item && !item->Valid()));
}

void MainWindow::UpdatePod() { Recover(true); }

void MainWindow::Recover(bool neighbour) {
    const FlagScope recovering(mRecovering);
    if (!Scriblet || !Scriblet->Valid()) {
        // Told already (where it was found, or with the changes it took); and with no
        // source open (the list emptied as the window found none) nothing was lost now.
        if (Scriblet && !mTold.TakeLossTold(Scriblet->id()))
            mTold.Tell(LossText(nullptr));
        InitPod();
        return;
    }
    myList& list = NotesListBox();
    const rb::Int32 row = list.ListIndex();
    if (row < 0)
        return;
    const rb::Ref<ScribletInterface> item = list.ItemOf(row);
    if (!item || item->Valid())
        return;
    if (!mTold.TakeLossTold(item->id()))
        mTold.Tell(LossText(item));
    const rb::Int32 lostRow = LostRow(list, row, item);
    if (neighbour) {
        list.Remove(lostRow);
        FollowSelection(list);
        return;
    }
    {
        const FlagScope keeping(mKeepingRow);
        list.Remove(lostRow);
    }
    // No row selected: the one clicked went, and no other row opens in its place.
    list.SetListIndex(-1);
    FollowSelection(list);
}

rb::Int32 MainWindow::LostRow(myList& list, rb::Int32 row, const rb::Ref<ScribletInterface>& item) {
    // A note whose folder went too takes the folder's row with it.
    if (item->Type() == ScribletInterface::kTypeNote) {
        const rb::Ref<ScribletClass> parent = item->ParentPod();
        const rb::Int32 parentRow = parent && parent->Valid() ? -1 : list.ParentRow(row);
        if (parentRow >= 0)
            return parentRow;
    }
    return row;
}

void MainWindow::DropLeftItem(myList& list, const rb::Ref<ScribletInterface>& left) {
    if (!left || left == Scriblet || !Scriblet || !Scriblet->Valid() || left->Valid())
        return;
    const rb::Int32 row = list.FindNoteid(left->id());
    // Untold (the list held the keyboard as it was left), the lost row stays until it
    // is touched.
    if (row < 0 || !mTold.TakeLossTold(left->id()))
        return;
    const rb::Int32 selected = list.ListIndex();
    const rb::Ref<ScribletInterface> chosen = selected >= 0 ? list.ItemOf(selected) : nullptr;
    const FlagScope keeping(mKeepingRow);
    list.Remove(LostRow(list, row, left));
    const rb::Int32 again = chosen ? list.FindNoteid(chosen->id()) : -1;
    list.SetListIndex(again >= 0 ? again : -1);
}

// --- Commands that meet a loss ------------------------------------------------------------------

void MainWindow::TellCommandLost(const rb::Ref<ScribletInterface>& item, const rb::String& undone) {
    // What the focus loss of this gesture found is said here, in the one box.
    mTold.TakeFound();
    if (HoldsLostChanges())
        TellKept(LossText(CurrentPodNote()), undone);
    else
        TellLoss(item, undone);
}

void MainWindow::LeaveOnLoss(const rb::Ref<ScribletInterface>& item, const rb::String& undone) {
    if (const std::optional<rb::String> failed = FindUnwritten()) {
        if (!AskToLeave(*failed, undone))
            return;
        // Given up; the loss that keeps the command from being done was told with them
        // (as the note's own, when it went with it).
        if (!Gone(CurrentPodNote()))
            mTold.ToldLoss(LossId(item));
    } else {
        TellLoss(item, undone);
    }
    UpdatePod();
}

bool MainWindow::TellIfGone(const rb::Ref<ScribletInterface>& item, const rb::String& shown,
                            Undone undone) {
    if (!Gone(item))
        return false;
    TellCommandLost(item,
                    rb::ReplaceAll(undone == Undone::Rename ? kItemNotRenamed() : kItemNotDeleted(),
                                   "<FLDR>", shown));
    return true;
}

void MainWindow::ItemDeleted(const rb::Ref<ScribletInterface>& item) {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (!item || !current || !item->FolderItem() || !current->FolderItem())
        return;
    // The user confirmed the delete: the changes go with the note.
    if (rb::PathIsWithin(current->FolderItem()->AbsolutePath(), item->FolderItem()->AbsolutePath()))
        DiscardUnwritten();
}

bool MainWindow::LinkTellIfNoteGone() {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (!Gone(current))
        return false;
    const bool held = NoteEditField->Edited;
    TellCommandLost(current, kLinkNotWritten());
    // Nothing kept in the editor: the window recovers, the loss told.
    if (!held)
        UpdatePod();
    return true;
}

void MainWindow::FollowSelection(myList& list) {
    // The list announces the selection a removal leaves only when it differs from the
    // one it announced last: a lost row selected while that was none leaves no row
    // selected without a word, and the lost item would stay current (New Note and New
    // Folder would look for it in vain).
    const rb::Int32 row = list.ListIndex();
    const rb::Ref<ScribletInterface> selected = row < 0 ? Scriblet : list.ItemOf(row);
    if (selected && selected != CurrentPodNote())
        list.ForceChange();
}
