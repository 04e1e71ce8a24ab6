#include "main_window/myList.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "controls/NotifyTimer.h"
#include "main_window/NotesListHost.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/ScribletInterface.h"
#include "notes_store/myRowData.h"
#include "rbframework/Clock.h"
#include "rbframework/EditField.h"
#include "rbframework/Graphics.h"
#include "rbframework/RunLoop.h"
#include "rbframework/System.h"
#include "rbframework/Text.h"

namespace {

constexpr rb::UInt32 kEnter = 3;
constexpr rb::UInt32 kReturn = 13;
constexpr rb::UInt32 kLeftArrow = 28;
constexpr rb::UInt32 kRightArrow = 29;
// The vertical scroll bar's band at the list's right edge: no double click there.
constexpr rb::Int32 kScrollBarWidth = 16;

} // namespace

myList::myList()
    : mRows(*this, [this] {
          return NoteWindow ? NoteWindow->ListNotesRoot() : rb::Ref<ScribletClass>();
      }) {}
myList::~myList() = default;

void myList::ToggleFolder(rb::Int32 row) { SetExpanded(row, !Expanded(row)); }

// --- Filling ----------------------------------------------------------------------------------

void myList::FillList(const std::vector<rb::Ref<ScribletInterface>>& items) {
    // Read before hiding: a hidden list has lost the focus.
    const bool hadFocus = Focused;
    SetVisible(false);
    LastPosition = -1;
    mRows.Refill(items);
    SetVisible(true);
    SetListIndex(-1);
    if (hadFocus)
        SetFocus();
}

void myList::UpdateList(bool keepSelection) { Fill(keepSelection); }

void myList::Fill(bool keepSelection) {
    // The folders reopen in the shown list: it is drawn once they all are.
    const NotesTreeRows::PaintHold hold(*this);
    rb::String savedId;
    if (keepSelection && NoteWindow)
        if (const rb::Ref<ScribletInterface> current = NoteWindow->CurrentPodNote())
            savedId = current->id();
    std::vector<rb::String> openIds;
    for (rb::Int32 row = 0; row < ListCount(); ++row) {
        if (Expanded(row))
            if (const rb::Ref<ScribletInterface> item = ItemOf(row); item && item->Valid())
                openIds.push_back(item->id());
        rb::YieldToRunLoop();
    }
    // The root is read once: the items that tell whether there is anything to show
    // are the ones shown.
    const std::vector<rb::Ref<ScribletInterface>> items = mRows.RootItems();
    if (items.empty()) {
        DeleteAllRows();
        return;
    }
    FillList(items);
    // A folder's children are added as it opens, so the folders below it, collected
    // after it, are found by the ids that follow.
    for (const rb::String& id : openIds) {
        const rb::Int32 row = FindNoteid(id);
        if (row >= 0)
            SetExpanded(row, true);
        rb::YieldToRunLoop();
    }
    if (keepSelection) {
        const rb::Int32 row = FindNoteid(savedId);
        SetListIndex(row >= 0 ? row : -1);
    }
}

// --- Set-up and drawing -----------------------------------------------------------------------

void myList::Event_DroppableListOpen() {
    LastPosition = -1;
    SetDefaultRowHeight(kRowHeight);
    SetRequiresSelection(false);
    SetColumnType(0, CellType::Editable);
    DroppableList::Event_DroppableListOpen();
}

bool myList::Event_DroppableListCellBackgroundPaint(rb::Graphics& g, rb::Int32, rb::Int32) {
    g.SetForeColor(kRowBackground);
    g.FillRect(0, 0, g.Width(), g.Height());
    return false;
}

// --- Keys -------------------------------------------------------------------------------------

bool myList::Event_BaseListBoxKeyDown(const rb::String& key) {
    const rb::UInt32 code = rb::Asc(key);
    const rb::Int32 row = ListIndex();
    switch (code) {
    case kEnter:
    case kReturn:
        if (row >= 0) {
            EditCell(row, 0);
            if (const rb::Ref<rb::EditField> editor = ActiveCell()) {
                editor->SetSelStart(0);
                editor->SetSelLength(rb::Len(editor->Text()));
            }
        }
        return true;
    case kLeftArrow:
        if (row >= 0 && RowIsFolder(row) && Expanded(row))
            SetExpanded(row, false);
        return true;
    case kRightArrow:
        if (row >= 0 && RowIsFolder(row) && !Expanded(row))
            SetExpanded(row, true);
        return true;
    default:
        return DroppableList::Event_BaseListBoxKeyDown(key);
    }
}

// --- Mouse ------------------------------------------------------------------------------------

bool myList::HandleClick(rb::Int32 row, rb::Int32 x, rb::Int32) {
    if (row < 0)
        return false;
    const rb::Ref<myRowData> data = RowDataOf(row);
    const rb::Int32 indent = kIndent * (data ? data->Indent : 0);
    if (x >= indent + kTextLeft)
        return false; // the row's text: the list control's own click
    const rb::Ref<ScribletInterface> item = data ? data->iPodNote : nullptr;
    mPressToggled = item && item->Type() == ScribletInterface::kTypeFolder &&
                    indent + kTriangleLeft < x && x < indent + kTriangleRight;
    if (mPressToggled)
        ToggleFolder(row);
    else
        SetListIndex(row);
    return true;
}

bool myList::Event_BaseListBoxMouseDown(rb::Int32 x, rb::Int32 y) {
    ++mPresses;
    mPressedThisPass.Set();
    const rb::Int32 row = RowFromXY(x, y);
    if (ListCount() == 0 || row >= ListCount()) {
        SetListIndex(-1);
        return true;
    }
    const bool editorOpen = Editing || mEditEndedThisPass.Take();
    if (editorOpen && row != ListIndex()) {
        MouseDownX = MouseDownY = -1;
        SetFocus(); // ends the cell editor
        return true;
    }
    const rb::Ref<ScribletInterface> pressed = ItemOf(row);
    if (HandleClick(row, x, y)) {
        // Rows above may have gone meanwhile (a lost note left): the item tells.
        if (!mPressToggled && (ListIndex() < 0 || ItemOf(ListIndex()) != pressed)) {
            // The window kept its note (or the row clicked went): the press does no more,
            // no drag, and the keyboard stays where the window put it.
            MouseDownX = MouseDownY = -1;
            return true;
        }
        MouseDownX = x;
        MouseDownY = y;
        if (!HasFocus)
            SetFocus();
        return true;
    }
    return false;
}

void myList::Event_MouseDrag(rb::Int32 x, rb::Int32 y) {
    if (MouseDownX > 0 && MouseDownY > 0 &&
        (std::abs(x - MouseDownX) > kDragThreshold || std::abs(y - MouseDownY) > kDragThreshold) &&
        ListIndex() >= 0)
        DragiPodItem(ListIndex());
}

void myList::Event_MouseUp(rb::Int32 x, rb::Int32 y) {
    const rb::UInt32 now = rb::Ticks();
    const auto interval =
        static_cast<rb::UInt32>(std::max<rb::Int32>(rb::System::DoubleClickTime(), 0));
    // A press that toggled its folder on the triangle is no half of a double click: a
    // quick second click there toggles once, as the first did.
    const bool toggled = std::exchange(mPressToggled, false);
    if (now - lastClickTicks > interval) {
        lastClickTicks = now;
    } else if (!toggled) {
        const rb::Int32 row = RowFromXY(x, y);
        if (x > 0 && x < Width() - kScrollBarWidth && row >= 0 && row < ListCount() &&
            row == ListIndex())
            if (const rb::Ref<ScribletInterface> item = ItemOf(row);
                item && item->Type() == ScribletInterface::kTypeFolder)
                ToggleFolder(row);
    }
    MouseDownX = MouseDownY = -1;
}

void myList::Event_BaseListBoxDoubleClick(rb::Int32) {
    const rb::Int32 row = ListIndex();
    if (row < 0)
        return;
    if (const rb::Ref<ScribletInterface> item = ItemOf(row);
        item && item->Type() == ScribletInterface::kTypeFolder)
        ToggleFolder(row);
}

void myList::Event_BaseListBoxExpandRow(rb::Int32 row) {
    mRows.AddFolderRows(row);
    // Nudges the list into laying out the new rows at once.
    const rb::Int32 height = Height();
    SetHeight(height + 1);
    SetHeight(height);
}

void myList::Event_CollapseRow(rb::Int32 row) {
    DroppableList::Event_CollapseRow(row);
    // A folder's rows above the selection went: the selected row's new number is what the
    // change filter compares with, as after an expansion. Else the row that takes the old
    // number (by a key or type-ahead) would be selected without a Change, and without the
    // window leaving the note.
    LastPosition = ListIndex();
    LastSelCount = SelCount();
}

// --- The cell editor and the close's wait ------------------------------------------------------

void myList::Event_CellGotFocus(rb::Int32 row, rb::Int32 column) {
    Editing = true;
    NoteTitle = Cell(row, column);
    NameRenameField();
}

void myList::Event_CellLostFocus(rb::Int32, rb::Int32) {
    Editing = false;
    mEditEndedThisPass.Set();
}

bool myList::Wait() {
    if (Editing) {
        SetFocus();
        return true;
    }
    return nt != nullptr;
}
