/*
 * Builds the application's menu bar and gives other code its items by name. The constructor runs
 * the five builders in menu order; each builder appends a top-level menu through AddMenu and then
 * its items through AddItem, which finds that menu again by name. MainMenu() keeps the single bar
 * in a static, and the free accessors search the application's bar by item name at each call, so
 * they work only once a bar is installed.
 */
#include "menus/MainMenu.h"

#include "menus/MenuLocales.h"
#include "window_bases/WindowMenuItem.h"

using namespace MenuLocales;

// The call order is the bar's menu order: each builder appends its top-level menu, so File comes
// first and Help last.
MainMenu::MainMenu() {
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

MainMenu::~MainMenu() = default;

// Top-level menus always auto-enable and get an empty shortcut; a menu must be appended here
// before AddItem can reach it by name.
void MainMenu::AddMenu(const rb::Ref<rb::MenuItem>& menu, const rb::String& name,
                       const rb::String& text) {
    menu->SetName(name);
    menu->SetAutoEnable(true);
    menu->SetText(text);
    menu->SetKeyboardShortcut("");
    Append(menu);
}

void MainMenu::AddItem(const rb::String& menuName, const rb::Ref<rb::MenuItem>& item,
                       const rb::String& name, const rb::String& text, const rb::String& shortcut,
                       bool autoEnable) {
    item->SetName(name);
    item->SetAutoEnable(autoEnable);
    item->SetText(text);
    // This check comes after SetText because, as declared, the "-" text is what makes an item a
    // separator, and a separator takes no shortcut.
    if (!item->IsSeparator())
        item->SetKeyboardShortcut(shortcut);
    // Child finds the menu by the name AddMenu gave it, so every builder adds its menu before
    // adding its items.
    Child(menuName)->Append(item);
}

void MainMenu::Untitled0() {
    AddMenu(rb::New<rb::MenuItem>(), "FileMenu", kMENUFile());
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MenuFileSave", kMENUFileSave(), "Cmd+S");
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MENUFileOpen", kMENUFileOpen(), "Cmd+O");
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MENUFileClose", kMENUFileClose(), "Cmd+W");
    // Separators pass only the "-" text, so their shortcut stays the empty default; each one still
    // gets a name of its own within the bar.
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "UntitledSeparator", "-");
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MENUFileSync", kMENUFileSync(), "Cmd+Shift+S");
    // The trailing false turns AutoEnable off, so this item stays as other code sets it; Print…
    // below does the same.
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MENUFileImportMusicDB", kMENUFileImportMusicDB(),
            "", false);
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "UntitledSeparator1", "-");
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MENUFilePageSetup", kMENUFilePageSetup());
    AddItem("FileMenu", rb::New<rb::MenuItem>(), "MENUFilePrint", kMENUFilePrint(), "Cmd+P", false);
    AddItem("FileMenu", rb::New<rb::QuitMenuItem>(), "FileQuit", kMENUFileQuit(), "Cmd+Q");
}

void MainMenu::Untitled1() {
    AddMenu(rb::New<rb::MenuItem>(), "EditMenu", kMENUEdit());
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditUndo", kMENUEditUndo(), "Cmd+Z");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditRedo", kMENUEditRedo(), "Cmd+Shift+Z");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "UntitledMenu1", "-");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditCut", kMENUEditCut(), "Cmd+X");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditCopy", kMENUEditCopy(), "Cmd+C");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditPaste", kMENUEditPaste(), "Cmd+V");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditClear", kMENUEditClear());
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "UntitledMenu0", "-");
    AddItem("EditMenu", rb::New<rb::MenuItem>(), "EditSelectAll", kMENUEditSelectAll(), "Cmd+A");
}

void MainMenu::Untitled2() {
    AddMenu(rb::New<rb::MenuItem>(), "MenuNotes", kMENUNotes());
    AddItem("MenuNotes", rb::New<rb::MenuItem>(), "MenuNotesNewNote", kMENUNotesNewNote(), "Cmd+N");
    AddItem("MenuNotes", rb::New<rb::MenuItem>(), "MenuNotesNewFolder", kMENUNotesNewFolder(),
            "Cmd+Shift+N");
    AddItem("MenuNotes", rb::New<rb::MenuItem>(), "UntitledSeparator2", "-");
    AddItem("MenuNotes", rb::New<rb::MenuItem>(), "MENUNotesShowLinksEditor",
            kMenuShowLinksEditor(), "Cmd+L");
    AddItem("MenuNotes", rb::New<rb::MenuItem>(), "MENUNotesRevealItem", kMenuRevealItem(),
            "Cmd+R");
}

void MainMenu::Untitled3() {
    // The Window menu's constructor appends its fixed entries (Minimize ... Bring All To
    // Front); the application's items follow them.
    AddMenu(rb::New<WindowMenuItem>(), "WindowMenu", kMenuWindow());
    AddItem("WindowMenu", rb::New<rb::AppleMenuItem>(), "AppleAbout", kMENUApple());
    AddItem("WindowMenu", rb::New<rb::AppleMenuItem>(), "AppSeparator1", "-");
    AddItem("WindowMenu", rb::New<rb::AppleMenuItem>(), "AppVisit", kMenuVisit());
    AddItem("WindowMenu", rb::New<rb::AppleMenuItem>(), "AppCheckUpdates", kMenuCheckForUpdates());
    AddItem("WindowMenu", rb::New<rb::AppleMenuItem>(), "AppSeparator2", "-");
    AddItem("WindowMenu", rb::New<rb::PrefsMenuItem>(), "AppPreferences", kMENUPreferences(),
            "Cmd+,");
}

void MainMenu::Untitled4() {
    AddMenu(rb::New<rb::MenuItem>(), "HelpMenu", kMenuHelp());
    AddItem("HelpMenu", rb::New<rb::MenuItem>(), "HelpManual", kMenuHelpOnlineManual());
}

// Declaring this function hides the class name in this scope, so the type must be written with the
// elaborated specifier "class MainMenu", as in the return type and in rb::New.
rb::Ref<class MainMenu> MainMenu() {
    // Made at the first call and never replaced: the windows' Window-menu entries live
    // in it. Released with the program.
    static const rb::Ref<class MainMenu> instance = rb::New<class MainMenu>();
    return instance;
}

namespace {

// Takes the application's bar afresh at each call: with no bar yet, the result is nullptr and
// FindItem is never called.
rb::Ref<rb::MenuItem> BarItem(const char* name) {
    const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar();
    return bar ? bar->FindItem(name) : nullptr;
}

} // namespace

// Each literal must match the name a builder gives the item; a mismatch gives nullptr from
// FindItem rather than an error.
rb::Ref<rb::MenuItem> MENUNotesRevealItem() { return BarItem("MENUNotesRevealItem"); }
rb::Ref<rb::MenuItem> MENUNotesShowLinksEditor() { return BarItem("MENUNotesShowLinksEditor"); }
rb::Ref<rb::MenuItem> EditSelectAll() { return BarItem("EditSelectAll"); }
rb::Ref<rb::MenuItem> EditClear() { return BarItem("EditClear"); }
rb::Ref<rb::MenuItem> EditCopy() { return BarItem("EditCopy"); }
rb::Ref<rb::MenuItem> EditRedo() { return BarItem("EditRedo"); }
rb::Ref<rb::MenuItem> EditUndo() { return BarItem("EditUndo"); }
rb::Ref<rb::MenuItem> MENUFilePrint() { return BarItem("MENUFilePrint"); }
rb::Ref<rb::MenuItem> MENUFileImportMusicDB() { return BarItem("MENUFileImportMusicDB"); }
rb::Ref<rb::MenuItem> MENUFileSync() { return BarItem("MENUFileSync"); }
rb::Ref<rb::MenuItem> MENUFileOpen() { return BarItem("MENUFileOpen"); }
rb::Ref<rb::MenuItem> MenuFileSave() { return BarItem("MenuFileSave"); }
