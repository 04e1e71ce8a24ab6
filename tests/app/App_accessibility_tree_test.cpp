// What a screen reader learns of the notes trees in the running application (the main
// window's and the add-link sheet's): a folder row says it can be expanded and whether
// it is, a note row says neither, and opening or closing the folder with the arrow keys
// or its triangle tells the new state.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/TestInput.h"
#include "update_check/ModalSteps.h"

namespace {

using rb::String;
using rb::testhooks::AccessibleRow;
using Event = rb::testhooks::ExpansionEvents::Event;
using testsupport::PumpUntil;

const String kLeft = "\x1c";
const String kRight = "\x1d";

class AppAccessibilityTree : public appwindowstest::AppWindowsTest {
protected:
    // The notes tree's row `name` as a screen reader finds it; nullopt when not shown.
    std::optional<AccessibleRow> TreeRow(const String& name) { return ReaderRow(List(), name); }
    static std::optional<AccessibleRow> ReaderRow(rb::ListBox& list, const String& name) {
        for (const AccessibleRow& row : rb::testhooks::AccessibleRows(list))
            if (row.name == name)
                return row;
        return std::nullopt;
    }
};

TEST_F(AppAccessibilityTree, TheNotesTreesFolderTellsItIsExpandedOrCollapsed) {
    ASSERT_TRUE(PumpUntil([&] { return TreeRow("Errands") && TreeRow("Walk"); }));
    EXPECT_TRUE(TreeRow("Errands")->expandable);
    EXPECT_TRUE(TreeRow("Errands")->collapsed);
    EXPECT_FALSE(TreeRow("Errands")->expanded);
    EXPECT_FALSE(TreeRow("Walk")->expandable) << "a note does not expand";
    EXPECT_FALSE(TreeRow("Walk")->collapsed);
    EXPECT_FALSE(TreeRow("Shop")) << "inside the closed folder";

    rb::testhooks::ExpansionEvents events;
    ClickRowText(RowOf("Errands"));
    ASSERT_TRUE(PumpUntil([&] { return List().ListIndex() == RowOf("Errands"); }));
    rb::testinput::KeyPress(*window, kRight);
    ASSERT_TRUE(PumpUntil([&] { return TreeRow("Shop").has_value(); }));
    EXPECT_TRUE(TreeRow("Errands")->expanded);
    EXPECT_FALSE(TreeRow("Errands")->collapsed);
    EXPECT_EQ(events.Events(), (std::vector<Event>{{"Errands", true}})) << "by Right";

    rb::testinput::KeyPress(*window, kLeft);
    ASSERT_TRUE(PumpUntil([&] { return !TreeRow("Shop"); }));
    EXPECT_TRUE(TreeRow("Errands")->collapsed);
    EXPECT_EQ(events.Events(), (std::vector<Event>{{"Errands", true}, {"Errands", false}}))
        << "by Left";

    // The disclosure triangle, 12d + 4 < x < 12d + 16 from the list's edge.
    const auto [x, y] = RowPoint(RowOf("Errands"), 10);
    rb::testinput::Click(*window, x, y);
    ASSERT_TRUE(PumpUntil([&] { return TreeRow("Shop").has_value(); }));
    EXPECT_TRUE(TreeRow("Errands")->expanded);
    ASSERT_EQ(events.Events().size(), 3u);
    EXPECT_EQ(events.Events().back(), (Event{"Errands", true})) << "by its triangle";
}

TEST_F(AppAccessibilityTree, TheAddLinkSheetsFolderTellsItIsExpandedOrCollapsed) {
    const rb::Ref<LinkWindow> palette = PaletteOverWalk();
    ASSERT_NE(palette, nullptr);
    rb::Ref<AddLinkWindow> sheet;
    testsupport::ModalSteps steps;
    steps.Then([&] { return (sheet = testsupport::ShownWindow<AddLinkWindow>()) != nullptr; },
               [&] {
                   rb::ListBox& tree = *sheet->PodNotesList;
                   ASSERT_TRUE(ReaderRow(tree, "Errands"));
                   EXPECT_TRUE(ReaderRow(tree, "Errands")->collapsed);
                   EXPECT_FALSE(ReaderRow(tree, "Walk")->expandable);
                   rb::testhooks::ExpansionEvents events;
                   rb::Int32 row = 0;
                   while (row < tree.ListCount() && tree.Cell(row, 0) != "Errands")
                       ++row;
                   // Its disclosure triangle.
                   const rb::Int32 top = tree.HasHeading() ? rb::ListBox::kHeadingHeight : 1;
                   rb::testinput::Click(*sheet, tree.Left() + 10,
                                        tree.Top() + top +
                                            (row - tree.ScrollPosition()) * tree.RowHeight() +
                                            tree.RowHeight() / 2);
                   EXPECT_TRUE(ReaderRow(tree, "Shop")) << "opened by its triangle";
                   EXPECT_TRUE(ReaderRow(tree, "Errands")->expanded);
                   EXPECT_EQ(events.Events(), (std::vector<Event>{{"Errands", true}}));
                   sheet->CancelButton->Push();
               });
    palette->AddLinkButton->Push();
    EXPECT_TRUE(steps.Done());
}

} // namespace
