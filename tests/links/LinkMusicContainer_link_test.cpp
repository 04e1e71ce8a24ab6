// The music link the browser builds on a library libgpod wrote: for each kind of
// choice the exact attribute text and sentence, and ShowLink of that text choosing the
// same music again in a new browser; ShowLink of links that name what is not there,
// of older and differently written links.
#include <string>

#include <gtest/gtest.h>

#include "links/MusicBrowserFixture.h"
#include "links/MusicLink.h"
#include "notes_store/iPodLink.h"
#include "rbframework/Crypto.h"

namespace {

using musictest::Choose;
using musictest::Chosen;

// What the browser has chosen, as one line to compare.
std::string Choice(const LinkMusicContainer& b) {
    // On the Songs tab only the chosen track and the box count, so the line names just those, as
    // in "song Tide +box". The combo tab lists the chosen playlist and its three narrowing lists
    // in chain order instead, which a round trip must restore as a whole.
    if (b.DataPanel->Value() == LinkMusicContainer::kSongsTab)
        return "song " + Chosen(*b.TracksList) + (b.NowPlayingBox->Value() ? " +box" : "");
    // On the combo tab the chosen rows of the playlist, genre, artist and album lists are joined
    // with " / ", as in "combo Evening / All (2 Genres) / All (2 Artists) / Harbour". A list left
    // on its All row shows that row's text, counts included.
    return "combo " + Chosen(*b.PlaylistsList) + " / " + Chosen(*b.GenresComboList) + " / " +
           Chosen(*b.ArtistsComboList) + " / " + Chosen(*b.AlbumsComboList) +
           (b.NowPlayingBox->Value() ? " +box" : "");
}

// A link element holding `target`, parsed as the note reader does.
iPodLink Parsed(const std::string& attribute) {
    // Only the tag and the raw attribute text are set; ParseLink fills the music filter from the
    // text. A text it cannot parse fails the test with the text shown, yet the link is still
    // returned, so the caller's own checks then run on it.
    iPodLink link;
    link.Tag = "A";
    link.Link = attribute;
    EXPECT_TRUE(link.ParseLink()) << attribute;
    return link;
}

// Curly quotes written as UTF-8 escapes: the sentences wrap every name in them, and an empty name
// still gets both.
constexpr const char* kOpen = "\u201C";
constexpr const char* kClose = "\u201D";

class MusicLinkTest : public musictest::BrowserTest {};

// Every kind of choice, as the user makes it: the playlist first, then the tab, then
// the lists on it, then the box.
TEST_F(MusicLinkTest, EachChoiceGivesItsLinkAndShowLinkChoosesItAgain) {
    // One user choice per case. Each null member leaves its list untouched, so that list stays on
    // the row the freshly opened browser chose.
    struct Case {
        const char* name;
        bool songs;
        const char* playlist; // nullptr: the row the browser opened on ("Music")
        const char* song;
        const char* genre;
        const char* artist;
        const char* album;
        bool box;
        // Percent-encoded UTF-8. For example, a blank becomes %20, "&" %26, "%" %25, "=" %3D, and
        // "é" %C3%A9. Keys always come in the order playlist, genre, artist, album, NowPlaying,
        // whatever order the choices were made in.
        std::string target;   // between the quotes after HREF=
        // The sentence names the narrowest choice first: album, then artist, then genre, then the
        // playlist. Sentences for the combo tab without a playlist end in a blank.
        std::string sentence; // LinkInfo
    };
    // The prefix for combo-tab sentences. Song sentences begin "Play the song " instead.
    const std::string P = "Play the songs ";
    // A checked box adds "&NowPlaying=false" to the target but leaves the sentence unchanged. A
    // playlist is named only when it is not the library row "Music".
    const Case cases[] = {
        {"a song", true, nullptr, "Lighthouse", nullptr, nullptr, nullptr, false,
         "ipod:music?song=Lighthouse",
         std::string("Play the song ") + kOpen + "Lighthouse" + kClose},
        {"a song, played with the note", true, nullptr, "Lighthouse", nullptr, nullptr, nullptr,
         true, "ipod:music?song=Lighthouse&NowPlaying=false",
         std::string("Play the song ") + kOpen + "Lighthouse" + kClose},
        {"a song with accents and blanks", true, nullptr, "Café Noir", nullptr, nullptr, nullptr,
         false, "ipod:music?song=Caf%C3%A9%20Noir",
         std::string("Play the song ") + kOpen + "Café Noir" + kClose},
        {"a song whose title holds &", true, nullptr, "Rock & Roll", nullptr, nullptr, nullptr,
         true, "ipod:music?song=Rock%20%26%20Roll&NowPlaying=false",
         std::string("Play the song ") + kOpen + "Rock & Roll" + kClose},
        {"a song whose title holds % and =", true, nullptr, "50% = half", nullptr, nullptr, nullptr,
         false, "ipod:music?song=50%25%20%3D%20half",
         std::string("Play the song ") + kOpen + "50% = half" + kClose},
        {"a song in Japanese, from a playlist", true, "Japanese ♥", "日本語の歌", nullptr, nullptr,
         nullptr, false, "ipod:music?song=" + rb::EncodeURLComponent("日本語の歌"),
         std::string("Play the song ") + kOpen + "日本語の歌" + kClose},
        {"a playlist", false, "Japanese ♥", nullptr, nullptr, nullptr, nullptr, false,
         "ipod:music?playlist=Japanese%20%E2%99%A5",
         P + "in the Playlist " + kOpen + "Japanese ♥" + kClose},
        {"the podcast playlist", false, "Podcasts", nullptr, nullptr, nullptr, nullptr, false,
         "ipod:music?playlist=Podcasts", P + "in the Playlist " + kOpen + "Podcasts" + kClose},
        {"an artist in a playlist", false, "Evening", nullptr, nullptr, "Marlowe", nullptr, false,
         "ipod:music?playlist=Evening&artist=Marlowe",
         P + "of the artist " + kOpen + "Marlowe" + kClose + " in the Playlist " + kOpen +
             "Evening" + kClose},
        {"a genre and an album", false, nullptr, nullptr, "Ambient", nullptr, "Driftwood", true,
         "ipod:music?genre=Ambient&album=Driftwood&NowPlaying=false",
         P + "in the album " + kOpen + "Driftwood" + kClose + " of the genre " + kOpen + "Ambient" +
             kClose + " "},
        {"a genre with an accent", false, nullptr, nullptr, "Électronique", nullptr, nullptr, false,
         "ipod:music?genre=%C3%89lectronique",
         P + "of the genre " + kOpen + "Électronique" + kClose + " "},
        {"genre, artist and album", false, nullptr, nullptr, "Ambient", "Ömer", "Driftwood", false,
         "ipod:music?genre=Ambient&artist=%C3%96mer&album=Driftwood",
         P + "in the album " + kOpen + "Driftwood" + kClose + " of the artist " + kOpen + "Ömer" +
             kClose + " of the genre " + kOpen + "Ambient" + kClose + " "},
        {"an artist in Japanese", false, nullptr, nullptr, nullptr, "歌手", nullptr, false,
         "ipod:music?artist=" + rb::EncodeURLComponent("歌手"),
         P + "of the artist " + kOpen + "歌手" + kClose + " "},
        {"an album of a podcast", false, nullptr, nullptr, nullptr, nullptr, "The Show", false,
         "ipod:music?album=The%20Show", P + "in the album " + kOpen + "The Show" + kClose + " "},
    };
    // The database file is written once for all cases. Each OpenBrowser below makes a fresh
    // browser on it, so no case inherits another's choices.
    const auto file = LibraryFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBrowser(file);
        // The playlist comes first because choosing one puts the three combo lists back on their
        // All rows. Choosing it after them would undo them.
        if (c.playlist)
            Choose(*browser->PlaylistsList, c.playlist);
        // The tab is set before the lists: the Songs tab builds a song link, and the combo tab
        // builds one from the narrowing lists.
        browser->DataPanel->SetValue(c.songs ? LinkMusicContainer::kSongsTab
                                             : LinkMusicContainer::kComboTab);
        if (c.song)
            Choose(*browser->TracksList, c.song);
        if (c.genre)
            Choose(*browser->GenresComboList, c.genre);
        if (c.artist)
            Choose(*browser->ArtistsComboList, c.artist);
        if (c.album)
            Choose(*browser->AlbumsComboList, c.album);
        // The box is set last and always, so a case with the box off also clears any earlier
        // state.
        browser->NowPlayingBox->SetValue(c.box);
        // ChosenLink is the whole attribute, with the target in double quotes after HREF=, exactly
        // as a note stores it.
        EXPECT_EQ(browser->ChosenLink, "HREF=\"" + c.target + "\"");
        EXPECT_EQ(browser->LinkInfo->Text(), c.sentence);

        // The note keeps the text; editing the link later shows it in a new browser.
        const std::string chosen = Choice(*browser);
        // The attribute goes through the note reader's parser before ShowLink, as it would when a
        // link in a saved note is edited.
        const iPodLink link = Parsed(browser->ChosenLink);
        // A second browser on the same file starts on its defaults, so any match afterwards comes
        // from ShowLink alone.
        OpenBrowser(file);
        EXPECT_TRUE(browser->ShowLink(link));
        EXPECT_EQ(Choice(*browser), chosen);
        EXPECT_EQ(browser->ChosenLink, "HREF=\"" + c.target + "\"");
        EXPECT_EQ(browser->LinkInfo->Text(), c.sentence);
    }
}

// The box on, with every combo list on its All row, narrows nothing. No link is built, and the
// sentence says so.
TEST_F(MusicLinkTest, NothingNarrowedIsNoLink) {
    OpenBrowser(LibraryFile());
    browser->NowPlayingBox->SetValue(true);
    browser->DataPanel->SetValue(LinkMusicContainer::kComboTab);
    EXPECT_EQ(browser->ChosenLink, "");
    EXPECT_EQ(browser->LinkInfo->Text(), "No Link selected");

    // The tab "Songs" of an empty playlist still gives a link, with no title.
    Choose(*browser->PlaylistsList, "Empty");
    // With no track in the list, the Songs tab still builds a song link with an empty title. The
    // box, still on from above, adds NowPlaying=false.
    browser->DataPanel->SetValue(LinkMusicContainer::kSongsTab);
    EXPECT_EQ(browser->ChosenLink, "HREF=\"ipod:music?song=&NowPlaying=false\"");
    EXPECT_EQ(browser->LinkInfo->Text(), std::string("Play the song ") + kOpen + kClose);
}

// The label shows its text as it is: a title's "&" must read as one "&", not "&&".
TEST_F(MusicLinkTest, TheSentenceShowsAnAmpersandOnce) {
    // The sentence goes into the label as plain text. "Rock & Roll" must not turn into a mnemonic
    // or a doubled "&".
    OpenBrowser(LibraryFile());
    Choose(*browser->TracksList, "Rock & Roll");
    EXPECT_EQ(browser->LinkInfo->Text(),
              std::string("Play the song ") + kOpen + "Rock & Roll" + kClose);
}

// A song missing from the library makes ShowLink return false. The earlier song stays chosen, and
// the link's NowPlaying is not applied either.
TEST_F(MusicLinkTest, ShowLinkOfWhatIsNotThereSaysSoAndKeepsWhatItChose) {
    OpenBrowser(LibraryFile());
    Choose(*browser->TracksList, "Tide");
    EXPECT_FALSE(browser->ShowLink(Parsed("HREF=\"ipod:music?song=Not%20here&NowPlaying=false\"")));
    EXPECT_EQ(Choice(*browser), "song Tide") << "the song before, and no NowPlaying";

    // A genre that is not among the playlist's genres.
    EXPECT_FALSE(browser->ShowLink(Parsed("HREF=\"ipod:music?playlist=Evening&genre=J-Pop\"")));
    // The playlist in that link was still applied before the missing genre failed the call. The
    // browser moved to the combo tab with Evening chosen and every list on All, and its link
    // dropped the genre.
    EXPECT_EQ(browser->DataPanel->Value(), LinkMusicContainer::kComboTab);
    EXPECT_EQ(Choice(*browser),
              "combo Evening / All (2 Genres) / All (2 Artists) / All (2 Albums)");
    EXPECT_EQ(browser->ChosenLink, "HREF=\"ipod:music?playlist=Evening\"");

    // A link never parsed has no music filter, so ShowLink has nothing to choose and returns
    // false.
    iPodLink noMusic;
    EXPECT_FALSE(browser->ShowLink(noMusic)) << "a link with no music filter";
}

// Keys and values are matched regardless of case and then shown in the list's own spelling: ROCK
// becomes Rock and björk becomes Björk. A song key wins over every other key and selects the Songs
// tab. A target without the "ipod:music?" prefix is still read.
TEST_F(MusicLinkTest, ShowLinkReadsLinksAsTheyWereWritten) {
    struct Case {
        const char* name;
        const char* attribute;
        const char* choice;
        const char* rebuilt; // the target ChosenLink holds afterwards
    };
    const Case cases[] = {
        {"keys and values in another case",
         "HREF=\"ipod:music?Genre=ROCK&ARTIST=björk&NowPlaying=FALSE\"",
         "combo Music / Rock / Björk / All (1 Albums) +box",
         "ipod:music?genre=Rock&artist=Bj%C3%B6rk&NowPlaying=false"},
        {"the older song form", "HREF=\"song=tide\"", "song Tide", "ipod:music?song=Tide"},
        {"a song and other keys: only the song", "HREF=\"ipod:music?genre=Rock&song=Tide\"",
         "song Tide", "ipod:music?song=Tide"},
        {"NowPlaying alone", "HREF=\"ipod:music?NowPlaying=false\"",
         "combo Music / All (5 Genres) / All (4 Artists) / All (6 Albums) +box", ""},
        {"keys out of order", "HREF=\"ipod:music?album=Harbour&playlist=Evening\"",
         "combo Evening / All (2 Genres) / All (2 Artists) / Harbour",
         "ipod:music?playlist=Evening&album=Harbour"},
    };
    const auto file = LibraryFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBrowser(file);
        EXPECT_TRUE(browser->ShowLink(Parsed(c.attribute)));
        EXPECT_EQ(Choice(*browser), c.choice);
        // An empty rebuilt target means the restored choice narrows nothing, so ChosenLink stays
        // empty.
        EXPECT_EQ(browser->ChosenLink, *c.rebuilt ? "HREF=\"" + std::string(c.rebuilt) + "\"" : "");
    }

    // NowPlaying=true turns the box off; another value leaves it.
    OpenBrowser(file);
    // The box is turned on first, so each ShowLink below shows whether it changed it.
    browser->NowPlayingBox->SetValue(true);
    // A NowPlaying value other than true or false leaves the box as it was.
    EXPECT_TRUE(browser->ShowLink(Parsed("HREF=\"ipod:music?song=Tide&NowPlaying=maybe\"")));
    EXPECT_TRUE(browser->NowPlayingBox->Value());
    // "True" matches regardless of case and clears the box, the opposite of "false", which checks
    // it.
    EXPECT_TRUE(browser->ShowLink(Parsed("HREF=\"ipod:music?song=Tide&NowPlaying=True\"")));
    EXPECT_FALSE(browser->NowPlayingBox->Value());
}

// The attribute and the note reader agree on every character a value may hold.
TEST(MusicLinkAttribute, EveryValueComesBackFromTheNoteReader) {
    // The dictionary keeps insertion order. The loop below compares keys by index, so the
    // attribute must keep that order too.
    auto filter = rb::New<rb::Dictionary>();
    // A value holding every character with a meaning in a URL query or in the note's tag syntax.
    filter->Value("playlist", "a&b=c%d e+f/g?h\"i'j<k>");
    filter->Value("genre", "Électronique ♥ 日本");
    // An empty value is still written, and the reader keeps it: the count of 4 below includes it.
    filter->Value("artist", "");
    filter->Value("NowPlaying", "false");
    const rb::String attribute = MusicLink::Attribute(*filter);
    // Blanks, angle brackets and single quotes would end or break the attribute inside the note's
    // tag, so all of them must come out escaped.
    EXPECT_EQ(attribute.find_first_of(" <>'"), rb::String::npos) << attribute;
    const iPodLink link = Parsed(attribute);
    ASSERT_TRUE(link.MusicFilter);
    ASSERT_EQ(link.MusicFilter->Count(), 4);
    for (rb::Int32 i = 0; i < 4; ++i) {
        const rb::Variant key = filter->Key(i);
        EXPECT_EQ(link.MusicFilter->Key(i).StringValue(), key.StringValue());
        EXPECT_EQ(link.MusicFilter->Value(key).StringValue(), filter->Value(key).StringValue());
    }
    // An empty filter gives no attribute at all, and its sentence is the same "No Link selected"
    // shown when nothing is narrowed.
    EXPECT_EQ(MusicLink::Attribute(rb::Dictionary()), "");
    EXPECT_EQ(MusicLink::Sentence(rb::New<rb::Dictionary>()), "No Link selected");
}

} // namespace
