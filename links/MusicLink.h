#pragma once
// The music link as the browser writes it, from a filter: a Dictionary of the music
// query's keys and values in the order they are to be written ("song", or "playlist",
// "genre", "artist", "album"; then "NowPlaying"), the same form iPodLink::ParseLink
// reads back into iPodLink::MusicFilter.
//
//   Attribute  HREF="ipod:music?key=value&key=value"   the link element's attribute,
//              iPodLink::MusicLinkAttribute's; "" for an empty filter.
//   Sentence   what the link plays, in words (iPodLink::Description's phrases), the
//              values as they are; "No Link selected" for an empty filter.
#include "rbframework/Dictionary.h"

namespace MusicLink {

// Fixed: the sentence of an empty choice is not translated.
inline constexpr const char* kNoLinkSelected = "No Link selected";

rb::String Attribute(const rb::Dictionary& filter);
rb::String Sentence(const rb::Ref<rb::Dictionary>& filter);

} // namespace MusicLink
