// The main window's commands through its menu bar and its Action menu: which items
// each state enables, what each command does (revealing in a stand-in file manager on
// a private bus, the Visit item), and the commands refused where there is nothing to
// work on.
#include <gtest/gtest.h>

#include "carbon/AppleEvents.h"
#include "carbon/StandInFileManager.h"
#include "controls/IndexedMenu.h"
#include "controls/MetalMenu.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/WindowMenus.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Timer.h"
#include "support/PrivateBus.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::WindowMenus;
using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::PumpUntil;

// Adds to the main window fixture a menu helper and a start with a populated disk folder. Each
// test calls Start() itself, which runs InitWin and waits until the window is shown and active.
class CommandsTest : public MainWindowTest {
protected:
    // A WindowMenus is built anew over the fixture's window on each call, so tests that check
    // several items keep one in a local.
    WindowMenus Menus() { return WindowMenus(*window); }
    // A disk notes folder with Shopping.txt ("Milk") and the folder Lists, opened at
    // start-up.
    void StartWithNotes() {
        // The file sits at the folder's top level, so the list shows it as a row found by its file
        // name, "Shopping.txt".
        temp.WriteFile("My Notes/Shopping.txt", "Milk");
        temp.MakeFolder("My Notes/Lists");
        // Remembering the folder before Start makes InitWin open it as the source. Without it the
        // window starts with no source and Scriblet stays null, as the beep test shows.
        RememberFolder("My Notes");
        Start();
        // A failed ASSERT here returns from this helper only. The test is already marked failed,
        // but the caller's later checks still run.
        ASSERT_NE(window->Scriblet, nullptr);
    }
};

// Nothing is remembered and no player is mounted, so the window starts with no source.
TEST_F(CommandsTest, BeforeAnySourceOnlyTheImportAndTheFolderCommandsAreOffered) {
    Start();
    WindowMenus menus = Menus();
    // Each case names a menu, an item in it by its control name, and whether the item should be
    // enabled.
    struct Case {
        const char* menu;
        const char* item;
        bool enabled;
    };
    for (const Case& c :
         {Case{"FileMenu", "MENUFileImportMusicDB", true}, Case{"FileMenu", "MENUFileOpen", true},
          Case{"FileMenu", "MENUFileSync", false}, Case{"FileMenu", "MENUFilePrint", false},
          Case{"FileMenu", "MenuFileSave", false}, Case{"MenuNotes", "MENUNotesRevealItem", false},
          Case{"MenuNotes", "MenuNotesNewNote", false},
          Case{"MenuNotes", "MenuNotesNewFolder", false}, Case{"EditMenu", "EditUndo", false},
          Case{"EditMenu", "EditRedo", false}}) {
        // All cases share one EXPECT, so the trace labels a failure with the item it was checking.
        SCOPED_TRACE(c.item);
        EXPECT_EQ(menus.Enabled(c.menu, c.item), c.enabled);
    }
    // With no undo stack, the item shows this fixed title, not the "Undo …" form seen once a note
    // is typed into.
    EXPECT_EQ(menus.Text("EditMenu", "EditUndo"), "Can't Undo");

    // With no player mounted, the import says how to get one.
    ASSERT_TRUE(menus.Choose("FileMenu", "MENUFileImportMusicDB"));
    // The mount table holds only the root file system, so no player is found and the one message
    // told is how to connect one.
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"No iPod connected.\nConnect your iPod to import its music "
                                      "database."});

    // The Action menu's Reveal waits for a source too.
    window->ActionMenu_EnableMenu();
    // The enabling is run by hand because the pop-up is not opened here. Item 0 is Reveal and item
    // 1 is Change Folder…, in the order the pop-up test lists them.
    EXPECT_FALSE(window->ActionMenu->Menu->Item(0)->Enabled());
    EXPECT_TRUE(window->ActionMenu->Menu->Item(1)->Enabled());
}

// New Note goes through AddiPodItem with the note type and New Folder through its menu action.
// With no source, each gives exactly one beep.
TEST_F(CommandsTest, NewNoteAndNewFolderWithoutASourceOnlyBeep) {
    Start();
    window->AddiPodItem(ScribletInterface::kTypeNote);
    window->MenuNotesNewFolder_Action();
    EXPECT_EQ(dialogs.Count(Kind::Beep), 2u);
    // LastAddAction still 0 shows that neither command recorded an add request.
    EXPECT_EQ(window->LastAddAction, 0) << "no request was taken";
    EXPECT_EQ(window->Scriblet, nullptr);
    // Both add buttons stay disabled while no Scriblet is open.
    EXPECT_FALSE(window->AddNoteButton->Enabled());
    EXPECT_FALSE(window->AddFolderButton->Enabled());
}

TEST_F(CommandsTest, WithNotesOpenTheMenusFollowTheCurrentItemAndTheEditor) {
    StartWithNotes();
    WindowMenus menus = Menus();
    // Synchronize is offered as soon as any source is open.
    EXPECT_TRUE(menus.Enabled("FileMenu", "MENUFileSync"));
    EXPECT_TRUE(menus.Enabled("FileMenu", "MENUFileImportMusicDB")) << "a disk folder is open";
    // Reveal works with no row selected because the root folder counts as the current item.
    EXPECT_TRUE(menus.Enabled("MenuNotes", "MENUNotesRevealItem")) << "the root is current";
    EXPECT_TRUE(menus.Enabled("MenuNotes", "MenuNotesNewNote"));
    EXPECT_TRUE(menus.Enabled("MenuNotes", "MenuNotesNewFolder"));
    EXPECT_FALSE(menus.Enabled("FileMenu", "MENUFilePrint")) << "no note in the editor";

    // Selecting the file's row loads the note into the editor, and that is what enables Print.
    List().SetListIndex(RowOf("Shopping.txt"));
    EXPECT_TRUE(menus.Enabled("FileMenu", "MENUFilePrint"));
    EXPECT_FALSE(menus.Enabled("FileMenu", "MenuFileSave")) << "nothing typed";

    // Typed into, the note can be saved and the typing undone (checked with the
    // enabling pass alone; the menu-opening road is tested with the player gone).
    TypeIntoEditor("!");
    // Runs the enabling pass directly, without opening any menu, and the items are then read as
    // that pass left them.
    rb::EnableMenuItems();
    EXPECT_TRUE(MenuFileSave()->Enabled());
    EXPECT_TRUE(EditUndo()->Enabled());
    // rfind with position 0 is a prefix test: the title only has to start with "Undo ", whatever
    // action name follows.
    EXPECT_EQ(EditUndo()->Text().rfind("Undo ", 0), 0u);
    // Cmd+S is typed as a shortcut, and the pumped passes let the save finish before the file is
    // read back.
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+S"));
    testsupport::PumpPasses();
    // WrittenNote adds the byte-order mark and the title line. The stored result is title
    // "Shopping.txt" with body "Milk" plus the typed "!".
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("My Notes/Shopping.txt")),
              mainwindowtest::WrittenNote("Shopping.txt", "Milk!"));
    EXPECT_EQ(window->Focus(), &Editor()) << "saved in place";
    // Once written there is nothing unsaved, so Save is disabled again.
    EXPECT_FALSE(menus.Enabled("FileMenu", "MenuFileSave"));

    // Another row empties the undo stack.
    List().SetListIndex(RowOf("Lists"));
    EXPECT_FALSE(menus.Enabled("EditMenu", "EditUndo"));
    EXPECT_EQ(menus.Text("EditMenu", "EditUndo"), "Can't Undo");
    EXPECT_FALSE(menus.Enabled("FileMenu", "MENUFilePrint"));
}

// A player mounted before Start is opened as the source. With a player's notes open the import is
// off, unlike with a disk folder open.
TEST_F(CommandsTest, WithAPlayersNotesOpenTheImportIsOff) {
    AddPlayer("Road");
    Start();
    ASSERT_EQ(window->mPodName, "Road");
    EXPECT_FALSE(Menus().Enabled("FileMenu", "MENUFileImportMusicDB"));
}

TEST_F(CommandsTest, ChooseFolderRunsTheFolderChoiceAndReportsItselfUnhandled) {
    StartWithNotes();
    // A false result means the command reported itself unhandled, yet the chooser ran once. No
    // player is mounted, so no question comes before it.
    EXPECT_FALSE(rb::ChooseMenuItem(MainMenu()->FindItem("MENUFileOpen")));
    ASSERT_EQ(dialogs.Count(Kind::SelectFolder), 1u);
    EXPECT_EQ(dialogs.Last(Kind::SelectFolder).message, "Select a folder for your Scriblet");
}

TEST_F(CommandsTest, TheActionMenuPopsUpItsItemsAndRunsTheOneChosen) {
    StartWithNotes();
    rb::Int32 visits = 0;
    // A recording AppVisit handler counts the calls that reach it from the pop-up.
    app.MenuCommands().Add("AppVisit", [&] {
        ++visits;
        return false;
    });
    std::vector<rb::String> shown;
    rb::Timer chooser;
    // With period 0 the timer fires on the next pass. While the pop-up is not yet open it re-arms
    // itself in single mode to look again; once open, it records the entries and picks `entry`.
    chooser.SetPeriod(0);
    rb::String entry = "Visit Zerbino Online";
    chooser.Action = [&](rb::Timer& t) {
        if (!rb::MenuTest::MenuOpen()) {
            t.SetMode(rb::Timer::ModeSingle);
            return;
        }
        shown = rb::MenuTest::OpenMenuEntries();
        rb::MenuTest::ChooseInOpenMenu(entry);
    };
    // x is not const because the second press moves right, so the two clicks do not make a double
    // click.
    rb::Int32 x = window->ActionMenu->Left() + 10;
    const rb::Int32 y = window->ActionMenu->Top() + 10;
    // Each press arms the timer and clicks the button. It then waits for the pop-up to close and
    // pumps, so the chosen command's effects have landed before the checks.
    const auto press = [&] {
        chooser.SetMode(rb::Timer::ModeSingle);
        rb::testinput::Click(*window, x, y);
        EXPECT_TRUE(PumpUntil([] { return !rb::MenuTest::MenuOpen(); }));
        testsupport::PumpPasses();
    };
    press();
    EXPECT_EQ(shown,
              (std::vector<rb::String>{"Reveal Selected Item", "Change Folder\u2026",
                                       "Synchronize Notes\u2026", "-", "Visit Zerbino Online"}));
    // Choosing the Visit entry reaches the application's AppVisit command exactly once.
    EXPECT_EQ(visits, 1) << "the maker's home page, as the application's Visit opens it";
    EXPECT_EQ(window->ActionMenu->Caption(), "") << "the button keeps its icon";

    entry = "Change Folder\u2026";
    x += 20; // no double click of the first
    Menus().Reactivate();
    press();

    // Change Folder… opened the folder chooser once, with no player question because none is
    // mounted.
    EXPECT_EQ(dialogs.Count(Kind::SelectFolder), 1u);
}

// --- Reveal -----------------------------------------------------------------------------------

class RevealTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        SKIP_WITHOUT_PRIVATE_BUS(bus);
        carbon::testhooks::UseBus(bus.Address());
    }
    void TearDown() override {
        // The bus hook is reset before the base teardown closes the window.
        carbon::testhooks::UseBus("");
        CommandsTest::TearDown();
    }
    // Gives the URL form of `path`, which is what the file manager receives in its call.
    static rb::String Url(const std::string& path) {
        return rb::New<rb::FolderItem>(path)->URLPath();
    }
    testsupport::PrivateBus bus;
};

TEST_F(RevealTest, RevealShowsTheCurrentItemInTheFileManager) {
    carbon::testhooks::StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    StartWithNotes();
    WindowMenus menus = Menus();
    // The first reveal comes with no row selected; the second comes with the note's row selected.
    ASSERT_TRUE(menus.Choose("MenuNotes", "MENUNotesRevealItem"));
    List().SetListIndex(RowOf("Shopping.txt"));
    ASSERT_TRUE(menus.Choose("MenuNotes", "MENUNotesRevealItem"));
    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "ShowItems");
    EXPECT_EQ(calls[0].uris, std::vector<rb::String>{Url(temp.PathOf("My Notes"))})
        << "with no row selected, the notes folder itself";
    EXPECT_EQ(calls[1].uris, std::vector<rb::String>{Url(temp.PathOf("My Notes/Shopping.txt"))});
    EXPECT_EQ(dialogs.Count(Kind::Beep), 0u);

    // The Action menu's first item does the same.
    EXPECT_TRUE(window->ActionMenu_Hit(
        std::dynamic_pointer_cast<IndexedMenu>(window->ActionMenu->Menu->Item(0))));
    // Choosing the Action menu's item 0 sends a third ShowItems call.
    EXPECT_EQ(fileManager.Calls().size(), 3u);
}

TEST_F(RevealTest, AGoneItemOrNoFileManagerBeeps) {
    StartWithNotes();
    List().SetListIndex(RowOf("Shopping.txt"));
    ASSERT_TRUE(Menus().Choose("MenuNotes", "MENUNotesRevealItem"));
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u) << "nobody serves the file manager's name";

    carbon::testhooks::StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    std::filesystem::remove(temp.PathOf("My Notes/Shopping.txt"));
    window->MenuNotesRevealItem_Action();
    EXPECT_EQ(dialogs.Count(Kind::Beep), 2u);
    EXPECT_TRUE(fileManager.Calls().empty());
}

} // namespace
