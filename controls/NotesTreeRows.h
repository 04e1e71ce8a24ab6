#pragma once
// The rows of the notes tree in a hierarchical list box: the main window's notes list
// (myList) and the add-link sheet's list hold one each. One row per valid item; a
// folder is a folder row with the Folder picture, a note a plain row with the Note
// picture, the item's Name as text. The cell tag of column 0 holds a myRowData (the
// row's depth and its item), the only link from a row to its item. The notes root has
// no row: the top level shows its items.
//
// Rows are found by the item's id, never by object: the notes store makes new item
// objects at every read, so a link's target, an item read anew or a root read anew is
// another object for the same file. The one exception is ParentRow: within one fill
// the children of a folder row are read from that row's item, so their ParentPod is
// that very object.
//
// What the lists do around it (hiding while they refill, redrawing after a folder
// opens, the selection's consequences) stays theirs. Every loop gives the run loop a
// turn after each element, except ParentRow when asked not to (a drag in progress);
// while rows are added the list's own painting waits for the last of them, so those
// turns repaint other windows but not the list row by row.
#include <functional>
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class ListBox;
}
class ScribletClass;
class ScribletInterface;
class myRowData;

class NotesTreeRows {
public:
    // FindNoteid's answers besides a row.
    static constexpr rb::Int32 kRootRow = -1; // the notes root's id: it has no row
    static constexpr rb::Int32 kNotShown = -2;

    // `root` answers the root folder node of the source the list shows (nil while none
    // is open); asked at each use, since the window may open another source.
    NotesTreeRows(rb::ListBox& list, std::function<rb::Ref<ScribletClass>()> root);

    // Holds the list's own painting while it lives (the run loop's turns between rows
    // paint everything else); the rows show in one repaint when the outermost hold goes.
    class PaintHold {
    public:
        explicit PaintHold(rb::ListBox& list);
        ~PaintHold();
        PaintHold(const PaintHold&) = delete;
        PaintHold& operator=(const PaintHold&) = delete;

    private:
        rb::ListBox& mList;
        bool mWasHeld;
    };

    // Adds a row for each valid item, in order: at the end of the list for parentRow
    // -1, else one level below parentRow (called while that row expands, when the
    // list box puts added rows under it). The list does not paint meanwhile.
    void AddPodRows(const std::vector<rb::Ref<ScribletInterface>>& items, rb::Int32 parentRow);
    // The root's items, read from the disk anew; none while no root is open.
    std::vector<rb::Ref<ScribletInterface>> RootItems() const;
    // Removes every row and adds the root's items at the top level.
    void Refill();
    // The same with the root's items as the caller has just read them (RootItems).
    void Refill(const std::vector<rb::Ref<ScribletInterface>>& items);
    // Adds the children of the folder row `row`, read from the disk anew; for the
    // list's ExpandRow event.
    void AddFolderRows(rb::Int32 row);

    // The row's payload and item; nil for a row out of range or without one.
    rb::Ref<myRowData> RowDataOf(rb::Int32 row) const;
    rb::Ref<ScribletInterface> ItemOf(rb::Int32 row) const;

    // The first row whose item has this id; kRootRow for the root's id, kNotShown when
    // no row shows it.
    rb::Int32 FindNoteid(const rb::String& id);
    // The row of the folder holding the row's item; -1 for a top-level row or none.
    rb::Int32 ParentRow(rb::Int32 row, bool yield = true);
    // Opens the item's folders that have a row and are closed, from the top down, and
    // selects its row: true when it is selected, or when it is the root (then no row
    // is). False, with the selection as it was, for nil, an item that has no row, or
    // an item of another source (its folders do not lead to the root).
    bool ShowNote(const rb::Ref<ScribletInterface>& item);

private:
    rb::ListBox& mList;
    std::function<rb::Ref<ScribletClass>()> mRoot;
};
