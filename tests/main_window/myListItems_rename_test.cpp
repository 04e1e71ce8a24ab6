// The inline rename of the notes tree list: a cell edit that ends with a new text
// renames the edited row's item 10 ms later as the notes store makes the name, the
// list is rebuilt with the item still selected; the selection moving in between does
// not change which item is renamed; a folder renamed around the note being edited
// keeps that note; a close waits for the rename.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/NotifyTimer.h"
#include "main_window/SampleTreeFixture.h"
#include "rbframework/Clock.h"
#include "rbframework/EditField.h"

namespace {

using mainwindowtest::WrittenNote;
using testsupport::PathExists;
using testsupport::ReadFile;

// The sample tree under a clock that moves only when told.
class RenameTest : public mainwindowtest::SampleTreeTest {
protected:
    // Return on the selected row, `text` in its cell editor, Return again.
    void EditRow(const rb::String& row, const rb::String& text) {
        List().SetListIndex(RowOf(row));
        List().SetFocus();
        rb::testinput::KeyPress(*window, "\r");
        ASSERT_TRUE(List().Editing);
        List().ActiveCell()->SetText(text);
        rb::testinput::KeyPress(*window, "\r");
        ASSERT_FALSE(List().Editing);
    }
    // The deferred rename's 10 ms.
    void Wait10() {
        clock.Advance(10);
        testsupport::PumpPasses();
    }

    rb::TestClock clock;
};

TEST_F(RenameTest, ANewNameIsGivenTenMillisecondsLaterAndTheRowStaysSelected) {
    EditRow("A.txt", "Groceries");
    ASSERT_NE(List().nt, nullptr);
    EXPECT_EQ(List().nt->Period(), 10);
    EXPECT_TRUE(PathExists(Notes("A.txt"))) << "not yet";
    clock.Advance(9);
    testsupport::PumpPasses();
    EXPECT_TRUE(PathExists(Notes("A.txt")));
    Wait10();
    EXPECT_EQ(List().nt, nullptr);
    EXPECT_FALSE(PathExists(Notes("A.txt")));
    EXPECT_EQ(ReadFile(Notes("Groceries.txt")), "<TITLE>Groceries</TITLE>\na");
    EXPECT_EQ(List().ListIndex(), RowOf("Groceries"));
    EXPECT_EQ(Editor().Text(), "a") << "the renamed note is loaded again";

    // Unchanged text renames nothing.
    EditRow("Groceries", "Groceries");
    EXPECT_EQ(List().nt, nullptr);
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
        Wait10();
        EXPECT_TRUE(PathExists(Notes(c.file)));
        EXPECT_EQ(List().ListIndex(), RowOf(c.shown));
        ASSERT_GE(List().ListIndex(), 0);
        EXPECT_EQ(List().Cell(List().ListIndex(), 0), c.shown);
    }
    EXPECT_EQ(ReadFile(Notes("Untitled.txt")), "z") << "an empty name: no title line";
}

TEST_F(RenameTest, TheEditedRowsItemIsRenamedWhereverTheSelectionWentMeanwhile) {
    EditRow("A.txt", "Groceries");
    rb::testinput::KeyPress(*window, "\x1F"); // Down: the next row before the rename
    ASSERT_EQ(List().ListIndex(), RowOf("Lists"));
    Wait10();
    EXPECT_TRUE(PathExists(Notes("Groceries.txt")));
    EXPECT_TRUE(PathExists(Notes("Lists"))) << "the folder selected meanwhile keeps its name";
    EXPECT_EQ(List().ListIndex(), RowOf("Lists"));
}

TEST_F(RenameTest, AFolderRenamedAroundTheNoteBeingEditedKeepsThatNote) {
    List().SetExpanded(RowOf("Lists"), true);
    EditRow("Lists", "Shelves");
    List().SetListIndex(RowOf("Books.txt"));
    TypeIntoEditor(" and more");
    Wait10();
    EXPECT_EQ(ReadFile(Notes("Shelves/Books.txt")), WrittenNote("Books.txt", "Dune and more"))
        << "written before its folder took the new name";
    EXPECT_EQ(List().ListIndex(), RowOf("Books.txt")) << "found again in the renamed folder";
    EXPECT_TRUE(window->CurrentPodNote()->Valid());

    TypeIntoEditor("!");
    window->CollectNote(false);
    EXPECT_EQ(ReadFile(Notes("Shelves/Books.txt")), WrittenNote("Books.txt", "Dune and more!"));
    EXPECT_TRUE(dialogs.Messages().empty()) << "nothing reported lost";
}

TEST_F(RenameTest, AClosePostponedByTheEditorRenamesFirst) {
    List().SetListIndex(RowOf("Z.txt"));
    List().SetFocus();
    rb::testinput::KeyPress(*window, "\r");
    List().ActiveCell()->SetText("Last");
    window->Close();
    EXPECT_FALSE(window->Closed()) << "waits for the editor and the rename";
    clock.Advance(10);
    testsupport::PumpPasses();
    EXPECT_TRUE(PathExists(Notes("Last.txt")));
    clock.Advance(30);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Closed(); }));
}

} // namespace
