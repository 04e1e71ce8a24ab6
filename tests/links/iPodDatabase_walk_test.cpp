// The walk over the music database's records, on hand-built files: what lands in the
// nested dictionaries, and how damaged files end the read (once, reported, never a
// loop or a crash).
#include <functional>

#include <gtest/gtest.h>

#include "links/ItunesDbBuilder.h"
#include "links/iPodDatabase.h"
#include "support/RecordingDialogService.h"

using namespace dbtest;
using testsupport::RecordingDialogService;

namespace {

// Reads a nested dictionary one level down; the tests chain it to walk the tree.
rb::Ref<rb::Dictionary> Dict(const rb::Ref<rb::Dictionary>& d, const rb::Variant& key) {
    return d->Value(key).ObjectValue<rb::Dictionary>();
}

// Keys in the order the dictionary holds them, so a comparison checks both which keys there are
// and their order.
std::vector<std::string> KeysOf(const rb::Ref<rb::Dictionary>& d) {
    std::vector<std::string> keys;
    for (const rb::Variant& k : d->Keys())
        keys.push_back(k.StringValue());
    return keys;
}

// Items are numbered from 1.
rb::Ref<rb::Dictionary> Item(const rb::Ref<rb::Collection>& c, int index) {
    return c->Item(index).ObjectValue<rb::Dictionary>();
}

// A small database with every section the reader stores.
Blob SampleDatabase() {
    // Track 5 carries texts, a location and two URLs; track 7 is a compilation whose title holds
    // four-byte characters.
    const Blob tracks =
        List("mhlt", 2,
             Track(5, 180000, false,
                   Text(1, u"Café") + Text(4, u"Ärtist") + Text(3, u"Album") + Text(5, u"Rock") +
                       Text(2, u":iPod_Control:Music:F00:A.mp3") + Url(15, "http://x/e.mp3") +
                       Url(16, "http://x/feed")) +
                 Track(7, 1000, true, Text(1, u"\U0001F3B5 Song \u65E5\u672C")));
    // An opaque record sits before the entries and adds no key; entry 5 appears twice and both are
    // kept, as items 1 and 3.
    const Blob playlists =
        List("mhlp", 2,
             Playlist(Text(1, u"Library") + Opaque(100) + Entry(5) + Entry(7) + Entry(5)) +
                 Playlist(Text(1, u"Mix") + Entry(7)));
    const Blob podcasts = List("mhlp", 1, Playlist(Text(1, u"Podcasts") + Entry(5)));
    const Blob albums =
        List("mhla", 1, Album(Text(200, u"Album") + Text(201, u"Ärtist") + Text(203, u"http://p")));
    // Sections are written in the order 1, 3, 2, 4, so the root's keys come out Tracks, Podcasts,
    // Playlists, Albums: in file order, not by type.
    return Root(Section(1, tracks) + Section(3, podcasts) + Section(2, playlists) +
                Section(4, albums));
}

// dialogs is declared before db, so it is built first and destroyed last, and the messages are
// copied out as soon as the read returns.
struct ReadResult {
    std::unique_ptr<RecordingDialogService> dialogs = std::make_unique<RecordingDialogService>();
    std::unique_ptr<iPodDatabase> db;
    std::vector<rb::String> messages;
};

ReadResult ReadBlob(const Blob& blob) {
    ReadResult r;
    // The read happens in the constructor, so every message is already recorded when the next line
    // copies them.
    r.db = std::make_unique<iPodDatabase>(rb::Bytes(blob));
    r.messages = r.dialogs->Messages();
    return r;
}

} // namespace

TEST(iPodDatabaseWalk, StoresSectionsListsAndTheFieldsItReads) {
    const ReadResult r = ReadBlob(SampleDatabase());
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    const auto root = Dict(r.db->DB(), "mhbd");
    // The top dictionary holds only the root record, under its tag.
    EXPECT_EQ(KeysOf(r.db->DB()), std::vector<std::string>{"mhbd"});
    EXPECT_EQ(KeysOf(root),
              (std::vector<std::string>{"Tracks", "Podcasts", "Playlists", "Albums"}));
    // Each section's dictionary is keyed by the tag of the list it holds.
    EXPECT_EQ(KeysOf(Dict(root, "Tracks")), std::vector<std::string>{"mhlt"});
    EXPECT_EQ(KeysOf(Dict(root, "Albums")), std::vector<std::string>{"mhla"});

    const auto tracks = r.db->Tracks();
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->Count(), 2);
    // The track list is keyed by Int32 id, not by place.
    const auto first = Dict(tracks, rb::Int32(5));
    // Texts in file order, then the two fields every stored track gets, Compilation and Track
    // Length, last.
    EXPECT_EQ(KeysOf(first),
              (std::vector<std::string>{"Title", "Artist", "Album", "Genre", "Location",
                                        "Podcast URL", "RSS URL", "Compilation", "Track Length"}));
    EXPECT_EQ(first->Value("Title").StringValue(), "Café");
    EXPECT_EQ(first->Value("Artist").StringValue(), "Ärtist");
    EXPECT_EQ(first->Value("Location").StringValue(), ":iPod_Control:Music:F00:A.mp3");
    EXPECT_EQ(first->Value("Podcast URL").StringValue(), "http://x/e.mp3");
    EXPECT_EQ(first->Value("RSS URL").StringValue(), "http://x/feed");
    // Compilation is stored as a Boolean and Track Length as an Int32, not as text.
    EXPECT_EQ(first->Value("Compilation").VarType(), rb::Variant::Type::Boolean);
    EXPECT_FALSE(first->Value("Compilation").BooleanValue());
    EXPECT_EQ(first->Value("Track Length").VarType(), rb::Variant::Type::Int32);
    EXPECT_EQ(first->Value("Track Length").IntegerValue(), 180000);
    const auto second = Dict(tracks, rb::Int32(7));
    // UTF-16 text, surrogate pair included, comes out as the UTF-8 bytes shown.
    EXPECT_EQ(second->Value("Title").StringValue(),
              "\xF0\x9F\x8E\xB5 Song \xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_TRUE(second->Value("Compilation").BooleanValue());

    const auto playlists = r.db->Playlists();
    ASSERT_TRUE(playlists);
    ASSERT_EQ(playlists->Count(), 2);
    const auto library = Item(playlists, 1);
    // The title first, then the entries numbered from 1 in file order.
    EXPECT_EQ(KeysOf(library), (std::vector<std::string>{"Title", "Playlist Item 1",
                                                         "Playlist Item 2", "Playlist Item 3"}));
    // Entries are stored as the decimal text of the track id they name.
    EXPECT_EQ(library->Value("Playlist Item 1").StringValue(), "5");
    EXPECT_EQ(library->Value("Playlist Item 2").StringValue(), "7");
    EXPECT_EQ(library->Value("Playlist Item 3").StringValue(), "5");
    // The counter starts again in the next playlist.
    EXPECT_EQ(KeysOf(Item(playlists, 2)), (std::vector<std::string>{"Title", "Playlist Item 1"}));
    EXPECT_EQ(Item(playlists, 2)->Value("Title").StringValue(), "Mix");

    ASSERT_TRUE(r.db->Podcasts());
    EXPECT_EQ(Item(r.db->Podcasts(), 1)->Value("Title").StringValue(), "Podcasts");

    // Albums are reached through DB only: Albums, then mhla, then its "List" collection.
    const auto albums =
        Dict(Dict(root, "Albums"), "mhla")->Value("List").ObjectValue<rb::Collection>();
    ASSERT_EQ(albums->Count(), 1);
    EXPECT_EQ(KeysOf(Item(albums, 1)),
              (std::vector<std::string>{"Album", "Artist", "Podcast URL"}));
    EXPECT_EQ(Item(albums, 1)->Value("Podcast URL").StringValue(), "http://p");
}

// The table covers each text type with its key; types mapped to nullptr leave no key, and 200 to
// 203 are album texts whose keys share names with track keys.
TEST(iPodDatabaseWalk, DataObjectTypesAndTheirKeys) {
    struct Case {
        std::uint32_t type;
        const char* key; // nullptr: the type stores nothing
    };
    const Case cases[] = {
        {1, "Title"},         {2, "Location"},      {3, "Album"},       {4, "Artist"},
        {5, "Genre"},         {6, "FileType"},      {7, "EQ Settings"}, {8, "Comment"},
        {9, "Category"},      {10, nullptr},        {11, nullptr},      {12, "Composer"},
        {13, "Grouping"},     {14, "Description"},  {17, "Chapter"},    {18, "Subtitle"},
        {19, "Show"},         {20, "Episode"},      {21, "TV Network"}, {22, "Album Artist"},
        {23, "Group Artist"}, {24, "Keywords"},     {25, nullptr},      {52, nullptr},
        {100, nullptr},       {199, nullptr},       {200, "Album"},     {201, "Artist"},
        {202, nullptr},       {203, "Podcast URL"}, {204, nullptr},     {300, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case is one track with a single text of the type under test.
        const ReadResult r =
            ReadBlob(Root(Section(1, List("mhlt", 1, Track(1, 0, false, Text(c.type, u"Value"))))));
        ASSERT_TRUE(r.messages.empty());
        const auto track = Dict(r.db->Tracks(), rb::Int32(1));
        if (c.key) {
            EXPECT_EQ(KeysOf(track),
                      (std::vector<std::string>{c.key, "Compilation", "Track Length"}));
            EXPECT_EQ(track->Value(c.key).StringValue(), "Value");
        } else {
            // A type that stores nothing leaves only the two fields every track gets.
            EXPECT_EQ(KeysOf(track), (std::vector<std::string>{"Compilation", "Track Length"}));
        }
    }
}

TEST(iPodDatabaseWalk, TextEdgeCases) {
    const Blob tracks =
        List("mhlt", 3,
             Track(1, 0, false, Text(1, u"")) +
                 // An unpaired surrogate decodes to U+FFFD.
                 Track(2, 0, false, Text(1, std::u16string(u"a") + char16_t(0xD800) + u"b")) +
                 // No title object at all.
                 Track(3, 0, false, Text(4, u"Someone")));
    const ReadResult r = ReadBlob(Root(Section(1, tracks)));
    ASSERT_TRUE(r.messages.empty());
    const auto list = r.db->Tracks();
    // An empty text is still stored, as "", unlike track 3, which has no Title key at all.
    EXPECT_EQ(Dict(list, rb::Int32(1))->Value("Title").StringValue(), "");
    EXPECT_EQ(Dict(list, rb::Int32(2))->Value("Title").StringValue(), "a\xEF\xBF\xBD"
                                                                      "b");
    EXPECT_FALSE(Dict(list, rb::Int32(3))->HasKey("Title"));
    EXPECT_TRUE(Dict(list, rb::Int32(3))->HasKey("Compilation"));
    EXPECT_TRUE(Dict(list, rb::Int32(3))->HasKey("Track Length"));
}

TEST(iPodDatabaseWalk, TrackIdsAndDuplicates) {
    const Blob tracks =
        List("mhlt", 3,
             Track(0xFFFFFFFEu, 0, false, Text(1, u"High")) + Track(9, 0, false, Text(1, u"Old")) +
                 Track(9, 0, false, Text(1, u"New")));
    const Blob playlists = List("mhlp", 1, Playlist(Text(1, u"P") + Entry(0xFFFFFFFEu)));
    const ReadResult r = ReadBlob(Root(Section(1, tracks) + Section(2, playlists)));
    ASSERT_TRUE(r.messages.empty());
    const auto list = r.db->Tracks();
    // Three tracks but two keys, because id 9 appears twice.
    ASSERT_EQ(list->Count(), 2);
    // The id's top bit set: a negative key in the track list, unsigned text in entries.
    EXPECT_EQ(Dict(list, rb::Int32(-2))->Value("Title").StringValue(), "High");
    EXPECT_EQ(Item(r.db->Playlists(), 1)->Value("Playlist Item 1").StringValue(), "4294967294");
    // An id met twice keeps the later track.
    EXPECT_EQ(Dict(list, rb::Int32(9))->Value("Title").StringValue(), "New");
}

// Sections of types 5 and 6 are read but not kept; two type-2 sections check which one stays.
TEST(iPodDatabaseWalk, SectionsOfOtherTypesAreWalkedNotStored) {
    const Blob first = List("mhlp", 1, Playlist(Text(1, u"First")));
    const Blob second = List("mhlp", 1, Playlist(Text(1, u"Second")));
    const ReadResult r =
        ReadBlob(Root(Section(5, List("mhlp", 0, "")) + Section(6, List("mhlt", 0, "")) +
                      Section(2, first) + Section(2, second)));
    ASSERT_TRUE(r.messages.empty());
    const auto root = Dict(r.db->DB(), "mhbd");
    EXPECT_EQ(KeysOf(root), std::vector<std::string>{"Playlists"});
    // Two sections of one type: the later one stays.
    EXPECT_EQ(Item(r.db->Playlists(), 1)->Value("Title").StringValue(), "Second");

    // Walked: a damaged record inside a section of type 6 fails the read.
    Blob damaged = Track(1, 0, false, Text(1, u"x"));
    // Zeroes the track's field at 8, the same change the damaged cases below call a zero length.
    Set32(damaged, 8, 0);
    const ReadResult bad = ReadBlob(Root(Section(6, List("mhlt", 1, damaged))));
    // Exactly one message: the walk reaches records inside sections it does not keep.
    EXPECT_EQ(bad.messages.size(), 1u);
}

TEST(iPodDatabaseWalk, RecordsAfterAListAndAfterAnEmptyList) {
    // After its list a section goes on at the end of the list's last item; an empty
    // list ends right after its header.
    const Blob playlists = List("mhlp", 1, Playlist(Text(1, u"P"))) + Text(1, u"After the list");
    const Blob tracks = List("mhlt", 0, "") + Text(1, u"After the empty list");
    const ReadResult r = ReadBlob(Root(Section(1, tracks) + Section(2, playlists)));
    ASSERT_TRUE(r.messages.empty());
    const auto root = Dict(r.db->DB(), "mhbd");
    // The text after the list lands in the section's own dictionary, next to the list.
    EXPECT_EQ(Dict(root, "Playlists")->Value("Title").StringValue(), "After the list");
    EXPECT_EQ(Dict(root, "Tracks")->Value("Title").StringValue(), "After the empty list");
    ASSERT_TRUE(r.db->Tracks());
    // The track list exists, with nothing in it.
    EXPECT_EQ(r.db->Tracks()->Count(), 0);
}

TEST(iPodDatabaseWalk, RecordsOfOtherTagsAreWalkedLikeTheRoot) {
    // Inside the root and inside an item, with the tag itself as the name; tags are
    // matched without regard to letter case.
    const Blob other = Record("mhzz", 12, Text(4, u"Inner"));
    const Blob tracks =
        List("MHLT", 1, Track(1, 0, false, Record("abcd", 20, Text(1, u"Deep")) + Text(1, u"T")));
    const ReadResult r = ReadBlob(Root(other + Section(1, tracks)));
    ASSERT_TRUE(r.messages.empty());
    const auto root = Dict(r.db->DB(), "mhbd");
    // An unknown tag is stored under its own spelling, holding whatever its children give.
    EXPECT_EQ(Dict(root, "mhzz")->Value("Artist").StringValue(), "Inner");
    const auto track = Dict(r.db->Tracks(), rb::Int32(1));
    // A record inside a track becomes a nested dictionary, and its Title does not replace the
    // track's own.
    EXPECT_EQ(Dict(track, "abcd")->Value("Title").StringValue(), "Deep");
    EXPECT_EQ(track->Value("Title").StringValue(), "T");
}

TEST(iPodDatabaseWalk, TagsEqualIgnoringCaseAreOneKeyOfTheirRecord) {
    // In one record a tag met again in other letter case keeps the first spelling and
    // its place and takes the later record, letters beyond ASCII too; a tag spelled as
    // a known key is that key. Another record keeps its own spelling.
    const Blob track = Track(1, 0, false,
                             Text(19, u"A show") + Record("SHOW", 12, Text(1, u"Shown")) +
                                 Record("abcd", 12, "") + Record("ABCD", 12, Text(1, u"Later")));
    // The first and third tags differ only in the case of a non-ASCII letter; the ABCD between
    // them is a different tag in this record.
    const Blob root = Record("\xC3\x84"
                             "bc",
                             12, Text(1, u"First")) +
                      Record("ABCD", 12, Text(1, u"Other record")) +
                      Record("\xC3\xA4"
                             "bc",
                             12, Text(1, u"Second")) +
                      Section(1, List("mhlt", 1, track));
    const ReadResult r = ReadBlob(Root(root));
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    const auto stored = Dict(r.db->Tracks(), rb::Int32(1));
    // Text type 19 stores "Show"; the SHOW record is that key, so it keeps the spelling and place
    // of "Show" and its value becomes the record's dictionary; "abcd" then "ABCD" merge the same
    // way.
    EXPECT_EQ(KeysOf(stored),
              (std::vector<std::string>{"Show", "abcd", "Compilation", "Track Length"}));
    EXPECT_EQ(Dict(stored, "Show")->Value("Title").StringValue(), "Shown");
    EXPECT_EQ(Dict(stored, "abcd")->Value("Title").StringValue(), "Later");
    const auto top = Dict(r.db->DB(), "mhbd");
    // The third root record took the first one's key, so the root holds three keys, not four.
    EXPECT_EQ(KeysOf(top), (std::vector<std::string>{"\xC3\x84"
                                                     "bc",
                                                     "ABCD", "Tracks"}));
    EXPECT_EQ(Dict(top, "\xC3\x84"
                        "bc")
                  ->Value("Title")
                  .StringValue(),
              "Second");
    // Looked up as "abcd", the key stored as "ABCD" answers, so the lookup ignores letter case.
    EXPECT_EQ(Dict(top, "abcd")->Value("Title").StringValue(), "Other record");
}

// Had the mhli count been walked as records, the walk would have lost its place, and the section
// after it would not be found.
TEST(iPodDatabaseWalk, SectionWithAListOfAnotherKindIsSkippedWhole) {
    // As current players' files have it: a section of type 8 holding an "mhli" list,
    // whose field at 8 is a count. Walked as records it would throw the walk off.
    const Blob artists = Section(8, List("mhli", 2,
                                         Record("mhii", 80, Text(300, u"Artist")) +
                                             Record("mhii", 80, Text(300, u"Other"))));
    // Its contents are not looked at, damaged or not.
    Blob odd = Section(3, List("mhxx", 0x7FFFFFFF, Blob(40, '\0')));
    const Blob playlists = Section(2, List("mhlp", 1, Playlist(Text(1, u"After"))));
    const ReadResult r = ReadBlob(Root(artists + odd + playlists));
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    // Neither the type-8 section nor the odd type-3 section stores anything; only the playlists
    // after them do.
    EXPECT_EQ(KeysOf(Dict(r.db->DB(), "mhbd")), std::vector<std::string>{"Playlists"});
    EXPECT_EQ(Item(r.db->Playlists(), 1)->Value("Title").StringValue(), "After");
}

TEST(iPodDatabaseWalk, HeaderLongerThanItsRecordMeansNoChildren) {
    // Found by fuzzing: the first child's position was computed past the largest
    // position. A header length beyond the record leaves it without children.
    Blob section = Section(2, List("mhlp", 1, Playlist(Text(1, u"P"))));
    // The field at 4, the header length, set far beyond the record's size: the section is read
    // with no children.
    Set32(section, 4, 0x7FFFFFFF);
    Blob track = Track(3, 42, true, Text(1, u"Hidden"));
    // The same header length on a track: it keeps only the values from its fields, with none of
    // its texts.
    Set32(track, 4, 0x7FFFFFFF);
    const ReadResult r = ReadBlob(Root(section + Section(1, List("mhlt", 1, track))));
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    EXPECT_EQ(Dict(Dict(r.db->DB(), "mhbd"), "Playlists")->Count(), 0);
    EXPECT_FALSE(r.db->Playlists());
    const auto stored = Dict(r.db->Tracks(), rb::Int32(3));
    EXPECT_EQ(KeysOf(stored), (std::vector<std::string>{"Compilation", "Track Length"}));
    // The length 42 comes from the track's own fields, which are still read.
    EXPECT_EQ(stored->Value("Track Length").IntegerValue(), 42);
}

TEST(iPodDatabaseWalk, DataAfterTheRootIsNotRead) {
    // The root's length ends the read; bytes past it are never looked at.
    const ReadResult r = ReadBlob(SampleDatabase() + Blob("garbage that is no record"));
    EXPECT_TRUE(r.messages.empty());
    EXPECT_TRUE(r.db->Tracks());
}

TEST(iPodDatabaseWalk, NestingUpToTheBoundReads) {
    // The root is level 1; each record nests one level deeper.
    Blob nested = Text(1, u"Deepest");
    // Builds kMaxDepth − 2 records around the text; with the root at level 1, the text sits
    // exactly at level kMaxDepth.
    for (int level = 2; level < iPodDatabase::kMaxDepth; ++level)
        nested = Record("mhzz", 12, nested);
    const ReadResult r = ReadBlob(Root(nested));
    EXPECT_TRUE(r.messages.empty());
    ASSERT_TRUE(Dict(r.db->DB(), "mhbd")->HasKey("mhzz"));
}

// Each damaged file ends the read with one reported failure: the top dictionary
// stays empty and every list accessor gives nil. None may loop, crash or read
// outside the data (the fuzz target checks the same under the sanitizers).
TEST(iPodDatabaseWalk, DamagedFilesEndTheReadWithOneReportedFailure) {
    struct Case {
        const char* name;
        // Each case builds its bytes when run, so no case shares a Blob with another.
        std::function<Blob()> build;
    };
    // Wraps one track in a root, section and list, so a case only has to damage the track.
    const auto withTrack = [](const Blob& track) {
        return Root(Section(1, List("mhlt", 1, track)));
    };
    const Case cases[] = {
        {"empty file", [] { return Blob(); }},
        {"shorter than a record's fields", [] { return Blob("mhbd\x0c\0\0\0", 8); }},
        {"cut off in the middle of a record",
         [] {
             const Blob whole = SampleDatabase();
             // Half the sample ends inside a record, so some record's length reaches past the
             // data.
             return whole.substr(0, whole.size() / 2);
         }},
        {"root of zero length",
         [] {
             Blob b = SampleDatabase();
             Set32(b, 8, 0);
             return b;
         }},
        {"root of negative length",
         [] {
             Blob b = SampleDatabase();
             // 0xFFFFFF00 read as signed is −256.
             Set32(b, 8, 0xFFFFFF00u);
             return b;
         }},
        {"data object of zero length",
         [&] {
             Blob mhod = Text(1, u"x");
             Set32(mhod, 8, 0);
             return withTrack(Track(1, 0, false, mhod + Text(4, u"y")));
         }},
        {"data object shorter than its own fields",
         [&] {
             Blob mhod = Text(1, u"x");
             Set32(mhod, 8, 8);
             return withTrack(Track(1, 0, false, mhod));
         }},
        {"list item of zero length and a huge count",
         [] {
             // A zero-length item could never advance the walk; with a count of 0x7FFFFFFF it
             // would loop, so it must end in a failure.
             Blob item = Track(1, 0, false, "");
             Set32(item, 8, 0);
             return Root(Section(1, List("mhlt", 0x7FFFFFFF, item + Blob(64, '\0'))));
         }},
        {"count beyond the items in the section",
         [] {
             // The list claims 3 tracks but holds 1; the next section's bytes would be read as
             // tracks 2 and 3.
             return Root(Section(1, List("mhlt", 3, Track(1, 0, false, ""))) +
                         Section(2, List("mhlp", 0, "")));
         }},
        {"data object past the end of its track",
         [&] {
             Blob mhod = Text(1, u"xyz");
             // A length of 400 passes the track's end; the 800 padding bytes keep it inside the
             // data, so only the track bound can catch it.
             Set32(mhod, 8, 400);
             return withTrack(Track(1, 0, false, mhod)) + Blob(800, '\0');
         }},
        {"track past the end of its section",
         [] {
             Blob track = Track(1, 0, false, Text(1, u"x"));
             // The track grows 200 bytes past its section; the next section's 400 bytes keep the
             // overrun inside the file.
             Set32(track, 8, Get32(track, 8) + 200);
             return Root(Section(1, List("mhlt", 1, track)) +
                         Section(2, List("mhlp", 0, Blob(400, '\0'))));
         }},
        {"text past the end of its data object",
         [&] {
             Blob mhod = Text(1, u"xyz");
             // The field at 28, the text length per this case's name, is set to 1000; 2000 padding
             // bytes keep the overrun inside the file.
             Set32(mhod, 28, 1000);
             return withTrack(Track(1, 0, false, mhod)) + Blob(2000, '\0');
         }},
        {"UTF-8 text past the end of its data object",
         [&] {
             Blob mhod = Url(15, "http://x");
             Set32(mhod, 4, 4);
             return withTrack(Track(1, 0, false, mhod));
         }},
        {"track shorter than its fields", [&] { return withTrack(Record("mhit", 20, "")); }},
        {"section whose children begin inside its own fields",
         [] {
             Blob section = Section(2, List("mhlp", 0, ""));
             // Header length 0 puts the first child at the section's own start.
             Set32(section, 4, 0);
             return Root(section);
         }},
        {"list that does not move the walk forward",
         [] {
             Blob list = List("mhlp", 0, "");
             // A list with header length 0 would be read again at the same place.
             Set32(list, 4, 0);
             return Root(Section(2, list));
         }},
        {"list header past the end of its section",
         [] {
             Blob list = List("mhlp", 0, "");
             // A list header of 5000 runs past its section; 6000 padding bytes keep it inside the
             // file.
             Set32(list, 4, 5000);
             return Root(Section(2, list)) + Blob(6000, '\0');
         }},
        {"entry shorter than its fields",
         [] {
             Blob entry = Record("mhip", 12, "");
             return Root(Section(2, List("mhlp", 1, Playlist(entry))));
         }},
        {"nesting beyond the bound",
         [] {
             Blob nested = Text(1, u"Deepest");
             // Up to kMaxDepth + 1 wraps the text in kMaxDepth records, two levels deeper than the
             // nesting test that reads.
             for (int level = 2; level <= iPodDatabase::kMaxDepth + 1; ++level)
                 nested = Record("mhzz", 12, nested);
             return Root(nested);
         }},
        {"a record that holds itself",
         [] {
             // Header length 0: its first child would be the record itself.
             Blob self = Record("mhzz", 12, Blob(24, '\0'));
             Set32(self, 4, 0);
             return Root(self);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = ReadBlob(c.build());
        // Exactly one message, however many checks the damage trips.
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_NE(r.messages.front().find("damaged"), std::string::npos) << r.messages.front();
        ASSERT_TRUE(r.db->DB());
        // After a failure DB is non-null but empty, unlike a missing file, where it is null.
        EXPECT_EQ(r.db->DB()->Count(), 0);
        EXPECT_FALSE(r.db->Tracks());
        EXPECT_FALSE(r.db->Playlists());
        EXPECT_FALSE(r.db->Podcasts());
        EXPECT_TRUE(r.db->List("Tracks").IsNil());
    }
}
