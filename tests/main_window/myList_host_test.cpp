// The notes tree list and the window it serves (NotesListHost): over a stand-in, what
// the list asks of its window when it fills, shows an item, renames, adds and deletes;
// then the main window as that window, from its start to its close.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main_window/NotesListHostStub.h"
#include "main_window/SampleTreeFixture.h"
#include "mbs/DragItemMBS.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Clock.h"
#include "rbframework/EditField.h"

namespace {

using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::PathExists;

class ListHostTest : public mainwindowtest::ListTreeTest {};

TEST_F(ListHostTest, TheListWorksOnItsWindowsSourceAndCurrentItem) {
    myList& list = List();
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Recipes", "Z.txt"}));
    const auto lists = std::dynamic_pointer_cast<ScribletClass>(host->root->ItemByName("Lists"));
    EXPECT_TRUE(list.ShowNote(lists->ItemByName("Books.txt")));
    EXPECT_EQ(list.ListIndex(), RowOf("Books.txt"));

    // A refill selects the window's current item, whatever row was selected.
    const rb::Ref<ScribletInterface> books = list.ItemOf(RowOf("Books.txt"));
    list.SetListIndex(RowOf("A.txt"));
    host->current = books;
    list.UpdateList(true);
    EXPECT_EQ(list.ListIndex(), RowOf("Books.txt"));

    // A new note goes beside the selected one; a selected item that is gone is the
    // window's to tell.
    list.AddiPodItem(ScribletInterface::kTypeNote);
    EXPECT_TRUE(PathExists(Notes("Lists/Note.txt")));
    EXPECT_EQ(host->updates, 0);
    std::filesystem::remove_all(Notes("Lists"));
    list.AddiPodItem(ScribletInterface::kTypeNote);
    EXPECT_EQ(host->updates, 1);
}

TEST_F(ListHostTest, ARenameReachesTheWindowAndADeleteAsksOverIt) {
    rb::TestClock clock;
    EditRow("A.txt", "B");
    clock.Advance(10);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !host->renamed.empty(); }));
    EXPECT_EQ(host->renamed, std::vector<std::string>{"A.txt -> B"});

    dialogs.AnswerNext(0); // Delete
    List().SetListIndex(RowOf("B"));
    List().Delete();
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_TRUE(dialogs.Last(Kind::MessageDialog).sheet) << "a sheet of the window";
    EXPECT_FALSE(PathExists(Notes("B.txt")));
}

// The main window as the list's window.
class WindowAsHostTest : public mainwindowtest::SampleTreeTest {
protected:
    void TearDown() override {
        mbs::InstallDragStarter(nullptr);
        SampleTreeTest::TearDown();
    }
};

TEST_F(WindowAsHostTest, TheMainWindowServesItsListFromItsStartToItsClose) {
    EXPECT_EQ(List().NoteWindow, static_cast<NotesListHost*>(window.get()));

    // A row the list selects is loaded into the window's editor.
    const auto lists =
        std::dynamic_pointer_cast<ScribletClass>(window->Scriblet->ItemByName("Lists"));
    const auto old = std::dynamic_pointer_cast<ScribletClass>(lists->ItemByName("Old"));
    ASSERT_TRUE(List().ShowNote(old->ItemByName("Letters.txt")));
    EXPECT_EQ(window->CurrentPodNote()->FolderItem()->AbsolutePath(),
              Notes("Lists/Old/Letters.txt"));
    EXPECT_EQ(Editor().Text(), "Dear");

    // A dragged row carries the window's title.
    rb::String title;
    mbs::InstallDragStarter([&](mbs::DragItemMBS& item) {
        title = item.FlavorDataAsString(1, mbs::OSTypeFromStringMBS("Scbl"));
        return false;
    });
    List().DragiPodItem(List().ListIndex());
    EXPECT_EQ(title, "My Notes");

    window->Close();
    ASSERT_TRUE(window->Closed());
    EXPECT_EQ(List().NoteWindow, nullptr);
}

} // namespace
