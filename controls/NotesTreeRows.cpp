/*
 * Builds and searches the rows of a hierarchical list box that shows a notes tree. AddPodRows is
 * the only place rows are made; each row is tagged in column 0 with a myRowData holding its depth
 * and item. Refill feeds it the root's items, and AddFolderRows feeds it a folder row's children.
 * Lookups read rows back through RowDataOf and ItemOf and match items by id. ShowNote climbs an
 * item's ParentPod chain to the root, expands the folders top-down so their rows appear, then
 * selects the item's row. PaintHold brackets the fills so the list repaints once.
 */
#include "controls/NotesTreeRows.h"

#include <utility>

#include "notes_store/ScribletClass.h"
#include "notes_store/ScribletInterface.h"
#include "notes_store/myRowData.h"
#include "rbframework/Exceptions.h"
#include "rbframework/ListBox.h"
#include "rbframework/RunLoop.h"
#include "resources/PictureResources.h"

// The root function is kept and called at each use, never cached.
NotesTreeRows::NotesTreeRows(rb::ListBox& list, std::function<rb::Ref<ScribletClass>()> root)
    : mList(list), mRoot(std::move(root)) {}

// --- Adding rows ------------------------------------------------------------------------------

NotesTreeRows::PaintHold::PaintHold(rb::ListBox& list)
    : mList(list), mWasHeld(list.PaintingHeld()) {
    // The earlier flag is saved so nested holds restore it: Refill holds (was false),
    // Refill(items) holds (was true), AddPodRows holds (was true), and only Refill's hold sets it
    // false again.
    mList.SetPaintingHeld(true);
}

NotesTreeRows::PaintHold::~PaintHold() { mList.SetPaintingHeld(mWasHeld); }

void NotesTreeRows::AddPodRows(const std::vector<rb::Ref<ScribletInterface>>& items,
                               rb::Int32 parentRow) {
    const PaintHold hold(mList);
    // A parentRow of -1 has no row data, so top-level rows get depth 0; children get the parent's
    // Indent + 1.
    rb::Int32 depth = 0;
    if (const rb::Ref<myRowData> parent = RowDataOf(parentRow))
        depth = parent->Indent + 1;
    for (const rb::Ref<ScribletInterface>& item : items) {
        // Nil or invalid items get no row, but the loop still yields for them.
        if (item && item->Valid()) {
            const bool folder = item->Type() == ScribletInterface::kTypeFolder;
            if (folder)
                mList.AddFolder(item->Name());
            else
                mList.AddRow(item->Name());
            // LastIndex is the row just added, which under an expanding row is not the list's end.
            const rb::Int32 row = mList.LastIndex();
            mList.SetRowPicture(row, folder ? ::Folder() : ::Note());
            auto data = rb::New<myRowData>();
            data->Indent = depth;
            data->iPodNote = item;
            mList.SetCellTag(row, 0, data);
        }
        rb::YieldToRunLoop();
    }
}

std::vector<rb::Ref<ScribletInterface>> NotesTreeRows::RootItems() const {
    const rb::Ref<ScribletClass> root = mRoot();
    return root ? root->iPodItems() : std::vector<rb::Ref<ScribletInterface>>();
}

void NotesTreeRows::Refill() {
    const PaintHold hold(mList); // the scan yields too
    Refill(RootItems());
}

void NotesTreeRows::Refill(const std::vector<rb::Ref<ScribletInterface>>& items) {
    const PaintHold hold(mList);
    // All rows go before the top level is added again, so no row from an earlier source survives.
    mList.DeleteAllRows();
    AddPodRows(items, -1);
}

void NotesTreeRows::AddFolderRows(rb::Int32 row) {
    const PaintHold hold(mList);
    // The dynamic cast yields nil for a note, or for a row without an item, so those add nothing.
    if (const auto folder = std::dynamic_pointer_cast<ScribletClass>(ItemOf(row)))
        AddPodRows(folder->iPodItems(), row);
}

// --- Rows and items ---------------------------------------------------------------------------

rb::Ref<myRowData> NotesTreeRows::RowDataOf(rb::Int32 row) const {
    if (row < 0 || row >= mList.ListCount())
        return nullptr;
    const rb::Variant& tag = mList.CellTag(row, 0);
    // An untagged cell gives nil rather than a failed object conversion.
    return tag.IsNil() ? nullptr : tag.ObjectValue<myRowData>();
}

rb::Ref<ScribletInterface> NotesTreeRows::ItemOf(rb::Int32 row) const {
    const rb::Ref<myRowData> data = RowDataOf(row);
    return data ? data->iPodNote : nullptr;
}

// --- Lookups ----------------------------------------------------------------------------------

rb::Int32 NotesTreeRows::FindNoteid(const rb::String& id) {
    if (id.empty())
        return kNotShown; // an item without a file
    // The root is checked before the rows because it has none.
    if (const rb::Ref<ScribletClass> root = mRoot(); root && id == root->id())
        return kRootRow;
    for (rb::Int32 row = 0; row < mList.ListCount(); ++row) {
        if (const rb::Ref<ScribletInterface> item = ItemOf(row); item && item->id() == id)
            return row;
        rb::YieldToRunLoop();
    }
    return kNotShown;
}

rb::Int32 NotesTreeRows::ParentRow(rb::Int32 row, bool yield) {
    const rb::Ref<myRowData> data = RowDataOf(row);
    // Top-level rows (Indent 0) and rows without an item answer -1 without scanning.
    if (!data || data->Indent <= 0 || !data->iPodNote)
        return -1;
    const rb::Ref<ScribletClass> parent = data->iPodNote->ParentPod();
    // A parent row always lies above its children, so the scan walks upward from the row before.
    for (rb::Int32 r = row - 1; r >= 0; --r) {
        // Pointer identity is enough here, since children are read from their folder row's own
        // item; the cast compares both as ScribletInterface.
        if (ItemOf(r).get() == static_cast<ScribletInterface*>(parent.get()))
            return r;
        if (yield)
            rb::YieldToRunLoop();
    }
    return -1;
}

bool NotesTreeRows::ShowNote(const rb::Ref<ScribletInterface>& item) {
    const rb::Ref<ScribletClass> root = mRoot();
    if (!item || !root)
        return false;
    const rb::String rootId = root->id();
    const rb::String itemId = item->id();
    if (itemId == rootId) {
        mList.SetListIndex(-1); // the root has no row: found, nothing to select
        return true;
    }
    try {
        // The item's folders below the root, from the top down.
        std::vector<rb::Ref<ScribletClass>> folders;
        bool reachesRoot = false;
        // For a note in B inside A inside the root, the walk meets B, then A, then the root, and
        // front insertion leaves folders as [A, B].
        for (rb::Ref<ScribletClass> folder = item->ParentPod(); folder;
             folder = folder->ParentPod()) {
            if (folder->id() == rootId) {
                reachesRoot = true;
                break;
            }
            folders.insert(folders.begin(), folder);
            rb::YieldToRunLoop();
        }
        // The chain ended at nil without meeting the root's id.
        if (!reachesRoot)
            return false; // of another source
        for (const rb::Ref<ScribletClass>& folder : folders) {
            const rb::Int32 row = FindNoteid(folder->id());
            // Expanding A adds B's row, which the next FindNoteid then finds; folders without a
            // row are skipped.
            if (row >= 0 && !mList.Expanded(row))
                mList.SetExpanded(row, true); // its rows are added at once
            rb::YieldToRunLoop();
        }
        const rb::Int32 row = FindNoteid(itemId);
        if (row < 0)
            return false;
        mList.SetListIndex(row);
        return true;
    } catch (const rb::OutOfBoundsException&) {
        return false;
    }
}
