// The music browser on a library libgpod wrote: what InitWin shows, the chain of lists
// that narrows the music by playlist, genre, artist and album, the user's own clicks,
// and the databases it cannot list (none, missing, rejected by the reader).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/MusicBrowserFixture.h"
#include "links/iPodDatabase.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "resources/PictureResources.h"

namespace {

using musictest::Choose;
using musictest::Chosen;
using musictest::kEmbedLeft;
using musictest::kEmbedTop;
using musictest::Rows;
using rb::Int32;
using Strings = std::vector<std::string>;
namespace input = rb::testinput;

using LinkMusicContainerTest = musictest::BrowserTest;

// A browser only embedded, before InitWin: it has its fixed size, its controls are moved by the
// embedding offset (192 further right for the tracks list), and every list is empty.
TEST_F(LinkMusicContainerTest, BeforeInitWinNothingIsListedOrChosen) {
    browser = rb::New<LinkMusicContainer>();
    browser->EmbedWithin(*window, kEmbedLeft, kEmbedTop);
    EXPECT_EQ(browser->Width(), LinkMusicContainer::kWidth);
    EXPECT_EQ(browser->Height(), LinkMusicContainer::kHeight);
    EXPECT_EQ(browser->TracksList->Left(), kEmbedLeft + 192) << "its controls came along";
    EXPECT_EQ(browser->LinkInfo->Text(), "Untitled");
    EXPECT_EQ(browser->ChosenLink, "");
    EXPECT_EQ(browser->DataPanel->Value(), LinkMusicContainer::kSongsTab);
    EXPECT_FALSE(browser->NowPlayingBox->Value());
    // The caption's words, in lines that fit beside the box.
    std::string caption = browser->NowPlayingBox->Caption();
    // The caption is split into lines with carriage returns. Turned back into blanks, it must
    // equal the caption text word for word.
    EXPECT_NE(caption.find('\r'), std::string::npos);
    std::replace(caption.begin(), caption.end(), '\r', ' ');
    EXPECT_EQ(caption, LinkMusicContainer::kNowPlayingBox());
    // The three lists have different types; the casts put them in one initializer list through
    // their common ListBox base.
    for (const rb::ListBox* list : {static_cast<rb::ListBox*>(browser->PlaylistsList.get()),
                                    static_cast<rb::ListBox*>(browser->TracksList.get()),
                                    static_cast<rb::ListBox*>(browser->GenresComboList.get())})
        EXPECT_EQ(list->ListCount(), 0);
}

// InitWin lists the library as "Music" in row 0 and the other playlists after it. It chooses the
// first track in title order, and the link and sentence follow that track.
TEST_F(LinkMusicContainerTest, InitWinChoosesTheLibraryAndItsFirstSongByTitle) {
    OpenBrowser(LibraryFile());
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_FALSE(browser->Initing);
    EXPECT_EQ(Rows(*browser->PlaylistsList),
              (Strings{"Music", "Empty", "Evening", "Japanese ♥", "Podcasts"}))
        << "the library stays in row 0, no other playlist loses its row";
    EXPECT_EQ(Chosen(*browser->PlaylistsList), "Music");
    EXPECT_EQ(Rows(*browser->TracksList),
              (Strings{"50% = half", "Café Noir", "Episode 1", "Evening Star", "Lighthouse",
                       "No genre", "Rock & Roll", "Second Wind", "Tide", "日本語の歌"}));
    // Row 0, "50% = half", comes first in title order, and the link at the end of this test is
    // built for it.
    EXPECT_EQ(browser->TracksList->ListIndex(), 0);
    // The All row counts the rows below it: five genres give "All (5 Genres)". Every combo list
    // starts on that row.
    EXPECT_EQ(Rows(*browser->GenresComboList),
              (Strings{"All (5 Genres)", "Ambient", "J-Pop", "Podcast", "Rock", "Électronique"}));
    EXPECT_EQ(Rows(*browser->ArtistsComboList),
              (Strings{"All (4 Artists)", "Björk", "Marlowe", "Ömer", "歌手"}))
        << "the podcast has no artist: it is under none";
    EXPECT_EQ(Rows(*browser->AlbumsComboList),
              (Strings{"All (6 Albums)", "Driftwood", "Harbour", "Homogénic", "Open Sea",
                       "The Show", "アルバム"}));
    for (const iPodList* list : {browser->GenresComboList.get(), browser->ArtistsComboList.get(),
                                 browser->AlbumsComboList.get()})
        EXPECT_EQ(list->ListIndex(), 0) << list->Name();
    // Each list must have resumed painting after being filled; one still held would never redraw.
    for (const rb::ListBox* list : {static_cast<rb::ListBox*>(browser->PlaylistsList.get()),
                                    static_cast<rb::ListBox*>(browser->TracksList.get()),
                                    static_cast<rb::ListBox*>(browser->GenresComboList.get()),
                                    static_cast<rb::ListBox*>(browser->ArtistsComboList.get()),
                                    static_cast<rb::ListBox*>(browser->AlbumsComboList.get())})
        EXPECT_FALSE(list->PaintingHeld()) << list->Name() << ": drawn once filled";
    EXPECT_EQ(browser->DataPanel->Value(), LinkMusicContainer::kSongsTab);
    EXPECT_FALSE(browser->NowPlayingBox->Value());
    EXPECT_EQ(browser->ChosenLink, "HREF=\"ipod:music?song=50%25%20%3D%20half\"");
    EXPECT_EQ(browser->LinkInfo->Text(), "Play the song \u201C50% = half\u201D");

    // The row pictures: the music icon on "Music", the playlist icon on the others.
    const auto music = browser->PlaylistsList->RowPicture(0);
    ASSERT_TRUE(music);
    EXPECT_EQ(music->Width(), 16);
    EXPECT_EQ(music->Height(), 16);
    const auto playlist = browser->PlaylistsList->RowPicture(1);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->Width(), 16);
    EXPECT_NE(music, playlist);
    // From row 2 on, each playlist row holds the same picture object as row 1, not a copy of it.
    for (Int32 row = 2; row < browser->PlaylistsList->ListCount(); ++row)
        EXPECT_EQ(browser->PlaylistsList->RowPicture(row), playlist);
}

// Each list narrows only the lists after it. A genre limits the artists and albums, and an artist
// limits the albums within that genre. Choosing a genre puts the artist list back on All.
TEST_F(LinkMusicContainerTest, EachChoiceNarrowsTheListsAfterIt) {
    OpenBrowser(LibraryFile());
    Choose(*browser->GenresComboList, "Ambient");
    EXPECT_EQ(Rows(*browser->ArtistsComboList), (Strings{"All (2 Artists)", "Marlowe", "Ömer"}));
    EXPECT_EQ(Rows(*browser->AlbumsComboList), (Strings{"All (2 Albums)", "Driftwood", "Open Sea"}))
        << "the genre's albums";
    EXPECT_EQ(Chosen(*browser->ArtistsComboList), "All (2 Artists)");

    Choose(*browser->ArtistsComboList, "Ömer");
    EXPECT_EQ(Rows(*browser->AlbumsComboList), (Strings{"All (1 Albums)", "Driftwood"}))
        << "that artist's albums in that genre";
    Choose(*browser->ArtistsComboList, "Marlowe");
    EXPECT_EQ(Rows(*browser->AlbumsComboList),
              (Strings{"All (2 Albums)", "Driftwood", "Open Sea"}));
    Choose(*browser->GenresComboList, "Rock");
    EXPECT_EQ(Rows(*browser->ArtistsComboList), (Strings{"All (2 Artists)", "Björk", "Marlowe"}));
    Choose(*browser->ArtistsComboList, "Björk");
    Choose(*browser->ArtistsComboList, "All (2 Artists)");
    EXPECT_EQ(Rows(*browser->AlbumsComboList), (Strings{"All (2 Albums)", "Harbour", "Homogénic"}))
        << "All artists again: the genre's albums";

    // A playlist: its songs, its genres, and every list back on its All row.
    Choose(*browser->AlbumsComboList, "Harbour");
    // Choosing a playlist resets all three combo lists to their All rows, even though Harbour had
    // been chosen, and refills them from that playlist's tracks only.
    Choose(*browser->PlaylistsList, "Evening");
    EXPECT_EQ(Rows(*browser->TracksList),
              (Strings{"Evening Star", "Lighthouse", "No genre", "Rock & Roll"}));
    EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (2 Genres)", "Ambient", "Rock"}));
    EXPECT_EQ(Rows(*browser->ArtistsComboList), (Strings{"All (2 Artists)", "Marlowe", "Ömer"}));
    // Harbour's track has no genre, yet its album still appears while the genre list is on All.
    EXPECT_EQ(Rows(*browser->AlbumsComboList), (Strings{"All (2 Albums)", "Driftwood", "Harbour"}))
        << "the playlist's albums, the one without a genre's among them";
    for (const iPodList* list : {browser->GenresComboList.get(), browser->ArtistsComboList.get(),
                                 browser->AlbumsComboList.get()})
        EXPECT_EQ(list->ListIndex(), 0) << list->Name();

    Choose(*browser->PlaylistsList, "Japanese ♥");
    EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (1 Genres)", "J-Pop"}));

    Choose(*browser->PlaylistsList, "Empty");
    EXPECT_EQ(browser->TracksList->ListCount(), 0);
    // An empty playlist leaves only the All rows, each counting zero.
    EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (0 Genres)"}));
    EXPECT_EQ(Rows(*browser->ArtistsComboList), (Strings{"All (0 Artists)"}));
    EXPECT_EQ(Rows(*browser->AlbumsComboList), (Strings{"All (0 Albums)"}));

    Choose(*browser->PlaylistsList, "Music");
    // Row 0 stands for the whole library: all ten tracks.
    EXPECT_EQ(browser->TracksList->ListCount(), 10) << "row 0 is the whole library";
}

// The user's clicks, through the platform's own event delivery.
TEST_F(LinkMusicContainerTest, TheUsersClicksChooseAndTheTopRowsStayOnTop) {
    OpenBrowser(LibraryFile());
    // The vertical middle of a row, counted from below the list's heading, so a click lands inside
    // that row.
    const auto rowY = [&](const rb::ListBox& list, Int32 row) {
        return list.Top() + rb::ListBox::kHeadingHeight + row * list.RowHeight() +
               list.RowHeight() / 2;
    };
    const auto click = [&](const rb::ListBox& list, Int32 row) {
        input::Click(*window, list.Left() + 30, rowY(list, row));
    };

    // Row 2 of the playlists list is Evening: "Music" is row 0 and "Empty" row 1.
    click(*browser->PlaylistsList, 2);
    EXPECT_EQ(Chosen(*browser->PlaylistsList), "Evening");
    EXPECT_EQ(browser->TracksList->ListCount(), 4);
    click(*browser->TracksList, 1);
    EXPECT_EQ(browser->LinkInfo->Text(), "Play the song \u201CLighthouse\u201D");

    // A click inside the box's area, delivered as a real event, toggles it and adds
    // NowPlaying=false to the link.
    input::Click(*window, browser->NowPlayingBox->Left() + 8, browser->NowPlayingBox->Top() + 20);
    EXPECT_TRUE(browser->NowPlayingBox->Value());
    EXPECT_EQ(browser->ChosenLink, "HREF=\"ipod:music?song=Lighthouse&NowPlaying=false\"");

    browser->DataPanel->SetValue(LinkMusicContainer::kComboTab);
    // The run loop processes the tab change before the next click is delivered to the lists on
    // that tab.
    testsupport::PumpPasses();
    // In Evening the genre rows are All, Ambient and Rock, so row 2 is Rock.
    click(*browser->GenresComboList, 2);
    EXPECT_EQ(Chosen(*browser->GenresComboList), "Rock");
    EXPECT_EQ(browser->ChosenLink,
              "HREF=\"ipod:music?playlist=Evening&genre=Rock&NowPlaying=false\"");

    // Sorting by the headings, both ways: "Music" and "All" keep row 0.
    const auto pressHeading = [&](const rb::ListBox& list) {
        // Eight pixels below the list's top falls in the heading, so the press sorts instead of
        // choosing.
        input::Click(*window, list.Left() + 30, list.Top() + 8);
    };
    // The first press sorts the genres descending and the second ascending. Both times the All row
    // stays in row 0 and the chosen row keeps its choice.
    pressHeading(*browser->GenresComboList);
    EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (2 Genres)", "Rock", "Ambient"}));
    EXPECT_EQ(Chosen(*browser->GenresComboList), "Rock") << "the choice moved along";
    pressHeading(*browser->GenresComboList);
    EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (2 Genres)", "Ambient", "Rock"}));
    pressHeading(*browser->PlaylistsList);
    EXPECT_EQ(Rows(*browser->PlaylistsList),
              (Strings{"Music", "Podcasts", "Japanese ♥", "Evening", "Empty"}));
    EXPECT_EQ(Chosen(*browser->PlaylistsList), "Evening");
    EXPECT_EQ(browser->ChosenLink,
              "HREF=\"ipod:music?playlist=Evening&genre=Rock&NowPlaying=false\"")
        << "sorting changes no choice";
    // Going back to the All row drops the genre from the link, but the playlist and NowPlaying
    // stay.
    click(*browser->GenresComboList, 0);
    EXPECT_EQ(browser->ChosenLink, "HREF=\"ipod:music?playlist=Evening&NowPlaying=false\"");
}

// --- Databases it cannot list ---------------------------------------------------------

TEST_F(LinkMusicContainerTest, NoFileOrAMissingOneListsNothingAndSaysNothing) {
    // Both no file at all and a path with nothing on disk leave the browser without a database.
    // Nothing is listed and no dialog appears.
    for (const rb::Ref<rb::FolderItem>& file :
         {rb::Ref<rb::FolderItem>(), temp.ItemOf("iPod_Control/iTunes/iTunesDB")}) {
        OpenBrowser(file);
        EXPECT_FALSE(browser->iPodDB);
        EXPECT_FALSE(browser->Initing);
        EXPECT_EQ(browser->PlaylistsList->ListCount(), 0);
        EXPECT_EQ(browser->TracksList->ListCount(), 0);
        EXPECT_EQ(browser->LinkInfo->Text(), "Untitled");
        EXPECT_EQ(browser->ChosenLink, "");
    }
    EXPECT_TRUE(dialogs.Records().empty());
}

// A file the reader rejects leaves it without playlists: the browser lists nothing,
// no failure reaches the sheet, and InitPod is over.
TEST_F(LinkMusicContainerTest, ADatabaseTheReaderRejectsListsNothing) {
    // The explicit length 12 keeps the zero bytes, which a C string would cut short.
    const std::string damaged[] = {
        std::string("mhbd\x0c\x00\x00\x00\xff\x00\x00\x00", 12), // runs past the file's end
        std::string(),                                           // empty
        std::string("not a music database at all"),
    };
    for (const std::string& contents : damaged) {
        dialogs.Clear();
        const std::string path = temp.WriteFile("iTunesDB", contents);
        EXPECT_NO_THROW(OpenBrowser(rb::New<rb::FolderItem>(path)));
        // The reader's failure is reported in exactly one message box, and the browser itself adds
        // none.
        EXPECT_EQ(dialogs.Count(testsupport::RecordingDialogService::Kind::MsgBox), 1u)
            << "the reader reports it once";
        EXPECT_FALSE(browser->Initing);
        EXPECT_EQ(browser->PlaylistsList->ListCount(), 0);
        EXPECT_EQ(browser->TracksList->ListCount(), 0);
        EXPECT_EQ(browser->GenresComboList->ListCount(), 0);
        EXPECT_EQ(browser->ChosenLink, "");
        EXPECT_EQ(browser->LinkInfo->Text(), "Untitled");
    }
}

// A database written with no tracks and one playlist: the library and that playlist are listed
// empty. The box is off, so the Songs tab's link carries no NowPlaying.
TEST_F(LinkMusicContainerTest, ADatabaseWithoutTracksListsItsPlaylistsEmpty) {
    const auto file = rb::New<rb::FolderItem>(
        gpodtest::WriteDatabase(temp.Path(), {}, {{"Nothing yet", {}, false}}).databasePath);
    OpenBrowser(file);
    EXPECT_EQ(Rows(*browser->PlaylistsList), (Strings{"Music", "Nothing yet"}));
    EXPECT_EQ(browser->TracksList->ListCount(), 0);
    EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (0 Genres)"}));
    EXPECT_EQ(browser->ChosenLink, "HREF=\"ipod:music?song=\"")
        << "the tab Songs builds its link with no title";
}

// The browser holds the database alone. Removing it from the window must free the database, which
// the weak reference then shows as expired.
TEST_F(LinkMusicContainerTest, ClosingTheBrowserReleasesItsDatabase) {
    OpenBrowser(LibraryFile());
    const rb::WeakRef<iPodDatabase> database = browser->iPodDB;
    ASSERT_FALSE(database.expired());
    window->RemoveControl(*browser);
    EXPECT_TRUE(database.expired());
}

} // namespace
