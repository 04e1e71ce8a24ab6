#pragma once
// The application's menu bar: File, Edit, Notes, Window and Help. Every item carries
// a fixed name, by which commands are bound (MenuHandlers, names matched without
// regard to case) and items are found; the bar itself runs no command.
//
// The Window menu is a WindowMenuItem named "WindowMenu" (its own fixed entries first,
// then About, Visit, Check for Updates and Preferences, then one entry per open
// window). About, Visit and Check for Updates are application-menu items and
// Preferences the preferences item: the framework shows them where this desktop
// looks for them (MenuItem.h) while they stay children of the Window menu for every
// lookup. Import Music Database and Print… are the only items without AutoEnable:
// the main window enables them.
//
// The accessor MainMenu() shares its name with the class, as App() does; where the
// type is needed, write `class MainMenu`.
#include "rbframework/MenuBar.h"

class MainMenu : public rb::MenuBar {
public:
    // Builds the five menus, in menu order.
    MainMenu();
    ~MainMenu() override;

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Notes
    void Untitled3(); // Window
    void Untitled4(); // Help

    // Appends `menu` to the bar as a top-level menu.
    void AddMenu(const rb::Ref<rb::MenuItem>& menu, const rb::String& name, const rb::String& text);
    // Appends `item` to the bar's menu named `menuName`; a text of "-" makes a
    // separator, which gets no shortcut.
    void AddItem(const rb::String& menuName, const rb::Ref<rb::MenuItem>& item,
                 const rb::String& name, const rb::String& text,
                 const rb::String& shortcut = rb::String(), bool autoEnable = true);
};

// The one menu bar, built at the first call; the same object for the rest of the run.
rb::Ref<class MainMenu> MainMenu();

// The items other code enables or retitles, looked up by name in the application's
// menu bar at each call; nullptr when the bar has no such item.
rb::Ref<rb::MenuItem> MENUNotesRevealItem();
rb::Ref<rb::MenuItem> MENUNotesShowLinksEditor();
rb::Ref<rb::MenuItem> EditSelectAll();
rb::Ref<rb::MenuItem> EditClear();
rb::Ref<rb::MenuItem> EditCopy();
rb::Ref<rb::MenuItem> EditRedo();
rb::Ref<rb::MenuItem> EditUndo();
rb::Ref<rb::MenuItem> MENUFilePrint();
rb::Ref<rb::MenuItem> MENUFileImportMusicDB();
rb::Ref<rb::MenuItem> MENUFileSync();
rb::Ref<rb::MenuItem> MENUFileOpen();
rb::Ref<rb::MenuItem> MenuFileSave();
