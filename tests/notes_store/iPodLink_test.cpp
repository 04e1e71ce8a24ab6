// Links inside notes: the target text, its parse, the words for a music link, and how
// a note link finds its item in the tree.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "notes_store/LinksModule.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Crypto.h"
#include "rbframework/Dictionary.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "support/TempFolder.h"

namespace {

rb::Ref<iPodLink> LinkTo(const std::string& target, const std::string& tag = "A",
                         const rb::Ref<iPodNote>& owner = nullptr) {
    auto link = rb::New<iPodLink>(owner);
    link->Tag = tag;
    link->Link = "HREF=\"" + target + "\"";
    return link;
}

// NakedLink takes the text after HREF=" up to the last double quote in the whole attribute, so a
// second quoted attribute is swallowed into the target, and an attribute without HREF gives an
// empty target.
TEST(LinkTarget, NakedLinkRunsToTheLastQuote) {
    iPodLink link;
    link.Link = "HREF=\"/a\" title=\"x\"";
    EXPECT_EQ(link.NakedLink(), "/a\" title=\"x");
    link.Link = "NAME=\"x\"";
    EXPECT_EQ(link.NakedLink(), "");
}

// ParseLink accepts the anchor tag in either case and refuses any other tag, an attribute without
// HREF, or an empty target.
TEST(LinkTarget, ParseNeedsAnATagAndATarget) {
    auto bold = LinkTo("/a.txt", "B");
    EXPECT_FALSE(bold->ParseLink());
    EXPECT_TRUE(LinkTo("/a.txt", "a")->ParseLink());

    auto noHref = LinkTo("ipod:music?song=x");
    ASSERT_TRUE(noHref->ParseLink());
    // The filter pointer is kept so the failed parse below can be shown to leave MusicFilter
    // untouched rather than clearing it.
    const auto filter = noHref->MusicFilter;
    noHref->Link = "TARGET=\"/a.txt\"";
    EXPECT_FALSE(noHref->ParseLink());
    EXPECT_EQ(noHref->MusicFilter, filter) << "kept as it was";
    EXPECT_FALSE(LinkTo("")->ParseLink());
}

// A music target either starts with "ipod:music?" in any case or is the bare "song=" shorthand.
// The query is split on & and on the first = of each piece before percent-decoding, so %26 and %3D
// land in values as literal characters. Keys are matched without regard to case, so GENRE
// overwrites genre and the count stays 1.
TEST(LinkTarget, MusicQueriesAreDecoded) {
    struct Case {
        const char* name;
        const char* target;
        std::vector<std::pair<std::string, std::string>> filter;
    };
    const Case cases[] = {
        {"song shorthand", "song=Let%20It%20Be", {{"song", "Let It Be"}}},
        {"prefix in any case", "IPOD:Music?artist=AC%2FDC", {{"artist", "AC/DC"}}},
        {"several keys",
         "ipod:music?playlist=Road&genre=Rock&artist=Queen&album=Jazz&NowPlaying=false",
         {{"playlist", "Road"},
          {"genre", "Rock"},
          {"artist", "Queen"},
          {"album", "Jazz"},
          {"NowPlaying", "false"}}},
        {"encoded & and =", "ipod:music?album=Rock%26Roll%3D1", {{"album", "Rock&Roll=1"}}},
        {"piece without =", "ipod:music?genre", {{"genre", ""}}},
        {"a second = ends the value", "ipod:music?genre=a=b", {{"genre", "a"}}},
        {"a later key replaces", "ipod:music?genre=a&GENRE=b", {{"genre", "b"}}},
        {"UTF-8 text", "song=Caf%C3%A9", {{"song", "Café"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsed as a note path first: the music query's parse forgets the path.
        auto link = LinkTo("/F/x.txt");
        ASSERT_TRUE(link->ParseLink());
        // Only the attribute is swapped; the same link object, with its tag, is parsed a second
        // time.
        link->Link = LinkTo(c.target)->Link;
        ASSERT_TRUE(link->ParseLink());
        ASSERT_TRUE(link->MusicFilter);
        EXPECT_EQ(link->MusicFilter->Count(), static_cast<rb::Int32>(c.filter.size()));
        for (const auto& [key, value] : c.filter)
            EXPECT_EQ(link->MusicFilter->Value(key).StringValue(), value) << key;
        EXPECT_TRUE(link->Parent().empty());
        EXPECT_EQ(link->FileName(), "");
    }
    // Lookups in the filter ignore the key's case: the key is stored as "song" and read back with
    // "Song".
    auto song = LinkTo("song=x");
    song->ParseLink();
    EXPECT_TRUE(song->MusicFilter->HasKey("song"));
    EXPECT_EQ(song->MusicFilter->Value("Song").StringValue(), "x");
}

// A leading "/" or ":" becomes a parent element of its own, and a relative path has none. Each
// folder element keeps its trailing "/". A backslash pair is unescaped and never splits, so "\\\\"
// followed by "/" still ends a folder. A trailing "/" leaves the file name empty, and "|" has no
// meaning.
TEST(LinkTarget, NotePathsSplitLeftToRightSkippingEscapedPairs) {
    struct Case {
        const char* target;
        std::vector<std::string> parent;
        const char* fileName;
    };
    const Case cases[] = {
        {"/A.txt", {"/"}, "A.txt"},
        {"/F/B.txt", {"/", "F/"}, "B.txt"},
        {"/F", {"/"}, "F"},
        {"/F/", {"/", "F/"}, ""},
        {"A.txt", {}, "A.txt"},
        {"F/B.txt", {"F/"}, "B.txt"},
        {"/A\\/B/x.txt", {"/", "A/B/"}, "x.txt"},
        {":\\:x/y.txt", {":", ":x/"}, "y.txt"},
        {":\\\\x.txt", {":"}, "\\x.txt"},
        // A folder name ending in a backslash: its escaped backslash does not hide the
        // separator after it.
        {"/a\\\\/x.txt", {"/", "a\\/"}, "x.txt"},
        {"/a|b/c.txt", {"/", "a|b/"}, "c.txt"},
        {"/Ünï/çødé.txt", {"/", "Ünï/"}, "çødé.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto link = LinkTo(c.target);
        // The filter is set beforehand so the check that a path parse resets it to nullptr has
        // something to reset.
        link->MusicFilter = rb::New<rb::Dictionary>();
        ASSERT_TRUE(link->ParseLink());
        EXPECT_EQ(link->MusicFilter, nullptr);
        EXPECT_EQ(link->Parent(), c.parent);
        EXPECT_EQ(link->FileName(), c.fileName);
    }
}

// A song filter gets its own sentence. Every other filter starts with kTheSongs and adds the
// album, artist, genre and playlist phrases in that fixed order, whatever the query order. Each
// phrase ends with a space except the playlist phrase, and NowPlaying adds no words.
TEST(LinkTarget, DescriptionPutsAMusicLinkIntoWords) {
    struct Case {
        const char* target;
        const char* words;
    };
    const Case cases[] = {
        {"song=Yesterday", "Play the song \u201CYesterday\u201D"},
        {"ipod:music?genre=Rock&artist=Queen",
         "Play the songs of the artist \u201CQueen\u201D of the genre \u201CRock\u201D "},
        {"ipod:music?playlist=Road", "Play the songs in the Playlist \u201CRoad\u201D"},
        {"ipod:music?album=Jazz&artist=Queen&genre=Rock&playlist=Road&NowPlaying=false",
         "Play the songs in the album \u201CJazz\u201D of the artist \u201CQueen\u201D of the "
         "genre "
         "\u201CRock\u201D in the Playlist \u201CRoad\u201D"},
        {"ipod:music?NowPlaying=false", "Play the songs "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto link = LinkTo(c.target);
        ASSERT_TRUE(link->ParseLink());
        EXPECT_EQ(link->Description(), c.words);
    }
    // With only NowPlaying in the query, the description is exactly this shared prefix.
    EXPECT_EQ(LinksModule::kTheSongs(), "Play the songs ");
}

// A copy shares the text it was copied from, and outlives it; setting one copy gives it
// a text of its own and leaves the others theirs.
TEST(LinkValue, CopiesShareTheTextUntilOneIsSet) {
    // Share(text, 4, 3) views the three characters from offset 4 of "one two three", which gives
    // "two".
    auto text = std::make_shared<const rb::String>("one two three");
    LinkValue value;
    value.Share(text, 4, 3);
    LinkValue copy = value;
    LinkValue assigned;
    assigned = copy;
    EXPECT_EQ(copy, "two");
    EXPECT_EQ(copy.View().data(), value.View().data()) << "the copy made a text of its own";
    EXPECT_EQ(assigned.View().data(), value.View().data());

    // Assigning plain text detaches only this copy; value and assigned still view the shared text.
    copy = "four";
    EXPECT_EQ(copy, "four");
    EXPECT_EQ(value, "two");
    EXPECT_EQ(assigned, "two");
    // The test's own pointer and value's share are dropped, but assigned still holds the text, so
    // it stays readable.
    text.reset();
    value = LinkValue();
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(assigned, "two") << "the text lives as long as a value holds it";

    LinkValue moved = std::move(assigned);
    EXPECT_EQ(moved, "two");
    LinkValue past;
    // Offset 5 lies past the end of the two-character "ab", so the range is cut down to nothing.
    past.Share(std::make_shared<const rb::String>("ab"), 5, 2);
    EXPECT_TRUE(past.empty()) << "a range past the text is cut to it";
}

// Once the owner note is gone, even an absolute target resolves to nil, because resolution starts
// from the owner.
TEST(LinkTarget, OwnerIsHeldWeakly) {
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    auto link = LinkTo("/a.txt", "A", note);
    EXPECT_EQ(link->OwnerNote(), note);
    note.reset();
    EXPECT_EQ(link->OwnerNote(), nullptr);
    EXPECT_EQ(link->LinkedNote(), nullptr);
}

// --- Resolving note links ----------------------------------------------------------

class LinkedNoteTest : public testsupport::TempFolderTest {
protected:
    // The types are initialized before the tree is built. A.txt gets a TITLE so its Name ("Alpha")
    // differs from its file name, and secret.txt lies beside Notes for the ".." cases.
    void SetUp() override {
        iPodTypes::Initialize();
        temp.WriteFile("Notes/A.txt", "<TITLE>Alpha</TITLE>");
        temp.WriteFile("Notes/F/B.txt", "b");
        temp.WriteFile("Notes/F/G/C.txt", "c");
        temp.WriteFile("Notes/outside-name.txt", "x");
        temp.WriteFile("secret.txt", "outside the notes folder");
        root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
        auto f = std::dynamic_pointer_cast<ScribletClass>(root->ItemByFileName("F"));
        // The owner is F/B.txt, so relative targets start in folder F.
        owner = std::dynamic_pointer_cast<iPodNote>(f->ItemByFileName("B.txt"));
        ASSERT_TRUE(owner);
    }
    // The absolute path of what the link from the owner note resolves to; "" for nil.
    std::string Resolve(const std::string& target) {
        // The link is tied to the owner note, so relative targets resolve from the owner's folder.
        const auto item = LinkTo(target, "A", owner)->LinkedNote();
        return item ? item->FolderItem()->AbsolutePath() : std::string();
    }
    rb::Ref<ScribletClass> root;
    rb::Ref<iPodNote> owner;
};

// Names match without regard to case, a trailing "/" still finds the folder, and "G/C.txt" finds
// nothing even though F holds G. So a relative target's first folder is not looked up among the
// owner folder's children.
TEST_F(LinkedNoteTest, PathsResolveFromTheRootOrTheOwnersFolder) {
    struct Case {
        const char* target;
        const char* item; // relative to the temp folder, "" for none
    };
    const Case cases[] = {
        {"/A.txt", "Notes/A.txt"},
        {"/a.TXT", "Notes/A.txt"},
        {"/F/B.txt", "Notes/F/B.txt"},
        {"/F/G/C.txt", "Notes/F/G/C.txt"},
        {"/F", "Notes/F"},
        {"/F/", "Notes/F"},
        {"/F/G/", "Notes/F/G"},
        {"B.txt", "Notes/F/B.txt"},
        {"F/B.txt", "Notes/F/B.txt"}, // starts in the owner's folder without entering F
        {"G/C.txt", ""},
        {"/Missing/B.txt", ""},
        {"/A.txt/B.txt", ""},   // a note is no folder
        {"/Alpha/x", ""},       // names are compared with Name, a note's title
        {"/../secret.txt", ""}, // only listed children are ever walked to
        {"/F/../../secret.txt", ""},
        {"ipod:music?song=A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Resolve(c.target), *c.item ? temp.PathOf(c.item) : "");
    }
}

// Each name below needs an escape or is non-ASCII. Path() must escape in a way ParseLink and
// LinkedNote undo exactly, for both a folder and a note inside it.
TEST_F(LinkedNoteTest, EveryItemsPathLeadsBackToIt) {
    const char* names[] = {"Ünïcode", "a\\", "\\lead", "co:lon", "pipe|d", "x\\:y"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        temp.WriteFile(std::string("Notes/") + name + "/" + name + ".txt", "n");
        auto folder = std::dynamic_pointer_cast<ScribletClass>(root->ItemByFileName(name));
        ASSERT_TRUE(folder);
        auto note = folder->ItemByFileName(std::string(name) + ".txt");
        ASSERT_TRUE(note);
        EXPECT_EQ(Resolve(note->Path()), note->FolderItem()->AbsolutePath()) << note->Path();
        EXPECT_EQ(Resolve(folder->Path()), folder->FolderItem()->AbsolutePath()) << folder->Path();
    }
}

// --- Writing targets -------------------------------------------------------------------

// What the link windows write is read back to what they wrote it from: a target saved
// in a note below a folder of its own, read back from the file and parsed, gives the
// very item or the same filter; what no link element can carry is refused.
class LinkTargetRoundTrip : public LinkedNoteTest {
protected:
    using Items = std::vector<rb::Ref<ScribletInterface>>;
    // The first link of the owner note after `attribute` was written into its file and
    // read back from there.
    rb::Ref<iPodLink> ThroughTheNote(const rb::String& attribute) {
        // The owner's links are replaced by this one link, with Len 1 so it spans the one
        // character "x" written as the body. Write then Read make the attribute pass through the
        // note file and the note reader.
        auto link = rb::New<iPodLink>(owner);
        link->Tag = iPodLink::kElementName;
        link->Link = attribute;
        link->Len = 1;
        owner->Links = {link};
        EXPECT_TRUE(owner->Write("x", "Owner", 0));
        owner->Read();
        // Exactly one link must come back; otherwise the front of the list would be some other
        // link.
        EXPECT_EQ(owner->Links.size(), 1u);
        return owner->Links.empty() ? nullptr : owner->Links.front();
    }
};

// NoteLinkAttribute escapes backslash and colon but leaves "&" raw. A first name starting with a
// backslash or colon gets the ":" root instead of "/". It refuses a quote, "<", ">" or a line end
// anywhere on the path. It also refuses a path whose name matches an earlier sibling when case is
// ignored, since resolution ignores case and would find that sibling instead.
TEST_F(LinkTargetRoundTrip, NoteAndFolderTargets) {
    struct Case {
        const char* name;
        std::string item;      // below the notes folder
        const char* attribute; // "" for refused
    };
    const Case cases[] = {
        {"a note", "A.txt", "HREF=\"/A.txt\""},
        {"a note two folders deep", "F/G/C.txt", "HREF=\"/F/G/C.txt\""},
        {"a folder", "F/G", "HREF=\"/F/G\""},
        {"an ampersand", "Rock & Roll.txt", "HREF=\"/Rock & Roll.txt\""},
        {"a backslash", "a\\b.txt", "HREF=\"/a\\\\b.txt\""},
        {"a colon", "Time: 10.txt", "HREF=\"/Time\\: 10.txt\""},
        {"a leading backslash", "\\start.txt", "HREF=\":\\\\start.txt\""},
        {"a folder with a leading colon", ":Old/Note.txt", "HREF=\":\\:Old/Note.txt\""},
        {"characters outside ASCII", "Ünï/çødé.txt", "HREF=\"/Ünï/çødé.txt\""},
        {"a double quote", "Say \"hi\".txt", ""},
        {"less than", "a<b.txt", ""},
        {"greater than", "a>b.txt", ""},
        {"a line end", "two\nlines.txt", ""},
        {"a line separator", "two\u2028lines.txt", ""},
        {"a folder above holding >", "x>y/Note.txt", ""},
        {"a name that differs only in case from an earlier one", "f/Other.txt", ""},
    };
    // Only missing items are written, so SetUp's A.txt keeps its TITLE and the folder F/G is not
    // overwritten by a file.
    for (const Case& c : cases)
        if (!std::filesystem::exists(temp.PathOf("Notes/" + c.item)))
            temp.WriteFile("Notes/" + c.item, "text");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Walked to by the names on disk, exactly: names may differ only in case.
        rb::Ref<ScribletInterface> item = root;
        // Children are compared by their on-disk names exactly, so "f" is not confused with "F".
        for (const rb::String& name : rb::Split(c.item, "/")) {
            const auto folder = std::dynamic_pointer_cast<ScribletClass>(item);
            item = nullptr;
            for (const rb::Ref<ScribletInterface>& child : folder ? folder->iPodItems() : Items())
                if (child->FolderItem()->Name() == name)
                    item = child;
        }
        ASSERT_TRUE(item);
        const rb::String attribute = iPodLink::NoteLinkAttribute(item);
        EXPECT_EQ(attribute, c.attribute);
        if (attribute.empty())
            continue;
        const rb::Ref<iPodLink> link = ThroughTheNote(attribute);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->Link, attribute);
        const rb::Ref<ScribletInterface> found = link->LinkedNote();
        ASSERT_TRUE(found);
        // Identity is checked by id, so a found item that is the same note counts even if it is
        // another object.
        EXPECT_EQ(found->id(), item->id());
    }
    // The root has no path of its own, and a null item also gives an empty attribute, not an
    // exception.
    EXPECT_EQ(iPodLink::NoteLinkAttribute(root), "") << "the notes root has no path";
    EXPECT_EQ(iPodLink::NoteLinkAttribute(nullptr), "");
}

// MusicLinkAttribute writes the keys in the filter's insertion order. Spaces, &, =, %, quotes,
// angle brackets, line ends and each UTF-8 byte become %XX escapes, and an empty filter is
// refused.
TEST_F(LinkTargetRoundTrip, MusicTargets) {
    using Filter = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Filter filter;
        const char* attribute; // "" for refused
    };
    const Case cases[] = {
        {"a song", {{"song", "Let It Be"}}, "HREF=\"ipod:music?song=Let%20It%20Be\""},
        {"every key, in the filter's order",
         {{"playlist", "Road"},
          {"genre", "Rock"},
          {"artist", "Queen"},
          {"album", "Jazz"},
          {"NowPlaying", "false"}},
         "HREF=\"ipod:music?playlist=Road&genre=Rock&artist=Queen&album=Jazz&NowPlaying=false\""},
        {"&, = and % inside a value",
         {{"album", "Rock&Roll=100%"}},
         "HREF=\"ipod:music?album=Rock%26Roll%3D100%25\""},
        {"quotes and angle brackets",
         {{"artist", "\"<Me>\""}},
         "HREF=\"ipod:music?artist=%22%3CMe%3E%22\""},
        {"a line end", {{"song", "a\nb"}}, "HREF=\"ipod:music?song=a%0Ab\""},
        {"characters outside ASCII", {{"song", "Café"}}, "HREF=\"ipod:music?song=Caf%C3%A9\""},
        {"no key", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::Dictionary filter;
        for (const auto& [key, value] : c.filter)
            filter.Value(key, value);
        const rb::String attribute = iPodLink::MusicLinkAttribute(filter);
        EXPECT_EQ(attribute, c.attribute);
        if (attribute.empty())
            continue;
        const rb::Ref<iPodLink> link = ThroughTheNote(attribute);
        ASSERT_TRUE(link);
        ASSERT_TRUE(link->ParseLink());
        ASSERT_TRUE(link->MusicFilter);
        Filter back;
        // The decoded keys are read back by index, so the comparison also checks that the parse
        // keeps the written order.
        for (rb::Int32 i = 0; i < link->MusicFilter->Count(); ++i) {
            const rb::Variant key = link->MusicFilter->Key(i);
            back.emplace_back(key.StringValue(), link->MusicFilter->Value(key).StringValue());
        }
        EXPECT_EQ(back, c.filter);
    }
}

// Line ends here are LF, CR, VT, FF, U+0085, U+2028 and U+2029; tab, no-break space and U+2027 are
// ordinary text.
TEST(LinkTarget, LineEndsTheNoteReaderKnows) {
    for (const char* text : {"a\nb", "a\rb", "a\vb", "a\fb", "a\u0085b", "a\u2028b", "a\u2029b"})
        EXPECT_TRUE(iPodLink::HoldsLineEnd(text)) << text;
    for (const char* text : {"", "a\tb", "Café", "\u2027", "a\u00A0b"})
        EXPECT_FALSE(iPodLink::HoldsLineEnd(text)) << text;
}

// The folder is deleted on disk after the tree was built in SetUp, and the lookup then gives nil
// instead of the removed note.
TEST_F(LinkedNoteTest, ADeletedFolderGivesNil) {
    std::filesystem::remove_all(temp.PathOf("Notes/F/G"));
    EXPECT_EQ(Resolve("/F/G/C.txt"), "");
}

} // namespace
