#pragma once
// The music browser's track table: one row per track of the music database, with the
// title, the play time, the artist, the album and the genre in columns 0 to 4.
//
// A row holds the texts of its track and, as the tag of cell 1, the track's length in
// milliseconds (Int32); nothing else. Sorting by the time column orders by that
// length (9:59 before 10:00), every other column by its text.
//
// Tracks come as the music database reader gives them (links/iPodDatabase.h): its
// track records, or track Dictionaries as the values of a Dictionary or the items of a
// Collection. A track without "Title" gets no row; a missing "Track Length", "Artist",
// "Album" or "Genre" ends its row there, leaving that cell and the ones after it empty.
//
// The list takes BaseListBox's Open (column 1 aligned right, every column at least
// kMinColumnWidth wide and the time column wide enough for "00:00:00" in the list's
// font, in pixels of its own when its share of the widths is narrower; then the
// holder's Open) and the framework's CompareRows; the holder gets every other event,
// Change above all, as BaseListBox raises it.
#include <vector>

#include "controls/BaseListBox.h"
#include "links/iPodDatabase.h"
#include "rbframework/Collection.h"
#include "rbframework/Dictionary.h"

class TracksList : public BaseListBox {
public:
    static constexpr rb::Int32 kTimeColumn = 1;
    static constexpr rb::Int32 kMinColumnWidth = 50;

    // Empties the list (no Change), clears the heading mark, adds a row per track
    // (giving the run loop a turn after each) in the order the list's sort by title
    // gives, makes column 0 the sorted one and selects row 0 (no row: nothing
    // selected). A nil argument, or a value that is no Dictionary, raises
    // rb::NilObjectException or rb::TypeMismatchException: the rows added so far stay,
    // unsorted, with nothing selected.
    void FillTheList(const rb::Ref<rb::Dictionary>& tracks);
    void FillTheList(const rb::Ref<rb::Collection>& tracks);
    // The same from the database's records (a track set of `db`); the rows go to the
    // list in one run.
    void FillTheList(const iPodDatabase& db, const iPodDatabase::TrackSet& tracks);
    // Appends the row of one track (nothing without a "Title").
    void AddTrackRow(const rb::Dictionary& track);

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
    // The rows of both fills, in title order, and row 0 chosen.
    void AddTracksByTitle(const std::vector<rb::Variant>& tracks);
};
