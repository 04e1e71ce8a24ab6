#pragma once
// What the link windows need of the window whose note editor they serve (the main
// window, which implements this interface; main_window links links, never the other
// way): the window itself, its note editor, the open notes source, the source's music
// database file and the writing of the note.
//
// The palette and the sheet hold their host weakly and ask it at each use; a host that
// has gone leaves them nothing to do.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
class Window;
} // namespace rb
class ScribletClass;
class iPodNoteField;

class LinkHost {
public:
    LinkHost() = default;
    virtual ~LinkHost();
    LinkHost(const LinkHost&) = delete;
    LinkHost& operator=(const LinkHost&) = delete;

    // The window the palette stands beside and the sheet hangs from.
    virtual rb::Window& LinkHostWindow() = 0;

    // The note editor: its selection, its current link and note, AddLink and
    // RemoveLink.
    virtual iPodNoteField& LinkEditor() = 0;

    // The root folder node of the open notes source; nil while none is open.
    virtual rb::Ref<ScribletClass> LinkNotesRoot() = 0;

    // The music database file of the open source (it need not exist); nil when none
    // is known.
    virtual rb::Ref<rb::FolderItem> LinkMusicDatabase() = 0;

    // Writes the note in the editor back to its file, with `force` even when it holds
    // no edit, and refreshes what the window shows of it; true when it was written.
    virtual bool LinkCollectNote(bool force) = 0;

    // Whether the note in the editor, a folder on its path or the source is gone. When
    // it is, the user is told so and that the link was not written, in one box, once
    // (the changes the editor holds stay in it). Without such a host's knowledge (the
    // default) the note is taken to be there.
    virtual bool LinkTellIfNoteGone();
};
