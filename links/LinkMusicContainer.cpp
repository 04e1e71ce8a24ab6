// The music browser's controls and its chain of lists. The link text it builds from
// the choice, and ShowLink, are LinkMusicContainerLink.cpp.
#include "links/LinkMusicContainer.h"

#include <deque>

#include "controls/NotesTreeRows.h"
#include "links/iPodDatabase.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/Picture.h"
#include "rbframework/RunLoop.h"
#include "resources/PictureResources.h"
#include "utilities/GraphicModule.h"

namespace {

// Row pictures of the playlists list.
constexpr rb::Int32 kIconSize = 16;

rb::Ref<rb::Picture> RowIcon(const rb::Ref<rb::Picture>& icon) {
    return GraphicModule::ScalePict(icon, kIconSize, kIconSize, true, false, "");
}

// The check box is two lines tall, but this platform's check box shows its caption on
// one line, cut at its right edge: the caption is broken at blanks into lines that fit
// beside the box (kCheckMark: the box and the gap before the caption).
constexpr rb::Int32 kCheckMark = 24;

rb::String FittedCaption(const rb::String& caption, rb::Int32 width) {
    const rb::Int32 room = width - kCheckMark;
    rb::String text, line;
    std::size_t from = 0;
    while (from <= caption.size()) {
        std::size_t blank = caption.find(' ', from);
        if (blank == rb::String::npos)
            blank = caption.size();
        const rb::String word = caption.substr(from, blank - from);
        const rb::String longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && GraphicModule::TextWidth(longer, "System", 0) > room) {
            text += line + "\r";
            line = word;
        } else {
            line = longer;
        }
        from = blank + 1;
    }
    return text + line;
}

// Gives a variable one value for the scope and another when the scope ends, however it
// ends.
template <class T> class ScopedValue {
public:
    ScopedValue(T& variable, T during, T after) : variable_(variable), after_(after) {
        variable_ = during;
    }
    ~ScopedValue() { variable_ = after_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& variable_;
    T after_;
};

// Holds the painting of lists while they fill and the fills after them run (each
// refill gives the run loop turns, in which the lists would be drawn half filled); each
// list is drawn once when the scope ends, however it ends.
class PaintingHeld {
public:
    explicit PaintingHeld(std::initializer_list<rb::ListBox*> lists) {
        for (rb::ListBox* list : lists)
            holds_.emplace_back(*list);
    }

private:
    std::deque<NotesTreeRows::PaintHold> holds_; // kept in place: a hold does not move
};

} // namespace

// --- Texts ---------------------------------------------------------------------------

rb::String LinkMusicContainer::kNowPlayingBox() {
    return rb::LocalizedConstant("LinkMusicContainer.kNowPlayingBox",
                                 "Continue displaying the note text while playing");
}
rb::String LinkMusicContainer::kAll() {
    return rb::LocalizedConstant("LinkMusicContainer.kAll", "All");
}
rb::String LinkMusicContainer::kGenres() {
    return rb::LocalizedConstant("LinkMusicContainer.kGenres", "Genres");
}
rb::String LinkMusicContainer::kArtists() {
    return rb::LocalizedConstant("LinkMusicContainer.kArtists", "Artists");
}
rb::String LinkMusicContainer::kAlbums() {
    return rb::LocalizedConstant("LinkMusicContainer.kAlbums", "Albums");
}
rb::String LinkMusicContainer::kMusic() {
    return rb::LocalizedConstant("LinkMusicContainer.kMusic", "Music");
}

// --- Building ------------------------------------------------------------------------

LinkMusicContainer::LinkMusicContainer() {
    SetBounds(0, 0, kWidth, kHeight);

    // The four one-column lists: a heading, a row always chosen, following the top and
    // bottom edges.
    const auto valueList = [this](const rb::Ref<iPodList>& list, const char* name, rb::Int32 left,
                                  rb::Int32 width, const char* heading, rb::RectControl* parent) {
        list->SetName(name);
        list->SetBounds(left, 45, width, 263);
        list->SetLockBottom(true);
        list->SetColumnCount(1);
        list->SetHasHeading(true);
        list->SetHeading(0, heading);
        list->SetAccessibleName(heading); // Qt names a list by nothing it shows
        list->SetRequiresSelection(true);
        list->SetScrollBarVertical(true);
        AddControl(list, parent);
    };

    valueList(PlaylistsList, "PlaylistsList", 5, 168, "Playlists", nullptr);
    PlaylistsList->KeepFirstItemOnTop = true;

    DataPanel->SetName("DataPanel");
    DataPanel->SetBounds(182, 5, 549, 312);
    DataPanel->SetLockRight(true);
    DataPanel->SetLockBottom(true);
    DataPanel->Append("Songs");
    DataPanel->Append("Combo");
    DataPanel->SetValue(kSongsTab);
    AddControl(DataPanel);

    TracksList->SetName("TracksList");
    TracksList->SetAccessibleName("Songs"); // its tab's
    TracksList->SetBounds(192, 45, 528, 263);
    TracksList->SetLockRight(true);
    TracksList->SetLockBottom(true);
    TracksList->SetColumnCount(5);
    TracksList->SetColumnWidths("4*, 1*, 3*, 3*, 2*, ");
    TracksList->SetColumnsResizable(true);
    TracksList->SetHasHeading(true);
    rb::Int32 column = 0;
    for (const char* heading : {"Title", "Time", "Artist", "Album", "Genre"})
        TracksList->SetHeading(column++, heading);
    TracksList->SetRequiresSelection(true);
    TracksList->SetScrollBarVertical(true);
    TracksList->SetScrollBarHorizontal(false);
    TracksList->SetPanelIndex(kSongsTab);
    AddControl(TracksList, DataPanel.get());

    for (const auto& list : {GenresComboList, ArtistsComboList, AlbumsComboList})
        list->SetPanelIndex(kComboTab);
    valueList(GenresComboList, "GenresComboList", 193, 175, "Genres", DataPanel.get());
    valueList(ArtistsComboList, "ArtistsComboList", 368, 175, "Artists", DataPanel.get());
    valueList(AlbumsComboList, "AlbumsComboList", 543, 175, "Albums", DataPanel.get());

    LinkInfo->SetName("LinkInfo");
    LinkInfo->SetBounds(193, 320, 525, 41);
    LinkInfo->SetLockTop(false);
    LinkInfo->SetLockRight(true);
    LinkInfo->SetLockBottom(true);
    LinkInfo->SetMultiline(true);
    LinkInfo->SetTextColor(rb::RGB(0, 0, 0));
    LinkInfo->SetTextAlign(rb::StaticText::Alignment::Left);
    LinkInfo->SetText("Untitled");
    AddControl(LinkInfo);

    NowPlayingBox->SetName("NowPlayingBox");
    NowPlayingBox->SetBounds(5, 320, 174, 41);
    NowPlayingBox->SetLockTop(false);
    NowPlayingBox->SetLockBottom(true);
    NowPlayingBox->SetCaption(FittedCaption(kNowPlayingBox(), NowPlayingBox->Width()));
    NowPlayingBox->SetAccessibleName(kNowPlayingBox()); // read whole, not by the lines shown
    NowPlayingBox->SetValue(false);
    AddControl(NowPlayingBox);

    // Bound last: building the tabs raised DataPanel's Change, which must build no link.
    PlaylistsList->Change = [this] { PlaylistsList_Change(); };
    DataPanel->Change = [this] { DataPanel_Change(); };
    TracksList->Change = [this] { TracksList_Change(); };
    GenresComboList->Change = [this] { GenresComboList_Change(); };
    ArtistsComboList->Change = [this] { ArtistsComboList_Change(); };
    AlbumsComboList->Change = [this] { AlbumsComboList_Change(); };
    NowPlayingBox->Action = [this] { NowPlayingBox_Action(); };
}

LinkMusicContainer::~LinkMusicContainer() = default;

void LinkMusicContainer::Event_Close() {
    iPodDB.reset();
    rb::ContainerControl::Event_Close();
}

// --- Filling -------------------------------------------------------------------------

void LinkMusicContainer::InitWin(const rb::Ref<rb::FolderItem>& file) { InitPod(file); }

void LinkMusicContainer::InitPod(const rb::Ref<rb::FolderItem>& file) {
    const ScopedValue<bool> initing(Initing, true, false);
    if (!file || !file->Exists())
        return;
    iPodDB = rb::New<iPodDatabase>(file);
    const PaintingHeld held{PlaylistsList.get(), TracksList.get(), GenresComboList.get(),
                            ArtistsComboList.get(), AlbumsComboList.get()};
    FillPlaylistsList(*iPodDB);
    // A database without playlists (one the reader rejected among them) lists nothing:
    // nothing is chosen, so there is no link to build.
    if (PlaylistsList->ListCount() > 0)
        UpdateLink();
}

void LinkMusicContainer::FillPlaylistsList(const iPodDatabase& db) {
    if (!db.HasPlaylists())
        return;
    // Its first item is the whole library, which stays in row 0.
    std::vector<iPodList::Value> rows;
    for (const iPodDatabase::Playlist playlist : db.PlaylistRecords()) {
        rb::String name;
        try {
            name = db.PlaylistName(playlist);
        } catch (const rb::RuntimeException&) {
            // A damaged record without a name (no value, or a list where its title
            // belongs) is left out; the library's own still stands for the library,
            // whose row shows "Music" whatever its record says.
            if (!rows.empty())
                continue;
        }
        rows.push_back({std::move(name), rb::Variant(playlist.record)});
        rb::YieldToRunLoop();
    }
    PlaylistsList->FillTheList(std::move(rows));
    if (PlaylistsList->ListCount() == 0)
        return;
    PlaylistsList->SetCell(0, 0, kMusic());
    PlaylistsList->SetRowPicture(0, RowIcon(MusicIcon()));
    const rb::Ref<rb::Picture> playlistIcon = RowIcon(PlaylistIcon());
    for (rb::Int32 row = 1; row < PlaylistsList->ListCount(); ++row) {
        PlaylistsList->SetRowPicture(row, playlistIcon);
        rb::YieldToRunLoop();
    }
    PlaylistsList->SetListIndex(0);
}

void LinkMusicContainer::FillTracksList(const rb::Ref<const iPodDatabase::TrackSet>& tracks) {
    if (tracks)
        TracksList->FillTheList(*iPodDB, *tracks);
}

void LinkMusicContainer::FillComboList(iPodList& list,
                                       const std::vector<iPodDatabase::Group>& groups,
                                       const rb::String& word, bool force) {
    {
        // The fill chooses its first value before the "All" row goes above it; the
        // forced change below runs the list's handler for the "All" row, so the chain
        // of fills after this list runs once, not once more for that first value.
        const ScopedValue<const iPodList*> filling(mFilling, &list, mFilling);
        list.DeleteAllRows();
        std::vector<iPodList::Value> values;
        values.reserve(groups.size());
        for (const iPodDatabase::Group& group : groups)
            values.push_back({rb::String(group.name), rb::Variant(group.tracks)});
        list.FillTheList(std::move(values));
        const rb::Int32 count = list.ListCount();
        list.InsertRow(0, kAll() + " (" + std::to_string(count) + " " + word + ")");
        list.PinRow(0);
        list.SetListIndex(0);
    }
    if (force)
        list.ForceChange();
}

void LinkMusicContainer::FillGenresComboList(const std::vector<iPodDatabase::Group>& groups) {
    FillComboList(*GenresComboList, groups, kGenres(), true);
}

void LinkMusicContainer::FillArtistsComboList(const std::vector<iPodDatabase::Group>& groups) {
    FillComboList(*ArtistsComboList, groups, kArtists(), true);
}

void LinkMusicContainer::FillAlbumsComboList(const std::vector<iPodDatabase::Group>& groups) {
    FillComboList(*AlbumsComboList, groups, kAlbums(), false);
}

// --- The chain of lists --------------------------------------------------------------

rb::Ref<const iPodDatabase::TrackSet> LinkMusicContainer::PlaylistScope() const {
    const rb::Int32 playlist = PlaylistsList->ListIndex();
    if (playlist <= 0)
        return iPodDB->AllTracks();
    return iPodDB->Members(
        {static_cast<rb::UInt32>(PlaylistsList->CellTag(playlist, 0).Int64Value())});
}

rb::Ref<iPodDatabase::TrackSet> LinkMusicContainer::ChosenTracks(const iPodList& list) {
    return list.CellTag(list.ListIndex(), 0).ObjectValue<iPodDatabase::TrackSet>();
}

void LinkMusicContainer::LinkChanged() {
    if (!Initing)
        UpdateLink();
}

void LinkMusicContainer::PlaylistsList_Change() {
    const rb::Int32 row = PlaylistsList->ListIndex();
    if (row < 0) {
        TracksList->DeleteAllRows();
        GenresComboList->DeleteAllRows();
        return;
    }
    using Field = iPodDatabase::Field;
    const PaintingHeld held{TracksList.get(), GenresComboList.get(), ArtistsComboList.get(),
                            AlbumsComboList.get()};
    const rb::Ref<const iPodDatabase::TrackSet> tracks = PlaylistScope();
    // Without a track list the library's row leaves the tracks list as it is.
    if (row > 0 || iPodDB->HasTracks())
        FillTracksList(tracks);
    FillGenresComboList(iPodDB->Groups(Field::Genre, *tracks));
    LinkChanged();
}

void LinkMusicContainer::GenresComboList_Change() {
    if (mFilling == GenresComboList.get())
        return;
    const rb::Int32 row = GenresComboList->ListIndex();
    if (row < 0) {
        ArtistsComboList->DeleteAllRows();
        return;
    }
    const PaintingHeld held{ArtistsComboList.get(), AlbumsComboList.get()};
    FillArtistsComboList(
        iPodDB->Groups(iPodDatabase::Field::Artist,
                       row == 0 ? *PlaylistScope() : *ChosenTracks(*GenresComboList)));
    LinkChanged();
}

void LinkMusicContainer::ArtistsComboList_Change() {
    if (mFilling == ArtistsComboList.get())
        return;
    const rb::Int32 row = ArtistsComboList->ListIndex();
    if (row < 0) {
        AlbumsComboList->DeleteAllRows();
        return;
    }
    const auto albums = [this](const iPodDatabase::TrackSet& tracks) {
        FillAlbumsComboList(iPodDB->Groups(iPodDatabase::Field::Album, tracks));
    };
    if (row > 0)
        albums(*ChosenTracks(*ArtistsComboList));
    else if (GenresComboList->ListIndex() > 0)
        albums(*ChosenTracks(*GenresComboList));
    else
        albums(*PlaylistScope());
    LinkChanged();
}

void LinkMusicContainer::AlbumsComboList_Change() {
    if (mFilling == AlbumsComboList.get())
        return;
    LinkChanged();
}

void LinkMusicContainer::TracksList_Change() { LinkChanged(); }

void LinkMusicContainer::DataPanel_Change() { LinkChanged(); }

void LinkMusicContainer::NowPlayingBox_Action() { LinkChanged(); }
