// The notes tree list's changes to the tree: the inline rename, adding a note or a
// folder, and deleting the selected item after the user's confirmation.
#include "main_window/myList.h"

#include "controls/NotifyTimer.h"
#include "editing/SplitField.h"
#include "main_window/NotesListHost.h"
#include "notes_store/FolderContents.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "utilities/CancelFirst.h"

namespace {

// Typed alone as a name, the ellipsis counts as no name at all.
constexpr const char* kEllipsis = "\u2026";
constexpr rb::Int32 kRenamePause = 10; // ms from the edit's end to the rename

} // namespace

// --- The inline rename -------------------------------------------------------------------------

void myList::NameRenameField() {
    if (const rb::Ref<rb::EditField> field = ActiveCell())
        field->SetAccessibleName(kRenameFieldName());
}

void myList::Event_CellAction(rb::Int32 row, rb::Int32 column) {
    rb::String text = Cell(row, column);
    if (text == NoteTitle)
        return;
    if (text == kEllipsis)
        text.clear();
    const rb::Ref<ScribletInterface> item = ItemOf(row);
    auto request = rb::New<RenameRequest>();
    request->item = item;
    request->id = item ? item->id() : rb::String();
    request->name = text;
    request->shown = NoteTitle;
    const auto self = std::dynamic_pointer_cast<NotificableInterface>(shared_from_this());
    nt = rb::New<NotifyTimer>(rb::WeakRef<NotificableInterface>(self), rb::Variant(request));
    nt->SetPeriod(kRenamePause);
    nt->SetMode(rb::Timer::ModeSingle);
}

void myList::Notified(const rb::Variant& parameter) {
    const rb::Ref<RenameRequest> request = parameter.ObjectValue<RenameRequest>();
    // Done whatever happens below, unless a newer rename has been scheduled meanwhile.
    struct Done {
        myList& list;
        const void* request;
        ~Done() {
            if (list.nt && list.nt->Parameter().ObjectIdentity() == request)
                list.nt = nullptr;
        }
    } done{*this, parameter.ObjectIdentity()};
    if (!request || !NoteWindow)
        return;
    // The item as it was when the edit ended; if it has changed place since, the row
    // that shows that id now.
    rb::Ref<ScribletInterface> item = request->item;
    if (!item || item->id() != request->id) {
        const rb::Int32 row = FindNoteid(request->id);
        item = row >= 0 ? ItemOf(row) : nullptr;
    }
    if (NoteWindow->TellIfGone(item, request->shown, NotesListHost::Undone::Rename)) {
        const rb::Int32 row = FindNoteid(request->id);
        if (row >= 0)
            SetCell(row, 0, request->shown);
        return;
    }
    NoteWindow->SetNoteName(item, request->name);
}

// --- Adding ------------------------------------------------------------------------------------

void myList::AddiPodItem(rb::Int32 kind) {
    if (!NoteWindow)
        return;
    const rb::Int32 row = ListIndex();
    const rb::Ref<ScribletInterface> current =
        row >= 0 ? ItemOf(row) : NoteWindow->CurrentPodNote();
    if (!current || !current->Valid()) {
        NoteWindow->UpdatePod();
        return;
    }
    const rb::Ref<ScribletClass> target = current->Type() == ScribletInterface::kTypeFolder
                                              ? std::dynamic_pointer_cast<ScribletClass>(current)
                                              : current->ParentPod();
    if (!target)
        return;
    rb::Ref<ScribletInterface> added;
    if (kind == ScribletInterface::kTypeFolder)
        added = target->AddFolder(kUntitledFolder());
    else
        added = target->AddNote(kUntitledNote(), "", 0);
    UpdateList(true);
    // Nothing made (the store has said why): the selection stays where it was.
    if (added)
        ShowNote(added);
}

// --- Deleting ----------------------------------------------------------------------------------

namespace {

// Whether `item` is the note in `editor`, read without error, unedited and empty: the
// one case deleted without a question (an unreadable note shows empty too, and its
// file is not).
bool IsEmptyNoteInEditor(const rb::Ref<ScribletInterface>& item, const SplitField& editor) {
    const rb::Ref<iPodNote> note = editor.CurrentNote();
    return note && item && note->id() == item->id() && !note->ReadFailed() && !editor.Edited &&
           editor.Text().empty();
}

} // namespace

void myList::Event_BaseListBoxDelete() { Delete(); }

void myList::Delete() {
    const rb::Int32 row = ListIndex();
    const rb::Ref<ScribletInterface> item = row >= 0 ? ItemOf(row) : nullptr;
    if (!item || !NoteWindow)
        return;
    if (NoteWindow->TellIfGone(item, Cell(row, 0), NotesListHost::Undone::Delete))
        return;
    if (!rb::Keyboard::OptionKey() && !IsEmptyNoteInEditor(item, NoteWindow->ListEditor())) {
        rb::MessageDialog dialog;
        dialog.ActionButton.Caption = kAlertDeleteButton();
        StartOnCancel(dialog); // nothing brings a deleted item back
        if (item->Type() == ScribletInterface::kTypeFolder) {
            dialog.Message = kAlertDeleteFolderMessage();
            rb::String firstLine;
            const FolderContents contents = FolderContents::Of(item->FolderItem());
            if (contents.Total() > 0) {
                const rb::Ref<ScribletClass> root = NoteWindow->ListNotesRoot();
                firstLine =
                    contents.Told(root && root->iniPod() ? kAlertDeleteiPodFolderExplanation()
                                                         : kAlertDeleteFolderExplanation()) +
                    rb::EndOfLine();
                dialog.IconKind = rb::MessageDialog::Icon::Caution;
            }
            dialog.Explanation = firstLine + kAlertDeleteNoteExplanation();
        } else {
            dialog.Message = kAlertDeleteNoteMessage();
            dialog.Explanation = kAlertDeleteNoteExplanation();
        }
        // A sheet that could not be shown counts as Cancel.
        if (dialog.ShowModalWithin(&NoteWindow->ListHostWindow()) != &dialog.ActionButton)
            return;
    }
    DeleteSelected();
}

void myList::DeleteSelected() {
    if (SelCount() == 1)
        DeleteNote(ListIndex());
    ForceChange();
}

void myList::DeleteNote(rb::Int32 row) {
    const rb::Ref<ScribletInterface> item = ItemOf(row);
    if (!item)
        return;
    if (RowIsFolder(row) && Expanded(row))
        SetExpanded(row, false);
    const rb::String shown = Cell(row, 0);
    item->Remove();
    const rb::Ref<rb::FolderItem> file = item->FolderItem();
    if (file && file->Exists()) {
        rb::MsgBox(rb::ReplaceAll(kDeleteFailed(), "<FLDR>", shown));
        UpdateList(true);
        return;
    }
    // Before the row goes: its removal moves the selection, which leaves the note.
    if (NoteWindow)
        NoteWindow->ItemDeleted(item);
    Remove(row);
}
