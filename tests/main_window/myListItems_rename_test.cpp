// The inline rename of the notes tree list: a cell edit that ends with a new text hands
// the edited row's item and the new name to the window 10 ms later, and the rebuilt list
// shows the name as the notes store made it with the item still selected; the selection
// moving in between does not change which item is renamed; the list holds a close while
// its editor is open or a rename is pending. Over a stand-in for the window, then the
// main window's own part: the renamed note loaded again, a folder renamed around the
// note being edited, a close that waits for the rename.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/NotifyTimer.h"
#include "main_window/NotesListHostStub.h"
#include "main_window/SampleTreeFixture.h"
#include "rbframework/Clock.h"
#include "rbframework/EditField.h"

namespace {

using mainwindowtest::WrittenNote;
using testsupport::PathExists;
using testsupport::ReadFile;

// The deferred rename's 10 ms on a clock that moves only when told.
void PassTheRenamePause(rb::TestClock& clock) {
    clock.Advance(10);
    testsupport::PumpPasses();
}

class RenameTest : public mainwindowtest::ListTreeTest {
protected:
    rb::TestClock clock;
};

TEST_F(RenameTest, ANewNameIsHandedOverTenMillisecondsLaterAndTheRowStaysSelected) {
    EditRow("A.txt", "Groceries");
    ASSERT_NE(List().nt, nullptr);
    EXPECT_EQ(List().nt->Period(), 10);
    clock.Advance(9);
    testsupport::PumpPasses();
    EXPECT_TRUE(host->renamed.empty()) << "not yet";
    EXPECT_TRUE(PathExists(Notes("A.txt")));
    PassTheRenamePause(clock);
    EXPECT_EQ(host->renamed, std::vector<std::string>{"A.txt -> Groceries"});
    EXPECT_EQ(List().nt, nullptr);
    EXPECT_EQ(ReadFile(Notes("Groceries.txt")), "<TITLE>Groceries</TITLE>\na");
    EXPECT_EQ(List().ListIndex(), RowOf("Groceries"));

    // Unchanged text renames nothing.
    EditRow("Groceries", "Groceries");
    EXPECT_EQ(List().nt, nullptr);
    PassTheRenamePause(clock);
    EXPECT_EQ(host->renamed.size(), 1u);
}

TEST_F(RenameTest, TheStoreMakesTheNameValidAndUnique) {
    struct Case {
        const char* row;
        const char* typed;
        const char* file;  // what is on disk afterwards, in the notes folder
        const char* shown; // the row's text
    };
    const Case cases[] = {
        {"Recipes", "Lists", "Lists 1", "Lists 1"},
        {"Z.txt", "a:b", "a_b.txt", "a:b"},
        {"Lists", "\u2026", "Untitled", "Untitled"},
        {"a:b", "", "Untitled.txt", "Untitled.txt"},
        {"Untitled", "untitled", "untitled", "untitled"}, // letter case alone renames
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " -> " + c.typed);
        EditRow(c.row, c.typed);
        PassTheRenamePause(clock);
        EXPECT_TRUE(PathExists(Notes(c.file)));
        EXPECT_EQ(List().ListIndex(), RowOf(c.shown));
        ASSERT_GE(List().ListIndex(), 0);
        EXPECT_EQ(List().Cell(List().ListIndex(), 0), c.shown);
    }
    EXPECT_EQ(ReadFile(Notes("Untitled.txt")), "z") << "an empty name: no title line";
}

TEST_F(RenameTest, TheEditedRowsItemIsRenamedWhereverTheSelectionWentMeanwhile) {
    EditRow("A.txt", "Groceries");
    rb::testinput::KeyPress(*host, "\x1F"); // Down: the next row before the rename
    ASSERT_EQ(List().ListIndex(), RowOf("Lists"));
    PassTheRenamePause(clock);
    EXPECT_EQ(host->renamed, std::vector<std::string>{"A.txt -> Groceries"});
    EXPECT_TRUE(PathExists(Notes("Groceries.txt")));
    EXPECT_TRUE(PathExists(Notes("Lists"))) << "the folder selected meanwhile keeps its name";
    EXPECT_EQ(List().ListIndex(), RowOf("Lists"));
}

TEST_F(RenameTest, AnOpenEditorOrAPendingRenameHoldsTheClose) {
    EXPECT_FALSE(List().Wait());
    List().SetListIndex(RowOf("Z.txt"));
    List().SetFocus();
    rb::testinput::KeyPress(*host, "\r");
    List().ActiveCell()->SetText("Last");
    EXPECT_TRUE(List().Wait());
    EXPECT_FALSE(List().Editing) << "the editor ends";
    EXPECT_TRUE(List().Wait()) << "the rename it left is pending";
    EXPECT_TRUE(host->renamed.empty());
    PassTheRenamePause(clock);
    EXPECT_EQ(host->renamed, std::vector<std::string>{"Z.txt -> Last"});
    EXPECT_FALSE(List().Wait());
}

// The main window as the list's window.
class WindowRenameTest : public mainwindowtest::SampleTreeTest {
protected:
    void EditRow(const rb::String& row, const rb::String& text) { User().EditRow(row, text); }

    rb::TestClock clock;
};

TEST_F(WindowRenameTest, TheRenamedNoteIsLoadedAgain) {
    EditRow("A.txt", "Groceries");
    PassTheRenamePause(clock);
    EXPECT_EQ(ReadFile(Notes("Groceries.txt")), "<TITLE>Groceries</TITLE>\na");
    EXPECT_EQ(List().ListIndex(), RowOf("Groceries"));
    EXPECT_EQ(window->CurrentPodNote()->FolderItem()->AbsolutePath(), Notes("Groceries.txt"));
    EXPECT_EQ(Editor().Text(), "a");
}

TEST_F(WindowRenameTest, AFolderRenamedAroundTheNoteBeingEditedKeepsThatNote) {
    List().SetExpanded(RowOf("Lists"), true);
    EditRow("Lists", "Shelves");
    List().SetListIndex(RowOf("Books.txt"));
    TypeIntoEditor(" and more");
    PassTheRenamePause(clock);
    EXPECT_EQ(ReadFile(Notes("Shelves/Books.txt")), WrittenNote("Books.txt", "Dune and more"))
        << "written before its folder took the new name";
    EXPECT_EQ(List().ListIndex(), RowOf("Books.txt")) << "found again in the renamed folder";
    EXPECT_TRUE(window->CurrentPodNote()->Valid());

    TypeIntoEditor("!");
    window->CollectNote(false);
    EXPECT_EQ(ReadFile(Notes("Shelves/Books.txt")), WrittenNote("Books.txt", "Dune and more!"));
    EXPECT_TRUE(dialogs.Messages().empty()) << "nothing reported lost";
}

TEST_F(WindowRenameTest, AClosePostponedByTheEditorRenamesFirst) {
    List().SetListIndex(RowOf("Z.txt"));
    List().SetFocus();
    rb::testinput::KeyPress(*window, "\r");
    List().ActiveCell()->SetText("Last");
    window->Close();
    EXPECT_FALSE(window->Closed()) << "waits for the editor and the rename";
    PassTheRenamePause(clock);
    EXPECT_TRUE(PathExists(Notes("Last.txt")));
    clock.Advance(30);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Closed(); }));
}

} // namespace
