#pragma once
// A one-column list of the music browser whose rows stand for values of the music
// database: the keys of a grouping (genres, artists, albums: a Dictionary from a text
// to the Collection of its tracks) or the items of a Collection of Dictionaries (the
// playlists). Each row carries the value it stands for as the tag of its cell 0.
//
// The fills add to the rows already there (the holder empties the list first), give
// the run loop a turn after each row, then sort by column 0 and select row 0 (no row:
// nothing selected).
//
// Pinned rows: a row the holder pins (PinRow), and with KeepFirstItemOnTop the row of a
// collection's first item, stays above the others through every sort, the user's
// heading clicks included, in either direction; pinned rows keep their order among
// themselves, and the rows below them are sorted. The browser pins its "Music" row (the whole
// library) and its "All" rows.
//
// The list takes the framework's HeaderPressed (the heading mark is cleared and the
// list's own sort goes on) and CompareRows (for the pinned rows); the holder gets
// every other event as BaseListBox raises it.
#include <vector>

#include "controls/BaseListBox.h"
#include "rbframework/Collection.h"
#include "rbframework/Dictionary.h"

class iPodList : public BaseListBox {
public:
    // One row per key, in the dictionary's key order, showing the key as text and
    // carrying the key's value. nil raises rb::NilObjectException.
    void FillTheList(const rb::Ref<rb::Dictionary>& groups);
    // One row per item, showing the item's value under its first key and carrying the
    // item itself. A nil collection or item raises rb::NilObjectException, an item that
    // is no Dictionary rb::TypeMismatchException, a Dictionary without keys
    // rb::OutOfBoundsException: the rows added so far stay, unsorted, nothing selected.
    void FillTheList(const rb::Ref<rb::Collection>& items);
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
    // A fill from a Collection pins the row of the collection's first item (a fill
    // from values the first value's).
    bool KeepFirstItemOnTop = false;

protected:
    bool Event_HeaderPressed(rb::Int32 column) override;
    bool Event_CompareRows(rb::Int32 row1, rb::Int32 row2, rb::Int32 column,
                           rb::Int32& result) override;

private:
    void SortAndSelectFirst();
};
