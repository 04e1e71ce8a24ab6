// The music browser's link: ChosenLink and LinkInfo built from the choice, and an
// existing link's music chosen again (ShowLink).
#include <array>

#include "links/LinkMusicContainer.h"
#include "links/MusicLink.h"
#include "notes_store/iPodLink.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Text.h"

namespace {

// The text of the list's chosen row, when that row lies below the list's top row
// ("Music", "All"): a value the link names.
bool ChosenValue(const iPodList& list, rb::String& value) {
    const rb::Int32 row = list.ListIndex();
    if (row <= 0)
        return false;
    value = list.Cell(row, 0);
    return true;
}

// The lists a query narrows the music by, in the query's order, with their keys.
struct Narrowing {
    const char* key;
    iPodList& list;
};
std::array<Narrowing, 4> Narrowings(LinkMusicContainer& browser) {
    return {{{"playlist", *browser.PlaylistsList},
             {"genre", *browser.GenresComboList},
             {"artist", *browser.ArtistsComboList},
             {"album", *browser.AlbumsComboList}}};
}

} // namespace

void LinkMusicContainer::UpdateLink() {
    auto filter = rb::New<rb::Dictionary>();
    if (DataPanel->Value() != kSongsTab) {
        for (const Narrowing& n : Narrowings(*this)) {
            rb::String value;
            if (ChosenValue(n.list, value))
                filter->Value(n.key, value);
        }
    } else {
        const rb::Int32 row = TracksList->ListIndex();
        filter->Value("song", row >= 0 ? TracksList->Cell(row, 0) : rb::String());
    }
    if (filter->Count() == 0) {
        ChosenLink.clear();
        LinkInfo->SetText(MusicLink::kNoLinkSelected);
        return;
    }
    // The sentence names the music only; the label shows it as it is (no "&&").
    LinkInfo->SetText(MusicLink::Sentence(filter));
    if (NowPlayingBox->Value())
        filter->Value("NowPlaying", "false");
    ChosenLink = MusicLink::Attribute(*filter);
}

bool LinkMusicContainer::ShowLink(const iPodLink& link) {
    const rb::Ref<rb::Dictionary> filter = link.MusicFilter;
    if (!filter)
        return false;
    const auto value = [&](const char* key) { return filter->Value(key).StringValue(); };
    rb::RectControl* shown = nullptr;
    try {
        if (filter->HasKey("song")) {
            const rb::Int32 row = TracksList->FindString(value("song"), 0);
            if (row < 0)
                return false;
            TracksList->SetListIndex(row);
            shown = TracksList.get();
        } else {
            DataPanel->SetValue(kComboTab);
            // Each choice fills the lists after it before the next value is looked up.
            for (const Narrowing& n : Narrowings(*this)) {
                if (!filter->HasKey(n.key))
                    continue;
                const rb::Int32 row = n.list.FindString(value(n.key), 0);
                if (row < 0)
                    return false;
                n.list.SetListIndex(row);
                shown = &n.list;
            }
        }
        if (filter->HasKey("NowPlaying")) {
            const rb::String nowPlaying = value("NowPlaying");
            if (rb::TextEquals(nowPlaying, "false"))
                NowPlayingBox->SetValue(true);
            else if (rb::TextEquals(nowPlaying, "true"))
                NowPlayingBox->SetValue(false);
        }
    } catch (const rb::OutOfBoundsException&) {
        return false;
    }
    if (shown)
        shown->SetFocus(); // a screen reader's first words are the link's music
    return true;
}
