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

// Sets a flag for a scope, also when an exception leaves it.
struct FlagScope {
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    bool& flag;
};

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

MainWindow::Collected MainWindow::Collect(bool force, bool recover) {
    if (Collecting)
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
        if (recover && !mClosing && !KeepLostChanges())
            UpdatePod();
    } else if (result > 0) {
        outcome = Collected::Written;
        mToldJustNow = false;
        mToldUnwrittenText.reset();
        SetModified(false);
        myList& list = NotesListBox();
        const rb::Int32 row = list.FindNoteid(current->id());
        if (row >= 0)
            list.SetCell(row, 0, current->Name());
        NameEditor(); // the name follows the note's first line
    } else if (NoteEditField->CurrentNote() && (edited || force)) {
        // The note reported the failure; its text stays in the editor, edited.
        outcome = Collected::Failed;
        MarkToldJustNow();
    }
    return outcome;
}

bool MainWindow::CollectNote(bool force) { return Collect(force, true) == Collected::Written; }

bool MainWindow::HoldsLostChanges() const {
    return NoteEditField->Edited && Scriblet && !Scriblet->Valid();
}

bool MainWindow::KeepLostChanges() {
    if (!HoldsLostChanges())
        return false;
    // Found as the focus leaves the editor for the list, the selection change of the
    // same click is no second leave.
    if (TellUnwritten(Collected::Lost, kUnsavedNoteLeaveExplanation()))
        MarkToldJustNow();
    return true;
}

void MainWindow::MarkToldJustNow() {
    mToldJustNow = true;
    if (!mToldJustNowEnd) {
        mToldJustNowEnd = rb::New<rb::Timer>();
        mToldJustNowEnd->SetPeriod(0);
        mToldJustNowEnd->Action = [this](rb::Timer&) { mToldJustNow = false; };
    }
    mToldJustNowEnd->SetMode(rb::Timer::ModeSingle);
}

bool MainWindow::TellUnwritten(Collected outcome, const rb::String& ending) {
    const rb::String text = NoteEditField->Text();
    if (mToldUnwrittenText == text)
        return false;
    mToldUnwrittenText = text;
    // A failed write told its own failure; a loss is told here, unless the source went
    // before (then it was told when it was found).
    rb::String message = ending;
    if (outcome == Collected::Lost && Scriblet)
        message = LossText(CurrentPodNote()) + rb::EndOfLine() + rb::EndOfLine() + message;
    // The editor loses the focus to the message: that is no moment to collect.
    const bool collecting = std::exchange(Collecting, true);
    rb::MsgBox(message);
    Collecting = collecting;
    return true;
}

void MainWindow::DiscardUnwritten() {
    NoteEditField->doClean();
    SetModified(false);
    mToldUnwrittenText.reset();
}

bool MainWindow::LeaveNote() {
    // The failure was shown a moment ago (the focus left the editor for the list) and
    // nothing changed since: the user stays without a second report.
    if (std::exchange(mToldJustNow, false) && NoteEditField->Edited)
        return false;
    const Collected outcome = Collect(false, false);
    if (outcome == Collected::Failed)
        return false;
    if (outcome == Collected::Lost && HoldsLostChanges()) {
        // Told now, the user stays; told before for this text, the changes go.
        if (TellUnwritten(outcome, kUnsavedNoteLeaveExplanation()))
            return false;
        DiscardUnwritten();
        mSourceLossTold = true;
    }
    return true;
}

// --- Loading ---------------------------------------------------------------------------------

void MainWindow::NotesList_ListChange(myList& list) {
    if (mKeepingRow)
        return;
    const bool reload = std::exchange(mReloading, false);
    if (!reload && !LeaveNote()) {
        KeepCurrentRow(list);
        return;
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
        UpdatePod();
        // The recovery may have selected and loaded another row (a lost row's
        // neighbour): that load stands.
        if (change != mChangeCount)
            return;
    } else if (item->Type() == ScribletInterface::kTypeNote) {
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
    } else if (!list.HasFocus) {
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

void MainWindow::NoteEditField_LostFocus() { CollectNote(false); }

bool MainWindow::NoteEditField_KeyDown(const rb::String& key) {
    switch (rb::Asc(key)) {
    case kEnter:
        CollectNote(false);
        return true;
    case kTab:
        if (AcceptTabs != rb::Keyboard::OptionGestureKey())
            NoteEditField->SetSelText("\t");
        else
            NotesList->SetFocus();
        return true;
    case kEscape:
        // Read the note again: the edits are dropped on purpose (also those whose source
        // went away: the reload finds the loss and tells it).
        if (HoldsLostChanges())
            DiscardUnwritten();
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
    mToldJustNow = false;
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
