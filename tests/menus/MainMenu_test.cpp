// The menu bar: every named item in its menu and order with its class, text,
// shortcut and AutoEnable; one instance; the item accessors; the menu texts.
#include <algorithm>

#include <gtest/gtest.h>

#include "menus/MainMenu.h"
#include "menus/MenuLocales.h"
#include "rbframework/Locale.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuTestHooks.h"
#include "support/HookGuard.h"
#include "support/RunLoopPump.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using Role = rb::MenuItem::Role;

// One expected entry of a menu. It holds the name used by Child and FindItem, the role, the shown
// text, the shortcut written with Cmd, and the expected AutoEnable.
struct Row {
    const char* name;
    Role role;
    const char* text; // "-": a separator
    const char* shortcut;
    bool autoEnable;
};

// One top-level menu of the bar with its name, title and expected entries in order. For the Window
// menu these are only the entries after its fixed ones.
struct Menu {
    const char* name;
    const char* text;
    std::vector<Row> items;
};

// The bar's menus in their order across the bar. Import Music Database and Print are the only
// entries here with AutoEnable false, which the enabling test relies on.
const std::vector<Menu> kMenus = {
    {"FileMenu",
     "File",
     {
         {"MenuFileSave", Role::Plain, "Save Now", "Cmd+S", true},
         {"MENUFileOpen", Role::Plain, "Choose Folder…", "Cmd+O", true},
         {"MENUFileClose", Role::Plain, "Close", "Cmd+W", true},
         {"UntitledSeparator", Role::Plain, "-", "", true},
         {"MENUFileSync", Role::Plain, "Synchronize Notes…", "Cmd+Shift+S", true},
         {"MENUFileImportMusicDB", Role::Plain, "Import Music Database", "", false},
         {"UntitledSeparator1", Role::Plain, "-", "", true},
         {"MENUFilePageSetup", Role::Plain, "Page Setup…", "", true},
         {"MENUFilePrint", Role::Plain, "Print…", "Cmd+P", false},
         {"FileQuit", Role::Quit, "Quit", "Cmd+Q", true},
     }},
    {"EditMenu",
     "Edit",
     {
         {"EditUndo", Role::Plain, "Undo", "Cmd+Z", true},
         {"EditRedo", Role::Plain, "Redo", "Cmd+Shift+Z", true},
         {"UntitledMenu1", Role::Plain, "-", "", true},
         {"EditCut", Role::Plain, "Cut", "Cmd+X", true},
         {"EditCopy", Role::Plain, "Copy", "Cmd+C", true},
         {"EditPaste", Role::Plain, "Paste", "Cmd+V", true},
         {"EditClear", Role::Plain, "Delete", "", true},
         {"UntitledMenu0", Role::Plain, "-", "", true},
         {"EditSelectAll", Role::Plain, "Select All", "Cmd+A", true},
     }},
    {"MenuNotes",
     "Notes",
     {
         {"MenuNotesNewNote", Role::Plain, "New Note", "Cmd+N", true},
         {"MenuNotesNewFolder", Role::Plain, "New Folder", "Cmd+Shift+N", true},
         {"UntitledSeparator2", Role::Plain, "-", "", true},
         {"MENUNotesShowLinksEditor", Role::Plain, "Show Link Editor", "Cmd+L", true},
         {"MENUNotesRevealItem", Role::Plain, "Reveal Selected Item", "Cmd+R", true},
     }},
    // After the Window menu's own five entries.
    {"WindowMenu",
     "Window",
     {
         {"AppleAbout", Role::Application, "About Scriblet", "", true},
         {"AppSeparator1", Role::Application, "-", "", true},
         {"AppVisit", Role::Application, "Visit Zerbino Online", "", true},
         {"AppCheckUpdates", Role::Application, "Check for Updates", "", true},
         {"AppSeparator2", Role::Application, "-", "", true},
         {"AppPreferences", Role::Preferences, "Preferences…", "Cmd+,", true},
     }},
    {"HelpMenu", "Help", {{"HelpManual", Role::Plain, "Online Manual", "", true}}},
};

TEST(MainMenu, EveryNamedItemSitsInItsMenuInOrder) {
    // MainMenu() is called twice and must return the same object both times. Its Count must then
    // equal the five menus listed in kMenus.
    const rb::Ref<class MainMenu> bar = MainMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(MainMenu(), bar) << "one instance";
    ASSERT_EQ(bar->Count(), static_cast<rb::Int32>(kMenus.size()));

    for (std::size_t m = 0; m < kMenus.size(); ++m) {
        const Menu& expected = kMenus[m];
        const rb::Ref<rb::MenuItem> menu = bar->Item(static_cast<rb::Int32>(m));
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(menu->Name(), expected.name);
        // The menu at index m must be the same object that Child returns for its name.
        EXPECT_EQ(menu, bar->Child(expected.name));
        EXPECT_EQ(menu->Text(), expected.text);
        // Every top-level menu is AutoEnable and has no keyboard shortcut.
        EXPECT_TRUE(menu->AutoEnable());
        EXPECT_EQ(menu->KeyboardShortcut(), "");

        // The Window menu's own entries come first.
        const rb::Int32 first = menu->Count() - static_cast<rb::Int32>(expected.items.size());
        ASSERT_GE(first, 0);
        for (std::size_t i = 0; i < expected.items.size(); ++i) {
            const Row& row = expected.items[i];
            const rb::Ref<rb::MenuItem> item = menu->Item(first + static_cast<rb::Int32>(i));
            SCOPED_TRACE(row.name);
            EXPECT_EQ(item->Name(), row.name);
            EXPECT_EQ(item->ItemRole(), row.role);
            EXPECT_EQ(item->Text(), row.text);
            // IsSeparator must agree with the text. Separators still have names and are found by
            // FindItem like any other entry.
            EXPECT_EQ(item->IsSeparator(), rb::String(row.text) == "-");
            EXPECT_EQ(item->KeyboardShortcut(), row.shortcut);
            EXPECT_EQ(item->AutoEnable(), row.autoEnable);
            EXPECT_EQ(bar->FindItem(row.name), item) << "found anywhere by its name";
        }
        // Only the Window menu may hold entries before the expected ones. Every other menu must
        // match from its first item.
        if (rb::String(expected.name) != "WindowMenu") {
            EXPECT_EQ(first, 0);
        }
    }
}

TEST(MainMenu, TheWindowMenuIsAWindowMenuItemWithItsFixedEntriesFirst) {
    const rb::Ref<rb::MenuItem> menu = MainMenu()->Child("windowmenu"); // case ignored
    // The cast gives null, and the test stops, if the Window menu is a plain menu item rather than
    // a WindowMenuItem.
    ASSERT_NE(std::dynamic_pointer_cast<WindowMenuItem>(menu), nullptr);
    const std::vector<rb::String> fixed = {"WindowMinimizeWindow", "WindowZoomWindow",
                                           "WindowSeparator1", "WindowBringAllToFront",
                                           "WindowSeparator3"};
    // The menu needs at least 11 items: the five fixed entries at 0 to 4, then the six application
    // entries at 5 to 10.
    ASSERT_GE(menu->Count(), 11);
    for (std::size_t i = 0; i < fixed.size(); ++i)
        EXPECT_EQ(menu->Item(static_cast<rb::Int32>(i))->Name(), fixed[i]);
    EXPECT_EQ(menu->Item(5)->Name(), "AppleAbout");
    EXPECT_EQ(menu->Item(10)->Name(), "AppPreferences");
}

TEST(MainMenu, TheAccessorsFindTheirItemsInTheApplicationsMenuBar) {
    const char* const names[] = {"MENUNotesRevealItem",
                                 "MENUNotesShowLinksEditor",
                                 "EditSelectAll",
                                 "EditClear",
                                 "EditCopy",
                                 "EditRedo",
                                 "EditUndo",
                                 "MENUFilePrint",
                                 "MENUFileImportMusicDB",
                                 "MENUFileSync",
                                 "MENUFileOpen",
                                 "MenuFileSave"};
    // accessors[i] must return the item named names[i], so the two arrays have to list the same
    // names in the same order.
    rb::Ref<rb::MenuItem> (*const accessors[])() = {MENUNotesRevealItem,
                                                    MENUNotesShowLinksEditor,
                                                    EditSelectAll,
                                                    EditClear,
                                                    EditCopy,
                                                    EditRedo,
                                                    EditUndo,
                                                    MENUFilePrint,
                                                    MENUFileImportMusicDB,
                                                    MENUFileSync,
                                                    MENUFileOpen,
                                                    MenuFileSave};

    // With no application menu bar set, every accessor returns null. The accessors therefore read
    // whichever bar is installed when they are called.
    rb::SetApplicationMenuBar(nullptr);
    for (auto accessor : accessors)
        EXPECT_EQ(accessor(), nullptr) << "no menu bar, no item";

    // MainMenu() is installed as the application bar for the lookups below. Each returned item
    // must be the very object that FindItem gives for its name.
    testsupport::HookGuard bar(rb::SetApplicationMenuBar, MainMenu(), nullptr);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const rb::Ref<rb::MenuItem> item = accessors[i]();
        ASSERT_NE(item, nullptr) << names[i];
        EXPECT_EQ(item->Name(), names[i]);
        EXPECT_EQ(item, MainMenu()->FindItem(names[i]));
    }
    // Looked up afresh: a text set through one call is seen through the next.
    EditUndo()->SetText("Undo Typing");
    EXPECT_EQ(EditUndo()->Text(), "Undo Typing");
    // The Undo text is put back from MenuLocales. The bar is a single shared instance, so
    // otherwise the changed title would carry into later tests.
    EditUndo()->SetText(MenuLocales::kMENUEditUndo());
}

TEST(MainMenu, ImportAndPrintStayDisabledUnlessCodeEnablesThem) {
    testsupport::EnsureEventLoop();
    testsupport::HookGuard bar(rb::SetApplicationMenuBar, MainMenu(), nullptr);
    // EnableMenuItems runs the enabling pass over the installed bar. The two entries with
    // AutoEnable false stay disabled, while the AutoEnable entries listed below come out enabled.
    rb::EnableMenuItems();
    EXPECT_FALSE(MENUFileImportMusicDB()->Enabled());
    EXPECT_FALSE(MENUFilePrint()->Enabled());
    for (const char* name : {"MenuFileSave", "MENUFileOpen", "MENUFileSync", "MENUFilePageSetup",
                             "EditUndo", "MenuNotesNewNote", "MENUNotesRevealItem", "AppleAbout",
                             "AppPreferences", "HelpManual", "FileQuit"})
        EXPECT_TRUE(MainMenu()->FindItem(name)->Enabled()) << name;
}

TEST(MainMenu, TheBarIsShownWithTheShortcutsOnThisDesktop) {
    testsupport::EnsureEventLoop();
    testsupport::HookGuard bar(rb::SetApplicationMenuBar, MainMenu(), nullptr);
    testsupport::HookGuard hostWindow(rb::MenuTest::CloseHostWindow);
    // The host window must be shown before the shown shortcuts and entries can be read, so a
    // failure here stops the test.
    ASSERT_TRUE(rb::MenuTest::ShowHostWindow());
    // Command is Ctrl here; the application-menu items are shown at the end of Help
    // and Preferences at the end of Edit, while they stay in the Window menu for code.
    EXPECT_EQ(rb::MenuTest::ShownShortcut("MENUFileSync"), "Ctrl+Shift+S");
    EXPECT_EQ(rb::MenuTest::ShownShortcut("AppPreferences"), "Ctrl+,");
    const std::vector<rb::String> help = rb::MenuTest::ShownEntries("HelpMenu");
    // About and Check for Updates are only required to appear somewhere in Help. Preferences must
    // be the last shown entry of Edit.
    EXPECT_NE(std::find(help.begin(), help.end(), "AppleAbout"), help.end());
    EXPECT_NE(std::find(help.begin(), help.end(), "AppCheckUpdates"), help.end());
    const std::vector<rb::String> edit = rb::MenuTest::ShownEntries("EditMenu");
    EXPECT_EQ(edit.back(), "AppPreferences");
}

TEST(MenuLocales, TextsComeFromTheInstalledLanguageWithEnglishAsDefault) {
    // With no translations installed, each menu text is the English default.
    EXPECT_EQ(MenuLocales::kMenuHideLinksEditor(), "Hide Link Editor");
    EXPECT_EQ(MenuLocales::kMENUFileChangeFolder(), "Change Folder…");
    EXPECT_EQ(MenuLocales::kMenuShowLinksEditor(), "Show Link Editor");
    // Translations are installed for one key only, so kMenuVisit changes while any key without a
    // text, such as kMenuHelp, stays English.
    testsupport::HookGuard german(rb::InstallTranslations,
                                  {{"MenuLocales.kMenuVisit", "Zerbino besuchen"}});
    EXPECT_EQ(MenuLocales::kMenuVisit(), "Zerbino besuchen");
    EXPECT_EQ(MenuLocales::kMenuHelp(), "Help"); // no text for the key: English
    // After Restore the English text of kMenuVisit is back immediately.
    german.Restore();
    EXPECT_EQ(MenuLocales::kMenuVisit(), "Visit Zerbino Online");
}

} // namespace
