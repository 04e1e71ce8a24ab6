#pragma once
// The localisable phrases that put a music link into words (iPodLink::Description and
// the link windows). Keys "LinksModule.<name>"; the opening quotation mark of the
// English texts is U+201C and the describer closes it with U+201D.
#include "rbframework/Types.h"

namespace LinksModule {

rb::String kTheSong();    // "Play the song “"
rb::String kTheSongs();   // "Play the songs " (with its trailing blank)
rb::String kInPlaylist(); // "in the Playlist “"
rb::String kOfGenre();    // "of the genre “"
rb::String kOfArtist();   // "of the artist “"
rb::String kInAlbum();    // "in the album “"

} // namespace LinksModule
