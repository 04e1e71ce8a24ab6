#pragma once
// The music browser: the part of the add-link sheet that picks the music a link plays.
// The sheet makes one each time it goes to music mode, embeds it (EmbedWithin) and
// calls InitWin with the notes source's music database file; it reads ChosenLink when
// the user confirms, and calls ShowLink to show an edited link's music.
//
//   PlaylistsList   the playlists; row 0, "Music", stands for the whole library
//   DataPanel       tab "Songs": TracksList, the songs of the chosen playlist;
//                   tab "Combo": GenresComboList, ArtistsComboList, AlbumsComboList,
//                   each with an "All (n Genres)" row on top, each offering only the
//                   values that go with the choices to its left
//   LinkInfo        the choice in words;  NowPlayingBox  adds "NowPlaying=false"
//
// Scopes: the tracks list and the genre list show the chosen playlist's tracks (row 0:
// every track); the artist list the chosen genre's tracks (All: the playlist's); the
// album list the chosen artist's (All: the chosen genre's, or the playlist's).
//
// Every change of choice -- the user's or code's -- runs down the chain of lists: a
// new playlist fills the tracks and genre lists, the genre list's forced change fills
// the artists, theirs the albums; then ChosenLink and LinkInfo are built again
// (UpdateLink), except while InitPod runs, which builds them once at its end.
//
// The database is read once, by InitWin, and released when the browser closes. A nil
// or missing file leaves every list empty, LinkInfo "Untitled" and ChosenLink empty;
// so does a file the reader rejects (the reader reports it) or one without playlists.
// A playlist record without a name (iPodDatabase::PlaylistName fails on it) is left
// out of the playlists list, except the first, the library's, which shows "Music".
// "Music" and the "All" rows stay on top whatever the user sorts. LinkInfo shows the
// titles as they are: the label shows its text plainly, so an "&" stays one "&".
#include "links/TracksList.h"
#include "links/iPodDatabase.h"
#include "links/iPodList.h"
#include "rbframework/CheckBox.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/StaticText.h"
#include "rbframework/TabPanel.h"

namespace rb {
class FolderItem;
}
class iPodLink;

class LinkMusicContainer : public rb::ContainerControl {
public:
    static constexpr rb::Int32 kWidth = 740;
    static constexpr rb::Int32 kHeight = 370;
    // DataPanel's tabs.
    static constexpr rb::Int32 kSongsTab = 0;
    static constexpr rb::Int32 kComboTab = 1;

    // Builds the controls at the browser's own size, at (0, 0) until it is embedded.
    LinkMusicContainer();
    ~LinkMusicContainer() override;

    static rb::String kNowPlayingBox(); // "Continue displaying the note text while playing"
    static rb::String kAll();           // "All"
    static rb::String kGenres();        // "Genres"
    static rb::String kArtists();       // "Artists"
    static rb::String kAlbums();        // "Albums"
    static rb::String kMusic();         // "Music"

    // Reads `file` (nil, or missing: nothing is read) and fills the lists: "Music"
    // and the first track by title chosen, the tab "Songs", every combo list on "All".
    void InitWin(const rb::Ref<rb::FolderItem>& file);
    // Chooses what a parsed music link names (iPodLink::MusicFilter): the song on the
    // tab as it is, else the tab "Combo" with the playlist, genre, artist and album,
    // each looked up among the values that go with those before it; then the link's
    // NowPlaying. Keys and values match ignoring case. False when a value is in no row
    // of its list (what was chosen before it stays chosen), when the link holds no
    // music filter, or when choosing runs outside a list's rows. Shown, the keyboard is
    // on the list that shows the link's music: the track table for a song, else the
    // list of the last value the link names.
    bool ShowLink(const iPodLink& link);

    // --- State -----------------------------------------------------------------------
    rb::Ref<iPodDatabase> iPodDB;
    // HREF="ipod:music?..." for the current choice; "" while nothing is chosen.
    rb::String ChosenLink;
    // True only while InitPod runs.
    bool Initing = false;

    // --- Controls, in the order they are built ------------------------------------------
    const rb::Ref<iPodList> PlaylistsList = rb::New<iPodList>();
    const rb::Ref<rb::TabPanel> DataPanel = rb::New<rb::TabPanel>();
    const rb::Ref<::TracksList> TracksList = rb::New<::TracksList>();
    const rb::Ref<iPodList> GenresComboList = rb::New<iPodList>();
    const rb::Ref<iPodList> ArtistsComboList = rb::New<iPodList>();
    const rb::Ref<iPodList> AlbumsComboList = rb::New<iPodList>();
    const rb::Ref<rb::StaticText> LinkInfo = rb::New<rb::StaticText>();
    const rb::Ref<rb::CheckBox> NowPlayingBox = rb::New<rb::CheckBox>();

    // --- Filling and the link (used inside the browser; public for the sheet's tests) --
    // The lists are filled from the database's records (iPodDatabase::TrackRecords and
    // the rest): a playlist row carries its record's number, a combo list's row the
    // track set of its value.
    void InitPod(const rb::Ref<rb::FolderItem>& file);
    void FillPlaylistsList(const iPodDatabase& db);
    // Tracks of iPodDB; nil leaves the list as it is.
    void FillTracksList(const rb::Ref<const iPodDatabase::TrackSet>& tracks);
    void FillGenresComboList(const std::vector<iPodDatabase::Group>& groups);
    void FillArtistsComboList(const std::vector<iPodDatabase::Group>& groups);
    void FillAlbumsComboList(const std::vector<iPodDatabase::Group>& groups);
    void UpdateLink();

protected:
    // Releases the database.
    void Event_Close() override;

private:
    void PlaylistsList_Change();
    void DataPanel_Change();
    void TracksList_Change();
    void GenresComboList_Change();
    void ArtistsComboList_Change();
    void AlbumsComboList_Change();
    void NowPlayingBox_Action();

    // Empties `list`, lists `groups` under an "All (n word)" row, chooses that row, and
    // with `force` runs the list's change even when that row was chosen already.
    void FillComboList(iPodList& list, const std::vector<iPodDatabase::Group>& groups,
                       const rb::String& word, bool force);
    // The chosen playlist's tracks (every track for "Music").
    rb::Ref<const iPodDatabase::TrackSet> PlaylistScope() const;
    // The track set a combo list's chosen row carries.
    static rb::Ref<iPodDatabase::TrackSet> ChosenTracks(const iPodList& list);
    // The UpdateLink of a change handler: not while InitPod runs.
    void LinkChanged();

    // The combo list FillComboList is filling, whose own changes run nothing meanwhile.
    const iPodList* mFilling = nullptr;
};
