// Dragging rows of the notes tree list: the drag a press on a row's picture starts
// (its image and its private flavours), which places accept it while it moves, the
// move on the drop with the window told around it, and a move the disk refuses; over a
// stand-in for the window. Then the main window's own part: the moved note it shows
// and the note being edited follow the move.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "main_window/NotesListHostStub.h"
#include "main_window/SampleTreeFixture.h"
#include "mbs/DragItemMBS.h"
#include "mbs/DragTest.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "resources/PictureResources.h"

namespace {

using mbs::DragItemMBS;
using mbs::DragTest::SimulatedDrag;
using testsupport::PathExists;

constexpr rb::Int32 kRefused = DroppableList::kNothing;
constexpr rb::Int32 kTopLevel = DroppableList::kWholeList;

// A drag of the list's own kind, for the row `row` at depth `depth`.
rb::Ref<DragItemMBS> RowDrag(rb::Int32 row, rb::Int32 depth = 0) {
    auto item = rb::New<DragItemMBS>();
    item->Create();
    item->AddFlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw"),
                                std::to_string(row) + ";" + std::to_string(depth), true);
    return item;
}

// The same drag as the platform hands it to the drop targets: a new item with the
// flavours of `sent`.
rb::Ref<DragItemMBS> Received(DragItemMBS& sent) {
    auto item = rb::New<DragItemMBS>();
    item->Create();
    for (rb::Int32 i = 1; i <= sent.ItemCount(); ++i) {
        const rb::Int32 id = sent.ItemID(i);
        for (rb::Int32 f = 1; f <= sent.FlavorCount(id); ++f) {
            const rb::Int32 type = sent.FlavorType(id, f);
            item->AddFlavorDataAsString(id, type, sent.FlavorDataAsString(id, type),
                                        sent.FlavorOnlyPrivate(id, type));
        }
    }
    return item;
}

// A drag of the row `row` at `depth` moved over the window point `at` and dropped
// there; the drop's answer.
bool DropAt(rb::Window& window, rb::Int32 row, rb::Int32 depth,
            std::pair<rb::Int32, rb::Int32> at) {
    SimulatedDrag drag(RowDrag(row, depth));
    EXPECT_TRUE(drag.MoveTo(window, at.first, at.second));
    return drag.Drop();
}

// The sample tree with every folder open.
class DragTest : public mainwindowtest::ListTreeTest {
protected:
    void SetUp() override {
        ListTreeTest::SetUp();
        for (const char* folder : {"Lists", "Old", "Recipes"})
            List().SetExpanded(RowOf(folder), true);
        ASSERT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Books.txt", "Old",
                                                   "Letters.txt", "Recipes", "Soup.txt", "Z.txt"}));
    }
    void TearDown() override {
        mbs::InstallDragStarter(nullptr);
        ListTreeTest::TearDown();
    }
    // A point of the row's text in window coordinates; below the rows for "".
    std::pair<rb::Int32, rb::Int32> Over(const rb::String& row) {
        if (row.empty())
            return {List().Left() + 60, List().Top() + List().Height() - 40};
        return RowPoint(RowOf(row), 60);
    }
};

TEST_F(DragTest, WhereADraggedRowMayLand) {
    struct Case {
        const char* dragged;
        const char* over;   // "" below the rows
        const char* answer; // a folder row, "top" or "refused"
    };
    const Case cases[] = {
        {"A.txt", "A.txt", "refused"},        // already at the top level
        {"A.txt", "", "refused"},             //
        {"Books.txt", "Z.txt", "top"},        // a top-level note means the top level
        {"Books.txt", "", "top"},             //
        {"Books.txt", "Soup.txt", "Recipes"}, // a note means its folder
        {"Books.txt", "Letters.txt", "Old"},  //
        {"Books.txt", "Lists", "refused"},    // its own folder
        {"Books.txt", "Books.txt", "refused"},
        {"Lists", "Lists", "refused"},       // onto itself
        {"Lists", "Books.txt", "refused"},   // onto one of its own notes
        {"Lists", "Old", "refused"},         // into a folder inside it
        {"Lists", "Letters.txt", "refused"}, //
        {"Lists", "Recipes", "Recipes"},     // an unrelated folder
        {"Lists", "", "refused"},            // already at the top level
        {"Old", "Lists", "refused"},         // its own parent
        {"Old", "", "top"},                  //
        {"Old", "A.txt", "top"},             //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dragged) + " over " + (*c.over ? c.over : "(below)"));
        const rb::Int32 over = *c.over ? RowOf(c.over) : -1;
        const rb::Int32 answer = List().AcceptRowDrag(RowDrag(RowOf(c.dragged)), over);
        const std::string expected = c.answer;
        if (expected == "refused")
            EXPECT_EQ(answer, kRefused);
        else if (expected == "top")
            EXPECT_EQ(answer, kTopLevel);
        else
            EXPECT_EQ(answer, RowOf(expected));
        if (answer != kRefused) {
            EXPECT_EQ(List().DragItemid, 1);
            EXPECT_EQ(List().DragType, "NtRw");
        }
    }
}

TEST_F(DragTest, WhileHoveringTheFolderIsOutlinedOrTheListRingedAndOtherDragsAreRefused) {
    SimulatedDrag drag(RowDrag(RowOf("Books.txt"), 1));
    const auto [sx, sy] = Over("Soup.txt");
    EXPECT_TRUE(drag.MoveTo(*host, sx, sy));
    EXPECT_EQ(List().HiliteRow(), RowOf("Recipes")) << "the note's folder, not the note";
    const auto [bx, by] = Over("");
    EXPECT_TRUE(drag.MoveTo(*host, bx, by));
    EXPECT_TRUE(List().RingShown());
    drag.Leave();

    // Files from another application, or text, are refused everywhere.
    SimulatedDrag files(
        {{"text/uri-list", rb::Bytes("file:///tmp/x.txt\r\n")}, {"text/plain", rb::Bytes("x")}});
    for (const char* row : {"Recipes", "Z.txt", ""}) {
        SCOPED_TRACE(row);
        const auto [x, y] = Over(row);
        files.MoveTo(*host, x, y);
        EXPECT_EQ(List().HiliteRow(), DroppableList::kNothing);
        EXPECT_FALSE(List().RingShown());
    }
    EXPECT_FALSE(files.Drop());
    EXPECT_EQ(Rows().size(), 8u);
}

TEST_F(DragTest, ADropMovesTheItemOnDiskAndTheListShowsItThere) {
    List().SetListIndex(RowOf("A.txt"));
    EXPECT_TRUE(DropAt(*host, RowOf("Books.txt"), 1, Over("Soup.txt")));
    EXPECT_TRUE(PathExists(Notes("Recipes/Books.txt")));
    EXPECT_FALSE(PathExists(Notes("Lists/Books.txt")));
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Old", "Letters.txt", "Recipes",
                                               "Books.txt", "Soup.txt", "Z.txt"}));
    EXPECT_EQ(List().ListIndex(), RowOf("A.txt")) << "the current item kept";
    EXPECT_EQ(List().DragItemid, 0);

    // The current note, moved into a closed folder: the folder opens to show it.
    List().SetExpanded(RowOf("Recipes"), false);
    List().SetListIndex(RowOf("Z.txt"));
    EXPECT_TRUE(DropAt(*host, RowOf("Z.txt"), 0, Over("Recipes")));
    EXPECT_TRUE(PathExists(Notes("Recipes/Z.txt")));
    EXPECT_TRUE(List().Expanded(RowOf("Recipes")));
    EXPECT_EQ(List().ListIndex(), RowOf("Z.txt"));

    // A folder goes with everything in it.
    EXPECT_TRUE(DropAt(*host, RowOf("Old"), 1, Over("")));
    EXPECT_TRUE(PathExists(Notes("Old/Letters.txt")));
    EXPECT_FALSE(PathExists(Notes("Lists/Old")));
}

TEST_F(DragTest, TheWindowIsToldAroundEachMoveAndMayStopIt) {
    host->answerBelow = "/Letters.txt";
    EXPECT_TRUE(DropAt(*host, RowOf("Old"), 1, Over("Recipes")));
    EXPECT_EQ(host->changing, std::vector<std::string>{Notes("Lists/Old")});
    ASSERT_EQ(host->changed.size(), 1u);
    EXPECT_EQ(host->changed[0].first, "/Letters.txt") << "what the window noted, handed back";
    EXPECT_EQ(host->changed[0].second, Notes("Recipes/Old")) << "the new place";

    // The note being edited could not be written first: nothing moves.
    host->answerBegin = false;
    EXPECT_FALSE(DropAt(*host, RowOf("Books.txt"), 1, Over("Z.txt")));
    EXPECT_TRUE(PathExists(Notes("Lists/Books.txt")));
    EXPECT_FALSE(PathExists(Notes("Books.txt")));
    EXPECT_EQ(host->changing.size(), 2u);
    EXPECT_EQ(host->changed.size(), 1u) << "no end of a change that did not happen";
    EXPECT_TRUE(dialogs.Messages().empty()) << "the window tells its own failure";
}

TEST_F(DragTest, AMoveTheDiskRefusesIsToldAndTheListReadAgain) {
    temp.WriteFile("My Notes/Recipes/Books.txt", "another");
    EXPECT_FALSE(DropAt(*host, RowOf("Books.txt"), 1, Over("Recipes"))) << "the drop is not taken";
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"\u201cBooks.txt\u201d could not be moved to that folder."});
    EXPECT_EQ(testsupport::ReadFile(Notes("Recipes/Books.txt")), "another") << "nothing replaced";
    EXPECT_TRUE(PathExists(Notes("Lists/Books.txt")));
    EXPECT_EQ(RowOf("Books.txt"), 2) << "the rows read again from the disk";
    EXPECT_EQ(Rows().size(), 9u) << "with the file that was there";
    EXPECT_TRUE(host->changed.empty());
}

TEST_F(DragTest, APressOnAPictureMovedFourPixelsDragsTheRowWithItsIconAndFlavours) {
    rb::Ref<DragItemMBS> started;
    rb::Ref<rb::Picture> shown;
    rb::Int32 hotX = 0, hotY = 0;
    mbs::InstallDragStarter([&](DragItemMBS& item) {
        started = Received(item);
        shown = mbs::DragTest::ShownImage(item, hotX, hotY);
        // The platform's drag: over Recipes and dropped there.
        SimulatedDrag drag(started);
        const auto [x, y] = Over("Recipes");
        return drag.MoveTo(*host, x, y) && drag.Drop();
    });
    const rb::Int32 books = RowOf("Books.txt");
    const auto [x, y] = RowPoint(books, myList::kIndent + 24);
    rb::testinput::MouseDown(*host, x, y);
    rb::testinput::MouseMove(*host, x + 3, y);
    EXPECT_EQ(started, nullptr) << "3 pixels start nothing";
    rb::testinput::MouseMove(*host, x + 4, y);
    rb::testinput::MouseUp(*host, x + 4, y);
    ASSERT_NE(started, nullptr);
    const rb::Int32 rowType = mbs::OSTypeFromStringMBS("NtRw");
    const rb::Int32 titleType = mbs::OSTypeFromStringMBS("Scbl");
    EXPECT_EQ(started->FlavorDataAsString(1, rowType), std::to_string(books) + ";1");
    EXPECT_EQ(started->FlavorDataAsString(1, titleType), host->Title()) << "the window's title";
    EXPECT_TRUE(started->FlavorOnlyPrivate(1, rowType));
    EXPECT_TRUE(started->FlavorOnlyPrivate(1, titleType));
    EXPECT_TRUE(PathExists(Notes("Recipes/Books.txt"))) << "dropped on the folder";

    // Only the icon shows, the image's corner a fifth of its width and a third of its
    // height from the pointer; the room beside the icon is not shown at all, so nothing
    // covers the name of the row under it, whatever the desktop does with transparency.
    ASSERT_NE(shown, nullptr);
    const rb::Ref<rb::Picture> icon = Note();
    const rb::Ref<rb::Graphics> iconMask = NoteMask()->Graphics();
    // The icon's first column and row that show.
    const auto shows = [&](rb::Int32 x, rb::Int32 y) {
        return iconMask->Pixel(x, y) != rb::RGB(255, 255, 255);
    };
    rb::Int32 left = icon->Width(), top = icon->Height();
    for (rb::Int32 y = 0; y < icon->Height(); ++y)
        for (rb::Int32 x = 0; x < icon->Width(); ++x)
            if (shows(x, y)) {
                left = std::min(left, x);
                top = std::min(top, y);
            }
    EXPECT_LE(left + shown->Width(), icon->Width());
    EXPECT_LE(top + shown->Height(), icon->Height());
    EXPECT_EQ(hotX + left, (icon->Width() + 50) / 5);
    EXPECT_EQ(hotY + top, (icon->Height() + 5) / 3);
}

TEST_F(DragTest, TheDragImageIsTheIconAloneInAWiderPicture) {
    for (const rb::Int32 type : {ScribletInterface::kTypeNote, ScribletInterface::kTypeFolder}) {
        SCOPED_TRACE(type);
        const rb::Ref<rb::Picture> icon = type == ScribletInterface::kTypeNote ? Note() : Folder();
        const auto [image, mask] = List().CreateImage(type);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(image->Width(), icon->Width() + 50);
        EXPECT_EQ(image->Height(), icon->Height() + 5);
        EXPECT_EQ(mask->Width(), image->Width());
        const rb::Ref<rb::Graphics> m = mask->Graphics();
        EXPECT_EQ(m->Pixel(image->Width() - 1, image->Height() - 1), rb::RGB(255, 255, 255))
            << "transparent beside the icon";
        EXPECT_EQ(image->Graphics()->Pixel(image->Width() - 1, 0), rb::RGB(255, 255, 255));
    }
}

// The main window as the list's window: what it shows follows a move.
class WindowDragTest : public mainwindowtest::SampleTreeTest {
protected:
    void SetUp() override {
        SampleTreeTest::SetUp();
        for (const char* folder : {"Lists", "Old"})
            List().SetExpanded(RowOf(folder), true);
    }
    std::pair<rb::Int32, rb::Int32> Over(const rb::String& row) { return RowPoint(RowOf(row), 60); }
};

TEST_F(WindowDragTest, TheNoteShownMovedIntoAClosedFolderStaysShown) {
    List().SetListIndex(RowOf("Z.txt"));
    ASSERT_EQ(Editor().Text(), "z");
    EXPECT_TRUE(DropAt(*window, RowOf("Z.txt"), 0, Over("Recipes")));
    EXPECT_TRUE(List().Expanded(RowOf("Recipes")));
    EXPECT_EQ(List().ListIndex(), RowOf("Z.txt"));
    EXPECT_EQ(window->CurrentPodNote()->FolderItem()->AbsolutePath(), Notes("Recipes/Z.txt"));
    EXPECT_EQ(Editor().Text(), "z");
}

TEST_F(WindowDragTest, TheNoteBeingEditedMovesWithItsEditsAndStaysCurrent) {
    List().SetListIndex(RowOf("Letters.txt"));
    TypeIntoEditor(", Sir");
    EXPECT_TRUE(DropAt(*window, RowOf("Old"), 1, Over("Recipes")));
    EXPECT_EQ(testsupport::ReadFile(Notes("Recipes/Old/Letters.txt")),
              mainwindowtest::WrittenNote("Letters.txt", "Dear, Sir"));
    EXPECT_EQ(window->CurrentPodNote()->FolderItem()->AbsolutePath(),
              Notes("Recipes/Old/Letters.txt"));
    EXPECT_TRUE(window->CurrentPodNote()->Valid());
    EXPECT_EQ(List().ListIndex(), RowOf("Letters.txt")) << "shown in its new place";
    EXPECT_EQ(Editor().Text(), "Dear, Sir");
    EXPECT_EQ(Editor().SelLength(), 0) << "loaded again, nothing selected to type over";
    EXPECT_TRUE(dialogs.Messages().empty());
}

} // namespace
