#pragma once
// The player's disk layout and the one-line markup shared by note files and the
// player's notes settings file. The module keeps no state: every call looks at the
// disk or the text afresh.
//
// Player layout, below the root of a mounted volume:
//   iPod_Control/Device/SysInfo   must exist for the volume to be a player
//   Notes                         must exist; the player's notes folder
//   iPod_Control/iTunes/iTunesDB  the music database (read only)
// A notes folder on disk keeps its copy of the database directly inside it.
//
// Markup, one element per line:
//   meta element  <meta name="NAME" content="VALUE">
//   tag element   <TAG>VALUE</TAG>   (the start tag may carry attributes)
// The NAME and TAG arguments below go into regular expressions unescaped; callers pass
// plain words only ("NowPlaying", "NotesOnly", "TITLE").
//
// The source chooser (ChooseSource) of this module lives with the main window.
#include <string_view>
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

namespace iPodModule {

// The roots of the mounted volumes that are players, in the platform's volume order;
// empty when there is none. Gives the run loop a turn after each volume. Cheap enough
// for a once-a-second poll: one parent test and at most four existence tests per
// volume, no file opened.
std::vector<rb::Ref<rb::FolderItem>> ScanForPod();

// True when `item` is the root of a volume (has no parent) holding
// iPod_Control/Device/SysInfo and Notes. Only existence is tested, not file or folder.
// A nil item raises rb::NilObjectException.
bool isiPod(const rb::Ref<rb::FolderItem>& item);

// The music database file of a player's volume root (iPod_Control/iTunes/iTunesDB) or
// of a disk notes folder (its child iTunesDB), whether it exists or not.
// A nil item raises rb::NilObjectException.
rb::Ref<rb::FolderItem> iPodDBFile(const rb::Ref<rb::FolderItem>& item);

// The "Notes" folder of a player's volume root, whether it exists or not.
// A nil item raises rb::NilObjectException.
rb::Ref<rb::FolderItem> ScribletFolder(const rb::Ref<rb::FolderItem>& volumeRoot);

// Escapes a name for a note-link path: "\" -> "\\", then "/" -> "\/", then ":" -> "\:".
// GlobalFunctions::Unescape with the backslash undoes it.
rb::String EscapeName(std::string_view name);

// VALUE of the first <meta name="NAME" content="VALUE"> in `text` (on one line);
// "" when there is none or its value is empty.
rb::String GetMetaValue(std::string_view text, std::string_view name);
// `text` without any matching meta element; each removed element takes at most one CR
// or one LF right after it along. Nothing else changes.
rb::String StripMetaValue(std::string_view text, std::string_view name);
// VALUE of the first <TAG ...>VALUE</TAG> in `text` (the value cannot span a line
// end; a start tag named TAGS does not match); "" when there is none.
rb::String GetTagValue(std::string_view text, std::string_view tag);
// `text` without any matching tag element, each with at most one CR or LF after it.
rb::String StripTagValue(std::string_view text, std::string_view tag);

// The title of the player's notes screen when its settings file names none:
// localisable, key "iPodModule.kScribletTitle", English "Notes".
rb::String kScribletTitle();

} // namespace iPodModule
