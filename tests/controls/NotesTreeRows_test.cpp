// The rows of the notes tree in a list box: which items get rows and with what, finding
// rows by id and parents by their own row, and showing an item, over a small notes
// folder on disk read by the notes store.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/ControlWindowTest.h"
#include "controls/NotesTreeRows.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "notes_store/myRowData.h"
#include "rbframework/Canvas.h"
#include "rbframework/Clock.h"
#include "rbframework/ListBox.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "resources/PictureResources.h"
#include "support/TempFolder.h"

namespace {

using Item = rb::Ref<ScribletInterface>;
using Rows = std::vector<std::string>;

// "Notes": A.txt, Lists (Books.txt, Old (Letters.txt)), Recipes (Soup.txt), Z.txt; and
// "Other", another source, with its own Other.txt.
class NotesTreeRowsTest : public controlstest::ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        iPodTypes::Initialize();
        for (const char* file :
             {"A.txt", "Lists/Books.txt", "Lists/Old/Letters.txt", "Recipes/Soup.txt", "Z.txt"})
            temp.WriteFile(std::string("Notes/") + file, "text");
        temp.WriteFile("Other/Other.txt", "text");
        root = Root();
        list->SetBounds(10, 10, 300, 260);
        list->SetHierarchical(true);
        window->AddControl(list);
        list->ExpandRow = [this](rb::Int32 row) { rows.AddFolderRows(row); };
        rows.Refill();
    }

    // The notes root read anew: another object for the same folder.
    rb::Ref<ScribletClass> Root(const std::string& folder = "Notes") {
        return rb::New<ScribletClass>(temp.ItemOf(folder), nullptr);
    }
    // The item at `path` ("/"-separated names on disk) read from `from`.
    static Item At(const rb::Ref<ScribletClass>& from, const std::string& path) {
        Item item = from;
        for (const rb::String& name : rb::Split(path, "/")) {
            const auto folder = std::dynamic_pointer_cast<ScribletClass>(item);
            item = folder ? folder->ItemByFileName(name) : nullptr;
        }
        return item;
    }
    rb::Int32 RowOf(const std::string& text) const {
        for (rb::Int32 row = 0; row < list->ListCount(); ++row)
            if (list->Cell(row, 0) == text)
                return row;
        return -1;
    }
    void Open(const std::string& text) { list->SetExpanded(RowOf(text), true); }
    // The rows, two spaces of indent a level, from the payloads.
    Rows Shown() const {
        Rows shown;
        for (rb::Int32 row = 0; row < list->ListCount(); ++row)
            shown.push_back(std::string(rows.RowDataOf(row)->Indent * 2, ' ') + list->Cell(row, 0));
        return shown;
    }

    testsupport::TempFolder temp;
    rb::Ref<ScribletClass> root;
    const rb::Ref<rb::ListBox> list = rb::New<rb::ListBox>();
    NotesTreeRows rows{*list, [this] { return root; }};
};

TEST_F(NotesTreeRowsTest, ValidItemsGetRowsWithTheirDepthPictureAndItem) {
    EXPECT_EQ(Shown(), (Rows{"A.txt", "Lists", "Recipes", "Z.txt"}));
    Open("Lists");
    Open("Old");
    EXPECT_EQ(Shown(), (Rows{"A.txt", "Lists", "  Books.txt", "  Old", "    Letters.txt", "Recipes",
                             "Z.txt"}));
    EXPECT_TRUE(list->RowIsFolder(RowOf("Old")));
    EXPECT_FALSE(list->RowIsFolder(RowOf("Letters.txt")));
    EXPECT_EQ(list->RowPicture(RowOf("Old")), Folder());
    EXPECT_EQ(list->RowPicture(RowOf("Letters.txt")), Note());
    EXPECT_EQ(rows.ItemOf(RowOf("Letters.txt"))->Path(), "/Lists/Old/Letters.txt");
    EXPECT_EQ(rows.ItemOf(list->ListCount()), nullptr);
    EXPECT_EQ(rows.ItemOf(-1), nullptr);

    // An item gone since its folder was read gets no row; a nil item neither.
    std::vector<Item> items = root->iPodItems();
    items.push_back(nullptr);
    std::filesystem::remove(temp.PathOf("Notes/Z.txt"));
    rows.AddPodRows(items, -1);
    EXPECT_EQ(list->ListCount(), 7 + 3);

    root = nullptr; // no source: no rows
    rows.Refill();
    EXPECT_EQ(list->ListCount(), 0);
}

TEST_F(NotesTreeRowsTest, RowsAreFoundByIdAndParentsByTheirOwnRow) {
    Open("Recipes");
    Open("Lists");
    Open("Old");
    struct Case {
        const char* name;
        std::function<rb::String()> id;
        rb::Int32 row;
    };
    const Case cases[] = {
        {"the root", [&] { return root->id(); }, NotesTreeRows::kRootRow},
        {"the root read anew", [&] { return Root()->id(); }, NotesTreeRows::kRootRow},
        {"a note read anew", [&] { return At(Root(), "Recipes/Soup.txt")->id(); },
         RowOf("Soup.txt")},
        {"a folder", [&] { return At(root, "Lists/Old")->id(); }, RowOf("Old")},
        {"an item of another source", [&] { return At(Root("Other"), "Other.txt")->id(); },
         NotesTreeRows::kNotShown},
        {"no id", [] { return rb::String(); }, NotesTreeRows::kNotShown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows.FindNoteid(c.id()), c.row);
    }

    EXPECT_EQ(rows.ParentRow(RowOf("A.txt")), -1);
    EXPECT_EQ(rows.ParentRow(RowOf("Old")), RowOf("Lists"));
    EXPECT_EQ(rows.ParentRow(RowOf("Letters.txt"), false), RowOf("Old"));
    EXPECT_EQ(rows.ParentRow(RowOf("Soup.txt")), RowOf("Recipes")) << "past other open folders";
}

// Each case starts from the top level with Recipes open and A.txt selected.
TEST_F(NotesTreeRowsTest, ShowingAnItemOpensItsClosedFoldersAndSelectsItsRow) {
    struct Case {
        const char* name;
        std::function<Item()> item;
        bool shown;
        const char* selected; // "" for no row
        Rows after;
    };
    const Rows unchanged{"A.txt", "Lists", "Recipes", "  Soup.txt", "Z.txt"};
    const Case cases[] = {
        {"a note two folders deep",
         [&] { return At(root, "Lists/Old/Letters.txt"); },
         true,
         "Letters.txt",
         {"A.txt", "Lists", "  Books.txt", "  Old", "    Letters.txt", "Recipes", "  Soup.txt",
          "Z.txt"}},
        {"a note read anew (another object)",
         [&] { return At(Root(), "Lists/Books.txt"); },
         true,
         "Books.txt",
         {"A.txt", "Lists", "  Books.txt", "  Old", "Recipes", "  Soup.txt", "Z.txt"}},
        {"a note in an open folder", [&] { return At(root, "Recipes/Soup.txt"); }, true, "Soup.txt",
         unchanged},
        {"a folder", [&] { return At(root, "Lists"); }, true, "Lists", unchanged},
        {"the root", [&] { return Item(root); }, true, "", unchanged},
        {"the root read anew", [&] { return Item(Root()); }, true, "", unchanged},
        {"an item of another source", [&] { return At(Root("Other"), "Other.txt"); }, false,
         "A.txt", unchanged},
        {"a note whose file is gone",
         [&] {
             Item gone = At(root, "Z.txt");
             std::filesystem::remove(temp.PathOf("Notes/Z.txt"));
             rows.Refill(); // the rows as the disk holds them now
             Open("Recipes");
             list->SetListIndex(RowOf("A.txt"));
             return gone;
         },
         false,
         "A.txt",
         {"A.txt", "Lists", "Recipes", "  Soup.txt"}},
        {"nil", [] { return Item(); }, false, "A.txt", unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.WriteFile("Notes/Z.txt", "text");
        rows.Refill();
        Open("Recipes");
        list->SetListIndex(RowOf("A.txt"));
        const Item item = c.item();
        EXPECT_EQ(rows.ShowNote(item), c.shown);
        EXPECT_EQ(list->ListIndex(), *c.selected ? RowOf(c.selected) : -1);
        EXPECT_EQ(Shown(), c.after);
    }
}

// A clock a tick later at every reading: each of the fill's yields gets its turn of the
// run loop.
class TickEveryReading : public rb::Clock {
public:
    TickEveryReading() : previous_(rb::InstallClock(this)) {}
    ~TickEveryReading() override { rb::InstallClock(previous_); }
    rb::Int64 UptimeMicroseconds() const override { return now_ += 1000000 / 60 + 1; }
    double LocalTotalSeconds() const override { return 0; }
    bool PassesByItself() const override { return false; }

private:
    mutable rb::Int64 now_ = 3600LL * 1000000LL;
    rb::Clock* previous_;
};

TEST_F(NotesTreeRowsTest, WhileRowsAreAddedOnlyTheListWaitsToPaint) {
    std::set<rb::Int32> painted;
    list->CellBackgroundPaint = [&](rb::Graphics&, rb::Int32 row, rb::Int32) {
        painted.insert(row);
        return false;
    };
    window->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !painted.empty(); }));

    // A window shown in one of the fill's turns of the run loop, and waited for there
    // until it has painted, as a dialog would be.
    const auto other = rb::New<rb::Window>();
    other->SetBounds(150, 150, 120, 80);
    const auto canvas = rb::New<rb::Canvas>();
    canvas->SetBounds(0, 0, 120, 80);
    other->AddControl(canvas);
    bool otherPainted = false;
    canvas->Paint = [&](rb::Graphics&) { otherPainted = true; };
    rb::Timer show;
    show.SetPeriod(0);
    show.Action = [&](rb::Timer&) {
        other->Show();
        rb::RunLoop::RunUntil([&] { return otherPainted; }, 5000);
    };

    // What each fill may paint before it ends: an opening folder's own row shows its
    // turned triangle at once.
    const struct Fill {
        const char* name;
        std::function<void()> fill;
        rb::Int32 rows;
        std::set<rb::Int32> mayPaint;
    } fills[] = {
        {"the top level", [&] { rows.Refill(); }, 4, {}},
        {"a folder opening", [&] { Open("Lists"); }, 6, {1}},
    };
    for (const Fill& f : fills) {
        SCOPED_TRACE(f.name);
        testsupport::PumpPasses(); // nothing left to paint
        other->Hide();
        otherPainted = false;
        painted.clear();
        {
            const TickEveryReading clock;
            show.SetMode(rb::Timer::ModeSingle);
            f.fill();
        }
        EXPECT_TRUE(otherPainted) << "the other window painted inside the fill";
        for (const rb::Int32 row : painted)
            EXPECT_TRUE(f.mayPaint.count(row)) << "the list painted row " << row << " meanwhile";
        EXPECT_FALSE(list->PaintingHeld());
        ASSERT_EQ(list->ListCount(), f.rows);
        std::set<rb::Int32> every;
        for (rb::Int32 row = 0; row < f.rows; ++row)
            every.insert(row);
        EXPECT_TRUE(testsupport::PumpUntil([&] { return painted == every; }))
            << "the list shows every row once filled: " << painted.size() << " painted";
    }
    other->Close();
}

} // namespace
