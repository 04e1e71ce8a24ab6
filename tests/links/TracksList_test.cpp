// The music browser's two lists: the track table (play times, rows of tracks with
// missing keys, the sort by length) and the value list (groupings and collections,
// rows carrying their values, pinned rows through every sort).
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "links/ItunesDbBuilder.h"
#include "links/MusicBrowserFixture.h"
#include "links/TracksList.h"
#include "links/iPodDatabase.h"
#include "links/iPodList.h"
#include "rbframework/Exceptions.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"
#include "utilities/GraphicModule.h"

namespace {

using musictest::Rows;
using rb::Int32;
using Strings = std::vector<std::string>;
namespace input = rb::testinput;

// A track Dictionary with the keys given ("" values are left out, as the reader leaves
// out what the file does not hold).
rb::Ref<rb::Dictionary> Track(const char* title, Int32 lengthMs, const char* artist = "",
                              const char* album = "", const char* genre = "") {
    auto t = rb::New<rb::Dictionary>();
    if (*title)
        t->Value("Title", title);
    if (lengthMs >= 0)
        t->Value("Track Length", lengthMs);
    for (const auto& [key, text] :
         {std::pair{"Artist", artist}, {"Album", album}, {"Genre", genre}})
        if (*text)
            t->Value(key, text);
    return t;
}

rb::Ref<rb::Collection> CollectionOf(std::initializer_list<rb::Variant> items) {
    auto c = rb::New<rb::Collection>();
    for (const rb::Variant& item : items)
        c->Add(item);
    return c;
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

// Both forms of the fill: the values of a Dictionary and the items of a Collection.
TEST_F(TracksListTest, FillShowsEveryTrackByTitleWithTheFirstChosen) {
    const auto lighthouse = Track("Lighthouse", 245000, "Marlowe", "Driftwood", "Ambient");
    const auto cafe = Track("café Noir", 3725000, "Björk", "Homogénic", "Électronique");
    const auto tide = Track("Tide", 59999, "Marlowe", "Driftwood", "Ambient");
    auto byId = rb::New<rb::Dictionary>();
    byId->Value(7, lighthouse);
    byId->Value(-3, cafe);
    byId->Value(12, tide);
    const auto fills = {
        std::function<void()>([&] { list->FillTheList(byId); }),
        std::function<void()>([&] {
            list->FillTheList(CollectionOf({tide, lighthouse, cafe}));
        }),
    };
    for (const auto& fill : fills) {
        list->SetHeadingIndex(2);
        changes = 0;
        fill();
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

    list->FillTheList(rb::New<rb::Collection>());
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

TEST_F(TracksListTest, AMissingKeyEndsItsRowThere) {
    list->FillTheList(CollectionOf({
        Track("", 1000, "Nobody", "Nowhere", "Nothing"), // no title: no row
        Track("A full row", 1000, "Artist", "Album", "Genre"),
        Track("B no genre", 2000, "Artist", "Album"),
        Track("C no artist", 3000, "", "Album", "Genre"),
        Track("D no length", -1, "Artist", "Album", "Genre"),
    }));
    EXPECT_EQ(Rows(*list), (Strings{"A full row", "B no genre", "C no artist", "D no length"}));
    EXPECT_EQ(Rows(*list, 1), (Strings{"0:01", "0:02", "0:03", ""}));
    EXPECT_EQ(Rows(*list, 2), (Strings{"Artist", "Artist", "", ""}));
    EXPECT_EQ(Rows(*list, 3), (Strings{"Album", "Album", "", ""}));
    EXPECT_EQ(Rows(*list, 4), (Strings{"Genre", "", "", ""}));
    EXPECT_TRUE(list->CellTag(3, 1).IsNil()) << "no length, no tag";
}

TEST_F(TracksListTest, TheTimeColumnSortsByLength) {
    list->FillTheList(CollectionOf({Track("Hour", 3600000), Track("Ten", 600000),
                                    Track("Nine", 599999), Track("Short", 1000)}));
    // The user's click on the Time heading.
    const Int32 timeX = list->WidthActual(0) + list->WidthActual(1) / 2;
    ClickHeading(timeX);
    EXPECT_EQ(list->SortedColumn(), TracksList::kTimeColumn);
    EXPECT_EQ(Rows(*list, 1), (Strings{"0:01", "9:59", "10:00", "1:00:00"}))
        << "not by text, where 1:00:00 would come first";
    ClickHeading(timeX);
    EXPECT_EQ(Rows(*list, 1), (Strings{"1:00:00", "10:00", "9:59", "0:01"}));
}

TEST_F(TracksListTest, AValueThatIsNoTrackReachesTheCaller) {
    EXPECT_THROW(
        list->FillTheList(CollectionOf({Track("Zulu", 1), rb::Variant("text"), Track("Alpha", 1)})),
        rb::TypeMismatchException);
    EXPECT_EQ(Rows(*list), (Strings{"Zulu"})) << "the rows so far stay, unsorted";
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_THROW(list->FillTheList(rb::Ref<rb::Collection>()), rb::NilObjectException);
    EXPECT_THROW(list->FillTheList(CollectionOf({rb::Variant()})), rb::NilObjectException);
}

// --- iPodList --------------------------------------------------------------------------

TEST_F(iPodListTest, AGroupingListsItsKeysEachRowCarryingItsTracks) {
    auto groups = rb::New<rb::Dictionary>();
    const auto rock = CollectionOf({Track("a", 1), Track("b", 1)});
    const auto ambient = CollectionOf({Track("c", 1)});
    groups->Value("Rock", rock);
    groups->Value("ambient", ambient);
    list->FillTheList(groups);
    EXPECT_EQ(Rows(*list), (Strings{"ambient", "Rock"}));
    EXPECT_EQ(list->CellTag(0, 0).ObjectIdentity(), ambient.get());
    EXPECT_EQ(list->CellTag(1, 0).ObjectIdentity(), rock.get());
    EXPECT_EQ(list->ListIndex(), 0);

    list->FillTheList(groups);
    EXPECT_EQ(Rows(*list), (Strings{"ambient", "ambient", "Rock", "Rock"}))
        << "the fill adds to the rows there";

    list->DeleteAllRows();
    list->FillTheList(rb::New<rb::Dictionary>());
    EXPECT_EQ(list->ListIndex(), -1) << "no row to choose";
}

TEST_F(iPodListTest, ACollectionListsItsItemsUnderTheirFirstKey) {
    auto evening = rb::New<rb::Dictionary>();
    evening->Value("Title", "Evening");
    evening->Value("Playlist Item 1", "5");
    auto blank = rb::New<rb::Dictionary>();
    blank->Value("Playlist Item 1", "9"); // no title: its first key names it
    list->FillTheList(CollectionOf({evening, blank}));
    EXPECT_EQ(Rows(*list), (Strings{"9", "Evening"}));
    EXPECT_EQ(list->CellTag(1, 0).ObjectIdentity(), evening.get());

    list->DeleteAllRows();
    EXPECT_THROW(list->FillTheList(CollectionOf({evening, rb::New<rb::Dictionary>(), blank})),
                 rb::OutOfBoundsException)
        << "an item without keys";
    EXPECT_EQ(Rows(*list), (Strings{"Evening"}));
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_THROW(list->FillTheList(rb::Ref<rb::Collection>()), rb::NilObjectException);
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
    auto item = [](const char* title) {
        auto d = rb::New<rb::Dictionary>();
        d->Value("Title", title);
        return d;
    };
    const auto library = item("iPod");
    list->KeepFirstItemOnTop = true;
    list->FillTheList(CollectionOf({library, item("Evening"), item("Zulu"), item("Empty")}));
    EXPECT_EQ(Rows(*list), (Strings{"iPod", "Empty", "Evening", "Zulu"}))
        << "the first item stays on top; only the others are sorted";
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
