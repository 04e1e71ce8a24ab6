// The link editor palette's texts: localisable constants under the key
// "LinkWindow.<name>", the English text as default, and the fixed texts that are never
// looked up.
#include "links/LinkWindow.h"

#include "rbframework/Locale.h"

rb::String LinkWindow::kTitle() {
    return rb::LocalizedConstant("LinkWindow.kTitle", "Link Editor");
}
rb::String LinkWindow::kLinkTextLabel() {
    return rb::LocalizedConstant("LinkWindow.kLinkTextLabel", "Text to link:");
}
rb::String LinkWindow::kLinkedNoteLabel() {
    return rb::LocalizedConstant("LinkWindow.kLinkedNoteLabel", "Linked note:");
}
rb::String LinkWindow::kLinkedFolderLabel() {
    return rb::LocalizedConstant("LinkWindow.kLinkedFolderLabel", "Linked folder:");
}
rb::String LinkWindow::kLinkedMusicLabel() {
    return rb::LocalizedConstant("LinkWindow.kLinkedMusicLabel", "Linked music:");
}
rb::String LinkWindow::kAddLink() {
    return rb::LocalizedConstant("LinkWindow.kAddLink", "Add Link");
}
rb::String LinkWindow::kEditLink() {
    return rb::LocalizedConstant("LinkWindow.kEditLink", "Edit Link");
}
rb::String LinkWindow::kRemoveLink() {
    return rb::LocalizedConstant("LinkWindow.kRemoveLink", "Remove Link");
}
rb::String LinkWindow::kLinkExplanation() {
    return rb::LocalizedConstant(
        "LinkWindow.kLinkExplanation",
        "The link feature lets you link notes to one another or to music; choose the note, "
        "folder or music you want to link.\r(Hold down the Ctrl (or Alt) key while clicking on a "
        "link to navigate to the linked item)");
}
rb::String LinkWindow::kNoteGone() {
    return rb::LocalizedConstant("LinkWindow.kNoteGone",
                                 "The link was not written: the note \u201C<???\?>\u201D is no "
                                 "longer open in the editor.");
}

// The editor's own words, which it shows itself when asked to remove such a link.
const char* const LinkWindow::kLinkNotHeld = "Link not found.";
// Replaced by UpdateInfo as soon as the palette serves an editor.
const char* const LinkWindow::kLinkTextDesigned = "Text";
const char* const LinkWindow::kLinkedNoteDesigned = "Note";
