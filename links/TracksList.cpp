#include "links/TracksList.h"

#include <algorithm>
#include <cstdlib>

#include "links/TitleOrder.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "utilities/GraphicModule.h"

namespace {

// At least two digits, as the number pattern "00" writes them.
rb::String TwoDigits(rb::Int32 value) {
    const rb::String digits = std::to_string(std::abs(value));
    return rb::String(value < 0 ? "-" : "") + (digits.size() < 2 ? "0" : "") + digits;
}

} // namespace

void TracksList::FillTheList(const iPodDatabase& db, const iPodDatabase::TrackSet& tracks) {
    DeleteAllRows();
    SetHeadingIndex(-1);
    const std::vector<iPodDatabase::Track>& records = db.TrackRecords();
    std::vector<rb::UInt32> titled;
    titled.reserve(tracks.tracks.size());
    for (const rb::UInt32 t : tracks.tracks) {
        if (records[t].title.data())
            titled.push_back(t);
    }
    // In the order the list's own sort by title gives (a stable sort by TextCompare, in
    // column 0's direction), so that the list need not move the rows afterwards: on a
    // large library that is most of the fill's time.
    TitleOrder(ColumnSortDirection(0) != SortDescending).Sort(titled, [&records](rb::UInt32 t) {
        return records[t].title;
    });
    // Each cell's text is copied once, from the records into the list's block.
    // (A play time is at most "-59:-59" or "596:31:23": 9 bytes.)
    std::size_t bytes = 0;
    for (const rb::UInt32 t : titled) {
        const iPodDatabase::Track& track = records[t];
        bytes += track.title.size() + track.artist.size() + track.album.size() +
                 track.genre.size() + 9 + 5 * sizeof(rb::UInt32);
    }
    RowRun run;
    run.Reserve(titled.size(), bytes, titled.size());
    for (const rb::UInt32 t : titled) {
        const iPodDatabase::Track& track = records[t];
        const rb::String time = FormatTime(track.lengthMs); // short: no text of its own
        std::string_view cells[5] = {track.title, time};
        std::size_t count = 2;
        for (const std::string_view text : {track.artist, track.album, track.genre}) {
            if (!text.data())
                break;
            cells[count++] = text;
        }
        run.AddRow(std::span(cells, count));
        run.SetCellTag(kTimeColumn, rb::Variant(track.lengthMs));
        rb::YieldToRunLoop();
    }
    AddRows(std::move(run));
    SetSortedColumn(0);
    if (ListCount() > 0)
        SetListIndex(0);
}

rb::String TracksList::FormatTime(rb::Int32 milliseconds) {
    // Whole seconds, minutes and hours, each fraction dropped (integer division
    // truncates toward zero, as dropping the fraction of the quotient does).
    const rb::Int32 s = milliseconds / 1000;
    const rb::Int32 m = s / 60;
    const rb::Int32 h = m / 60;
    rb::String text;
    if (h > 0)
        text = std::to_string(h) + ":";
    text += (h < 1 ? std::to_string(m % 60) : TwoDigits(m % 60)) + ":";
    return text + TwoDigits(s % 60);
}

void TracksList::Event_BaseListBoxOpen() {
    for (rb::Int32 column = 0; column < ColumnCount(); ++column)
        SetColumnMinWidth(column, kMinColumnWidth);
    if (ColumnCount() > kTimeColumn) {
        SetColumnAlignment(kTimeColumn, Alignment::Right);
        FitTimeColumn();
    }
    BaseListBox::Event_BaseListBoxOpen();
}

void TracksList::FitTimeColumn() {
    // This platform's system font is wider than the one the widths were drawn for,
    // and a column raised to its minimum takes room the other columns keep (the last
    // one is then cut at the list's edge). When the time column's share is too narrow
    // for an hour-long track, it gets the pixels that time needs and the other shares
    // divide the rest.
    const rb::Int32 needed =
        std::max(kMinColumnWidth,
                 GraphicModule::TextWidth("00:00:00", TextFont(), TextSize()) + kCellMargins);
    SetColumnMinWidth(kTimeColumn, 0);
    if (WidthActual(kTimeColumn) < needed) {
        std::vector<rb::String> widths = rb::Split(ColumnWidths(), ",");
        if (widths.size() <= static_cast<std::size_t>(kTimeColumn))
            widths.resize(kTimeColumn + 1, "*");
        widths[kTimeColumn] = " " + std::to_string(needed);
        SetColumnWidths(rb::Join(widths, ","));
    }
    SetColumnMinWidth(kTimeColumn, needed);
}

bool TracksList::Event_CompareRows(rb::Int32 row1, rb::Int32 row2, rb::Int32 column,
                                   rb::Int32& result) {
    if (column != kTimeColumn)
        return false;
    const rb::Int32 a = CellTag(row1, kTimeColumn).IntegerValue();
    const rb::Int32 b = CellTag(row2, kTimeColumn).IntegerValue();
    result = a > b ? 1 : a < b ? -1 : 0;
    return true;
}
