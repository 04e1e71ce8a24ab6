// The main window's current item: loading it into the editor when the list's
// selection changes, writing it back, and the events of the editor and the list pane.
#include "main_window/MainWindow.h"

#include <utility>

#include "carbon/Windows.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "controls/SplitHeader.h"
#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "main_window/FlagScope.h"
#include "main_window/ListContainer.h"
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

MainWindow::Collected MainWindow::Collect(bool force, Recovery recovery) {
    if (Collecting || mTold.Telling())
        return Collected::Busy;
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (!current)
        return Collected::Unchanged; // no source opened yet: nothing to write or lose
    const FlagScope collecting(Collecting);
    const bool edited = NoteEditField->Edited;
    const rb::Int32 result = NoteEditField->CollectNote(force);
    Collected outcome = Collected::Unchanged;
    if (result < 0) {
        outcome = Collected::Lost;
        if (recovery != Recovery::None && !mClosing)
            FoundLoss(recovery);
    } else if (result > 0) {
        outcome = Collected::Written;
        mTold.EndJustNow();
        mTold.ForgetUnwritten();
        mTold.ForgetLoss(); // the note is back at its place
        SetModified(false);
        myList& list = NotesListBox();
        const rb::Int32 row = list.FindNoteid(current->id());
        if (row >= 0)
            list.SetCell(row, 0, current->Name());
        NameEditor(); // the name follows the note's first line
    } else if (NoteEditField->CurrentNote() && (edited || force)) {
        // The note reported the failure; its text stays in the editor, edited.
        outcome = Collected::Failed;
        mTold.MarkJustNow();
    }
    return outcome;
}

bool MainWindow::CollectNote(bool force) {
    return Collect(force, Recovery::Now) == Collected::Written;
}

void MainWindow::FoundLoss(Recovery recovery) {
    if (KeepLostChanges())
        return;
    // With no source open any more (the window is looking for one) nothing is lost now.
    if (!Scriblet)
        return;
    if (recovery == Recovery::Now) {
        UpdatePod();
        return;
    }
    // Told now, while the user sees what was lost; the recovery removes rows or opens
    // another source, so it waits for the click that took the keyboard to select its row.
    TellLoss(CurrentPodNote(), {});
    NoteTold::Pending& pending = mTold.AtGestureEnd();
    pending.recovery = true;
    pending.listPresses = NotesListBox().Presses();
    mTold.MarkJustNow();
}

bool MainWindow::HoldsLostChanges() const {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    return NoteEditField->Edited && current && !current->Valid();
}

bool MainWindow::KeepLostChanges() {
    if (!HoldsLostChanges())
        return false;
    // Found as the keyboard leaves the editor: the leave of the same gesture (the
    // click's selection change) keeps the note.
    if (TellKept({}))
        mTold.MarkJustNow();
    return true;
}

bool MainWindow::TellUnwritten(Collected outcome, const rb::String& ending,
                               const rb::String& undone) {
    const rb::String text = NoteEditField->Text();
    if (mTold.UnwrittenToldFor(text))
        return false;
    mTold.ToldUnwritten(text);
    const rb::String message =
        undone.empty() ? ending : undone + rb::EndOfLine() + rb::EndOfLine() + ending;
    // A failed write told its own failure; a loss is told here, unless no source is
    // open any more (then it was told when it was found).
    if (outcome == Collected::Lost && Scriblet)
        TellLoss(CurrentPodNote(), message);
    else
        mTold.Tell(message);
    return true;
}

bool MainWindow::TellKept(const rb::String& undone) {
    if (!TellUnwritten(Collected::Lost, kUnsavedNoteLeaveExplanation(), undone))
        return false;
    // The user goes on in the text kept (a key typed is an edit of it, which asks
    // again), wherever the gesture that found the loss put the keyboard; only Tab is a
    // wish to be in the list.
    if (!mTabbing)
        mTold.AtGestureEnd().keyboardToEditor = true;
    mTold.AwaitGestureEnd();
    return true;
}

void MainWindow::DiscardUnwritten() {
    NoteEditField->doClean();
    SetModified(false);
    mTold.ForgetUnwritten();
}

bool MainWindow::LeaveNote() {
    // The failure was shown a moment ago (the focus left the editor for the list) and
    // nothing changed since: the user stays without a second report.
    if (mTold.TakeJustNow() && NoteEditField->Edited)
        return false;
    const Collected outcome = Collect(false, Recovery::None);
    if (outcome == Collected::Failed)
        return false;
    if (outcome == Collected::Lost && HoldsLostChanges()) {
        // Told now, the user stays; told before for this text, the changes go, and the
        // recovery that follows tells the loss no more.
        if (TellKept({}))
            return false;
        DiscardUnwritten();
        mTold.ToldLoss(LossId(CurrentPodNote()));
    }
    return true;
}

void MainWindow::GestureEnded(const NoteTold::Pending& pending) {
    if (mClosing)
        return;
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (pending.recovery && current && !HoldsLostChanges() && Gone(current)) {
        // No selection change recovered yet: a press in the list (on the lost row itself)
        // opens no other row.
        Recover(NotesListBox().Presses() == pending.listPresses);
    }
    if (pending.keyboardToEditor && NoteEditField->Enabled() && HoldsLostChanges())
        NoteEditField->SetFocus();
}

// --- Loading ---------------------------------------------------------------------------------

void MainWindow::NotesList_ListChange(myList& list) {
    if (mKeepingRow)
        return;
    const bool reload = std::exchange(mReloading, false);
    if (!reload) {
        if (!LeaveNote()) {
            KeepCurrentRow(list);
            return;
        }
        DropLeftItem(list, CurrentPodNote());
    }
    const bool clicked = list.PressedThisPass();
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

void MainWindow::NoteEditField_LostFocus() { Collect(false, Recovery::AtGestureEnd); }

bool MainWindow::NoteEditField_KeyDown(const rb::String& key) {
    switch (rb::Asc(key)) {
    case kEnter:
        CollectNote(false);
        return true;
    case kTab:
        if (AcceptTabs != rb::Keyboard::OptionGestureKey()) {
            NoteEditField->SetSelText("\t");
        } else {
            const FlagScope tabbing(mTabbing);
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
    mTold.EndJustNow();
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
