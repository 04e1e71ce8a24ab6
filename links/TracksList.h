#pragma once
// The music browser's track table: one row per track of the music database, with the
// title, the play time, the artist, the album and the genre in columns 0 to 4.
//
// A row holds the texts of its track and, as the tag of cell 1, the track's length in
// milliseconds (Int32); nothing else. Sorting by the time column orders by that
// length (9:59 before 10:00), every other column by its text.
//
// Tracks come as the music database reader's track records (links/iPodDatabase.h). A
// track without a title gets no row; a missing artist, album or genre ends its row
// there, leaving that cell and the ones after it empty.
//
// The list takes BaseListBox's Open (column 1 aligned right, every column at least
// kMinColumnWidth wide and the time column wide enough for "00:00:00" in the list's
// font, in pixels of its own when its share of the widths is narrower; then the
// holder's Open) and the framework's CompareRows; the holder gets every other event,
// Change above all, as BaseListBox raises it.
#include <vector>

#include "controls/BaseListBox.h"
#include "links/iPodDatabase.h"

class TracksList : public BaseListBox {
public:
    static constexpr rb::Int32 kTimeColumn = 1;
    static constexpr rb::Int32 kMinColumnWidth = 50;

    // Empties the list (no Change), clears the heading mark, adds a row per track of
    // `tracks` (a track set of `db`; giving the run loop a turn after each) in the order
    // the list's sort by title gives, in one run, makes column 0 the sorted one and
    // selects row 0 (no row: nothing selected).
    void FillTheList(const iPodDatabase& db, const iPodDatabase::TrackSet& tracks);

    // The play time of `milliseconds`: "m:ss" under an hour, "h:mm:ss" from an hour on;
    // the fraction of a second is dropped (59 999 gives "0:59").
    static rb::String FormatTime(rb::Int32 milliseconds);

protected:
    void Event_BaseListBoxOpen() override;
    bool Event_CompareRows(rb::Int32 row1, rb::Int32 row2, rb::Int32 column,
                           rb::Int32& result) override;

private:
    // Room the list leaves around a cell's text, both sides together.
    static constexpr rb::Int32 kCellMargins = 8;

    void FitTimeColumn();
};
