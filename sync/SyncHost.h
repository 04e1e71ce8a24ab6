#pragma once
// What the sync sheet needs of the window whose notes it mirrors (the main window,
// which implements this interface; main_window links sync, never the other way):
// the open notes source, its music database file, the note being edited and the
// choice among several players.
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}
class ScribletClass;

class SyncHost {
public:
    SyncHost() = default;
    virtual ~SyncHost();
    SyncHost(const SyncHost&) = delete;
    SyncHost& operator=(const SyncHost&) = delete;

    // The root folder node of the open notes source; nil while none is open.
    virtual rb::Ref<ScribletClass> SyncNotesRoot() = 0;

    // The music database file of the open source (it need not exist); nil when none
    // is known.
    virtual rb::Ref<rb::FolderItem> SyncMusicDatabase() = 0;

    // Writes the note being edited back to its file when it holds changes, so that a
    // mirror about to start copies what the user sees.
    virtual void SyncCollectNote() = 0;

    // One of `players` (volume roots, several of them): the one the user picks in the
    // source chooser, with `prompt` shown; the first when the chooser is closed
    // without a choice.
    virtual rb::Ref<rb::FolderItem>
    SyncChoosePlayer(const std::vector<rb::Ref<rb::FolderItem>>& players,
                     const rb::String& prompt) = 0;
};
