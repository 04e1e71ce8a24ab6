// Dragging rows of the notes tree list: the outgoing drag of a row's item with its
// translucent icon, which places the list accepts for it, and the move on the drop.
#include "main_window/myList.h"

#include "controls/DragPictItem.h"
#include "main_window/NotesListHost.h"
#include "mbs/DragItemMBS.h"
#include "mbs/SystemMBS.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/myRowData.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Screen.h"
#include "rbframework/System.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "resources/PictureResources.h"

namespace {

// The drag's one item, and its flavours: the row (the list's own) and the window's
// title (the application's code; read by nothing here).
constexpr rb::Int32 kDragItemID = 1;
constexpr const char* kRowFlavour = "NtRw";
constexpr const char* kTitleFlavour = "Scbl";
// The drag image is the icon with this much room to its right and below.
constexpr rb::Int32 kImageExtraWidth = 50;
constexpr rb::Int32 kImageExtraHeight = 5;
// The item rectangle's corner from the pointer.
constexpr rb::Int32 kRectLeftOffset = 10;
constexpr rb::Int32 kRectTopOffset = 5;

// The row a row flavour names (the text before ";"); -1 when it names none.
rb::Int32 SourceRow(const rb::String& flavour) {
    const rb::String row = rb::NthField(flavour, ";", 1);
    return row.empty() ? -1 : static_cast<rb::Int32>(rb::Val(row));
}

} // namespace

std::array<rb::Ref<rb::Picture>, 2> myList::CreateImage(rb::Int32 type) {
    const bool folder = type == ScribletInterface::kTypeFolder;
    const rb::Ref<rb::Picture> icon = folder ? ::Folder() : ::Note();
    const rb::Ref<rb::Picture> iconMask = folder ? ::FolderMask() : ::NoteMask();
    const rb::Int32 width = icon->Width() + kImageExtraWidth;
    const rb::Int32 height = icon->Height() + kImageExtraHeight;
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    const rb::Int32 depth = screen ? screen->Depth() : 32;
    const rb::Ref<rb::Picture> image = rb::NewPicture(width, height, depth);
    const rb::Ref<rb::Picture> mask = rb::NewPicture(width, height, depth);
    if (!image || !mask)
        return {};
    image->Graphics()->DrawPicture(icon, 0, 0);
    mask->Graphics()->DrawPicture(iconMask, 0, 0);
    return {image, mask};
}

void myList::DragiPodItem(rb::Int32 row) {
    const rb::Ref<myRowData> data = RowDataOf(row);
    const rb::Ref<ScribletInterface> item = data ? data->iPodNote : nullptr;
    if (!item || !item->Valid())
        return;
    const auto [image, mask] = CreateImage(item->Type());
    // The pointer a fifth of the image's width from its left edge and a third of its
    // height from its top (fractions dropped).
    const auto offsetX = image ? static_cast<rb::Int32>(-(image->Width() / 5.0)) : 0;
    const auto offsetY = image ? static_cast<rb::Int32>(-(image->Height() / 3.0)) : 0;
    const auto drag = rb::New<DragPictItem>(image, mask, offsetX, offsetY);
    if (drag->Lasterror() != mbs::kDragErrNone)
        return;
    drag->AddFlavorDataAsString(kDragItemID, mbs::OSTypeFromStringMBS(kRowFlavour),
                                rb::Str(row) + ";" + rb::Str(data->Indent), true);
    drag->AddFlavorDataAsString(kDragItemID, mbs::OSTypeFromStringMBS(kTitleFlavour),
                                NoteWindow ? NoteWindow->ListHostWindow().Title() : rb::String(),
                                true);
    // The platform's drag takes the release: this press is over once it ends.
    MouseDownX = MouseDownY = -1;
    drag->Drag(rb::System::MouseX() - kRectLeftOffset, rb::System::MouseY() - kRectTopOffset);
}

rb::Int32 myList::Event_AcceptDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) {
    return AcceptRowDrag(item, row);
}

bool myList::Event_HandleDrop(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) {
    return HandleRowDrop(item, row);
}

// No turn of the run loop in here: the list asks while it moves its drop outline, and a
// repaint in between would draw the outline again on the row it is leaving. The loops
// are short (the drag's few flavours, the target's few folders up to the root).
rb::Int32 myList::AcceptRowDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) {
    // A note row stands for its folder.
    if (row != -1) {
        const rb::Ref<ScribletInterface> under = ItemOf(row);
        if (under && under->Type() != ScribletInterface::kTypeFolder)
            return AcceptRowDrag(item, mRows.ParentRow(row, false));
    }
    const rb::Ref<ScribletInterface> target =
        row == -1 ? rb::Ref<ScribletInterface>(NoteWindow ? NoteWindow->ListNotesRoot() : nullptr)
                  : ItemOf(row);
    if (!item || !target || !target->Valid())
        return kNothing;
    DragItemid = 0;
    DragType.clear();

    const rb::Int32 rowType = mbs::OSTypeFromStringMBS(kRowFlavour);
    rb::Int32 itemID = 0;
    bool found = false;
    for (rb::Int32 i = 1; i <= item->ItemCount() && !found; ++i) {
        itemID = item->ItemID(i);
        for (rb::Int32 f = 1; f <= item->FlavorCount(itemID) && !found; ++f) {
            found = item->FlavorType(itemID, f) == rowType;
        }
    }
    if (!found)
        return kNothing; // files, text, anything but our own rows

    const rb::Int32 sourceRow = SourceRow(item->FlavorDataAsString(itemID, rowType));
    if (sourceRow == row)
        return kNothing; // onto itself, or a folder onto one of its own notes
    const rb::Ref<ScribletInterface> source = ItemOf(sourceRow);
    if (!source)
        return kNothing;
    const rb::String sourceId = source->id();
    const rb::String targetId = target->id();
    if (targetId == sourceId)
        return kNothing;
    if (const rb::Ref<ScribletClass> parent = source->ParentPod();
        parent && parent->id() == targetId)
        return kNothing; // already there
    if (source->Type() == ScribletInterface::kTypeFolder) {
        // Not into a folder inside the dragged one.
        for (rb::Ref<ScribletClass> step = target->ParentPod(); step; step = step->ParentPod()) {
            if (step->id() == sourceId)
                return kNothing;
        }
    }
    DragItemid = itemID;
    DragType = kRowFlavour;
    return row;
}

bool myList::HandleRowDrop(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) {
    if (row < -1 || row >= ListCount() || !item || !NoteWindow)
        return false;
    const rb::Ref<ScribletClass> target =
        row == -1 ? NoteWindow->ListNotesRoot()
                  : std::dynamic_pointer_cast<ScribletClass>(ItemOf(row));
    if (!target || !target->Valid())
        return false;
    const rb::String flavour =
        item->FlavorDataAsString(DragItemid, mbs::OSTypeFromStringMBS(DragType));
    DragItemid = 0;
    const rb::Int32 sourceRow = SourceRow(flavour);
    const rb::Ref<ScribletInterface> source = ItemOf(sourceRow);
    if (!source || !source->Valid())
        return false;

    const rb::String shown = Cell(sourceRow, 0);
    const rb::String name = source->FolderItem()->Name();
    std::optional<rb::String> below;
    if (!NoteWindow->BeginItemChange(source, below))
        return false; // the note being edited could not be written first
    const bool moved = source->MoveInto(target);
    if (moved)
        NoteWindow->EndItemChange(below, target->FolderItem()->AbsolutePath() + "/" + name);
    else
        rb::MsgBox(rb::ReplaceAll(kMoveFailed(), "<FLDR>", shown));
    UpdateList(true);
    // The item shown in the editor went into a closed folder: it is shown there, so the
    // list and the editor go on showing the same item.
    const rb::Ref<ScribletInterface> current = NoteWindow->CurrentPodNote();
    if (ListIndex() < 0 && current &&
        current != rb::Ref<ScribletInterface>(NoteWindow->ListNotesRoot()))
        ShowNote(current);
    return moved;
}
