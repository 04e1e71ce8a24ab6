#pragma once
// What the notes tree list (myList) needs of the window it serves (the main window,
// which implements this interface and hands itself over as it): the window itself,
// the open notes source, the current item and the note editor, and the window's part
// in renaming, moving and losing items.
#include <optional>

#include "rbframework/Types.h"

namespace rb {
class Window;
}
class ScribletClass;
class ScribletInterface;
class SplitField;

class NotesListHost {
public:
    NotesListHost() = default;
    virtual ~NotesListHost() = default;
    NotesListHost(const NotesListHost&) = delete;
    NotesListHost& operator=(const NotesListHost&) = delete;

    // The window the list's sheets hang from; its title goes with a dragged row.
    virtual rb::Window& ListHostWindow() = 0;
    // The root folder node of the open notes source; nil while none is open.
    virtual rb::Ref<ScribletClass> ListNotesRoot() = 0;
    // The item in the editor: the selected row's, or the root when no row is selected;
    // nil before a source was first opened.
    virtual rb::Ref<ScribletInterface> CurrentPodNote() const = 0;
    // The note editor (a delete asks no question for an empty, unedited note in it).
    virtual const SplitField& ListEditor() = 0;
    // Gives `item` the new name (the list's deferred rename) and refills the list.
    virtual void SetNoteName(const rb::Ref<ScribletInterface>& item, const rb::String& name) = 0;
    // An item the list acts on is gone: the loss is told and the rows read again.
    virtual void UpdatePod() = 0;
    // What the list could not do to an item that is gone.
    enum class Undone { Rename, Delete };
    // Whether `item` (nil: only the source) or the open source is gone. When it is, the
    // user is told the loss and that `shown` (the item's name as its row shows it) could
    // not be renamed or deleted; the rows stay as they are until the note is left.
    virtual bool TellIfGone(const rb::Ref<ScribletInterface>& item, const rb::String& shown,
                            Undone undone) = 0;
    // The user confirmed the delete of `item`, which is gone now: the changes of a note
    // at or under it go with it.
    virtual void ItemDeleted(const rb::Ref<ScribletInterface>& item) = 0;
    // Around a move of `item`: BeginItemChange writes the note being edited first
    // (false when that failed) and notes where it lies below `item`; EndItemChange
    // shows it again at `newPath`.
    virtual bool BeginItemChange(const rb::Ref<ScribletInterface>& item,
                                 std::optional<rb::String>& below) = 0;
    virtual void EndItemChange(const std::optional<rb::String>& below,
                               const rb::String& newPath) = 0;
};
