// The reader against real databases: libgpod writes them at run time into a
// temporary folder laid out as a player, and the reader must find what was written.
#include <gtest/gtest.h>

#include "links/DatabaseDump.h"
#include "links/GpodWriter.h"
#include "links/iPodDatabase.h"
#include "rbframework/FolderItem.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"

using gpodtest::PlaylistSpec;
using gpodtest::TrackSpec;

namespace {

// Builds a TrackSpec from the fields every sample sets; composer, comment and the podcast fields
// keep their defaults unless a caller sets them afterwards, as SampleTracks does for tracks 0 and
// 5.
TrackSpec Song(std::string title, std::string artist, std::string album, std::string genre,
               std::string location, std::int32_t lengthMs, bool compilation = false) {
    TrackSpec t;
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.album = std::move(album);
    t.genre = std::move(genre);
    t.location = std::move(location);
    t.lengthMs = lengthMs;
    t.compilation = compilation;
    return t;
}

// Six tracks that cover text in several scripts, four-byte UTF-8, empty artist, album, genre and
// location, lengths of 0 and 1 ms, a compilation and a podcast episode; their positions matter,
// since SamplePlaylists names members by index into this vector.
std::vector<TrackSpec> SampleTracks() {
    std::vector<TrackSpec> tracks = {
        Song("Café del Mar", "Björk", "Homogénic", "Électronique",
             ":iPod_Control:Music:F00:AAAA.mp3", 241000),
        Song("日本語の歌", "歌手", "アルバム", "J-Pop", ":iPod_Control:Music:F01:BBBB.m4a", 180500,
             true),
        Song("\xF0\x9F\x8E\xB5 Notes and emoji \xF0\x9F\x98\x80", "Ünïcödé", "", "Rock", "", 1),
        Song("Plain", "Björk", "Homogénic", "Électronique", "", 0),
        Song("Only a title", "", "", "", "", 99),
        Song("Episode 1", "Host", "The Show", "Podcast", ":iPod_Control:Music:F02:CCCC.mp3",
             3600000),
    };
    // Only track 0 gets a composer and a comment, so the other five check that a text left unset
    // reads back as "(none)".
    tracks[0].composer = "Composer";
    tracks[0].comment = "A comment";
    // Track 5 is the only podcast: the loop in FindsWhatLibgpodWrote checks the two URLs just for
    // it, and the "Podcasts" playlist lists index 5.
    tracks[5].podcast = true;
    tracks[5].podcastUrl = "http://example.invalid/ep1.mp3";
    tracks[5].podcastRss = "http://example.invalid/feed.xml";
    return tracks;
}

// Each entry is a title, member indexes into SampleTracks and a flag; the flag is set only on the
// playlist the test later looks for in the podcasts section. "Favourites" lists 3, 0, 2 out of
// order so that member order is checked, and "Empty" has no members.
std::vector<PlaylistSpec> SamplePlaylists() {
    return {
        {"Favourites \xE2\x99\xA5", {3, 0, 2}, false},
        {"Empty", {}, false},
        {"Japanese", {1}, false},
        {"Podcasts", {5}, true},
    };
}

// A missing key gives "(none)", which equals OrNone of an empty spec field: libgpod writes no
// object for an empty text, so the reader stores no key for it.
std::string Text(const rb::Ref<rb::Dictionary>& d, const char* key) {
    return d->HasKey(key) ? d->Value(key).StringValue() : std::string("(none)");
}

std::string OrNone(const std::string& s) { return s.empty() ? "(none)" : s; }

// Collection items are numbered from 1, so At(all, 1) is the first playlist.
rb::Ref<rb::Dictionary> At(const rb::Ref<rb::Collection>& c, int i) {
    return c->Item(i).ObjectValue<rb::Dictionary>();
}

class iPodDatabaseGpod : public testsupport::TempFolderTest {
protected:
    testsupport::RecordingDialogService dialogs;
};

} // namespace

TEST_F(iPodDatabaseGpod, FindsWhatLibgpodWrote) {
    const auto tracks = SampleTracks();
    const auto playlists = SamplePlaylists();
    const gpodtest::Written written =
        gpodtest::WriteDatabase(temp.Path(), tracks, playlists, "My iPod");

    const iPodDatabase db(rb::New<rb::FolderItem>(written.databasePath));
    // The message is streamed only when the assertion fails, that is when the list is not empty,
    // so front() is never read on an empty list.
    ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();

    // Of the sections libgpod writes (tracks, podcasts, playlists, albums, and the
    // kinds this reader does not store), the four known ones are kept.
    const auto root = db.DB()->Value("mhbd").ObjectValue<rb::Dictionary>();
    // The keys are sorted before comparing, so the check holds whatever order the reader keeps the
    // sections in.
    std::vector<std::string> sections;
    for (const rb::Variant& key : root->Keys())
        sections.push_back(key.StringValue());
    std::sort(sections.begin(), sections.end());
    EXPECT_EQ(sections, (std::vector<std::string>{"Albums", "Playlists", "Podcasts", "Tracks"}));

    const auto list = db.Tracks();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), static_cast<rb::Int32>(tracks.size()));
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        SCOPED_TRACE(tracks[i].title);
        // Tracks are keyed by the id libgpod assigned, taken from written.ids in write order, not
        // by their place in the list.
        const auto track =
            list->Value(static_cast<rb::Int32>(written.ids[i])).ObjectValue<rb::Dictionary>();
        EXPECT_EQ(Text(track, "Title"), OrNone(tracks[i].title));
        EXPECT_EQ(Text(track, "Artist"), OrNone(tracks[i].artist));
        EXPECT_EQ(Text(track, "Album"), OrNone(tracks[i].album));
        EXPECT_EQ(Text(track, "Genre"), OrNone(tracks[i].genre));
        EXPECT_EQ(Text(track, "Location"), OrNone(tracks[i].location));
        EXPECT_EQ(Text(track, "Composer"), OrNone(tracks[i].composer));
        EXPECT_EQ(Text(track, "Comment"), OrNone(tracks[i].comment));
        // Lengths of 0 and 1 ms are included, so a reader that dropped or rounded small values
        // would fail here.
        EXPECT_EQ(track->Value("Track Length").IntegerValue(), tracks[i].lengthMs);
        EXPECT_EQ(track->Value("Compilation").BooleanValue(), tracks[i].compilation);
        if (tracks[i].podcast) {
            EXPECT_EQ(Text(track, "Podcast URL"), tracks[i].podcastUrl);
            EXPECT_EQ(Text(track, "RSS URL"), tracks[i].podcastRss);
        }
    }

    // The playlists section: the master playlist first, then the others in order, each
    // with its members.
    const auto all = db.Playlists();
    ASSERT_TRUE(all);
    // One more than written: libgpod adds the master playlist, titled with the name passed to
    // WriteDatabase.
    ASSERT_EQ(all->Count(), static_cast<rb::Int32>(playlists.size() + 1));
    EXPECT_EQ(Text(At(all, 1), "Title"), "My iPod");
    // Collects the members' titles in playlist order, so both the order and any repeated member
    // count in the comparison.
    const auto ids = [&](const rb::Ref<rb::Collection>& members) {
        std::vector<std::string> out;
        for (rb::Int32 i = 1; i <= members->Count(); ++i)
            out.push_back(Text(members->Item(i).ObjectValue<rb::Dictionary>(), "Title"));
        return out;
    };
    std::vector<std::string> everything;
    for (const TrackSpec& t : tracks)
        everything.push_back(t.title);
    // The master playlist holds every track, in the order written.
    EXPECT_EQ(ids(db.PlaylistTracks(At(all, 1))), everything);
    for (std::size_t p = 0; p < playlists.size(); ++p) {
        SCOPED_TRACE(playlists[p].title);
        // Item 1 is the master playlist, so the spec at index p sits at item p + 2.
        const auto playlist = At(all, static_cast<int>(p) + 2);
        EXPECT_EQ(Text(playlist, "Title"), playlists[p].title);
        std::vector<std::string> members;
        for (std::size_t m : playlists[p].members)
            members.push_back(tracks[m].title);
        EXPECT_EQ(ids(db.PlaylistTracks(playlist)), members);
    }

    // The podcasts section lists the podcast playlist with its episode.
    const auto podcasts = db.Podcasts();
    ASSERT_TRUE(podcasts);
    // The podcasts section may hold other playlists; the loop skips any other title but requires
    // the one named "Podcasts" to be there.
    bool found = false;
    for (rb::Int32 i = 1; i <= podcasts->Count(); ++i) {
        const auto playlist = At(podcasts, i);
        if (Text(playlist, "Title") != "Podcasts")
            continue;
        found = true;
        EXPECT_EQ(ids(db.PlaylistTracks(playlist)), std::vector<std::string>{"Episode 1"});
    }
    EXPECT_TRUE(found);

    // Groupings over the whole library.
    const auto artists = db.Artists();
    // Tracks 0 and 3 share this artist, so its group has 2 members.
    EXPECT_EQ(artists->Value("Björk").ObjectValue<rb::Collection>()->Count(), 2);
    EXPECT_FALSE(artists->HasKey("")); // libgpod writes no object for an empty text
    // The genre was written capitalised; looked up with a lower-case key it still finds the group
    // of tracks 0 and 3.
    EXPECT_EQ(db.Genres()->Value("électronique").ObjectValue<rb::Collection>()->Count(), 2);
}

TEST_F(iPodDatabaseGpod, DumpMatchesWhatWasWrittenAndWhatLibgpodReads) {
    const auto tracks = SampleTracks();
    const auto playlists = SamplePlaylists();
    const gpodtest::Written written =
        gpodtest::WriteDatabase(temp.Path(), tracks, playlists, "My iPod");
    const iPodDatabase db(rb::New<rb::FolderItem>(written.databasePath));

    // libgpod numbers the tracks in the order written.
    std::string expected;
    // One tab-separated line per track in write order: id, title, artist, album, genre; an empty
    // field leaves two tabs side by side.
    for (std::size_t i = 0; i < tracks.size(); ++i)
        expected += "track\t" + std::to_string(written.ids[i]) + "\t" + tracks[i].title + "\t" +
                    tracks[i].artist + "\t" + tracks[i].album + "\t" + tracks[i].genre + "\n";
    // The master playlist's line counts every track, since it holds them all.
    expected += "playlist\tMy iPod\t" + std::to_string(tracks.size()) + "\n";
    for (const PlaylistSpec& p : playlists)
        expected += "playlist\t" + p.title + "\t" + std::to_string(p.members.size()) + "\n";

    const std::string dump = dbtest::DumpDatabase(db);
    EXPECT_EQ(dump, expected);
    // The same text from libgpod's own reading shows that the reader and libgpod agree on the
    // file, not only on the specs.
    EXPECT_EQ(dump, gpodtest::DumpWithLibgpod(written.databasePath));
}

TEST_F(iPodDatabaseGpod, DatabaseWithoutTracksReads) {
    const gpodtest::Written written =
        gpodtest::WriteDatabase(temp.Path(), {}, {{"Nothing yet", {}, false}});
    const iPodDatabase db(rb::New<rb::FolderItem>(written.databasePath));
    EXPECT_TRUE(dialogs.Messages().empty());
    ASSERT_TRUE(db.Tracks());
    // An empty track list is still a list: non-null, with a count of 0.
    EXPECT_EQ(db.Tracks()->Count(), 0);
    ASSERT_TRUE(db.Playlists());
    // Two: the master playlist libgpod adds, then "Nothing yet".
    EXPECT_EQ(db.Playlists()->Count(), 2);
    EXPECT_EQ(db.Artists()->Count(), 0);
}
