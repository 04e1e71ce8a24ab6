#pragma once
// A one-column list of the music browser whose rows stand for values of the music
// database (playlists, genres, artists, albums). Each row carries the value it stands
// for as the tag of its cell 0.
//
// The fill adds to the rows already there (the holder empties the list first), gives
// the run loop a turn after each row, then sorts by column 0 and selects row 0 (no row:
// nothing selected).
//
// Pinned rows: a row the holder pins (PinRow), and with KeepFirstItemOnTop the row of
// the first value filled, stays above the others through every sort, the user's
// heading clicks included, in either direction; pinned rows keep their order among
// themselves, and the rows below them are sorted. The browser pins its "Music" row (the whole
// library) and its "All" rows.
//
// The list takes the framework's HeaderPressed (the heading mark is cleared and the
// list's own sort goes on) and CompareRows (for the pinned rows); the holder gets
// every other event as BaseListBox raises it.
#include <vector>

#include "controls/BaseListBox.h"

class iPodList : public BaseListBox {
public:
    // One row per value, in order, showing its text and carrying its tag; the rows go
    // to the list in one run. With KeepFirstItemOnTop the first value's row is pinned.
    struct Value {
        rb::String text;
        rb::Variant tag;
    };
    void FillTheList(std::vector<Value> values);

    // Pins `row` (rb::OutOfBoundsException outside the rows).
    void PinRow(rb::Int32 row);
    bool RowIsPinned(rb::Int32 row) const;
    // A fill pins the first value's row.
    bool KeepFirstItemOnTop = false;

protected:
    bool Event_HeaderPressed(rb::Int32 column) override;
    bool Event_CompareRows(rb::Int32 row1, rb::Int32 row2, rb::Int32 column,
                           rb::Int32& result) override;
};
