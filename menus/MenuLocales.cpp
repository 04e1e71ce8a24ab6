/*
 * Supplies every menu title and item text. Each function calls LocalizedConstant with the key
 * "MenuLocales." followed by its own name and the English text as the fallback, so the text is
 * looked up anew on each call. The functions share no state and may be called in any order.
 */
#include "menus/MenuLocales.h"

#include "rbframework/Locale.h"

namespace MenuLocales {

// One line per text, in menu order.
// clang-format off
rb::String kMENUFile() { return rb::LocalizedConstant("MenuLocales.kMENUFile", "File"); }
rb::String kMENUFileSave() { return rb::LocalizedConstant("MenuLocales.kMENUFileSave", "Save Now"); }
// The trailing "…" is the single ellipsis character, not three dots, here and in the other texts
// that end with one.
rb::String kMENUFileOpen() { return rb::LocalizedConstant("MenuLocales.kMENUFileOpen", "Choose Folder…"); }
rb::String kMENUFileClose() { return rb::LocalizedConstant("MenuLocales.kMENUFileClose", "Close"); }
rb::String kMENUFileSync() { return rb::LocalizedConstant("MenuLocales.kMENUFileSync", "Synchronize Notes…"); }
rb::String kMENUFileImportMusicDB() { return rb::LocalizedConstant("MenuLocales.kMENUFileImportMusicDB", "Import Music Database"); }
rb::String kMENUFilePageSetup() { return rb::LocalizedConstant("MenuLocales.kMENUFilePageSetup", "Page Setup…"); }
rb::String kMENUFilePrint() { return rb::LocalizedConstant("MenuLocales.kMENUFilePrint", "Print…"); }
rb::String kMENUFileQuit() { return rb::LocalizedConstant("MenuLocales.kMENUFileQuit", "Quit"); }
rb::String kMENUEdit() { return rb::LocalizedConstant("MenuLocales.kMENUEdit", "Edit"); }
rb::String kMENUEditUndo() { return rb::LocalizedConstant("MenuLocales.kMENUEditUndo", "Undo"); }
rb::String kMENUEditRedo() { return rb::LocalizedConstant("MenuLocales.kMENUEditRedo", "Redo"); }
rb::String kMENUEditCut() { return rb::LocalizedConstant("MenuLocales.kMENUEditCut", "Cut"); }
rb::String kMENUEditCopy() { return rb::LocalizedConstant("MenuLocales.kMENUEditCopy", "Copy"); }
rb::String kMENUEditPaste() { return rb::LocalizedConstant("MenuLocales.kMENUEditPaste", "Paste"); }
// The item named "EditClear" shows the word "Delete", not "Clear"; the key keeps the function's
// name.
rb::String kMENUEditClear() { return rb::LocalizedConstant("MenuLocales.kMENUEditClear", "Delete"); }
rb::String kMENUEditSelectAll() { return rb::LocalizedConstant("MenuLocales.kMENUEditSelectAll", "Select All"); }
rb::String kMENUNotes() { return rb::LocalizedConstant("MenuLocales.kMENUNotes", "Notes"); }
rb::String kMENUNotesNewNote() { return rb::LocalizedConstant("MenuLocales.kMENUNotesNewNote", "New Note"); }
rb::String kMENUNotesNewFolder() { return rb::LocalizedConstant("MenuLocales.kMENUNotesNewFolder", "New Folder"); }
// This pair titles one item, MENUNotesShowLinksEditor; the builder starts that item with the
// "Show" text.
rb::String kMenuShowLinksEditor() { return rb::LocalizedConstant("MenuLocales.kMenuShowLinksEditor", "Show Link Editor"); }
rb::String kMenuHideLinksEditor() { return rb::LocalizedConstant("MenuLocales.kMenuHideLinksEditor", "Hide Link Editor"); }
rb::String kMenuRevealItem() { return rb::LocalizedConstant("MenuLocales.kMenuRevealItem", "Reveal Selected Item"); }
rb::String kMenuWindow() { return rb::LocalizedConstant("MenuLocales.kMenuWindow", "Window"); }
// The key says "Apple", but the text titles the About item, which the Window menu builder adds
// under the name "AppleAbout".
rb::String kMENUApple() { return rb::LocalizedConstant("MenuLocales.kMENUApple", "About Scriblet"); }
rb::String kMenuVisit() { return rb::LocalizedConstant("MenuLocales.kMenuVisit", "Visit Zerbino Online"); }
rb::String kMenuCheckForUpdates() { return rb::LocalizedConstant("MenuLocales.kMenuCheckForUpdates", "Check for Updates"); }
rb::String kMENUPreferences() { return rb::LocalizedConstant("MenuLocales.kMENUPreferences", "Preferences…"); }
rb::String kMenuHelp() { return rb::LocalizedConstant("MenuLocales.kMenuHelp", "Help"); }
rb::String kMenuHelpOnlineManual() { return rb::LocalizedConstant("MenuLocales.kMenuHelpOnlineManual", "Online Manual"); }
// MainMenu's builders never call this one, so it sits after the Help texts rather than in menu
// order.
rb::String kMENUFileChangeFolder() { return rb::LocalizedConstant("MenuLocales.kMENUFileChangeFolder", "Change Folder…"); }
// clang-format on

} // namespace MenuLocales
