// The notes tree list over a stand-in for its window: its rows (pictures, payloads,
// only valid items, the tree's order), refills that keep open folders and the selection
// by id, the lookups, and the keyboard and mouse rules of the rows' zones.
#include <filesystem>

#include <gtest/gtest.h>

#include "main_window/NotesListHostStub.h"
#include "rbframework/Clock.h"
#include "rbframework/EditField.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Text.h"
#include "rbframework/WindowCapture.h"
#include "resources/PictureResources.h"

namespace {

using mainwindowtest::ListTreeTest;

// The sample tree, with a file that is no note beside its notes.
class ListTest : public ListTreeTest {
protected:
    // Picture.png is written into the root folder next to the sample notes. The row checks below
    // expect no row for it, so the list shows only the notes and folders the tree holds.
    void AddToTree() override { temp.WriteFile("My Notes/Picture.png", "not a note"); }
    // RowOf finds a folder by its current row. Nested folders must therefore be expanded parent
    // first, for example Lists before Old, because Old has no row until Lists is open.
    void Expand(const rb::String& row) { List().SetExpanded(RowOf(row), true); }
    // The item a row shows, by the name of its file or folder.
    rb::String FileOf(rb::Int32 row) { return List().ItemOf(row)->FolderItem()->Name(); }
};

TEST_F(ListTest, RowsShowTheTreeInItsOrderWithPicturesAndPayloads) {
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Recipes", "Z.txt"}));
    // Nothing is selected after the first fill. With RequiresSelection false, the list may stay
    // that way, and a later press below the rows returns it to -1.
    EXPECT_EQ(List().ListIndex(), -1);
    EXPECT_EQ(List().RowHeight(), 22);
    EXPECT_FALSE(List().RequiresSelection());
    EXPECT_EQ(List().ColumnType(0), rb::ListBox::CellType::Editable);
    EXPECT_TRUE(List().RowIsFolder(RowOf("Lists")));
    EXPECT_FALSE(List().RowIsFolder(RowOf("A.txt")));
    EXPECT_EQ(List().RowPicture(RowOf("Lists")), Folder());
    EXPECT_EQ(List().RowPicture(RowOf("A.txt")), Note());

    Expand("Lists");
    Expand("Old");
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Books.txt", "Old", "Letters.txt",
                                               "Recipes", "Z.txt"}));
    // Indent counts folder levels below the root, so Letters.txt under Lists/Old is 2 and a
    // top-level folder is 0. Path is relative to the notes root and begins with a slash.
    const rb::Ref<myRowData> letters = List().RowDataOf(RowOf("Letters.txt"));
    ASSERT_NE(letters, nullptr);
    EXPECT_EQ(letters->Indent, 2);
    EXPECT_EQ(letters->iPodNote->Path(), "/Lists/Old/Letters.txt");
    EXPECT_EQ(List().RowDataOf(RowOf("Lists"))->Indent, 0);

    // An item gone since its folder was read gets no row.
    std::vector<rb::Ref<ScribletInterface>> items = host->root->iPodItems();
    // The items were listed before Z.txt was deleted. AddPodRows must skip any item whose file is
    // gone, so four listed items give three new rows, not four.
    std::filesystem::remove(temp.PathOf("My Notes/Z.txt"));
    const rb::Int32 before = List().ListCount();
    List().AddPodRows(items, -1);
    EXPECT_EQ(List().ListCount(), before + 3);
}

TEST_F(ListTest, UnselectedRowsHaveTheirBackgroundColour) {
    List().SetListIndex(RowOf("Lists"));
    // The capture is taken after Lists is selected. Each row is then sampled 30 px in from the
    // list's right edge, where only the row's background or the selection's fill is drawn.
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*host);
    ASSERT_NE(shot, nullptr);
    const auto [x, y] = RowPoint(RowOf("Recipes"), List().Width() - 30);
    EXPECT_EQ(shot->Graphics()->Pixel(x, y), myList::kRowBackground);
    const auto [sx, sy] = RowPoint(RowOf("Lists"), List().Width() - 30);
    EXPECT_NE(shot->Graphics()->Pixel(sx, sy), myList::kRowBackground)
        << "the selection's gradient";
}

TEST_F(ListTest, ARefillReopensFoldersAndReselectsTheCurrentItemById) {
    Expand("Lists");
    Expand("Old");
    Expand("Recipes");
    List().SetListIndex(RowOf("Letters.txt"));
    // UpdateList(true) recreates every row. It reopens the folders that were open and finds the
    // selected item again by its id, so Letters.txt is selected in its new row.
    List().UpdateList(true);
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Books.txt", "Old", "Letters.txt",
                                               "Recipes", "Soup.txt", "Z.txt"}));
    EXPECT_EQ(List().ListIndex(), RowOf("Letters.txt"));

    // A folder deleted meanwhile is skipped; an item moved into a closed folder leaves
    // no row selected.
    std::filesystem::remove_all(temp.PathOf("My Notes/Recipes"));
    // Before this refill, Recipes is deleted, Old is closed and Books.txt is moved into Old.
    // Recipes gets no row, and the selected id is not in any shown row, so the selection ends at
    // -1.
    List().SetExpanded(RowOf("Old"), false);
    std::filesystem::rename(temp.PathOf("My Notes/Lists/Books.txt"),
                            temp.PathOf("My Notes/Lists/Old/Books.txt"));
    List().SetListIndex(RowOf("Books.txt"));
    List().UpdateList(true);
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Old", "Z.txt"}));
    EXPECT_EQ(List().ListIndex(), -1);

    List().SetListIndex(RowOf("Old"));
    // After UpdateList(false), Old is not selected again although it was before the refill. The
    // rows are still rebuilt with Lists and Old open.
    List().UpdateList(false);
    EXPECT_EQ(List().ListIndex(), -1);
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Old", "Z.txt"}))
        << "open folders stay open";

    for (const char* name : {"A.txt", "Z.txt", "Lists"})
        std::filesystem::remove_all(temp.PathOf(std::string("My Notes/") + name));
    // Once every root item is removed, the refill ends with zero rows.
    List().UpdateList(true);
    EXPECT_EQ(List().ListCount(), 0) << "an empty root only clears the list";
}

TEST_F(ListTest, RowsAreFoundByIdAndParentsByTheirOwnRow) {
    Expand("Recipes");
    Expand("Lists");
    Expand("Old");
    myList& list = List();
    // FindNoteid has two special results: kRootRow for the root's own id, which has no row, and
    // kNotShown for an id that no row holds. Any other shown id gives its row.
    EXPECT_EQ(list.FindNoteid(host->root->id()), myList::kRootRow);
    EXPECT_EQ(list.FindNoteid("no such id"), myList::kNotShown);
    EXPECT_EQ(list.FindNoteid(list.ItemOf(RowOf("Soup.txt"))->id()), RowOf("Soup.txt"));
    // ParentRow is -1 for a top-level row. For a nested row it is the row of its folder, so
    // Soup.txt gives Recipes even with Lists and Old open above it.
    EXPECT_EQ(list.ParentRow(RowOf("A.txt")), -1);
    EXPECT_EQ(list.ParentRow(RowOf("Letters.txt")), RowOf("Old"));
    EXPECT_EQ(list.ParentRow(RowOf("Soup.txt")), RowOf("Recipes")) << "past other open folders";
}

TEST_F(ListTest, ShowNoteOpensExactlyTheAncestorsAndSelects) {
    Expand("Recipes");
    auto lists = std::dynamic_pointer_cast<ScribletClass>(host->root->ItemByName("Lists"));
    auto old = std::dynamic_pointer_cast<ScribletClass>(lists->ItemByName("Old"));
    const rb::Ref<ScribletInterface> letters = old->ItemByName("Letters.txt");
    // ShowNote opens only Lists and Old to reach Letters.txt, then selects it. Recipes is open
    // here only because it was expanded beforehand.
    EXPECT_TRUE(List().ShowNote(letters));
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Books.txt", "Old", "Letters.txt",
                                               "Recipes", "Soup.txt", "Z.txt"}));
    EXPECT_EQ(List().ListIndex(), RowOf("Letters.txt"));
    EXPECT_EQ(host->CurrentPodNote()->id(), letters->id()) << "the selection reaches the window";

    // A null item returns false, as does an item looked up by a name the folder does not hold.
    // Neither changes the selection.
    EXPECT_FALSE(List().ShowNote(nullptr));
    std::filesystem::remove(temp.PathOf("My Notes/Z.txt"));
    EXPECT_FALSE(
        List().ShowNote(host->root->ItemByName("A.txt")->ParentPod()->ItemByName("nothing")));
    EXPECT_EQ(List().ListIndex(), RowOf("Letters.txt")) << "unchanged";
    // The root is accepted and returns true, but it has no row, so no row ends up selected.
    EXPECT_TRUE(List().ShowNote(host->root));
    EXPECT_EQ(List().ListIndex(), -1);
    // The root as a link to it finds it: the same folder, another object.
    List().SetListIndex(RowOf("A.txt"));
    EXPECT_TRUE(List().ShowNote(rb::New<ScribletClass>(host->root->FolderItem(), nullptr)));
    EXPECT_EQ(List().ListIndex(), -1);
}

TEST_F(ListTest, APressOnTheTriangleTogglesOnThePictureSelectsBelowTheRowsDeselects) {
    const rb::Int32 lists = RowOf("Lists");
    List().SetListIndex(RowOf("A.txt"));
    // x = 10 within a row lands on the disclosure triangle. Each press there toggles Lists, and
    // the selection on A.txt does not move.
    auto [tx, ty] = RowPoint(lists, 10);
    rb::testinput::Click(*host, tx, ty);
    EXPECT_TRUE(List().Expanded(lists));
    EXPECT_EQ(List().ListIndex(), RowOf("A.txt")) << "the selection stays";
    rb::testinput::Click(*host, tx, ty);
    EXPECT_FALSE(List().Expanded(lists));

    ClickRowPicture(RowOf("Z.txt"));
    EXPECT_EQ(List().ListIndex(), RowOf("Z.txt"));
    EXPECT_TRUE(List().HasFocus);
    EXPECT_EQ(List().MouseDownX, -1) << "the release forgets the press";

    ClickRowText(RowOf("Recipes"));
    EXPECT_EQ(List().ListIndex(), RowOf("Recipes")) << "the list control's own click";

    // This point is 50 px in from the left and 20 px above the list's bottom edge. It lies below
    // the last of the four 22 px rows, and a press there clears the selection.
    rb::testinput::Click(*host, List().Left() + 50, List().Top() + List().Height() - 20);
    EXPECT_EQ(List().ListIndex(), -1);
}

TEST_F(ListTest, WhileACellEditorIsOpenAPressOnAnotherRowOnlyClosesIt) {
    List().SetListIndex(RowOf("A.txt"));
    List().SetFocus();
    // This key press, with A.txt selected and the list focused, opens the cell editor on that row
    // with all of its text selected.
    rb::testinput::KeyPress(*host, "\x03");
    ASSERT_TRUE(List().Editing);
    ASSERT_NE(List().ActiveCell(), nullptr);
    EXPECT_EQ(List().ActiveCell()->SelLength(), rb::Len("A.txt")) << "its text selected";
    // The press on Z.txt's picture only ends the edit. A.txt stays selected and keeps its text, so
    // no rename follows.
    ClickRowPicture(RowOf("Z.txt"));
    EXPECT_FALSE(List().Editing);
    EXPECT_EQ(List().ListIndex(), RowOf("A.txt"));
    EXPECT_EQ(List().Cell(RowOf("A.txt"), 0), "A.txt");
}

TEST_F(ListTest, ClicksOnASelectedFoldersPictureWithinTheIntervalToggleIt) {
    rb::TestClock clock; // the ticks stand still: every click falls within the interval
    const rb::Int32 recipes = RowOf("Recipes");
    ClickRowPicture(recipes); // selects
    EXPECT_FALSE(List().Expanded(recipes));
    // The second click on the already selected folder's picture falls within the interval and
    // opens Recipes. The first click only selected it.
    ClickRowPicture(recipes);
    EXPECT_TRUE(List().Expanded(recipes));
    ClickRowPicture(recipes);
    EXPECT_FALSE(List().Expanded(recipes)) << "a third click within the interval after the first";
    // Advancing the clock by 5000 ticks places the next click beyond the interval. It therefore
    // counts as a single click on a selected folder and leaves Recipes closed.
    clock.Advance(5000);
    ClickRowPicture(recipes);
    EXPECT_FALSE(List().Expanded(recipes)) << "a single click again";

    // Quick clicks on the selected folder's triangle toggle it once each.
    const auto [x, y] = RowPoint(recipes, 10);
    // On the triangle the interval plays no part: each quick press toggles the folder exactly
    // once.
    rb::testinput::Click(*host, x, y);
    EXPECT_TRUE(List().Expanded(recipes));
    rb::testinput::Click(*host, x, y);
    EXPECT_FALSE(List().Expanded(recipes));
}

TEST_F(ListTest, ADoubleClickOnAFoldersTextTogglesItAndOnANotesDoesNothing) {
    const rb::Int32 lists = RowOf("Lists");
    auto [x, y] = RowPoint(lists, 60);
    // x = 60 is on the row's text, past the triangle and picture. A double-click there opens the
    // folder Lists.
    rb::testinput::DoubleClick(*host, x, y);
    EXPECT_TRUE(List().Expanded(lists));
    const std::vector<rb::String> rows = Rows();
    auto [nx, ny] = RowPoint(RowOf("Z.txt"), 60);
    // A double-click on a note's text selects Z.txt and leaves the rows exactly as they were.
    rb::testinput::DoubleClick(*host, nx, ny);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(List().ListIndex(), RowOf("Z.txt"));
}

TEST_F(ListTest, LeftClosesAnOpenFolderRightOpensAClosedOne) {
    struct Case {
        const char* row;
        bool expandedBefore;
        const char* key;
        bool expandedAfter;
    };
    // Each case sets Lists' state, selects a row and presses a key. Traced through the table,
    // "\x1C" only closes an open folder and "\x1D" only opens a closed one. Both leave a note's
    // row as it was.
    const Case cases[] = {
        {"Lists", true, "\x1C", false},  {"Lists", false, "\x1C", false},
        {"Lists", false, "\x1D", true},  {"Lists", true, "\x1D", true},
        {"A.txt", false, "\x1D", false}, {"A.txt", false, "\x1C", false},
    };
    List().SetFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << int(c.key[0]));
        // Lists is set back to each case's starting state before the row is looked up and
        // selected. The previous case may have opened or closed it.
        List().SetExpanded(RowOf("Lists"), c.expandedBefore);
        const rb::Int32 row = RowOf(c.row);
        List().SetListIndex(row);
        rb::testinput::KeyPress(*host, c.key);
        EXPECT_EQ(List().Expanded(row), c.expandedAfter);
        EXPECT_EQ(List().ListIndex(), row) << "the selection does not move";
    }
    // With no row selected Return does nothing.
    List().SetListIndex(-1);
    rb::testinput::KeyPress(*host, "\r");
    EXPECT_FALSE(List().Editing);
}

} // namespace
