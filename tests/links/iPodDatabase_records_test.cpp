// The music database reader's two views of one read: the records the music browser
// uses (tracks, playlists, members, groups) say what the nested dictionaries say, on
// ordinary files and on files whose records come in unusual shapes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/GpodWriter.h"
#include "links/ItunesDbBuilder.h"
#include "links/MusicBrowserFixture.h"
#include "links/iPodDatabase.h"
#include "rbframework/FolderItem.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"

using namespace dbtest;

namespace {

using DbField = iPodDatabase::Field;

// A track's text under `key` in the dictionaries, or "(none)"; the same of a record's
// text (a null text is none).
std::string DictText(const rb::Dictionary& d, const char* key) {
    // A nil default tells a missing key from an empty text: missing gives "(none)", an empty text
    // gives "=".
    const rb::Variant v = d.Lookup(rb::Variant(key), rb::Variant());
    return v.IsNil() ? "(none)" : "=" + v.StringValue();
}
// A record's text whose data() is null counts as none; an empty text that is not null gives "=",
// matching a dictionary key that holds "".
std::string RecordText(std::string_view text) {
    return text.data() ? "=" + std::string(text) : "(none)";
}

// Both views side by side, as lines to compare.
struct Views {
    // Each view becomes lines in the same order, so one vector comparison checks everything at
    // once.
    std::vector<std::string> dictionaries, records;
};

// The dictionaries' tracks in Tracks() order, by identity, to name a member or a
// group's track by its place.
std::map<const void*, std::size_t> PlacesOf(const rb::Ref<rb::Dictionary>& tracks) {
    // Maps each track dictionary's object identity to its 0-based place in Tracks(), the same kind
    // of index the records' TrackSets hold; a null list gives an empty map.
    std::map<const void*, std::size_t> places;
    if (!tracks)
        return places;
    for (rb::Int32 i = 0; i < tracks->Count(); ++i)
        places[tracks->Value(tracks->Key(i)).ObjectIdentity()] = static_cast<std::size_t>(i);
    return places;
}

std::string Places(const std::map<const void*, std::size_t>& places,
                   const rb::Ref<rb::Collection>& tracks) {
    std::string out;
    for (rb::Int32 i = 1; i <= tracks->Count(); ++i)
        out += " " + std::to_string(places.at(tracks->Item(i).ObjectIdentity()));
    return out;
}
// A record TrackSet already holds places, so it is printed straight out, in the same format as the
// dictionary form.
std::string Places(const iPodDatabase::TrackSet& tracks) {
    std::string out;
    for (const rb::UInt32 t : tracks.tracks)
        out += " " + std::to_string(t);
    return out;
}

// Appends the dictionary groups to one side and the record groups to the other under the same
// scope label; a caller filling only one side passes an empty dictionary or an empty vector for
// the other, so the lines still pair up in order.
void AddGroups(Views& v, const std::map<const void*, std::size_t>& places, const std::string& scope,
               const rb::Ref<rb::Dictionary>& groups,
               const std::vector<iPodDatabase::Group>& records) {
    for (rb::Int32 i = 0; i < groups->Count(); ++i) {
        const rb::Variant key = groups->Key(i);
        v.dictionaries.push_back(scope + " group " + key.StringValue() + ":" +
                                 Places(places, groups->Value(key).ObjectValue<rb::Collection>()));
    }
    for (const iPodDatabase::Group& g : records)
        v.records.push_back(scope + " group " + std::string(g.name) + ":" + Places(*g.tracks));
}

// Line order: whether there are tracks, each track, the library's groups by artist, album and
// genre, then every playlist and every podcast playlist with its members and their groups.
Views BothViews(const iPodDatabase& db) {
    Views v;
    const rb::Ref<rb::Dictionary> tracks = db.Tracks();
    const auto places = PlacesOf(tracks);
    // Whether the list exists is itself a line, so a missing list in one view and an empty list in
    // the other do not compare equal.
    v.dictionaries.push_back(tracks ? "tracks" : "no tracks");
    v.records.push_back(db.HasTracks() ? "tracks" : "no tracks");
    if (tracks) {
        for (rb::Int32 i = 0; i < tracks->Count(); ++i) {
            const rb::Variant id = tracks->Key(i);
            const auto t = tracks->Value(id).ObjectValue<rb::Dictionary>();
            // One line per track: id, the four texts, length, and the compilation flag only when
            // it is set.
            v.dictionaries.push_back(
                "track " + std::to_string(id.IntegerValue()) + DictText(*t, "Title") +
                DictText(*t, "Artist") + DictText(*t, "Album") + DictText(*t, "Genre") + " " +
                std::to_string(t->Value("Track Length").IntegerValue()) +
                (t->Value("Compilation").BooleanValue() ? " compilation" : ""));
        }
    }
    for (const iPodDatabase::Track& t : db.TrackRecords())
        v.records.push_back("track " + std::to_string(t.id) + RecordText(t.title) +
                            RecordText(t.artist) + RecordText(t.album) + RecordText(t.genre) + " " +
                            std::to_string(t.lengthMs) + (t.compilation ? " compilation" : ""));

    // AllTracks is the whole library as a TrackSet; DataDictionary(key) is the dictionaries'
    // grouping of the whole library by that field.
    const auto all = db.AllTracks();
    const std::pair<const char*, DbField> fields[] = {
        {"Artist", DbField::Artist}, {"Album", DbField::Album}, {"Genre", DbField::Genre}};
    for (const auto& [key, field] : fields)
        AddGroups(v, places, std::string("all ") + key, db.DataDictionary(key),
                  db.Groups(field, *all));

    // Used for both sections; name labels every line so that playlist and podcast lines never pair
    // up with each other.
    const auto playlists = [&](const char* name, const rb::Ref<rb::Collection>& dictionaries,
                               bool has, const std::vector<iPodDatabase::Playlist>& records) {
        v.dictionaries.push_back(std::string(name) + (dictionaries ? "" : " none"));
        v.records.push_back(std::string(name) + (has ? "" : " none"));
        if (!dictionaries)
            return;
        for (rb::Int32 i = 1; i <= dictionaries->Count(); ++i) {
            const auto p = dictionaries->Item(i).ObjectValue<rb::Dictionary>();
            const rb::Ref<rb::Collection> members = db.PlaylistTracks(p);
            // The value at Key(0) names the playlist: its title when present, or, in the untitled
            // fixture, its first entry, which PlaylistName must also give.
            v.dictionaries.push_back(std::string(name) + " " + p->Value(p->Key(0)).StringValue() +
                                     ":" + Places(places, members));
            for (const auto& [key, field] : fields)
                AddGroups(v, places, p->Value(p->Key(0)).StringValue() + " " + key,
                          db.DataDictionary(key, members), {});
        }
        for (const iPodDatabase::Playlist p : records) {
            const auto members = db.Members(p);
            v.records.push_back(std::string(name) + " " + db.PlaylistName(p) + ":" +
                                Places(*members));
            for (const auto& [key, field] : fields)
                AddGroups(v, places, db.PlaylistName(p) + " " + key, rb::New<rb::Dictionary>(),
                          db.Groups(field, *members));
        }
    };
    // Playlists and podcasts run through the same lambda, so both sections are checked the same
    // way.
    playlists("playlist", db.Playlists(), db.HasPlaylists(), db.PlaylistRecords());
    playlists("podcast", db.Podcasts(), db.HasPodcasts(), db.PodcastRecords());
    return v;
}

// Puts the id and data objects first so that most fixtures can leave length and compilation at
// their defaults.
Blob TrackOf(std::uint32_t id, const Blob& objects, std::uint32_t lengthMs = 1000,
             bool compilation = false) {
    return Track(id, lengthMs, compilation, objects);
}

// Files whose records come in the shapes a walk can meet.
std::vector<std::pair<const char*, Blob>> Fixtures() {
    // Nine items with track 5 twice, so the list holds eight tracks; each shape a walk can meet
    // appears once.
    const Blob tracks = List(
        "mhlt", 9,
        TrackOf(5,
                Text(1, u"Lighthouse") + Text(4, u"Marlowe") + Text(3, u"Driftwood") +
                    Text(5, u"Ambient"),
                245000) +
            // An id with its top bit set, the artist twice (the later one wins).
            TrackOf(0xFFFFFFF0u,
                    Text(1, u"Café") + Text(4, u"Björk") + Text(201, u"BJÖRK") +
                        Text(5, u"ambient"),
                    599999, true) +
            // No title: listed in the dictionaries, a record without a title.
            TrackOf(7, Text(4, u"marlowe") + Text(5, u"Rock")) +
            // An empty artist, and a record of another tag holding a title of its own.
            TrackOf(8, Text(1, u"Tide") + Text(4, u"") + Record("abcd", 20, Text(1, u"Deep"))) +
            // Met again: keeps its first place, takes the later track.
            TrackOf(5, Text(1, u"Lighthouse (again)") + Text(4, u"Ömer") + Text(3, u"Open Sea")) +
            TrackOf(9, Text(1, u"日本語の歌") + Text(4, u"歌手") + Text(5, u"J-Pop")) +
            TrackOf(10, Text(1, u"Σ") + Text(4, u"σ") + Text(5, u"Rock")) +
            TrackOf(11, Text(1, u"No artist") + Text(3, u"driftwood")) +
            TrackOf(12, Text(1, u"Short") + Text(4, u"MARLOWE")));
    // "Library" lists every track id once, so its member places count through the whole track
    // list.
    const Blob playlists =
        List("mhlp", 5,
             Playlist(Text(1, u"Library") + Entry(5) + Entry(0xFFFFFFF0u) + Entry(7) + Entry(8) +
                      Entry(9) + Entry(10) + Entry(11) + Entry(12)) +
                 // Entries naming no track; a text that names one; an entry twice.
                 Playlist(Text(1, u"Mix") + Entry(99) + Entry(8) + Text(2, u" 9") + Entry(8)) +
                 // No title: the first entry names it.
                 Playlist(Entry(12) + Entry(5)) +
                 // A list inside the playlist: the entry counter starts again in its item,
                 // and the playlist's later entries take the numbers again.
                 Playlist(Text(1, u"Nested") + Entry(5) + Entry(7) +
                          List("mhlp", 1, Playlist(Text(1, u"Inner") + Entry(9))) + Entry(10)) +
                 Playlist(Text(1, u"Empty")));
    const Blob podcasts = List("mhlp", 1, Playlist(Text(1, u"Podcasts") + Entry(11)));
    // Besides the unusual shapes: a file with playlists but no track list, two track sections (the
    // later one is read), a track list inside the playlists section, and lists with no items.
    return {
        {"unusual shapes", Root(Section(1, tracks) + Section(2, playlists) + Section(3, podcasts))},
        {"no track list", Root(Section(2, List("mhlp", 1, Playlist(Text(1, u"P") + Entry(1)))))},
        {"two track sections: the later one",
         Root(Section(1, List("mhlt", 1, TrackOf(1, Text(1, u"First")))) +
              Section(1, List("mhlt", 1, TrackOf(2, Text(1, u"Second")))))},
        {"a track list in the playlists section",
         Root(Section(2, List("mhlt", 1, TrackOf(1, Text(1, u"T")))))},
        {"empty lists", Root(Section(1, List("mhlt", 0, "")) + Section(2, List("mhlp", 0, "")))},
    };
}

// Holds a recording dialog service for the whole test, so each test can check what the reader
// reported.
class iPodDatabaseRecords : public testsupport::TempFolderTest {
protected:
    testsupport::RecordingDialogService dialogs;
};

} // namespace

TEST_F(iPodDatabaseRecords, SayWhatTheDictionariesSay) {
    for (const auto& [name, blob] : Fixtures()) {
        SCOPED_TRACE(name);
        const iPodDatabase db{rb::Bytes(blob)};
        // The message is streamed only on failure, when the list is not empty.
        ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
        const Views v = BothViews(db);
        EXPECT_EQ(v.records, v.dictionaries);
    }
}

// A library written by libgpod rather than built by hand, to check the two views agree on a file a
// real writer laid out.
TEST_F(iPodDatabaseRecords, SayWhatTheDictionariesSayOfALibraryLibgpodWrote) {
    const iPodDatabase db(
        rb::New<rb::FolderItem>(gpodtest::WriteDatabase(temp.Path(), musictest::LibraryTracks(),
                                                        musictest::LibraryPlaylists(), "iPod")
                                    .databasePath));
    ASSERT_TRUE(dialogs.Messages().empty());
    const Views v = BothViews(db);
    EXPECT_EQ(v.records, v.dictionaries);
    EXPECT_EQ(db.TrackRecords().size(), musictest::LibraryTracks().size());
    ASSERT_EQ(db.PlaylistRecords().size(), 5u);
    // Record 0 comes first, so the playlist at record 1 is the next one in the file.
    EXPECT_EQ(db.PlaylistName(db.PlaylistRecords()[1]), "Evening");
}

TEST_F(iPodDatabaseRecords, NoneAfterAFailureOrWithoutAFile) {
    Blob damaged = Root(Section(1, List("mhlt", 1, TrackOf(1, Text(1, u"x")))));
    // Dropping 3 bytes leaves the root claiming more data than there is, which fails the read.
    damaged.resize(damaged.size() - 3);
    const iPodDatabase failed{rb::Bytes(damaged)};
    const iPodDatabase unread(rb::Ref<rb::FolderItem>{});
    for (const iPodDatabase* db : {&failed, &unread}) {
        EXPECT_FALSE(db->HasTracks());
        EXPECT_FALSE(db->HasPlaylists());
        EXPECT_FALSE(db->HasPodcasts());
        EXPECT_TRUE(db->TrackRecords().empty());
        EXPECT_TRUE(db->PlaylistRecords().empty());
        // AllTracks is still non-null after a failure or without a file: an empty set, not a null.
        EXPECT_TRUE(db->AllTracks()->tracks.empty());
        EXPECT_TRUE(db->Groups(DbField::Genre, *db->AllTracks()).empty());
    }
    // Only the damaged read reports; having no file shows nothing.
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}
