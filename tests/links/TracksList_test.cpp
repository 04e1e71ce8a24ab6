// The music browser's two lists: the track table (play times, rows of tracks with
// missing texts, the sort by length) and the value list (rows carrying their values,
// pinned rows through every sort).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "links/ItunesDbBuilder.h"
#include "links/MusicBrowserFixture.h"
#include "links/TracksList.h"
#include "links/iPodDatabase.h"
#include "links/iPodList.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"
#include "utilities/GraphicModule.h"

namespace {

using musictest::Rows;
using rb::Int32;
using Strings = std::vector<std::string>;
namespace input = rb::testinput;

// A track of the database file: its texts as data objects ("" leaves one out, as a file
// that holds no such object), and its length.
struct TrackSpec {
    std::u16string title;
    std::uint32_t lengthMs = 0;
    std::u16string artist = u"", album = u"", genre = u"";
};

// A database read from a file whose track list holds `tracks`, in order (ids from 1).
std::unique_ptr<iPodDatabase> DatabaseOf(const std::vector<TrackSpec>& tracks) {
    using namespace dbtest;
    Blob records;
    std::uint32_t id = 0;
    for (const TrackSpec& t : tracks) {
        Blob texts;
        for (const auto& [type, text] :
             {std::pair{1u, &t.title}, {4u, &t.artist}, {3u, &t.album}, {5u, &t.genre}})
            if (!text->empty())
                texts += Text(type, *text);
        records += dbtest::Track(++id, t.lengthMs, false, texts);
    }
    return std::make_unique<iPodDatabase>(rb::Bytes(Root(Section(1, List("mhlt", id, records)))));
}

// Tracks of a database by their places in its records.
iPodDatabase::TrackSet TracksAt(std::initializer_list<rb::UInt32> places) {
    return {std::vector<rb::UInt32>(places)};
}

// A list of kind L in a shown window, its Change events counted.
template <class L> class ListTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 600, 300);
        list->SetBounds(10, 10, 560, 260);
        list->SetHasHeading(true);
        list->Change = [this] { ++changes; };
        window->AddControl(list);
        window->Show();
    }
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
    }
    void ClickHeading(Int32 x) { input::Click(*window, list->Left() + x, list->Top() + 8); }

    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<L> list = rb::New<L>();
    int changes = 0;
};

// With the browser's five columns.
class TracksListTest : public ListTest<TracksList> {
protected:
    void SetUp() override {
        list->SetColumnCount(5);
        ListTest::SetUp();
    }
};

using iPodListTest = ListTest<iPodList>;

// The list's 1-pixel frame on both sides and its vertical scroll bar.
constexpr Int32 kFrameAndScrollBar = 18;

TEST(TracksListFormatTime, DropsTheFractionOfASecond) {
    struct Case {
        Int32 ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00"},          {999, "0:00"},        {59999, "0:59"},        {60000, "1:00"},
        {245000, "4:05"},     {599999, "9:59"},     {600000, "10:00"},      {3599999, "59:59"},
        {3600000, "1:00:00"}, {3725000, "1:02:05"}, {36000000, "10:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TracksList::FormatTime(c.ms), c.text) << c.ms;
}

TEST_F(TracksListTest, OpenAlignsTheTimeRightAndKeepsColumnsUsable) {
    list->SetColumnWidths("4*, 1*, 3*, 3*, 2*, ");
    window->RemoveControl(*list);
    window->AddControl(list); // opened again with the browser's widths
    EXPECT_EQ(list->ColumnAlignment(TracksList::kTimeColumn), rb::ListBox::Alignment::Right);
    EXPECT_EQ(list->ColumnAlignment(0), rb::ListBox::Alignment::Default);
    for (Int32 column : {0, 2, 3, 4})
        EXPECT_EQ(list->ColumnMinWidth(column), TracksList::kMinColumnWidth) << column;
    EXPECT_GE(list->ColumnMinWidth(TracksList::kTimeColumn), TracksList::kMinColumnWidth);
    EXPECT_GT(list->WidthActual(TracksList::kTimeColumn),
              GraphicModule::TextWidth("1:00:00", list->TextFont(), list->TextSize()))
        << "an hour-long track shows its whole time";
    Int32 total = 0;
    for (Int32 column = 0; column < 5; ++column)
        total += list->WidthActual(column);
    EXPECT_LE(total, list->Width() - kFrameAndScrollBar) << "the last column is not cut";
    EXPECT_GT(list->WidthActual(0), list->WidthActual(4)) << "the others keep their shares";
}

// Every track or some of them, in whatever order the set has them.
TEST_F(TracksListTest, FillShowsEveryTrackByTitleWithTheFirstChosen) {
    const auto db = DatabaseOf({
        {u"Lighthouse", 245000, u"Marlowe", u"Driftwood", u"Ambient"},
        {u"café Noir", 3725000, u"Björk", u"Homogénic", u"Électronique"},
        {u"Tide", 59999, u"Marlowe", u"Driftwood", u"Ambient"},
    });
    ASSERT_EQ(db->TrackRecords().size(), 3u);
    for (const iPodDatabase::TrackSet& tracks : {*db->AllTracks(), TracksAt({2, 0, 1})}) {
        list->SetHeadingIndex(2);
        changes = 0;
        list->FillTheList(*db, tracks);
        EXPECT_EQ(Rows(*list), (Strings{"café Noir", "Lighthouse", "Tide"})) << "any case";
        EXPECT_EQ(Rows(*list, 1), (Strings{"1:02:05", "4:05", "0:59"}));
        EXPECT_EQ(Rows(*list, 2), (Strings{"Björk", "Marlowe", "Marlowe"}));
        EXPECT_EQ(Rows(*list, 3), (Strings{"Homogénic", "Driftwood", "Driftwood"}));
        EXPECT_EQ(Rows(*list, 4), (Strings{"Électronique", "Ambient", "Ambient"}));
        EXPECT_EQ(list->CellTag(0, 1).IntegerValue(), 3725000) << "the length in milliseconds";
        EXPECT_EQ(list->ListIndex(), 0);
        EXPECT_EQ(changes, 1) << "emptying the list raised none";
        EXPECT_EQ(list->HeadingIndex(), -1) << "no heading marked";
    }

    list->FillTheList(*db, iPodDatabase::TrackSet{});
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ListIndex(), -1);
}

// The fill from the database's records gives its rows in the order the list's own sort
// by title gives (letter case and accents as the list folds them, equal titles in the
// records' order), in either direction, each row with its cells and length.
TEST_F(TracksListTest, ARecordsFillGivesTheRowsInTheListsOwnOrder) {
    using namespace dbtest;
    const std::u16string titles[] = {
        u"b", u"B", u"a", u"\u00c9clair", u"eclair", u"Zed", u"stra\u00dfe", u"STRASSE", u"\u01c5x",
        u"", u"\U0001F600", u"\u00e9clair",
        // Long titles beginning alike, in ASCII or not
        u"Track AB one", u"Track _b long", u"TRACK ab two", u"Track ab", u"track [x yz",
        u"Track `x yz", u"Track @x yz", u"Track 12345678z", u"track 12345678Y", u"TRACK AB ONE",
        u"Tr\u00e4ck 1234", u"TR\u00c4CK 1234"};
    Blob tracks;
    std::uint32_t id = 0;
    for (const std::u16string& title : titles) {
        ++id;
        tracks += dbtest::Track(id, 1000 * id, false,
                                Text(1, title) + Text(4, u"Artist") + Text(3, u"Album") +
                                    Text(5, u"Genre"));
    }
    const iPodDatabase db{rb::Bytes(Root(Section(1, List("mhlt", id, tracks))))};
    ASSERT_EQ(db.TrackRecords().size(), std::size(titles));
    for (const Int32 direction : {rb::ListBox::SortAscending, rb::ListBox::SortDescending}) {
        SCOPED_TRACE(direction);
        list->SetColumnSortDirection(0, direction);
        list->FillTheList(db, *db.AllTracks());
        const Strings filled = Rows(*list);
        ASSERT_EQ(filled.size(), std::size(titles));
        EXPECT_EQ(list->SortedColumn(), 0);
        list->Sort();
        EXPECT_EQ(Rows(*list), filled) << "the list's own sort moves no row";
        const auto zed = std::find(filled.begin(), filled.end(), "Zed") - filled.begin();
        const auto row = static_cast<Int32>(zed);
        EXPECT_EQ(list->Cell(row, 1), "0:06");
        EXPECT_EQ(list->Cell(row, 2), "Artist");
        EXPECT_EQ(list->Cell(row, 4), "Genre");
        EXPECT_EQ(list->CellTag(row, 1).IntegerValue(), 6000);
    }
    EXPECT_EQ(Rows(*list).front(), "\U0001F600") << "descending: above every letter";
}

TEST_F(TracksListTest, AMissingTextEndsItsRowThere) {
    const auto db = DatabaseOf({
        {u"", 1000, u"Nobody", u"Nowhere", u"Nothing"}, // no title: no row
        {u"A full row", 1000, u"Artist", u"Album", u"Genre"},
        {u"B no genre", 2000, u"Artist", u"Album"},
        {u"C no artist", 3000, u"", u"Album", u"Genre"},
    });
    list->FillTheList(*db, *db->AllTracks());
    EXPECT_EQ(Rows(*list), (Strings{"A full row", "B no genre", "C no artist"}));
    EXPECT_EQ(Rows(*list, 1), (Strings{"0:01", "0:02", "0:03"}));
    EXPECT_EQ(Rows(*list, 2), (Strings{"Artist", "Artist", ""}));
    EXPECT_EQ(Rows(*list, 3), (Strings{"Album", "Album", ""}));
    EXPECT_EQ(Rows(*list, 4), (Strings{"Genre", "", ""}));
}

TEST_F(TracksListTest, TheTimeColumnSortsByLength) {
    const auto db =
        DatabaseOf({{u"Hour", 3600000}, {u"Ten", 600000}, {u"Nine", 599999}, {u"Short", 1000}});
    list->FillTheList(*db, *db->AllTracks());
    // The user's click on the Time heading.
    const Int32 timeX = list->WidthActual(0) + list->WidthActual(1) / 2;
    ClickHeading(timeX);
    EXPECT_EQ(list->SortedColumn(), TracksList::kTimeColumn);
    EXPECT_EQ(Rows(*list, 1), (Strings{"0:01", "9:59", "10:00", "1:00:00"}))
        << "not by text, where 1:00:00 would come first";
    ClickHeading(timeX);
    EXPECT_EQ(Rows(*list, 1), (Strings{"1:00:00", "10:00", "9:59", "0:01"}));
}

// --- iPodList --------------------------------------------------------------------------

TEST_F(iPodListTest, AFillAddsARowPerValueEachCarryingItsTag) {
    const auto rock = rb::New<rb::Collection>();
    const auto ambient = rb::New<rb::Collection>();
    const auto values = [&] {
        return std::vector<iPodList::Value>{{"Rock", rb::Variant(rock)},
                                            {"ambient", rb::Variant(ambient)}};
    };
    list->FillTheList(values());
    EXPECT_EQ(Rows(*list), (Strings{"ambient", "Rock"}));
    EXPECT_EQ(list->CellTag(0, 0).ObjectIdentity(), ambient.get());
    EXPECT_EQ(list->CellTag(1, 0).ObjectIdentity(), rock.get());
    EXPECT_EQ(list->ListIndex(), 0);

    list->FillTheList(values());
    EXPECT_EQ(Rows(*list), (Strings{"ambient", "ambient", "Rock", "Rock"}))
        << "the fill adds to the rows there";

    list->DeleteAllRows();
    list->FillTheList({});
    EXPECT_EQ(list->ListIndex(), -1) << "no row to choose";
}

// A fill from values gives the order the list's own sort gives, in either direction
// (long values beginning alike included), the first value pinned on top when asked,
// each row carrying its own value's tag.
TEST_F(iPodListTest, AValuesFillSortsItsRowsEachWithItsTag) {
    const char* texts[] = {"b",
                           "Zed",
                           "B",
                           "a",
                           "\u00c9clair",
                           "eclair",
                           "\u00e9clair",
                           "A",
                           "Track AB one",
                           "track 12345678Y",
                           "Track 12345678z",
                           "TRACK AB ONE",
                           "Track _b long",
                           "Tr\u00e4ck 1234"};
    for (const bool pinFirst : {false, true}) {
        for (const Int32 direction : {rb::ListBox::SortAscending, rb::ListBox::SortDescending}) {
            SCOPED_TRACE(std::to_string(pinFirst) + " " + std::to_string(direction));
            list->DeleteAllRows();
            list->KeepFirstItemOnTop = pinFirst;
            list->SetColumnSortDirection(0, direction);
            std::vector<iPodList::Value> values;
            for (std::size_t i = 0; i < std::size(texts); ++i)
                values.push_back({texts[i], rb::Variant(static_cast<Int32>(i))});
            list->FillTheList(std::move(values));
            const Strings filled = Rows(*list);
            for (Int32 row = 0; row < list->ListCount(); ++row)
                EXPECT_EQ(list->Cell(row, 0), texts[list->CellTag(row, 0).IntegerValue()]);
            EXPECT_EQ(filled.front() == "b", pinFirst);
            EXPECT_EQ(list->RowIsPinned(0), pinFirst);
            // The same values added one by one, then sorted by the list.
            list->DeleteAllRows();
            for (const char* text : texts)
                list->AddRow(text);
            if (pinFirst)
                list->PinRow(0);
            list->Sort();
            EXPECT_EQ(Rows(*list), filled);
        }
    }
}

TEST_F(iPodListTest, PinnedRowsStayOnTopThroughEverySort) {
    const auto library = rb::New<rb::Collection>();
    list->KeepFirstItemOnTop = true;
    list->FillTheList(
        {{"iPod", rb::Variant(library)}, {"Evening", {}}, {"Zulu", {}}, {"Empty", {}}});
    EXPECT_EQ(Rows(*list), (Strings{"iPod", "Empty", "Evening", "Zulu"}))
        << "the first value stays on top; only the others are sorted";
    EXPECT_EQ(list->CellTag(0, 0).ObjectIdentity(), library.get());
    EXPECT_TRUE(list->RowIsPinned(0));

    list->InsertRow(0, "All (4 Genres)");
    list->PinRow(0);
    list->SetListIndex(3);
    ClickHeading(40); // the sorted column: the other way round
    EXPECT_EQ(Rows(*list), (Strings{"All (4 Genres)", "iPod", "Zulu", "Evening", "Empty"}))
        << "the pinned rows stay on top, in their order";
    EXPECT_EQ(list->Cell(list->ListIndex(), 0), "Evening") << "the chosen row went along";
    ClickHeading(40);
    EXPECT_EQ(Rows(*list), (Strings{"All (4 Genres)", "iPod", "Empty", "Evening", "Zulu"}));
}

} // namespace
