#pragma once
// The notes tree list of the main window (the list inside its ListContainer): one row
// per item of the open notes source, as an outline. Folder rows open and close; note
// rows do not. Each row's column-0 cell tag holds a myRowData with the row's depth and
// its item; that tag is the only link from a row to its item.
//
// Rows are matched by the item's id, never by object or by a remembered row number:
// the notes store makes new item objects at every read, and rows move when folders
// above them open or close. Within one fill an item's ParentPod is the very object
// its parent folder's row holds (ParentRow relies on it).
//
// Row geometry, x from the list's left edge, for a row of depth d:
//   disclosure triangle (folder rows)   12d + 4 < x < 12d + 16
//   picture zone (indent, triangle, picture)   x < 12d + 36
//   text                                 x >= 12d + 36
// A press in the picture zone is the list's own: it toggles a folder on its triangle,
// else selects the row, then the list takes the focus; its drags beyond 3 pixels drag
// the row, and two such presses within the double-click interval toggle a selected
// folder. A press on the text is the list control's; one below the last row selects
// none. Keys: Return and Enter open the selected row's cell editor with its text
// selected; Left closes an open folder, Right opens a closed one.
//
// Renaming (myListItems.cpp): a cell edit that ends with a changed text hands the new
// name, with the edited row's item (and its id at that moment), to the window 10 ms
// later, out of the list's cell event; that item is renamed, wherever the selection
// has gone meanwhile. The exact text counts: a change of letter case renames. An item
// (or source) gone by then is told by the window, and its row shows its old name
// again; the rows stay.
//
// Adding and deleting (myListItems.cpp): new items go beside the selected note or into
// the selected folder (the top level with no row selected). Deleting asks first, as a
// sheet, except with Option held or for an empty note read without error and unedited;
// a sheet that could not be shown deletes nothing. An item (or source) that is gone is
// not asked about: the window tells the loss, and nothing is deleted. Items are deleted
// for good, never to a trash. A delete that fails, even in part, is told and the rows are
// read again from the disk.
//
// Dragging (myListDrag.cpp): a row dragged from the picture zone carries the private
// flavour "NtRw" (row ";" depth) and "Scbl" (the window's title). The list takes only
// its own rows: on a folder row (the folder), on a note row (its folder), below the
// rows (the top level); never onto the item's own folder, itself, or a folder inside a
// dragged folder. A move that fails is told and the rows are read again from the disk;
// the item shown in the editor stays shown, in its new place.
//
// Every loop over rows or items gives the run loop a turn after each element, except
// while the list is asked where a drag would land (AcceptRowDrag): it is moving its drop
// outline then, and a repaint in between would leave the outline behind.
#include <array>
#include <memory>
#include <vector>

#include "controls/DroppableList.h"
#include "controls/NotesTreeRows.h"
#include "controls/NotificableInterface.h"
#include "main_window/PassMark.h"

namespace rb {
class Picture;
}
class NotesListHost;
class NotifyTimer;
class ScribletInterface;
class myRowData;

class myList : public DroppableList, public NotificableInterface {
public:
    myList();
    ~myList() override;

    static constexpr rb::Int32 kRowHeight = 22;
    static constexpr rb::Int32 kIndent = 12;      // pixels a level
    static constexpr rb::Int32 kTriangleLeft = 4; // the triangle, after the indent
    static constexpr rb::Int32 kTriangleRight = 16;
    static constexpr rb::Int32 kTextLeft = 36;     // the text, after the indent
    static constexpr rb::Int32 kDragThreshold = 3; // pixels a press moves before a drag
    static constexpr rb::Color kRowBackground{233, 237, 245};
    // FindNoteid's answers besides a row.
    static constexpr rb::Int32 kRootRow = NotesTreeRows::kRootRow;
    static constexpr rb::Int32 kNotShown = NotesTreeRows::kNotShown;

    // The window whose source the list shows; set by its InitWin, cleared at its close.
    NotesListHost* NoteWindow = nullptr;
    // The cell's text when its editor opened.
    rb::String NoteTitle;
    // The pending deferred rename; nil when none.
    rb::Ref<NotifyTimer> nt;
    // A cell editor is open.
    bool Editing = false;
    // A press the list handles itself, in list coordinates; -1 for none.
    rb::Int32 MouseDownX = -1;
    rb::Int32 MouseDownY = -1;
    // Ticks (1/60 s) of the last single click the list handled itself; shared by every
    // list, kept for the program's run.
    inline static rb::UInt32 lastClickTicks = 0;

    // Rebuilds the rows from the window's source root (Fill).
    void UpdateList(bool keepSelection);
    // Rebuilds the top level (the list hidden meanwhile) from the root's items as the
    // caller just read them, no row selected; the list takes the focus back when it
    // had it.
    void FillList(const std::vector<rb::Ref<ScribletInterface>>& items);
    // Rebuilds, reopening the folders open before (by id) and, with keepSelection,
    // selecting the window's current item again (no row when it is the root or not
    // shown). Selecting reaches the window as any selection change. A root holding no
    // item (or none) only clears the rows.
    void Fill(bool keepSelection);
    // The rows (see NotesTreeRows): adding a folder's, the row of an id (kRootRow,
    // kNotShown), a row's parent row, showing an item (true for the root: no row is
    // then selected).
    void AddPodRows(const std::vector<rb::Ref<ScribletInterface>>& items, rb::Int32 parentRow) {
        mRows.AddPodRows(items, parentRow);
    }
    rb::Int32 FindNoteid(const rb::String& id) { return mRows.FindNoteid(id); }
    rb::Int32 ParentRow(rb::Int32 row) { return mRows.ParentRow(row); }
    bool ShowNote(const rb::Ref<ScribletInterface>& item) { return mRows.ShowNote(item); }
    // A press on a row (list coordinates); true when the list handled it itself.
    bool HandleClick(rb::Int32 row, rb::Int32 x, rb::Int32 y);
    // Whether the window's close must wait: a cell editor is open (the list then takes
    // the focus, which ends it) or a rename is still pending.
    bool Wait();
    // The presses on the list so far; whether one is being handled in this pass of the
    // run loop (the selection change a press makes comes within it).
    rb::UInt32 Presses() const { return mPresses; }
    bool PressedThisPass() const { return mPressedThisPass.IsSet(); }
    // Drags the row's item (myListDrag.cpp); returns when the drag has ended.
    void DragiPodItem(rb::Int32 row);

    // The deferred rename fired: the window renames the request's item.
    void Notified(const rb::Variant& parameter) override;

    // --- Localisable texts (key "myList.<name>"; myListTexts.cpp) --------------------------
    static rb::String kUntitledNote();
    static rb::String kUntitledFolder();
    static rb::String kRenameFieldName(); // "Name": what screen readers call the rename field
    static rb::String kAlertDeleteNoteMessage();
    static rb::String kAlertDeleteNoteExplanation();
    static rb::String kAlertDeleteFolderMessage();
    static rb::String kAlertDeleteFolderExplanation();
    // The same for a folder of the notes on the player, which is not the computer's disk.
    static rb::String kAlertDeleteiPodFolderExplanation();
    static rb::String kAlertDeleteButton();
    static rb::String kDeleteFailed();
    static rb::String kMoveFailed();

    // What a deferred rename carries: the edited row's item, its id when the edit
    // ended, the new name, and the name the row showed before the edit.
    struct RenameRequest {
        rb::Ref<ScribletInterface> item;
        rb::String id;
        rb::String name;
        rb::String shown;
    };

    // --- Adding and deleting (myListItems.cpp) ---------------------------------------------
    // A new folder (kind 0) or note (any other kind) beside the selected note, inside the
    // selected folder, or at the top level; its row is then selected.
    void AddiPodItem(rb::Int32 kind);
    // Backspace and Edit > Delete: asks, then DeleteSelected; nothing without a selected
    // row.
    void Delete();
    // Deletes the selected row's item without asking, then has the window show the
    // selection again.
    void DeleteSelected();
    // Deletes the row's item on disk and removes the row; a failure is told and the
    // rows are read again.
    void DeleteNote(rb::Int32 row);

    // --- Dragging (myListDrag.cpp) -----------------------------------------------------------
    // The drag image of an item of `type` (0 folder, else note): its icon in the top-left
    // corner of a picture 50 pixels wider and 5 taller, and the mask (black opaque).
    std::array<rb::Ref<rb::Picture>, 2> CreateImage(rb::Int32 type);
    // Where a drag over `row` (-1: below the rows) would land: a folder row, -1 for the
    // top level, or kNothing.
    rb::Int32 AcceptRowDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row);
    // Moves the dragged row's item into the folder of the accepted row; true when it was
    // moved.
    bool HandleRowDrop(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row);
    // The accepted flavour, from the last accepting AcceptRowDrag to the drop.
    rb::Int32 DragItemid = 0;
    rb::String DragType;

    // The row's payload and item; nullptr for a row without one.
    rb::Ref<myRowData> RowDataOf(rb::Int32 row) const { return mRows.RowDataOf(row); }
    rb::Ref<ScribletInterface> ItemOf(rb::Int32 row) const { return mRows.ItemOf(row); }
    // Opens a closed folder row, closes an open one.
    void ToggleFolder(rb::Int32 row);

protected:
    void Event_DroppableListOpen() override;
    bool Event_DroppableListCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                rb::Int32 column) override;
    bool Event_BaseListBoxKeyDown(const rb::String& key) override;
    bool Event_BaseListBoxMouseDown(rb::Int32 x, rb::Int32 y) override;
    void Event_MouseDrag(rb::Int32 x, rb::Int32 y) override;
    void Event_MouseUp(rb::Int32 x, rb::Int32 y) override;
    void Event_BaseListBoxDoubleClick(rb::Int32 modifiers) override;
    void Event_BaseListBoxExpandRow(rb::Int32 row) override;
    void Event_CollapseRow(rb::Int32 row) override;
    void Event_CellGotFocus(rb::Int32 row, rb::Int32 column) override;
    // Names the open rename field apart from the list (kRenameFieldName).
    void NameRenameField();
    void Event_CellAction(rb::Int32 row, rb::Int32 column) override;
    void Event_CellLostFocus(rb::Int32 row, rb::Int32 column) override;
    rb::Int32 Event_AcceptDrag(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) override;
    bool Event_HandleDrop(const rb::Ref<mbs::DragItemMBS>& item, rb::Int32 row) override;
    void Event_BaseListBoxDelete() override;

private:
    NotesTreeRows mRows;
    // The press being handled toggled its folder on the triangle: its release makes no
    // double click of it.
    bool mPressToggled = false;
    // The platform gives a pressed list the focus before the press itself arrives, which
    // ends an open cell editor first: an editor that ended in this pass of the run loop
    // counts as open for the press (cleared at the next pass).
    PassMark mEditEndedThisPass;
    rb::UInt32 mPresses = 0;
    PassMark mPressedThisPass;
};
