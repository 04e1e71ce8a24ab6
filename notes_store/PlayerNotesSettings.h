#pragma once
// The player's notes settings file: "Preferences" at the top of the notes folder, a
// few lines of text (read as UTF-8, written without a byte-order mark) of which three
// are ours:
//
//   <meta name="NotesOnly" content="true">    the player shows only notes
//   <meta name="NowPlaying" content="false">  never switch to the Now Playing screen
//   <TITLE>title</TITLE>                       the title of the notes screen
//
// A notes-only or now-playing write puts its line in front of the text; a title write
// puts its line at the end, on a line of its own. Nothing is cached: every reader
// reads the file, every setter reads it afresh and rewrites it, so earlier setters'
// effects survive.
//
// A setter changes its own setting and nothing else:
// - The file is handled as bytes: every line without an element of the setting keeps
//   its bytes, line end included, whatever its encoding.
// - The elements are found in one pass from the start of each line, markup written
//   in either case: an element lies on one line, and markup inside another element's
//   value belongs to that value (a title may hold a meta element). A setter removes
//   every element of its setting. One with nothing left before it on its line takes
//   the line end right after it along (CR LF, CR or LF), so a line of our own goes
//   whole; one after other text leaves the line end. Where the text left on either
//   side of a removed element would join into markup, the line is broken in its
//   place, so no element appears or changes that was not there before.
//
// The root folder node (ScribletClass) serves its Preferences/PrefsText and Prefs...
// properties through this class; only the root has a settings file, so a node below
// the root passes a nil file, reads the defaults and writes nothing.
//
// Failures: a missing or unreadable file reads as the defaults (notes-only off,
// now-playing on, no title). A setter raises rb::NilObjectException when the file
// cannot be read or cannot be written; the file then keeps its old text whole (it is
// replaced through a temporary file in the same folder, never truncated in place).
#include <functional>
#include <string_view>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

class PlayerNotesSettings {
public:
    // `preferences`: the root folder's "Preferences" entry, existing or not; nil on a
    // node below the root.
    explicit PlayerNotesSettings(rb::Ref<rb::FolderItem> preferences);

    // The child "Preferences" of a root folder (existing or not). A nil folder raises
    // rb::NilObjectException.
    static rb::Ref<rb::FolderItem> PreferencesIn(const rb::Ref<rb::FolderItem>& rootFolder);

    const rb::Ref<rb::FolderItem>& Preferences() const { return preferences_; }

    // The whole text of the file; "" when there is no file or it cannot be read.
    rb::String PrefsText() const;

    // True when the first NotesOnly element's content equals "true", ignoring case.
    bool PrefsNoteOnlyMode() const;
    void SetPrefsNoteOnlyMode(bool on);

    // False when the first NowPlaying element's content equals "false", ignoring case.
    bool PrefsNowPlaying() const;
    void SetPrefsNowPlaying(bool on);

    // The first TITLE element's value (bytes that are not UTF-8 read as U+FFFD); ""
    // when there is none.
    rb::String PrefsNotesTitle() const;
    // Removes every TITLE element and, for a non-empty title, appends the title line
    // as StoredTitle gives it.
    void SetPrefsNotesTitle(std::string_view title);

    // PrefsNotesTitle, or iPodModule::kScribletTitle() when that is empty.
    rb::String Title() const;
    // `nodeName`: the root node's Name (its folder's name). A title equal to it,
    // ignoring case, clears the stored title; any other title is stored.
    void SetTitle(std::string_view title, std::string_view nodeName);

    // --- The same over the file's bytes (what the members above read and write) ----
    static bool NoteOnlyModeIn(const rb::Bytes& file);
    static bool NowPlayingIn(const rb::Bytes& file);
    static rb::String NotesTitleIn(const rb::Bytes& file);
    static rb::Bytes WithNoteOnlyMode(const rb::Bytes& file, bool on);
    static rb::Bytes WithNowPlaying(const rb::Bytes& file, bool on);
    static rb::Bytes WithNotesTitle(const rb::Bytes& file, std::string_view title);
    // The title as it is written and read back: the element holds one line and ends at
    // the first closing tag, so each line end (CR LF, CR, LF, VT, FF, NEL, LS, PS)
    // becomes a blank and a closing title tag gets a blank before its ">".
    static rb::String StoredTitle(std::string_view title);

private:
    rb::Bytes FileBytes() const;
    // Reads the file, hands its bytes to `change` and writes what it gives back. Raises
    // rb::NilObjectException when the file is there but cannot be read, or cannot be
    // written. Without a file (a node below the root) nothing is read or written.
    void Rewrite(const std::function<rb::Bytes(const rb::Bytes&)>& change);

    rb::Ref<rb::FolderItem> preferences_;
};
