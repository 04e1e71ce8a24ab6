/*
 * Each function returns its phrase through rb::LocalizedConstant under the key
 * "LinksModule.<name>", with the English text given beside it. Every phrase but the plural song
 * phrase ends on an opening quotation mark.
 */
#include "notes_store/LinksModule.h"

#include "rbframework/Locale.h"

namespace LinksModule {

rb::String kTheSong() {
    return rb::LocalizedConstant("LinksModule.kTheSong", "Play the song \u201C");
}
// Unlike the others, this phrase ends on a blank and opens no quotation.
rb::String kTheSongs() { return rb::LocalizedConstant("LinksModule.kTheSongs", "Play the songs "); }
rb::String kInPlaylist() {
    return rb::LocalizedConstant("LinksModule.kInPlaylist", "in the Playlist \u201C");
}
rb::String kOfGenre() {
    return rb::LocalizedConstant("LinksModule.kOfGenre", "of the genre \u201C");
}
rb::String kOfArtist() {
    return rb::LocalizedConstant("LinksModule.kOfArtist", "of the artist \u201C");
}
rb::String kInAlbum() {
    return rb::LocalizedConstant("LinksModule.kInAlbum", "in the album \u201C");
}

} // namespace LinksModule
