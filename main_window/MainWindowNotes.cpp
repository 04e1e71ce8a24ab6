// The main window's current item: loading it into the editor when the list's
// selection changes, writing it back, and the events of the editor and the list pane.
#include "main_window/MainWindow.h"

#include <initializer_list>
#include <utility>

#include "carbon/Windows.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "controls/SplitHeader.h"
#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "main_window/FlagScope.h"
#include "main_window/ListContainer.h"
#include "main_window/ReportCatcher.h"
#include "main_window/myList.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/ScribletInterface.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Fonts.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "settings/AppSettings.h"

namespace {

constexpr rb::UInt32 kEnter = 3;
constexpr rb::UInt32 kTab = 9;
constexpr rb::UInt32 kEscape = 27;

} // namespace

rb::Ref<ScribletInterface> MainWindow::CurrentPodNote() const {
    return NoteEditField->CurrentPodNote;
}

void MainWindow::SetCurrentPodNote(const rb::Ref<ScribletInterface>& item) {
    NoteEditField->CurrentPodNote = item;
    NameEditor();
}

void MainWindow::NameEditor() {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    NoteEditField->SetAccessibleName(current && current->Type() == ScribletInterface::kTypeNote
                                         ? current->Name()
                                         : myList::kUntitledNote());
}

void MainWindow::SetModified(bool modified) { carbon::SetWindowModified(this, modified); }

// --- Writing back --------------------------------------------------------------------------

MainWindow::Collected MainWindow::Collect(bool force, Recovery recovery, rb::String& failure) {
    if (Collecting || mTold.Telling())
        return Collected::Busy;
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (!current)
        return Collected::Unchanged; // no source opened yet: nothing to write or lose
    const FlagScope collecting(Collecting);
    const bool edited = NoteEditField->Edited;
    rb::Int32 result = 0;
    {
        const ReportCatcher reports;
        result = NoteEditField->CollectNote(force);
        failure = reports.Caught();
    }
    Collected outcome = Collected::Unchanged;
    if (result < 0) {
        outcome = Collected::Lost;
        if (recovery != Recovery::None && !mClosing)
            FoundLoss(recovery);
    } else if (result > 0) {
        outcome = Collected::Written;
        mTold.ForgetUnwritten();
        mTold.ForgetLoss(); // the note is back at its place
        SetModified(false);
        myList& list = NotesListBox();
        const rb::Int32 row = list.FindNoteid(current->id());
        if (row >= 0)
            list.SetCell(row, 0, current->Name());
        NameEditor(); // the name follows the note's first line
    } else if (NoteEditField->CurrentNote() && (edited || force)) {
        // The note said why; its text stays in the editor, edited.
        outcome = Collected::Failed;
    }
    return outcome;
}

bool MainWindow::CollectNote(bool force) {
    rb::String failure;
    const Collected outcome = Collect(force, Recovery::Now, failure);
    if (outcome == Collected::Failed && !NoteEditField->Edited)
        mTold.Tell(failure); // a forced write of a note without changes: nothing is kept
    else if (Unwritten(outcome) && !mTold.UnwrittenToldFor(NoteEditField->Text()))
        TellKept(WhatFailed(outcome, failure)); // once for the same text
    return outcome == Collected::Written;
}

void MainWindow::FoundLoss(Recovery recovery) {
    // Changes held are the caller's to tell or ask about; with no source open any more
    // (the window is looking for one) nothing is lost now; and a recovery under way has
    // told it.
    if (HoldsLostChanges() || !Scriblet || mRecovering)
        return;
    if (recovery == Recovery::Now) {
        UpdatePod();
        return;
    }
    // Told now, while the user sees what was lost, unless it was told and its recovery
    // waits (the keyboard comes and goes as boxes and windows close); the recovery
    // removes rows or opens another source, so it waits for the click that took the
    // keyboard to select its row.
    if (!mTold.LossTold(LossId(CurrentPodNote())))
        TellLoss(CurrentPodNote(), {});
    NoteTold::Pending& pending = mTold.AtGestureEnd();
    pending.recovery = true;
    pending.listPresses = NotesListBox().Presses();
    mTold.AwaitGestureEnd();
}

bool MainWindow::HoldsLostChanges() const {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    return NoteEditField->Edited && current && !current->Valid();
}

bool MainWindow::Unwritten(Collected outcome) const {
    return outcome == Collected::Failed || (outcome == Collected::Lost && NoteEditField->Edited);
}

rb::String MainWindow::WhatFailed(Collected outcome, const rb::String& failure) const {
    return outcome == Collected::Lost ? LossText(CurrentPodNote()) : failure;
}

std::optional<rb::String> MainWindow::FindUnwritten() {
    if (std::optional<rb::String> found = mTold.TakeFound(); found && NoteEditField->Edited)
        return found;
    rb::String failure;
    const Collected outcome = Collect(false, Recovery::None, failure);
    if (!Unwritten(outcome))
        return std::nullopt;
    return WhatFailed(outcome, failure);
}

void MainWindow::TellKept(const rb::String& failed, const rb::String& undone) {
    mTold.ToldUnwritten(NoteEditField->Text());
    if (Gone(CurrentPodNote()))
        mTold.ToldLoss(LossId(CurrentPodNote()));
    mTold.Tell(Paragraphs({failed, undone, kUnsavedNoteKept()}));
}

bool MainWindow::AskToLeave(const rb::String& failed, const rb::String& undone) {
    if (!mTold.AskDiscard(Paragraphs({failed, undone, kUnsavedNoteDiscardQuestion()}))) {
        mKeptThisPass.Set();
        KeepUserInNote();
        return false;
    }
    DiscardUnwritten();
    // The recovery that follows tells the loss no more.
    if (Gone(CurrentPodNote()))
        mTold.ToldLoss(LossId(CurrentPodNote()));
    return true;
}

void MainWindow::DiscardUnwritten() {
    NoteEditField->doClean();
    SetModified(false);
    mTold.ForgetUnwritten();
}

void MainWindow::KeepUserInNote() {
    if (NoteEditField->Enabled())
        NoteEditField->SetFocus();
}

bool MainWindow::LeaveNote() {
    // A box of ours is up (a timer may close the window meanwhile): nothing can be written
    // or asked now, so edited text keeps the note.
    if ((Collecting || mTold.Telling()) && NoteEditField->Edited)
        return false;
    const std::optional<rb::String> failed = FindUnwritten();
    return !failed || AskToLeave(*failed, {});
}

void MainWindow::GestureEnded(const NoteTold::Pending& pending) {
    if (mClosing)
        return;
    // Found as the keyboard left the editor, and no leave asked about it: told once for
    // this text.
    if (pending.unwritten && NoteEditField->Edited &&
        !mTold.UnwrittenToldFor(NoteEditField->Text()))
        TellKept(*pending.unwritten);
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (pending.recovery && current && !HoldsLostChanges() && Gone(current)) {
        // No selection change recovered yet: a press in the list (on the lost row itself)
        // opens no other row.
        Recover(NotesListBox().Presses() == pending.listPresses);
    }
}

// --- Loading ---------------------------------------------------------------------------------

void MainWindow::NotesList_ListChange(myList& list) {
    if (mKeepingRow)
        return;
    const bool reload = std::exchange(mReloading, false);
    // Read before the leave, whose question turns the run loop.
    const bool clicked = list.PressedThisPass();
    if (!reload) {
        // The user said Cancel in this gesture, and the list moves its selection again
        // (a key moves it twice): asked once.
        const bool kept = mKeptThisPass.IsSet();
        if (kept)
            KeepUserInNote();
        if (kept || !LeaveNote()) {
            KeepCurrentRow(list);
            // Marked again after the search for the row, which gives the run loop turns:
            // the mark holds for the rest of the gesture.
            mKeptThisPass.Set();
            return;
        }
        DropLeftItem(list, CurrentPodNote());
    }
    const rb::UInt32 change = ++mChangeCount;
    if (us)
        us->purge();
    LastNotesListPosition = list.ListIndex();
    const rb::Ref<ScribletInterface> item = LastNotesListPosition == -1
                                                ? rb::Ref<ScribletInterface>(Scriblet)
                                                : list.ItemOf(LastNotesListPosition);
    SetCurrentPodNote(item);
    if (!item || !item->Valid()) {
        // A lost row clicked goes, and no other row opens in its place.
        Recover(!clicked);
        // The recovery may have selected and loaded another row (a lost row's
        // neighbour): that load stands.
        if (change != mChangeCount)
            return;
    } else if (item->Type() == ScribletInterface::kTypeNote) {
        mTold.ForgetLoss();
        NoteEditField->SetText(true);
        // The insertion point at the start, also when the same text was loaded again
        // (which leaves the editor's loading selection, the whole text, in place): a key
        // typed next must not replace the note.
        NoteEditField->SetSelStart(0);
        NoteEditField->SetEnabled(true);
        SetModified(false);
        if (!list.HasFocus)
            NoteEditField->SetFocus();
        return;
    } else {
        mTold.ForgetLoss();
        if (!list.HasFocus)
            list.SetFocus();
    }
    NoteEditField->SetText("", true);
    NoteEditField->SetEnabled(false);
    SetModified(false);
}

void MainWindow::KeepCurrentRow(myList& list) {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (!current)
        return;
    const FlagScope keeping(mKeepingRow);
    const rb::Int32 row = list.FindNoteid(current->id());
    if (row >= 0) {
        // What the list's change filter compares with: selecting the row again then
        // raises no Change.
        list.LastPosition = row;
        list.LastSelCount = 1;
        list.SetListIndex(row);
    } else {
        list.ShowNote(current); // its folder was closed over it
    }
}

// --- Settings and the bottom bar -------------------------------------------------------------

void MainWindow::SetEditField() {
    const AppSettings& app = Settings();
    // A stored font that is not installed is shown in an installed face.
    NoteEditField->SetDefaultTextFont(rb::InstalledFontFamily(app.NoteFont));
    NoteEditField->SetDefaultTextSize(app.NoteFontSize);
    AcceptTabs = app.AcceptTabs;
}

void MainWindow::EnableButtons(bool enabled) {
    AddNoteButton->SetEnabled(enabled);
    AddFolderButton->SetEnabled(enabled);
    ActionMenu->SetEnabled(enabled);
    ShowLinksButton->SetEnabled(enabled);
}

// --- The editor's events ---------------------------------------------------------------------

void MainWindow::NoteEditField_LostFocus() {
    rb::String failure;
    const Collected outcome = Collect(false, Recovery::AtGestureEnd, failure);
    if (!Unwritten(outcome))
        return;
    // Told at the end of the gesture, unless it leaves the note: then its leave asks.
    mTold.AtGestureEnd().unwritten = WhatFailed(outcome, failure);
    mTold.AwaitGestureEnd();
}

bool MainWindow::NoteEditField_KeyDown(const rb::String& key) {
    switch (rb::Asc(key)) {
    case kEnter:
        CollectNote(false);
        return true;
    case kTab:
        if (AcceptTabs != rb::Keyboard::OptionGestureKey()) {
            NoteEditField->SetSelText("\t");
        } else {
            NotesList->SetFocus();
        }
        return true;
    case kEscape:
        if (const rb::Ref<ScribletInterface> current = CurrentPodNote(); Gone(current)) {
            // The note cannot be read again: its changes go, told with the loss in one
            // box, and the window recovers as from any loss.
            const bool edited = NoteEditField->Edited;
            if (edited)
                DiscardUnwritten();
            TellLoss(current, edited ? kChangesDiscarded() : rb::String());
            UpdatePod();
            return true;
        }
        // Read the note again: the edits are dropped on purpose.
        mReloading = true;
        NotesListBox().ForceChange();
        mReloading = false;
        return false;
    default:
        return false;
    }
}

void MainWindow::NoteEditField_Open() { NoteEditField->MinWidth = kEditorMinWidth; }

void MainWindow::NoteEditField_Resized() { SetSplitters(); }

void MainWindow::NoteEditField_Modified(const rb::Ref<UndoableAction>& action) {
    if (us)
        us->record(action);
    SetModified(true);
}

void MainWindow::NoteEditField_SelChange() { HandleSelChange(nullptr); }

void MainWindow::NoteEditField_SelLinkChanged(const rb::Ref<iPodLink>& link) {
    HandleSelChange(link);
}

// --- The list pane's events ------------------------------------------------------------------

void MainWindow::NotesList_Open() {
    NotesList->SetMinWidth(kListMinWidth);
    NotesList->Attach(NoteEditField);
    RegisterReceiver(NotesList->theList);
    // The limits hold from the first drag of the splitter on.
    SetSplitters();
}

bool MainWindow::NotesList_KeyDown(const rb::String& key) {
    if (rb::Asc(key) == kTab) {
        NoteEditField->SetFocus();
        return true;
    }
    return false;
}
