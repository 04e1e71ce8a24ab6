#pragma once
// The player's notes settings file: "Preferences" at the top of the notes folder, a
// few lines of UTF-8 text (written without a byte-order mark) of which three are ours:
//
//   <meta name="NotesOnly" content="true">    the player shows only notes
//   <meta name="NowPlaying" content="false">  never switch to the Now Playing screen
//   <TITLE>title</TITLE>                       the title of the notes screen
//
// Every other line survives every write, in its place. A notes-only or now-playing
// write puts its line in front of the text; a title write puts its line at the end.
// Nothing is cached: every reader reads the file, every setter reads it afresh and
// rewrites it, so earlier setters' effects survive.
//
// The root folder node (ScribletClass) serves its Preferences/PrefsText and Prefs...
// properties through this class; only the root has a settings file, so a node below
// the root passes a nil file, reads the defaults and writes nothing.
//
// Failures: a missing or unreadable file reads as the defaults (notes-only off,
// now-playing on, no title). A setter raises rb::NilObjectException when the file
// cannot be read or cannot be written; the file then keeps its old text whole (it is
// replaced through a temporary file in the same folder, never truncated in place).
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

    // The first TITLE element's value; "" when there is none.
    rb::String PrefsNotesTitle() const;
    // Removes every TITLE element and, for a non-empty title, appends the title line.
    // Line ends inside the title become blanks so the element stays on one line.
    void SetPrefsNotesTitle(std::string_view title);

    // PrefsNotesTitle, or iPodModule::kScribletTitle() when that is empty.
    rb::String Title() const;
    // `nodeName`: the root node's Name (its folder's name). A title equal to it,
    // ignoring case, clears the stored title; any other title is stored.
    void SetTitle(std::string_view title, std::string_view nodeName);

private:
    // The file's text for a setter; raises rb::NilObjectException when the file is
    // there but cannot be read.
    rb::String TextForRewrite() const;

    rb::Ref<rb::FolderItem> preferences_;
};
