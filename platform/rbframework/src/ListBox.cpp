// The ListBox's rows, cells, columns, selection and hierarchy. The Qt side (the view,
// its model, pushing our state to it) is ListBoxView.cpp; drawing ListBoxPaint.cpp;
// cell editing ListBoxEdit.cpp; sorting ListBoxSort.cpp.
#include "rbframework/ListBox.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "ListBoxPrivate.h"
#include "WindowPrivate.h"
#include "rbframework/EditField.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Picture.h"

namespace rb {

namespace detail {

namespace {
// Shared fallbacks handed out by reference when a row holds no entry for a cell or has no tag, so
// a caller always gets a valid reference without the row storing one.
const String kNoText;
const Variant kNoTag;
// Upper bound that SetColumnCount clamps to, and the per-row cell limit that RowRun::AddRow and
// RowRun::SetCellTag enforce before any columns are known.
constexpr Int32 kMaxColumns = 256;
} // namespace

// Valid rows are 0 through Count() - 1, so on an empty list every row throws; the message gives
// both the row asked for and the count.
void ListState::CheckRow(Int32 row) const {
    if (row < 0 || row >= Count())
        throw OutOfBoundsException("The list has no row " + std::to_string(row) + " (it has " +
                                   std::to_string(Count()) + ").");
}

void ListState::CheckColumn(Int32 column) const {
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException("The list has no column " + std::to_string(column) +
                                   " (it has " + std::to_string(ColumnCount()) + ").");
}

// Both indices are checked, but only the row picks what is returned; the caller then reads or
// writes the cell's column in that row, so a bad column throws here rather than reading past the
// row's cells.
ListRow& ListState::CellRow(Int32 row, Int32 column) {
    CheckRow(row);
    CheckColumn(column);
    return rows[static_cast<std::size_t>(row)];
}

// The const twin of the accessor above, with the same checks and the same exceptions.
const ListRow& ListState::CellRow(Int32 row, Int32 column) const {
    CheckRow(row);
    CheckColumn(column);
    return rows[static_cast<std::size_t>(row)];
}

namespace {
// A run's part begins with one UInt32 per cell giving the running end offset of that cell's text,
// so the cells "ab", "" and "cde" store 2, 2 and 5; memcpy reads the value without needing the
// part to be aligned.
UInt32 EndAt(const char* part, Int32 cell) {
    UInt32 end = 0;
    std::memcpy(&end, part + sizeof(UInt32) * static_cast<std::size_t>(cell), sizeof end);
    return end;
}
} // namespace

// A row with no extras reports the shared empty tag, so reading a tag never allocates anything.
const Variant& ListRow::Tag() const { return extras ? extras->tag : kNoTag; }

namespace {
// The text of a cell of a run's block part holding `count` cells.
std::string_view PartText(const char* part, Int32 count, Int32 column) {
    // The texts follow the table of ends; a cell starts where the previous one ended, or at 0.
    // With "ab", "" and "cde", column 2 starts at EndAt(1) = 2 and ends at EndAt(2) = 5, giving
    // "cde", and column 1 gives an empty view.
    const char* texts = part + sizeof(UInt32) * static_cast<std::size_t>(count);
    const UInt32 start = column > 0 ? EndAt(part, column - 1) : 0;
    return {texts + start, EndAt(part, column) - start};
}
} // namespace

// A row holding its own strings (count_ == kOwn) looks the column up with kNoText as the fallback;
// a shared row answers an empty view for any column outside its 0..count_-1 cells. The view points
// into the row's strings or the run block, so it lasts only as long as they do.
std::string_view CellTexts::Text(Int32 column) const {
    if (count_ == kOwn)
        return ListRow::Entry(*at_.own, column, kNoText);
    if (column < 0 || column >= count_)
        return {};
    return PartText(at_.part, count_, column);
}

// Copies one cell's text out of a shared part into a String the caller owns.
String CellTexts::SharedValue(const char* part, Int32 count, Int32 column) {
    return String(PartText(part, count, column));
}

// Own() and Slot may convert or grow the row's strings and so move them, which would leave `text`
// dangling; the copy is taken before either of them runs.
void CellTexts::Set(Int32 column, std::string_view text) {
    String copy(text); // `text` may be one of the row's own
    ListRow::Slot(Own(), column) = std::move(copy);
}

// Lays out one row's part at the end of the block: first a UInt32 running end for each cell, then
// all the texts back to back with no separators. Because the ends are UInt32, the row's total is
// checked against that limit before the block grows. For the cells "ab" and "cde" it appends 2, 5
// and then the five bytes "abcde".
void CellTexts::Append(std::vector<char, BulkAllocator<char>>& block,
                       std::span<const std::string_view> texts) {
    std::size_t total = 0;
    for (const std::string_view text : texts)
        total += text.size();
    if (total > std::numeric_limits<UInt32>::max())
        throw OutOfBoundsException("A row's cells hold more text than a list can.");
    std::size_t at = block.size();
    // The block is grown once to the part's full size; `at` starts at the old size and walks the
    // new bytes, first through the ends and then through the texts.
    block.resize(at + sizeof(UInt32) * texts.size() + total);
    UInt32 end = 0;
    for (const std::string_view text : texts) {
        end += static_cast<UInt32>(text.size());
        std::memcpy(block.data() + at, &end, sizeof end);
        at += sizeof end;
    }
    for (const std::string_view text : texts) {
        // Empty views are skipped, as their data pointer may be null, and memcpy must not be given
        // one.
        if (!text.empty())
            std::memcpy(block.data() + at, text.data(), text.size());
        at += text.size();
    }
}

// A shared tag part covers only columns first_ through first_ + count_ - 1 and is indexed from
// first_: with first_ 2 and count_ 3, column 3 reads part[1], while columns 0, 1 and 5 get kNoTag.
const Variant& CellTags::Tag(Int32 column) const {
    if (count_ == kOwn)
        return ListRow::Entry(*at_.own, column, kNoTag);
    return column >= first_ && column < first_ + count_ ? at_.part[column - first_] : kNoTag;
}

// Writes go through Own() rather than the shared part, because the run's tag block is held as
// const.
Variant& CellTags::Slot(Int32 column) { return ListRow::Slot(Own(), column); }

// The unannounced run covers unannouncedAt through unannouncedAt + unannounced, end included. With
// a run at 10 of 5 rows, an insert at 15 joins it, while an insert at 16 or 9 has Qt told of the
// run first.
void ListState::BeforeInsert(Int32 at) {
    // Rows next to or inside the unannounced run join it; elsewhere the run is told
    // first and the rows start a run of their own.
    if (unannounced > 0 && (at < unannouncedAt || at > unannouncedAt + unannounced))
        AnnounceRows();
}

// With no model there is nobody to tell, so only the index shifting below is done. The first rows
// of a new run record where it starts and post a single queued call that announces the run once
// control is back in the event loop, so a burst of AddRow calls reaches Qt as one insert.
void ListState::AfterInsert(Int32 at, Int32 count) {
    if (model) {
        if (unannounced == 0) {
            unannouncedAt = at;
            if (!announcePosted && view) {
                announcePosted = true;
                ListView* v = view;
                // The call is queued on the view, so it runs later from the event loop; the
                // pointer captured is the view, which owns the state it clears.
                QMetaObject::invokeMethod(
                    v,
                    [v] {
                        // The flag is cleared before announcing, so rows added while Qt hears of
                        // this run can post a call of their own.
                        v->state.announcePosted = false;
                        v->state.AnnounceRows();
                    },
                    Qt::QueuedConnection);
            }
        }
        unannounced += count;
    }
    // Every stored index at or after `at` moves down by `count`. A next place exactly at `at`
    // moves too, so the handler's next AddRow lands after the inserted rows: with a folder at 3
    // whose next place is 4, one row inserted at 4 makes it 5.
    for (ExpandContext& c : expanding) {
        if (c.folder >= at)
            c.folder += count;
        if (c.next >= at)
            c.next += count;
    }
    if (lastIndex >= at)
        lastIndex += count;
    // The row being edited keeps its cell when rows are inserted above it or at its index.
    if (editRow >= at)
        editRow += count;
}

void ListState::Insert(Int32 at, ListRow row) {
    BeforeInsert(at);
    rows.insert(rows.begin() + at, std::move(row));
    AfterInsert(at, 1);
}

// After the insert, lastIndex names the new row, because AfterInsert only shifts indexes it
// already holds.
void ListState::InsertNew(Int32 at, const String& text, Int32 depth, bool folder) {
    ListRow row;
    // Room for a cell in each column at once: a table's rows get them one by one.
    row.cells.Own().reserve(columns.size());
    row.cells.Set(0, text);
    row.depth = depth;
    row.folder = folder;
    Insert(at, std::move(row));
    lastIndex = at;
}

// Removes rows from through from + count - 1. It ends an edit in those rows, takes their
// selections out of selCount, erases them between the model's begin and end calls, and then shifts
// the stored indexes. An index past the range moves back and one inside it becomes -1: with from 5
// and count 3, 9 becomes 6, 6 becomes -1, and 4 stays.
void ListState::Remove(Int32 from, Int32 count) {
    if (count <= 0)
        return;
    // Qt has to know of every pending row before it is told of a removal, or the row numbers in
    // BeginRemove would not match the ones its model has seen.
    AnnounceRows();
    const Int32 end = from + count;
    if (editor && editRow >= from && editRow < end)
        EndEdit(false);
    for (Int32 i = from; i < end; ++i) {
        // Only the selection count changes here; FinishChange, called later by the public method,
        // raises Change once.
        if (rows[static_cast<std::size_t>(i)].selected) {
            --selCount;
            selectionChanged = true;
        }
    }
    {
        PushingToQt pushing(*this);
        if (model)
            model->BeginRemove(from, end - 1);
        rows.erase(rows.begin() + from, rows.begin() + end);
        if (model)
            model->EndRemove();
    }
    // With no rows, nothing points into any run block, so every block can be let go.
    if (rows.empty())
        DropAllRunBlocks();
    const auto shift = [&](Int32& index) {
        if (index >= end)
            index -= count;
        else if (index >= from)
            index = -1;
    };
    // A next place inside the removed range falls back to `from`, and one after it moves back by
    // `count`: with from 5 and count 3, a next place of 7 becomes 5 and one of 10 becomes 7. A
    // place exactly at `from` is left alone.
    for (ExpandContext& c : expanding) {
        if (c.next > from)
            c.next = std::max(from, c.next - count);
        shift(c.folder);
    }
    shift(lastIndex);
    shift(editRow);
    // Fewer rows can lower the furthest scroll position, so the current one is pulled back within
    // it.
    scrollPosition = std::min(scrollPosition, MaxScrollPosition());
}

// Tells the model of all pending rows at once, as the range unannouncedAt through unannouncedAt +
// unannounced - 1.
void ListState::AnnounceRows() {
    // Not again from inside (an event Qt sends the view while it hears of the run).
    if (unannounced == 0 || announcing)
        return;
    if (!model) { // gone with the widget: nobody to tell
        unannounced = 0;
        return;
    }
    PushingToQt pushing(*this);
    announcing = true;
    // Qt is told of the run while its model still lacks it, then finds it there.
    model->BeginInsert(unannouncedAt, unannouncedAt + unannounced - 1);
    unannounced = 0;
    model->EndInsert();
    announcing = false;
}

// Returns one past the last descendant of `row`, meaning the first later row whose depth is not
// greater. With depths 0, 1, 2, 1, 0, row 0 gives 4 and row 2 gives 3; a row without children
// gives row + 1. `row` must be valid.
Int32 ListState::SubtreeEnd(Int32 row) const {
    const Int32 depth = rows[static_cast<std::size_t>(row)].depth;
    Int32 i = row + 1;
    while (i < Count() && rows[static_cast<std::size_t>(i)].depth > depth)
        ++i;
    return i;
}

// Outside an ExpandRow handler, new rows go at the end at depth 0. Inside one, they go at the
// innermost expanding folder's next place and child depth; the place is clamped because the
// handler may have removed rows.
void ListState::NextPlace(Int32& at, Int32& depth) const {
    if (expanding.empty()) {
        at = Count();
        depth = 0;
    } else {
        at = std::clamp(expanding.back().next, 0, Count());
        depth = expanding.back().depth;
    }
}

// Changing nothing returns early, which keeps selCount an exact count of selected rows. `row` is
// not bounds-checked here: callers check it.
void ListState::Select(Int32 row, bool on) {
    ListRow& r = rows[static_cast<std::size_t>(row)];
    if (r.selected == on)
        return;
    r.selected = on;
    selCount += on ? 1 : -1;
    selectionChanged = true;
    if (model)
        model->RowChanged(row);
}

// Clearing is skipped when the only selected row is `row` itself (selCount 1 and that row
// selected), and it stops once selCount reaches 0. A row of -1 clears every selection.
void ListState::SelectOnly(Int32 row) {
    if (selCount > (row >= 0 && rows[static_cast<std::size_t>(row)].selected ? 1 : 0)) {
        for (Int32 i = 0; i < Count() && selCount > 0; ++i)
            if (i != row)
                Select(i, false);
    }
    if (row >= 0)
        Select(row, true);
}

// selCount lets an empty selection answer without a scan; otherwise the first selected row in list
// order is returned.
Int32 ListState::FirstSelected() const {
    if (selCount == 0)
        return -1;
    for (Int32 i = 0; i < Count(); ++i)
        if (rows[static_cast<std::size_t>(i)].selected)
            return i;
    return -1;
}

// Raises Change once for a whole batch of selection changes. The flag is cleared before the event,
// so changes made by the handler set it again.
void ListState::FinishChange() {
    if (!selectionChanged)
        return;
    selectionChanged = false;
    ListAccess::Change(owner);
}

// Adds a prepared run at the next place, all at the place's depth. An empty list takes the run's
// vector whole instead of inserting element by element; lastIndex ends on the last row added.
void ListState::AddRun(ListRows run) {
    if (run.empty())
        return;
    Int32 at = 0, depth = 0;
    NextPlace(at, depth);
    for (ListRow& row : run)
        row.depth = depth;
    const auto count = static_cast<Int32>(run.size());
    BeforeInsert(at);
    if (rows.empty())
        rows = std::move(run);
    else
        rows.insert(rows.begin() + at, std::make_move_iterator(run.begin()),
                    std::make_move_iterator(run.end()));
    AfterInsert(at, count);
    lastIndex = at + count - 1;
}

// `widest` counts a run's text cells and tagged columns, so a run wider than the list's current
// columns is refused before any of its rows are added.
void ListState::CheckRunWidth(std::size_t widest) const {
    if (widest > columns.size())
        throw OutOfBoundsException("A row has more cells than the list has columns (" +
                                   std::to_string(columns.size()) + ").");
}

// Each block is recorded with its address range so that the sweep can find which rows still point
// into it. A sweep runs once the count reaches max(8, twice the number kept after the last sweep):
// if 10 blocks survived, the next sweep waits for 20.
void ListState::KeepRunBlock(std::shared_ptr<const void> block, const void* begin,
                             const void* end) {
    runBlocks.push_back(
        {std::move(block), static_cast<const char*>(begin), static_cast<const char*>(end)});
    if (runBlocks.size() >= std::max<std::size_t>(8, 2 * runBlocksKept))
        DropUnusedRunBlocks();
}

// Sorts the blocks by start address and marks each one that still holds a row's text or tag part;
// only marked blocks are kept, and dropping the others releases their shared_ptr.
void ListState::DropUnusedRunBlocks() {
    std::sort(runBlocks.begin(), runBlocks.end(),
              [](const RunBlock& a, const RunBlock& b) { return a.begin < b.begin; });
    std::vector<bool> used(runBlocks.size());
    const auto mark = [&](const void* part) {
        if (!part)
            return;
        const auto* at = static_cast<const char*>(part);
        // The first block starting after the part is found; only the block just before it can
        // contain the part, and only when the part lies before that block's end.
        const auto after =
            std::upper_bound(runBlocks.begin(), runBlocks.end(), at,
                             [](const char* p, const RunBlock& block) { return p < block.begin; });
        if (after != runBlocks.begin() && at < std::prev(after)->end)
            used[static_cast<std::size_t>(std::prev(after) - runBlocks.begin())] = true;
    };
    for (const ListRow& row : rows) {
        mark(row.cells.SharedPart());
        mark(row.tags.SharedPart());
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runBlocks.size(); ++i)
        if (used[i])
            runBlocks[kept++] = std::move(runBlocks[i]);
    runBlocks.resize(kept);
    runBlocksKept = kept;
}

} // namespace detail

using detail::ListRow;
using detail::ListState;

// The state holds a reference to this ListBox, and the view shares ownership of the state. On a
// resize, widths are recomputed and both scroll positions clamped to their new maximums before the
// view and the editor are updated.
ListBox::ListBox() : state_(std::make_shared<ListState>(*this)) {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    impl.Attach(new detail::ListView(state_));
    impl.native = true; // a press MouseDown declines selects, as the user expects
    impl.onSizeChanged = [this](bool) {
        ListState& s = *state_;
        s.ComputeWidths();
        s.PushColumns();
        s.scrollPosition = std::min(s.scrollPosition, s.MaxScrollPosition());
        s.scrollPositionX = std::min(s.scrollPositionX, s.MaxScrollPositionX());
        s.PushScroll();
        s.PlaceEditor();
    };
    state_->PushLook();
}

// The edit timer and the editor go first, and the editor's widget stops sending events to the
// view, before the state is left to the view.
ListBox::~ListBox() {
    ListState& s = *state_;
    s.editTimer.reset();
    if (s.editor) {
        if (QWidget* w = detail::ControlWidget(*s.editor))
            w->removeEventFilter(s.view);
        s.editor.reset();
    }
    // The widget may lay its rows out until Qt deletes it: the height is measured now,
    // while the list's font can still be read.
    s.measuredRowHeight = s.RowHeight();
    // The view can outlive this ListBox, so its pointer back to it is cleared.
    if (s.view)
        s.view->impl = nullptr;
}

// --- Rows --------------------------------------------------------------------------------

Int32 ListBox::ListCount() const { return state_->Count(); }

// Called from an ExpandRow handler, this adds a child of the expanding folder; otherwise it
// appends at depth 0.
void ListBox::AddRow(const String& text) {
    ListState& s = *state_;
    Int32 at = 0, depth = 0;
    s.NextPlace(at, depth);
    s.InsertNew(at, text, depth, false);
}

void ListBox::AddFolder(const String& text) {
    ListState& s = *state_;
    Int32 at = 0, depth = 0;
    s.NextPlace(at, depth);
    s.InsertNew(at, text, depth, true);
}

// A run owns its rows, texts and tags behind one pointer, so it can only be moved, and AddRows
// empties it.
ListBox::RowRun::RowRun() : data_(std::make_unique<detail::RowRunData>()) {}
ListBox::RowRun::~RowRun() = default;
ListBox::RowRun::RowRun(RowRun&&) noexcept = default;
ListBox::RowRun& ListBox::RowRun::operator=(RowRun&&) noexcept = default;

void ListBox::RowRun::Reserve(std::size_t rows, std::size_t textBytes, std::size_t cellTags) {
    data_->rows.reserve(rows);
    data_->texts.reserve(textBytes);
    data_->tags.reserve(cellTags);
}

// The row stores only its part's offset in the texts block, because the block may still
// reallocate; AddRows gives it the base address once the block can no longer move.
void ListBox::RowRun::AddRow(std::span<const std::string_view> cells, bool folder) {
    detail::RowRunData& d = *data_;
    // Checked here, as the rows' counts are small: AddRows checks against the columns.
    if (cells.size() > static_cast<std::size_t>(detail::kMaxColumns))
        throw OutOfBoundsException("A row has more cells than a list has columns (" +
                                   std::to_string(detail::kMaxColumns) + ").");
    ListRow& row = d.rows.emplace_back();
    row.folder = folder;
    row.cells.Place(d.texts.size(), 0, static_cast<Int32>(cells.size()));
    detail::CellTexts::Append(d.texts, cells);
    d.widest = std::max(d.widest, cells.size());
}

// Tags the cell `column` of the run's last row. For tags set on columns 2, then 0, then 4: the
// first call appends one slot (first 2, count 1); column 0 inserts two empty Variants before it
// (first 0, count 3); and column 4 grows the tail to five slots. A column already covered is
// simply overwritten.
void ListBox::RowRun::SetCellTag(Int32 column, Variant tag) {
    detail::RowRunData& d = *data_;
    if (d.rows.empty() || column < 0 || column >= detail::kMaxColumns)
        throw OutOfBoundsException("The run has no cell " + std::to_string(column) +
                                   " in a row to tag.");
    // The last row's tags are the last of the run's, from its first tagged column to
    // its last: they grow at either end.
    detail::CellTags& tags = d.rows.back().tags;
    Int32 first = column, count = 1;
    std::size_t at = d.tags.size();
    if (tags.SharedCount() == 0) {
        d.tags.push_back(std::move(tag));
    } else {
        first = tags.First();
        count = tags.SharedCount();
        at -= static_cast<std::size_t>(count);
        if (column < first) {
            d.tags.insert(d.tags.begin() + static_cast<std::ptrdiff_t>(at),
                          static_cast<std::size_t>(first - column), Variant());
            count += first - column;
            first = column;
        } else if (column >= first + count) {
            d.tags.resize(at + static_cast<std::size_t>(column - first) + 1);
            count = column - first + 1;
        }
        d.tags[at + static_cast<std::size_t>(column - first)] = std::move(tag);
    }
    tags.Place(at, first, count);
    // Tagged columns count toward `widest`, so AddRows also refuses a run whose tags go past the
    // list's columns.
    d.widest = std::max(d.widest, static_cast<std::size_t>(first + count));
}

void ListBox::RowRun::SetRowTag(Variant tag) {
    if (data_->rows.empty())
        throw OutOfBoundsException("The run has no row to tag.");
    // A row tag goes into the row's extras rather than the run's blocks.
    data_->rows.back().Extras().tag = std::move(tag);
}

std::size_t ListBox::RowRun::Count() const { return data_->rows.size(); }

// The run's width is checked even when it is empty. The texts and tags are moved into shared
// blocks, whose data no longer moves, and each row is then pointed at them. An empty tags block is
// not kept.
void ListBox::AddRows(RowRun rows) {
    ListState& s = *state_;
    detail::RowRunData& d = *rows.data_;
    s.CheckRunWidth(d.widest);
    if (d.rows.empty())
        return;
    // The rows point into the run's texts and tags, which the list keeps while one of
    // them may.
    const auto texts = std::make_shared<const decltype(d.texts)>(std::move(d.texts));
    const auto tags = std::make_shared<const decltype(d.tags)>(std::move(d.tags));
    for (ListRow& row : d.rows) {
        row.cells.Share(texts->data());
        row.tags.Share(tags->data());
    }
    s.AddRun(std::move(d.rows));
    // Kept once the rows are the list's, which a sweep of the blocks then finds.
    s.KeepRunBlock(texts, texts->data(), texts->data() + texts->size());
    if (!tags->empty())
        s.KeepRunBlock(tags, tags->data(), tags->data() + tags->size());
}

// The row index is clamped to 0 through Count(). The new row takes the depth of the row it
// displaces, so it joins that row's level; at the end it gets depth 0. With 5 rows, row 9 becomes
// an append at 5.
void ListBox::InsertRow(Int32 row, const String& text) {
    ListState& s = *state_;
    const Int32 at = std::clamp(row, 0, s.Count());
    s.InsertNew(at, text, at < s.Count() ? s.rows[static_cast<std::size_t>(at)].depth : 0, false);
}

// Removes the row together with all its descendants.
void ListBox::RemoveRow(Int32 row) {
    ListState& s = *state_;
    s.CheckRow(row);
    s.Remove(row, s.SubtreeEnd(row) - row);
    s.PushScroll();
    s.FinishChange();
}

// The pending edit is cancelled and the editor closed before the rows go. A model reset replaces
// per-row removal, and every expanding folder's next place returns to 0.
void ListBox::DeleteAllRows() {
    ListState& s = *state_;
    s.CancelPendingEdit();
    if (s.editor)
        s.EndEdit(false);
    if (s.selCount > 0)
        s.selectionChanged = true;
    {
        detail::PushingToQt pushing(s);
        if (s.model)
            s.model->BeginReset();
        s.rows.clear();
        s.DropAllRunBlocks();
        s.unannounced = 0; // the reset covers them
        s.selCount = 0;
        if (s.model)
            s.model->EndReset();
    }
    for (detail::ExpandContext& c : s.expanding)
        c.next = 0;
    s.lastIndex = -1;
    s.scrollPosition = 0;
    s.AfterReset();
    s.FinishChange();
}

Int32 ListBox::LastIndex() const { return state_->lastIndex; }

// A folder counts as one only while the list is hierarchical.
bool ListBox::RowIsFolder(Int32 row) const {
    state_->CheckRow(row);
    return state_->hierarchical && state_->rows[static_cast<std::size_t>(row)].folder;
}

Int32 ListBox::RowDepth(Int32 row) const {
    state_->CheckRow(row);
    return state_->rows[static_cast<std::size_t>(row)].depth;
}

const Variant& ListBox::RowTag(Int32 row) const {
    state_->CheckRow(row);
    return state_->rows[static_cast<std::size_t>(row)].Tag();
}

void ListBox::SetRowTag(Int32 row, const Variant& tag) {
    state_->CheckRow(row);
    state_->rows[static_cast<std::size_t>(row)].Extras().tag = tag;
}

Ref<Picture> ListBox::RowPicture(Int32 row) const {
    state_->CheckRow(row);
    const ListRow& r = state_->rows[static_cast<std::size_t>(row)];
    return r.extras ? r.extras->picture : nullptr;
}

// Unlike SetRowTag, this tells the model the row changed, so it is redrawn.
void ListBox::SetRowPicture(Int32 row, const Ref<Picture>& picture) {
    ListState& s = *state_;
    s.CheckRow(row);
    s.rows[static_cast<std::size_t>(row)].Extras().picture = picture;
    if (s.model)
        s.model->RowChanged(row);
}

// --- Cells and columns -------------------------------------------------------------------

String ListBox::Cell(Int32 row, Int32 column) const {
    return String(state_->CellRow(row, column).Text(column));
}

// The row converts to its own strings in Set, so the shared run block is left untouched.
void ListBox::SetCell(Int32 row, Int32 column, const String& text) {
    ListState& s = *state_;
    s.CellRow(row, column).cells.Set(column, text);
    if (s.model)
        s.model->RowChanged(row);
}

const Variant& ListBox::CellTag(Int32 row, Int32 column) const {
    return state_->CellRow(row, column).tags.Tag(column);
}

// No model notification is made: tags are not drawn.
void ListBox::SetCellTag(Int32 row, Int32 column, const Variant& tag) {
    state_->CellRow(row, column).tags.Slot(column) = tag;
}

Int32 ListBox::ColumnCount() const { return state_->ColumnCount(); }

// The count is clamped to 1 through kMaxColumns. An edit in a column about to go is ended first.
// Shrinking drops the removed columns' cells, tags and per-cell types from every row, and clears
// the heading index when it pointed past the new count.
void ListBox::SetColumnCount(Int32 count) {
    ListState& s = *state_;
    count = std::clamp(count, 1, detail::kMaxColumns);
    if (count == s.ColumnCount())
        return;
    if (s.editor && s.editColumn >= count)
        s.EndEdit(false);
    {
        detail::PushingToQt pushing(s);
        const Int32 before = s.ColumnCount();
        if (count > before) {
            if (s.model)
                s.model->BeginInsertColumns(before, count - 1);
            s.columns.resize(static_cast<std::size_t>(count));
            if (s.model)
                s.model->EndInsertColumns();
        } else {
            if (s.model)
                s.model->BeginRemoveColumns(count, before - 1);
            s.columns.resize(static_cast<std::size_t>(count));
            const auto n = static_cast<std::size_t>(count);
            for (ListRow& row : s.rows) {
                row.cells.Truncate(count);
                row.tags.Truncate(count);
                if (row.extras && row.extras->types.size() > n)
                    row.extras->types.resize(n);
            }
            if (s.headingIndex >= count)
                s.headingIndex = -1;
            if (s.model)
                s.model->EndRemoveColumns();
        }
    }
    s.ComputeWidths();
    s.AfterReset();
}

const String& ListBox::ColumnWidths() const { return state_->columnWidths; }

// Each column's userWidth is cleared so that the new spec alone decides the widths.
void ListBox::SetColumnWidths(const String& widths) {
    ListState& s = *state_;
    s.columnWidths = widths;
    for (detail::ListColumn& c : s.columns)
        c.userWidth.clear();
    s.ComputeWidths();
    s.PushColumns();
}

Int32 ListBox::WidthActual(Int32 column) const {
    state_->CheckColumn(column);
    return state_->columns[static_cast<std::size_t>(column)].width;
}

Int32 ListBox::ColumnMinWidth(Int32 column) const {
    state_->CheckColumn(column);
    return state_->columns[static_cast<std::size_t>(column)].minWidth;
}

// A negative minimum is stored as 0.
void ListBox::SetColumnMinWidth(Int32 column, Int32 width) {
    ListState& s = *state_;
    s.CheckColumn(column);
    s.columns[static_cast<std::size_t>(column)].minWidth = std::max<Int32>(width, 0);
    s.ComputeWidths();
    s.PushColumns();
}

bool ListBox::ColumnsResizable() const { return state_->columnsResizable; }

void ListBox::SetColumnsResizable(bool resizable) {
    state_->columnsResizable = resizable;
    state_->PushLook();
}

ListBox::Alignment ListBox::ColumnAlignment(Int32 column) const {
    state_->CheckColumn(column);
    return state_->columns[static_cast<std::size_t>(column)].alignment;
}

// The whole viewport is repainted, since InvalidateCell treats -1 as every row.
void ListBox::SetColumnAlignment(Int32 column, Alignment alignment) {
    state_->CheckColumn(column);
    state_->columns[static_cast<std::size_t>(column)].alignment = alignment;
    InvalidateCell(-1, -1);
}

ListBox::CellType ListBox::ColumnType(Int32 column) const {
    state_->CheckColumn(column);
    return state_->columns[static_cast<std::size_t>(column)].type;
}

// Only the stored type changes; nothing is pushed to the view.
void ListBox::SetColumnType(Int32 column, CellType type) {
    state_->CheckColumn(column);
    state_->columns[static_cast<std::size_t>(column)].type = type;
}

// Per-cell types live in the row's extras as Int32, with Default meaning unset. A cell without its
// own type falls back to its column's type.
ListBox::CellType ListBox::CellTypeOf(Int32 row, Int32 column) const {
    const ListState& s = *state_;
    const auto none = static_cast<Int32>(CellType::Default);
    const ListRow& r = s.CellRow(row, column);
    const auto own = r.extras ? static_cast<CellType>(ListRow::Entry(r.extras->types, column, none))
                              : CellType::Default;
    return own != CellType::Default ? own : s.columns[static_cast<std::size_t>(column)].type;
}

// Creates the row's extras if needed and widens its types with Default entries up to `column`.
void ListBox::SetCellType(Int32 row, Int32 column, CellType type) {
    const auto none = static_cast<Int32>(CellType::Default);
    ListRow::Slot(state_->CellRow(row, column).Extras().types, column, none) =
        static_cast<Int32>(type);
}

bool ListBox::HasHeading() const { return state_->hasHeading; }

// A heading changes the space for rows, so the scroll position is clamped again before the editor
// is placed.
void ListBox::SetHasHeading(bool has) {
    ListState& s = *state_;
    s.hasHeading = has;
    s.scrollPosition = std::min(s.scrollPosition, s.MaxScrollPosition());
    s.PushLook();
    s.PushScroll();
    s.PlaceEditor();
}

String ListBox::Heading(Int32 column) const {
    state_->CheckColumn(column);
    return state_->columns[static_cast<std::size_t>(column)].heading;
}

void ListBox::SetHeading(Int32 column, const String& text) {
    ListState& s = *state_;
    s.CheckColumn(column);
    s.columns[static_cast<std::size_t>(column)].heading = text;
    if (s.model)
        s.model->HeadingsChanged();
}

Int32 ListBox::HeadingIndex() const { return state_->headingIndex; }

// Any column outside the list stores -1.
void ListBox::SetHeadingIndex(Int32 column) {
    ListState& s = *state_;
    s.headingIndex = column >= 0 && column < s.ColumnCount() ? column : -1;
    s.PushIndicator();
}

// --- Selection ---------------------------------------------------------------------------

Int32 ListBox::ListIndex() const { return state_->FirstSelected(); }

// A negative row clears the selection; a row past the end throws. A chosen row below the view is
// scrolled to the bottom line: with scroll 10, 5 visible rows and row 17, scroll becomes 13,
// capped at the maximum.
void ListBox::SetListIndex(Int32 row) {
    ListState& s = *state_;
    if (row >= s.Count())
        s.CheckRow(row);
    s.SelectOnly(row < 0 ? -1 : row);
    if (row >= 0) {
        // The chosen row is brought into view.
        const Int32 visible = std::max<Int32>(s.VisibleRows(), 1);
        if (row < s.scrollPosition)
            s.scrollPosition = row;
        else if (row >= s.scrollPosition + visible)
            s.scrollPosition = std::min(row - visible + 1, s.MaxScrollPosition());
    }
    s.PushSelection();
    s.PushScroll();
    s.FinishChange();
}

bool ListBox::Selected(Int32 row) const {
    state_->CheckRow(row);
    return state_->rows[static_cast<std::size_t>(row)].selected;
}

// In single selection, selecting a row deselects all the others; deselecting affects only this
// row.
void ListBox::SetSelected(Int32 row, bool selected) {
    ListState& s = *state_;
    s.CheckRow(row);
    if (selected && s.selectionType == SelectionType::Single)
        s.SelectOnly(row);
    else
        s.Select(row, selected);
    s.PushSelection();
    s.FinishChange();
}

Int32 ListBox::SelCount() const { return state_->selCount; }

ListBox::SelectionType ListBox::Selection() const { return state_->selectionType; }

// Switching to single selection keeps only the first selected row.
void ListBox::SetSelection(SelectionType type) {
    ListState& s = *state_;
    s.selectionType = type;
    if (type == SelectionType::Single && s.selCount > 1)
        s.SelectOnly(s.FirstSelected());
    s.PushLook();
    s.PushSelection();
    s.FinishChange();
}

bool ListBox::RequiresSelection() const { return state_->requiresSelection; }

void ListBox::SetRequiresSelection(bool required) { state_->requiresSelection = required; }

// --- Hierarchy ---------------------------------------------------------------------------

bool ListBox::Hierarchical() const { return state_->hierarchical; }

// The cached row height is dropped, so it is measured again for the new look.
void ListBox::SetHierarchical(bool hierarchical) {
    ListState& s = *state_;
    s.hierarchical = hierarchical;
    s.measuredRowHeight = 0;
    s.PushLook();
}

bool ListBox::Expanded(Int32 row) const {
    state_->CheckRow(row);
    const ListRow& r = state_->rows[static_cast<std::size_t>(row)];
    return state_->hierarchical && r.folder && r.expanded;
}

// Only a folder in a hierarchical list changes, and only when its state differs. While ExpandRow
// runs, an expanding context makes AddRow add children: expanding row 2 at depth 0 pushes {2, 3,
// 1}, so the first child goes to row 3 at depth 1 and the next place becomes 4. `done` pops the
// context even if the handler throws. Collapsing removes the folder's descendants.
void ListBox::SetExpanded(Int32 row, bool expanded) {
    ListState& s = *state_;
    s.CheckRow(row);
    ListRow& r = s.rows[static_cast<std::size_t>(row)];
    if (!s.hierarchical || !r.folder || r.expanded == expanded)
        return;
    r.expanded = expanded;
    if (s.model)
        s.model->RowChanged(row);
    if (expanded) {
        s.expanding.push_back({row, row + 1, r.depth + 1});
        struct Done {
            ListState& s;
            ~Done() { s.expanding.pop_back(); }
        } done{s};
        detail::ListAccess::ExpandRow(*this, row);
    } else {
        s.Remove(row + 1, s.SubtreeEnd(row) - row - 1);
        s.PushScroll();
        detail::ListAccess::CollapseRow(*this, row);
    }
    s.TellExpansion(row);
    s.FinishChange();
}

// --- Drawing -----------------------------------------------------------------------------

void ListBox::SetPaintingHeld(bool held) {
    // Without a view there is nothing to hold.
    if (const auto& view = state_->view)
        view->setUpdatesEnabled(!held); // enabled again, the view repaints itself
}

bool ListBox::PaintingHeld() const {
    const auto& view = state_->view;
    return view && !view->updatesEnabled();
}

// A negative row repaints the whole viewport, and a row past the end does nothing. A valid column
// repaints that one cell; any other column repaints the row across the full viewport width.
void ListBox::InvalidateCell(Int32 row, Int32 column) {
    ListState& s = *state_;
    if (!s.view)
        return;
    QWidget* port = s.view->viewport();
    if (row < 0) {
        port->update();
        return;
    }
    if (row >= s.Count())
        return;
    QRect area = s.CellRect(row, 0).translated(-s.view->ViewportOrigin());
    if (column >= 0 && column < s.ColumnCount())
        area = s.CellRect(row, column).translated(-s.view->ViewportOrigin());
    else
        area = QRect(0, area.top(), port->width(), area.height());
    port->update(area);
}

Int32 ListBox::DefaultRowHeight() const { return state_->defaultRowHeight; }

// The cached height is dropped and the scroll clamped, as a new height changes how many rows fit.
void ListBox::SetDefaultRowHeight(Int32 height) {
    ListState& s = *state_;
    s.defaultRowHeight = height;
    s.measuredRowHeight = 0;
    s.scrollPosition = std::min(s.scrollPosition, s.MaxScrollPosition());
    s.PushLook();
    s.PushScroll();
}

Int32 ListBox::RowHeight() const { return state_->RowHeight(); }

// --- Geometry and scrolling ----------------------------------------------------------------

Int32 ListBox::RowFromXY(Int32 x, Int32 y) const {
    const ListState& s = *state_;
    if (x < 0 || x >= Width() || y < s.RowsTop() || y >= Height())
        return -1;
    return s.scrollPosition + (y - s.RowsTop()) / s.RowHeight();
}

// Columns start at x = 1 less the horizontal scroll. With no scroll and widths 100 and 50, x
// 1..100 gives 0, 101..150 gives 1, and x 0 gives -1.
Int32 ListBox::ColumnFromXY(Int32 x, Int32 y) const {
    const ListState& s = *state_;
    if (x < 0 || x >= Width() || y < 0 || y >= Height())
        return -1;
    Int32 left = 1 - s.scrollPositionX;
    for (Int32 c = 0; c < s.ColumnCount(); ++c) {
        const Int32 w = s.columns[static_cast<std::size_t>(c)].width;
        if (x >= left && x < left + w)
            return c;
        left += w;
    }
    return -1;
}

Int32 ListBox::ScrollPosition() const { return state_->scrollPosition; }

// Clamped to 0 through the furthest position, so the last page stays filled.
void ListBox::SetScrollPosition(Int32 row) {
    ListState& s = *state_;
    s.scrollPosition = std::clamp(row, 0, s.MaxScrollPosition());
    s.PushScroll();
}

Int32 ListBox::ScrollPositionX() const { return state_->scrollPositionX; }

void ListBox::SetScrollPositionX(Int32 pixels) {
    ListState& s = *state_;
    s.scrollPositionX = std::clamp(pixels, 0, s.MaxScrollPositionX());
    s.PushScroll();
}

bool ListBox::ScrollBarVertical() const { return state_->scrollBarVertical; }

// The vertical bar takes width from the columns, so their widths are recomputed.
void ListBox::SetScrollBarVertical(bool on) {
    ListState& s = *state_;
    s.scrollBarVertical = on;
    s.ComputeWidths();
    s.PushLook();
    s.PushColumns();
}

bool ListBox::ScrollBarHorizontal() const { return state_->scrollBarHorizontal; }

void ListBox::SetScrollBarHorizontal(bool on) {
    ListState& s = *state_;
    s.scrollBarHorizontal = on;
    s.scrollPosition = std::min(s.scrollPosition, s.MaxScrollPosition());
    s.PushLook();
    s.PushScroll();
}

Int32 ListBox::VisibleRowCount() const { return state_->VisibleRows(); }

// --- Sorting -------------------------------------------------------------------------------

Int32 ListBox::SortedColumn() const { return state_->sortedColumn; }

// Any column outside the list stores -1; no sort is run here.
void ListBox::SetSortedColumn(Int32 column) {
    state_->sortedColumn = column >= 0 && column < state_->ColumnCount() ? column : -1;
}

Int32 ListBox::ColumnSortDirection(Int32 column) const {
    state_->CheckColumn(column);
    return state_->columns[static_cast<std::size_t>(column)].sortDirection;
}

// Any negative direction means descending; zero or positive means ascending.
void ListBox::SetColumnSortDirection(Int32 column, Int32 direction) {
    ListState& s = *state_;
    s.CheckColumn(column);
    s.columns[static_cast<std::size_t>(column)].sortDirection =
        direction < 0 ? SortDescending : SortAscending;
    s.PushIndicator();
}

// --- Events --------------------------------------------------------------------------------

void ListBox::Event_Change() {
    if (Change)
        Change();
}
void ListBox::Event_DoubleClick() {
    if (DoubleClick)
        DoubleClick();
}
void ListBox::Event_ExpandRow(Int32 row) {
    if (ExpandRow)
        ExpandRow(row);
}
void ListBox::Event_CollapseRow(Int32 row) {
    if (CollapseRow)
        CollapseRow(row);
}
bool ListBox::Event_HeaderPressed(Int32 column) {
    return HeaderPressed ? HeaderPressed(column) : false;
}
bool ListBox::Event_CompareRows(Int32 row1, Int32 row2, Int32 column, Int32& result) {
    return CompareRows ? CompareRows(row1, row2, column, result) : false;
}
bool ListBox::Event_CellBackgroundPaint(Graphics& g, Int32 row, Int32 column) {
    return CellBackgroundPaint ? CellBackgroundPaint(g, row, column) : false;
}
bool ListBox::Event_CellTextPaint(Graphics& g, Int32 row, Int32 column, Int32 x, Int32 y) {
    return CellTextPaint ? CellTextPaint(g, row, column, x, y) : false;
}
bool ListBox::Event_CellClick(Int32 row, Int32 column, Int32 x, Int32 y) {
    return CellClick ? CellClick(row, column, x, y) : false;
}
void ListBox::Event_CellGotFocus(Int32 row, Int32 column) {
    if (CellGotFocus)
        CellGotFocus(row, column);
}
void ListBox::Event_CellAction(Int32 row, Int32 column) {
    if (CellAction)
        CellAction(row, column);
}
void ListBox::Event_CellLostFocus(Int32 row, Int32 column) {
    if (CellLostFocus)
        CellLostFocus(row, column);
}
bool ListBox::Event_CellKeyDown(Int32 row, Int32 column, const String& key) {
    return CellKeyDown ? CellKeyDown(row, column, key) : false;
}

} // namespace rb
