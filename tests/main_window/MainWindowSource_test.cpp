// Opening a notes source: no source (the warning pane, a poll that opens a player
// mounted later without a question), the remembered disk folder, one player, the
// chooser for several candidates; and the loss of the player, the notes folder or an
// item, told and recovered from.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/BigIconList.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/iPodWarning.h"
#include "rbframework/Clock.h"
#include "rbframework/MenuItem.h"
#include "rbframework/PushButton.h"
#include "rbframework/Timer.h"
#include "rbframework/WindowTitleBar.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::MainWindowTest;
using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ShownWindow;

// Adds to MainWindowTest two checks of the whole window: one for a window showing a source and one
// for a window waiting for one. The tests below call them after a start, a choice or a loss, so
// each state is checked the same way every time.
class SourceTest : public MainWindowTest {
protected:
    // The state of a window showing a source: what the user sees besides the rows.
    void ExpectSourceShown(const rb::String& title, const rb::String& folderCommand) {
        EXPECT_FALSE(window->PodWarning->Visible());
        EXPECT_FALSE(window->StoreNotesButton->Visible());
        // Once a source is open the scan timer is off. ExpectNoSource expects ModeMultiple
        // instead, so the timer's mode is what separates polling from not polling.
        EXPECT_EQ(window->ScanTimer->Mode(), rb::Timer::ModeOff);
        EXPECT_EQ(window->Title(), title);
        EXPECT_EQ(window->NotesList->theHeader->Caption(), "Notes");
        EXPECT_TRUE(window->AddNoteButton->Enabled());
        EXPECT_TRUE(window->ActionMenu->Enabled());
        // The folder command is checked in two places: the action menu's item at index 1 and File
        // > Open. Both must carry the same text: "Choose Folder…" while a player is open, "Change
        // Folder…" for a disk folder, as the tests below expect.
        EXPECT_EQ(window->ActionMenu->ItemText(1), folderCommand);
        EXPECT_EQ(MENUFileOpen()->Text(), folderCommand);
        // With no row selected, the window's current note is the source itself, and the editor
        // stays disabled.
        EXPECT_EQ(window->CurrentPodNote(), window->Scriblet);
        EXPECT_FALSE(Editor().Enabled());
    }
    // Checks the waiting state: no source, the warning pane and its store button visible, and the
    // scan timer polling repeatedly. It also expects an empty list under a blank header, disabled
    // editing buttons, and a cleared player name and database file.
    void ExpectNoSource() {
        EXPECT_EQ(window->Scriblet, nullptr);
        EXPECT_TRUE(window->PodWarning->Visible());
        EXPECT_TRUE(window->StoreNotesButton->Visible());
        EXPECT_EQ(window->ScanTimer->Mode(), rb::Timer::ModeMultiple);
        EXPECT_EQ(List().ListCount(), 0);
        EXPECT_EQ(window->NotesList->theHeader->Caption(), "");
        EXPECT_FALSE(Editor().Enabled());
        EXPECT_FALSE(window->AddNoteButton->Enabled());
        EXPECT_FALSE(window->ShowLinksButton->Enabled());
        EXPECT_EQ(window->mPodName, "");
        EXPECT_EQ(window->iPodDBFile, nullptr);
    }
};

TEST_F(SourceTest, WithoutASourceTheWarningShowsAndAPlayerMountedLaterOpensWithinASecond) {
    // The test clock exists before Start so the scan timer's 1000 ms period runs on it. Polls fall
    // at 1000 and 2000 ms on this clock.
    rb::TestClock clock;
    Start();
    ExpectNoSource();
    EXPECT_EQ(window->Title(), "Scriblet");

    // First poll at 1000 ms finds no player, and the timer keeps running.
    clock.Advance(1000);
    testsupport::PumpPasses();
    EXPECT_EQ(window->Scriblet, nullptr) << "a poll finds nothing: the timer goes on";
    const std::string road = AddPlayer("Road");
    mainwindowtest::WriteFileAt(road + "/Notes/Shopping.txt", "Milk");
    // 1000 + 999 = 1999 ms is one short of the next poll at 2000, so the player just added is not
    // seen yet.
    clock.Advance(999);
    testsupport::PumpPasses();
    EXPECT_EQ(window->Scriblet, nullptr);
    // The last millisecond reaches 2000 ms. Opening the player may take several event passes,
    // hence PumpUntil rather than a single pump.
    clock.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return window->Scriblet != nullptr; }));
    ExpectSourceShown("Road", "Choose Folder\u2026");
    EXPECT_EQ(window->mPodName, "Road");
    // For a player, the database file lies inside the volume, not in the notes folder that
    // Scriblet opened.
    EXPECT_EQ(window->iPodDBFile->AbsolutePath(), road + "/iPod_Control/iTunes/iTunesDB");
    EXPECT_EQ(rb::ShownWindowFilePath(*window), road) << "the proxy icon: the volume";
    EXPECT_EQ(Rows(), std::vector<rb::String>{"Shopping.txt"});
    EXPECT_TRUE(dialogs.Records().empty()) << "no question";
}

TEST_F(SourceTest, TheRememberedFolderOpensWithItsDatabaseOnlyWhenThereIsOne) {
    for (const bool withDatabase : {false, true}) {
        SCOPED_TRACE(withDatabase ? "with iTunesDB" : "without iTunesDB");
        RememberFolder("My Notes", withDatabase); // the flag plays no part without players
        if (withDatabase)
            temp.WriteFile("My Notes/iTunesDB", "mhbd");
        // Each case builds its own window with InitWin instead of Start and closes it at the end
        // of the loop, so the two cases share no window state.
        auto w = rb::New<MainWindow>();
        w->InitWin();
        ASSERT_NE(w->Scriblet, nullptr);
        EXPECT_EQ(w->Scriblet->FolderItem()->AbsolutePath(), temp.PathOf("My Notes"));
        EXPECT_EQ(w->Title(), "My Notes");
        EXPECT_EQ(w->ActionMenu->ItemText(1), "Change Folder\u2026");
        // A disk folder leaves the player name empty in both cases; only the database file
        // differs.
        EXPECT_EQ(w->mPodName, "");
        if (withDatabase)
            EXPECT_EQ(w->iPodDBFile->AbsolutePath(), temp.PathOf("My Notes/iTunesDB"));
        else
            EXPECT_EQ(w->iPodDBFile, nullptr);
        w->Close();
    }
}

TEST_F(SourceTest, OnePlayerOpensWithoutAQuestionWhenTheLastSourceWasOne) {
    // Per the test's name, a false flag stands for a last source that was a player. The single
    // mounted player is then opened over the remembered folder without any chooser.
    RememberFolder("My Notes", false);
    const std::string road = AddPlayer("Road");
    Start();
    ASSERT_NE(window->Scriblet, nullptr);
    EXPECT_EQ(window->Scriblet->FolderItem()->AbsolutePath(), road + "/Notes");
    ExpectSourceShown("Road", "Choose Folder\u2026");
    EXPECT_EQ(ShownWindow<ChooseSourceWin>(), nullptr);
}

TEST_F(SourceTest, APlayerAndTheRememberedFolderAreOfferedPlayerFirst) {
    RememberFolder("My Notes", true);
    AddPlayer("Road");
    // The step is set up before Start because the chooser is modal and Start returns only once it
    // closes. steps.Done() afterwards proves the step ran.
    ModalSteps steps;
    steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
               [] {
                   const auto chooser = ShownWindow<ChooseSourceWin>();
                   const BigIconList& list = *chooser->SourceList;
                   // Two candidates: the player at row 0 and the remembered folder at row 1.
                   ASSERT_EQ(list.ListCount(), 2);
                   EXPECT_EQ(list.Cell(0, 0), "Road");
                   EXPECT_EQ(list.Cell(1, 0), "My Notes");
                   // Selecting row 1 before pushing OK picks the disk folder, not the player.
                   chooser->SourceList->SetListIndex(1);
                   chooser->OkButton->Push();
               });
    Start();
    EXPECT_TRUE(steps.Done());
    ASSERT_NE(window->Scriblet, nullptr);
    EXPECT_EQ(window->Scriblet->FolderItem()->AbsolutePath(), temp.PathOf("My Notes"));
    // Chosen here, the folder keeps its (missing) database file.
    ASSERT_NE(window->iPodDBFile, nullptr);
    EXPECT_EQ(window->iPodDBFile->AbsolutePath(), temp.PathOf("My Notes/iTunesDB"));
    ExpectSourceShown("My Notes", "Change Folder\u2026");
}

TEST_F(SourceTest, TwoPlayersAreOfferedInVolumeOrderAndNoChoiceOpensNothing) {
    // Field is added before Road and is listed first with row 0 preselected, so OK alone opens
    // Field.
    const std::string field = AddPlayer("Field");
    AddPlayer("Road");
    ModalSteps steps;
    steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
               [] {
                   const auto chooser = ShownWindow<ChooseSourceWin>();
                   EXPECT_EQ(chooser->SourceList->Cell(0, 0), "Field");
                   EXPECT_EQ(chooser->SourceList->ListIndex(), 0);
                   chooser->OkButton->Push();
               });
    Start();
    ASSERT_NE(window->Scriblet, nullptr);
    EXPECT_EQ(window->Scriblet->FolderItem()->AbsolutePath(), field + "/Notes");

    ModalSteps none;
    none.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
              [] {
                  const auto chooser = ShownWindow<ChooseSourceWin>();
                  // Index -1 leaves no row selected, so OK returns no choice. InitPod then closes
                  // the open source and leaves the waiting state, even with two players mounted.
                  chooser->SourceList->SetListIndex(-1);
                  chooser->OkButton->Push();
              });
    // A second InitPod asks again over the same two players; it returns only after the chooser has
    // closed.
    window->InitPod();
    EXPECT_TRUE(none.Done());
    ExpectNoSource();
}

// --- Loss
// -------------------------------------------------------------------------------------------

TEST_F(SourceTest, LosingThePlayerIsToldAloneAndTheRememberedFolderOpens) {
    const std::string road = AddPlayer("Road");
    mainwindowtest::WriteFileAt(road + "/Notes/Shopping.txt", "Milk");
    mainwindowtest::WriteFileAt(road + "/Notes/Ideas.txt", "Shed");
    // The remembered folder gives the window a source to fall back on once the player is gone.
    RememberFolder("My Notes", false);
    Start();
    ASSERT_EQ(window->mPodName, "Road");
    // The player is taken both off the volume list and off the disk. The window learns of it only
    // at the next click.
    rb::testhooks::ClearExtraVolumes();
    std::filesystem::remove_all(road);
    ClickRowText(RowOf("Shopping.txt"));
    // Exactly one message, the player line alone, with no "moved or deleted" explanation after it.
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{"Lost connection to the iPod."});
    ASSERT_NE(window->Scriblet, nullptr);
    EXPECT_EQ(window->Scriblet->FolderItem()->AbsolutePath(), temp.PathOf("My Notes"));
    EXPECT_FALSE(testsupport::PathExists(road)) << "nothing is made where the player was";
}

TEST_F(SourceTest, LosingTheNotesFolderIsExplainedAndTheWindowLooksForASourceAgain) {
    temp.WriteFile("My Notes/Shopping.txt", "Milk");
    RememberFolder("My Notes", true);
    Start();
    // The folder is removed behind the window's back; the click on row 0 is what discovers the
    // loss.
    std::filesystem::remove_all(temp.PathOf("My Notes"));
    ClickRowText(0);
    // The folder message is the lost-folder line, a blank line, then the explanation.
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{"Lost connection to the main folder.\n\n"
                                                          "It may have been moved or deleted."});
    // No player is mounted, so after the loss the window falls back to the waiting state.
    ExpectNoSource();
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("My Notes")));
}

TEST_F(SourceTest, ALostFolderGoesWithItsRows) {
    temp.WriteFile("My Notes/A.txt", "a");
    temp.WriteFile("My Notes/Lists/Books.txt", "Dune");
    temp.WriteFile("My Notes/Lists/Films.txt", "Heat");
    temp.WriteFile("My Notes/Recipes/Soup.txt", "Leeks");
    RememberFolder("My Notes", true);
    // Each case names the row selected when Lists vanishes and the message that row should
    // produce.
    struct Case {
        const char* name;
        const char* select; // the row selected when the folder Lists is lost
        const char* message;
    };
    const Case cases[] = {
        {"the folder itself", "Lists", "Lost connection to the folder."},
        {"a note of it", "Books.txt", "Lost connection to the folder containing the note."},
    };
    // The window starts once; each case reopens the source with InitPod instead of starting again.
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case deleted Lists, so both notes are rewritten first. Every case therefore
        // starts from the same four files.
        temp.WriteFile("My Notes/Lists/Books.txt", "Dune");
        temp.WriteFile("My Notes/Lists/Films.txt", "Heat");
        dialogs.Clear();
        window->InitPod();
        // Recipes and Lists are both expanded so the rows of two folders are shown. Only the lost
        // folder's rows must go.
        List().SetExpanded(RowOf("Recipes"), true);
        List().SetExpanded(RowOf("Lists"), true);
        List().SetListIndex(RowOf(c.select));
        std::filesystem::remove_all(temp.PathOf("My Notes/Lists"));
        // UpdatePod is called directly rather than through a click, so the selection stays on the
        // case's row while the loss is checked.
        window->UpdatePod();
        EXPECT_EQ(dialogs.Messages(),
                  std::vector<rb::String>{rb::String(c.message) +
                                          "\n\nIt may have been moved or deleted."});
        // Lists, Books.txt and Films.txt are gone; the still-expanded Recipes keeps Soup.txt
        // beneath it.
        EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Recipes", "Soup.txt"}));
    }
}

TEST_F(SourceTest, WithNothingLostOrNoRowSelectedNothingIsTold) {
    temp.WriteFile("My Notes/A.txt", "a");
    RememberFolder("My Notes", true);
    Start();
    // The first UpdatePod runs with no row selected, the second with row 0, whose file still
    // exists. Neither shows a message, and the single row stays.
    window->UpdatePod();
    List().SetListIndex(0);
    window->UpdatePod();
    EXPECT_TRUE(dialogs.Records().empty());
    EXPECT_EQ(List().ListCount(), 1);
}

TEST_F(SourceTest, AQuitAfterTheSourceWasLostLooksForNoOtherSource) {
    const std::string road = AddPlayer("Road");
    AddPlayer("Field");
    mainwindowtest::WriteFileAt(road + "/Notes/Shopping.txt", "Milk");
    // Road was added first, so the chooser's preselected row 0 opens Road.
    ModalSteps steps;
    steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
               [] { ShownWindow<ChooseSourceWin>()->OkButton->Push(); });
    Start();
    ASSERT_EQ(window->mPodName, "Road");
    List().SetListIndex(0);
    TypeIntoEditor(", eggs");
    std::filesystem::remove_all(road); // gone, and another player is there to choose
    dialogs.Clear();
    app.Quit(); // asks, and Cancel refuses: the changes cannot be written
    // The refused quit showed one message and left Road as the player name: it did not move on to
    // Field.
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(window->mPodName, "Road");
    testsupport::PumpPasses();
    dialogs.AnswerNext(0); // Discard
    // With Discard queued, the second quit goes through without looking for the other mounted
    // player.
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    window->Close(); // as the quit's end closes it
    EXPECT_TRUE(window->Closed());
    // Two messages in all, one per quit, and no chooser ever appeared even though Field is
    // mounted.
    EXPECT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_EQ(ShownWindow<ChooseSourceWin>(), nullptr);
}

} // namespace
