// What a screen reader learns of the notes tree in the running application: a folder
// row says it can be expanded and whether it is, a note row says neither, and opening
// or closing the folder with the arrow keys or its triangle tells the new state.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/TestInput.h"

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
    std::optional<AccessibleRow> TreeRow(const String& name) {
        for (const AccessibleRow& row : rb::testhooks::AccessibleRows(List()))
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

} // namespace
