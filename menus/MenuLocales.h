#pragma once
// Every text of the menus: localisable constants, key "MenuLocales.<name>", with the
// English text (in the comment) when the installed language has none. The item texts
// are read once, when the menu bar is built; kMenuHideLinksEditor and
// kMENUFileChangeFolder are swapped in by the main window while it runs.
#include "rbframework/Types.h"

namespace MenuLocales {

rb::String kMENUFile();              // "File"
rb::String kMENUFileSave();          // "Save Now"
rb::String kMENUFileOpen();          // "Choose Folder…"
rb::String kMENUFileClose();         // "Close"
rb::String kMENUFileSync();          // "Synchronize Notes…"
rb::String kMENUFileImportMusicDB(); // "Import Music Database"
rb::String kMENUFilePageSetup();     // "Page Setup…"
rb::String kMENUFilePrint();         // "Print…"
rb::String kMENUFileQuit();          // "Quit"
rb::String kMENUEdit();              // "Edit"
rb::String kMENUEditUndo();          // "Undo"
rb::String kMENUEditRedo();          // "Redo"
rb::String kMENUEditCut();           // "Cut"
rb::String kMENUEditCopy();          // "Copy"
rb::String kMENUEditPaste();         // "Paste"
rb::String kMENUEditClear();         // "Delete"
rb::String kMENUEditSelectAll();     // "Select All"
rb::String kMENUNotes();             // "Notes"
rb::String kMENUNotesNewNote();      // "New Note"
rb::String kMENUNotesNewFolder();    // "New Folder"
rb::String kMenuShowLinksEditor();   // "Show Link Editor"
rb::String kMenuHideLinksEditor();   // "Hide Link Editor"
rb::String kMenuRevealItem();        // "Reveal Selected Item"
rb::String kMenuWindow();            // "Window"
rb::String kMENUApple();             // "About Scriblet"
rb::String kMenuVisit();             // "Visit Zerbino Online"
rb::String kMenuCheckForUpdates();   // "Check for Updates"
rb::String kMENUPreferences();       // "Preferences…"
rb::String kMenuHelp();              // "Help"
rb::String kMenuHelpOnlineManual();  // "Online Manual"
rb::String kMENUFileChangeFolder();  // "Change Folder…"

} // namespace MenuLocales
