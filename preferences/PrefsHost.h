#pragma once
// What the preferences window needs of the main window (MainWindow implements this
// interface; main_window links preferences, never the other way, and the application
// hands the main window over as a PrefsHost when it makes the window): the open notes
// source, whose player settings the iPod page edits, the note editor that takes the
// editor settings at once, and the notes list's header that shows the notes title.
//
// The window holds its host weakly and asks it at each use; without a host (none
// given, or gone) no notes source is open and there is no editor to update.
#include "rbframework/Types.h"

class ScribletClass;

class PrefsHost {
public:
    PrefsHost() = default;
    virtual ~PrefsHost();
    PrefsHost(const PrefsHost&) = delete;
    PrefsHost& operator=(const PrefsHost&) = delete;

    // The root folder node of the open notes source (a player's notes folder or a
    // notes folder on disk); nil while none is open.
    virtual rb::Ref<ScribletClass> PrefsNotesRoot() = 0;

    // Gives the note editor Settings().NoteFont and NoteFontSize (each only when it
    // differs from the editor's own, over the whole text, the selection kept) and
    // takes Settings().AcceptTabs as the window's Tab handling.
    virtual void PrefsApplyEditorSettings() = 0;

    // Shows `title` as the caption of the notes list's header.
    virtual void PrefsShowNotesTitle(const rb::String& title) = 0;
};
