// The add and edit link sheet's texts: localisable constants under the key
// "AddLinkWindow.<name>", the English text as default.
#include "links/AddLinkWindow.h"

#include "rbframework/Locale.h"

rb::String AddLinkWindow::kLinkModeNote() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkModeNote", "Note or Folder");
}
rb::String AddLinkWindow::kLinkModeMusic() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkModeMusic", "Music");
}
// This is shown in LinkText, which kLinkNotFound may replace, so both texts must fit its 97-pixel,
// right-aligned box.
rb::String AddLinkWindow::kLinkText() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkText", "Link to");
}
// The \r breaks the message box text into two lines.
rb::String AddLinkWindow::kNoMusicDatabase() {
    return rb::LocalizedConstant("AddLinkWindow.kNoMusicDatabase",
                                 "No music database available.\rConnect your iPod and choose it as "
                                 "your notes source or import its music database into your notes "
                                 "source folder.");
}
rb::String AddLinkWindow::kNoLinkSelected() {
    return rb::LocalizedConstant("AddLinkWindow.kNoLinkSelected", "No link selected");
}
rb::String AddLinkWindow::kLinkNotFound() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkNotFound", "Link not found");
}
// A translation must keep the token between the quotes exactly as kPlaceholder spells it, since
// UpdateLink replaces that token with the item's path.
rb::String AddLinkWindow::kLinkToNote() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkToNote",
                                 "Link to the note: \u201C<???\?>\u201D");
}
rb::String AddLinkWindow::kLinkToFolder() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkToFolder",
                                 "Link to the folder: \u201C<???\?>\u201D");
}
// Here the token takes the item's name, not its path, both in LinkInfo and in OK's message box.
rb::String AddLinkWindow::kNotLinkable() {
    return rb::LocalizedConstant(
        "AddLinkWindow.kNotLinkable",
        "\u201C<???\?>\u201D cannot be the target of a link: its name, or the name of a folder "
        "above it, holds a double quote, a line end, \u201C<\u201D or \u201C>\u201D, or differs "
        "only in case from the name of another item beside it.");
}
// This text is given to the tree as its accessible name and is not drawn on screen.
rb::String AddLinkWindow::kNotesListName() {
    return rb::LocalizedConstant("AddLinkWindow.kNotesListName", "Notes and folders");
}
