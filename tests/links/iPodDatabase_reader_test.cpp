// The music database reader as the music browser uses it: reading a file (or not),
// reporting a failure, and the accessors, groupings and playlist members.
#include <unistd.h>

#include <memory>

#include <gtest/gtest.h>

#include "links/ItunesDbBuilder.h"
#include "links/iPodDatabase.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Thread.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

using namespace dbtest;
using testsupport::RecordingDialogService;

namespace {

struct TrackText {
    std::uint32_t id;
    std::u16string artist; // empty: no artist object
    bool hasArtist = true;
    std::u16string genre = u"Pop";
};

Blob TracksSection(const std::vector<TrackText>& tracks) {
    Blob items;
    for (const TrackText& t : tracks) {
        Blob objects = Text(1, u"Song") + Text(5, t.genre);
        if (t.hasArtist)
            objects += Text(4, t.artist);
        items += Track(t.id, 1000, false, objects);
    }
    return Section(1, List("mhlt", static_cast<std::uint32_t>(tracks.size()), items));
}

Blob PlaylistsSection(const Blob& playlists, std::uint32_t count) {
    return Section(2, List("mhlp", count, playlists));
}

rb::Int32 IdOf(const rb::Variant& track) {
    return track.ObjectValue<rb::Dictionary>()->Value("Track Length").IntegerValue();
}

std::vector<rb::Int32> LengthsOf(const rb::Ref<rb::Collection>& tracks) {
    std::vector<rb::Int32> out;
    for (rb::Int32 i = 1; i <= tracks->Count(); ++i)
        out.push_back(IdOf(tracks->Item(i)));
    return out;
}
std::vector<rb::Int32> LengthsOf(const iPodDatabase& db, const iPodDatabase::TrackSet& tracks) {
    std::vector<rb::Int32> out;
    for (const rb::UInt32 t : tracks.tracks)
        out.push_back(db.TrackRecords()[t].lengthMs);
    return out;
}

class iPodDatabaseReader : public testsupport::TempFolderTest {
protected:
    RecordingDialogService dialogs;
};

} // namespace

TEST_F(iPodDatabaseReader, NilOrMissingFileReadsNothingAndShowsNothing) {
    for (const rb::Ref<rb::FolderItem>& file :
         {rb::Ref<rb::FolderItem>(), temp.ItemOf("iTunesDB")}) {
        const iPodDatabase db(file);
        EXPECT_FALSE(db.DB());
        EXPECT_TRUE(db.List("Tracks").IsNil());
        EXPECT_FALSE(db.Tracks());
        EXPECT_FALSE(db.Playlists());
        EXPECT_FALSE(db.Podcasts());
        // The groupings and playlist members of an unread database are empty, not a failure.
        EXPECT_EQ(db.Artists()->Count(), 0);
        EXPECT_EQ(db.PlaylistTracks(rb::New<rb::Dictionary>())->Count(), 0);
    }
    EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(iPodDatabaseReader, ReadsTheFileGiven) {
    temp.WriteFile("iTunesDB", Root(TracksSection({{1, u"A"}, {2, u"B"}})));
    const iPodDatabase db(temp.ItemOf("iTunesDB"));
    EXPECT_TRUE(dialogs.Records().empty());
    ASSERT_TRUE(db.Tracks());
    EXPECT_EQ(db.Tracks()->Count(), 2);
    EXPECT_EQ(db.List("tracks").ObjectValue<rb::Dictionary>(),
              db.Tracks()); // name without regard to case
}

TEST_F(iPodDatabaseReader, FailuresAreShownOnceWithTheirOwnText) {
    struct Case {
        const char* name;
        std::string contents;
        const char* words;
    };
    const Blob whole = Root(TracksSection({{1, u"A"}}));
    const Case cases[] = {
        {"empty file", "", "damaged"},
        {"file cut short", whole.substr(0, whole.size() - 7), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        temp.WriteFile("iTunesDB", c.contents);
        const iPodDatabase db(temp.ItemOf("iTunesDB"));
        ASSERT_EQ(dialogs.Count(RecordingDialogService::Kind::MsgBox), 1u);
        EXPECT_NE(dialogs.Last(RecordingDialogService::Kind::MsgBox).message.find(c.words),
                  std::string::npos);
        // The failure came during the walk: an empty result, no lists.
        ASSERT_TRUE(db.DB());
        EXPECT_EQ(db.DB()->Count(), 0);
        EXPECT_FALSE(db.Tracks());
        EXPECT_FALSE(db.Playlists());
    }
}

TEST_F(iPodDatabaseReader, FileThatCannotBeOpenedIsShownAndLeavesNoResult) {
    // A folder in the place of the file: it exists, but opens as no file.
    temp.MakeFolder("iTunesDB");
    const iPodDatabase db(temp.ItemOf("iTunesDB"));
    ASSERT_EQ(dialogs.Count(RecordingDialogService::Kind::MsgBox), 1u);
    EXPECT_NE(
        dialogs.Last(RecordingDialogService::Kind::MsgBox).message.find("could not be opened"),
        std::string::npos);
    EXPECT_FALSE(db.DB());
    EXPECT_FALSE(db.Tracks());
}

TEST_F(iPodDatabaseReader, ListOfASectionThatHasNone) {
    const iPodDatabase db(rb::Bytes(Root(TracksSection({{1, u"A"}}))));
    EXPECT_TRUE(db.List("Playlists").IsNil());
    EXPECT_FALSE(db.Playlists());
    // Albums are reachable through DB only: List looks for a playlist list there.
    EXPECT_TRUE(db.List("Albums").IsNil());
    EXPECT_TRUE(db.List("Nothing").IsNil());
}

TEST_F(iPodDatabaseReader, GroupsTracksByTheirText) {
    // Track Length carries the id so that the groups' members can be told apart.
    Blob items;
    struct T {
        std::uint32_t id;
        std::u16string artist;
        bool has;
    };
    const T tracks[] = {
        {1, u"A", true}, {2, u"B", true}, {3, u"a", true}, {4, u"", true}, {5, u"", false}};
    for (const T& t : tracks)
        items += Track(t.id, t.id, false,
                       Text(1, u"Song") + (t.has ? Text(4, t.artist) : Blob()) + Text(5, u"Pop"));
    const iPodDatabase db(rb::Bytes(Root(Section(1, List("mhlt", 5, items)))));

    using Field = iPodDatabase::Field;
    const auto all = db.AllTracks();
    const std::vector<iPodDatabase::Group> artists = db.Groups(Field::Artist, *all);
    // "A" and "a" are one group, named as first met; the empty text is a group of its
    // own; a track without an artist is in none.
    ASSERT_EQ(artists.size(), 3u);
    EXPECT_EQ(artists[0].name, "A");
    EXPECT_EQ(LengthsOf(db, *artists[0].tracks), (std::vector<rb::Int32>{1, 3}));
    EXPECT_EQ(artists[1].name, "B");
    EXPECT_EQ(LengthsOf(db, *artists[1].tracks), std::vector<rb::Int32>{2});
    EXPECT_EQ(artists[2].name, "");
    EXPECT_EQ(LengthsOf(db, *artists[2].tracks), std::vector<rb::Int32>{4});
    EXPECT_EQ(db.Groups(Field::Genre, *all).size(), 1u);
    EXPECT_EQ(db.Groups(Field::Album, *all).size(), 0u);

    // Groups hold places in the track records.
    EXPECT_EQ(db.TrackRecords()[artists[0].tracks->tracks[0]].id, 1);

    // Over a given set of tracks.
    const iPodDatabase::TrackSet some{{1, 2}};
    const auto someArtists = db.Groups(Field::Artist, some);
    ASSERT_EQ(someArtists.size(), 2u);
    EXPECT_EQ(someArtists[0].name, "B");
    EXPECT_EQ(db.Groups(Field::Genre, iPodDatabase::TrackSet{}).size(), 0u);
    EXPECT_EQ(db.Groups(Field::Album, some).size(), 0u);
}

TEST_F(iPodDatabaseReader, MembersFollowTheEntries) {
    Blob items;
    for (std::uint32_t id : {5u, 7u, 0xFFFFFFF0u})
        items += Track(id, id, false, Text(1, u"Song"));
    Blob playlists =
        Playlist(Text(1, u"Mixed") + Entry(5) + Entry(9) + Entry(7) + Entry(0xFFFFFFF0u)) +
        // Another text of the playlist is taken as an entry as well.
        Playlist(Text(1, u"With a comment") + Text(8, u"7") + Entry(5)) +
        Playlist(Text(1, u"Empty"));
    const iPodDatabase db(
        rb::Bytes(Root(Section(1, List("mhlt", 3, items)) + PlaylistsSection(playlists, 3))));
    ASSERT_TRUE(db.HasPlaylists());
    const std::vector<iPodDatabase::Playlist> all = db.PlaylistRecords();
    ASSERT_EQ(all.size(), 3u);
    const auto at = [&](int i) { return *db.Members(all[static_cast<std::size_t>(i - 1)]); };
    // 9 is no track: skipped. An id with its top bit set is found by its text.
    EXPECT_EQ(LengthsOf(db, at(1)),
              (std::vector<rb::Int32>{5, 7, static_cast<rb::Int32>(0xFFFFFFF0u)}));
    EXPECT_EQ(LengthsOf(db, at(2)), (std::vector<rb::Int32>{7, 5}));
    EXPECT_TRUE(at(3).tracks.empty());
}

// The dictionaries' form of the members (the fuzzer's and the records' tests' view) takes
// a playlist Dictionary holding values of other kinds (a damaged file's nested record)
// and gives the entries it can.
TEST_F(iPodDatabaseReader, PlaylistTracksOfADictionaryWithOtherValues) {
    const iPodDatabase db(
        rb::Bytes(Root(Section(1, List("mhlt", 1, Track(7, 7, false, Text(1, u"Song")))))));
    auto odd = rb::New<rb::Dictionary>();
    odd->Value("Title", "Odd");
    odd->Value("mhzz", rb::Variant(rb::New<rb::Dictionary>()));
    odd->Value("Playlist Item 1", "7");
    EXPECT_EQ(LengthsOf(db.PlaylistTracks(odd)), std::vector<rb::Int32>{7});
}

// A file cut while it is read (a player unplugged, another program rewriting it) is a
// read that fails: reported once, nothing kept, the program goes on. The read runs in a
// cooperative thread, which hands control back after its first track; the file is cut
// then, far before the part the read has not reached.
TEST_F(iPodDatabaseReader, AFileCutWhileItIsReadIsAFailedRead) {
    Blob items;
    const std::u16string title(200, u'x');
    constexpr std::uint32_t kTracks = 5000; // about 2.5 MB, many times the read's pieces
    for (std::uint32_t id = 1; id <= kTracks; ++id)
        items += Track(id, 1000, false, Text(1, title) + Text(4, u"Artist"));
    const std::string path =
        temp.WriteFile("iTunesDB", Root(Section(1, List("mhlt", kTracks, items))));

    testsupport::EnsureEventLoop();
    bool started = false, done = false;
    std::unique_ptr<iPodDatabase> db;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        started = true;
        db = std::make_unique<iPodDatabase>(temp.ItemOf("iTunesDB"));
        done = true;
    };
    thread->Run();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return started; }));
    ASSERT_FALSE(done) << "the read gave control back before its end";
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }));

    ASSERT_EQ(dialogs.Count(RecordingDialogService::Kind::MsgBox), 1u);
    EXPECT_NE(dialogs.Last(RecordingDialogService::Kind::MsgBox).message.find("could not be read"),
              std::string::npos)
        << dialogs.Last(RecordingDialogService::Kind::MsgBox).message;
    EXPECT_FALSE(db->Tracks());
    EXPECT_TRUE(db->TrackRecords().empty());
}
