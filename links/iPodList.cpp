#include "links/iPodList.h"

#include <algorithm>

#include "links/TitleOrder.h"
#include "rbframework/RunLoop.h"

// A pinned row carries this as its row tag; the values live in the cell tags.
namespace {
const rb::Variant kPinned(true);
}

void iPodList::FillTheList(std::vector<Value> values) {
    // The rows go in already in the order the sort below gives them (a stable sort by
    // TextCompare in column 0's direction, the pinned first value on top), so that the
    // sort need not move them: it finds them in order.
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        order[i] = i;
    TitleOrder(ColumnSortDirection(0) != SortDescending)
        .Sort(
            order, [&values](std::size_t i) { return std::string_view(values[i].text); },
            KeepFirstItemOnTop ? 1 : 0);
    RowRun run;
    std::size_t bytes = 0;
    for (const Value& value : values)
        bytes += value.text.size() + sizeof(rb::UInt32);
    run.Reserve(values.size(), bytes, values.size());
    for (const std::size_t i : order) {
        const std::string_view text = values[i].text;
        run.AddRow(std::span(&text, 1), true);
        run.SetCellTag(0, std::move(values[i].tag));
        if (i == 0 && KeepFirstItemOnTop)
            run.SetRowTag(kPinned);
        rb::YieldToRunLoop();
    }
    AddRows(std::move(run));
    SetSortedColumn(0);
    Sort();
    if (ListCount() > 0)
        SetListIndex(0);
}

void iPodList::PinRow(rb::Int32 row) { SetRowTag(row, kPinned); }

bool iPodList::RowIsPinned(rb::Int32 row) const { return RowTag(row).Equals(kPinned); }

bool iPodList::Event_HeaderPressed(rb::Int32) {
    SetHeadingIndex(-1);
    return false;
}

bool iPodList::Event_CompareRows(rb::Int32 row1, rb::Int32 row2, rb::Int32 column,
                                 rb::Int32& result) {
    const bool pinned1 = RowIsPinned(row1);
    const bool pinned2 = RowIsPinned(row2);
    if (!pinned1 && !pinned2)
        return false;
    // A pinned row comes before an unpinned one whichever way the column is sorted (the
    // sort reads a descending column's results the other way round); pinned rows keep
    // their order among themselves (the sort is stable).
    const rb::Int32 direction = ColumnSortDirection(column);
    result = pinned1 == pinned2 ? 0 : pinned1 ? -direction : direction;
    return true;
}
