// What a screen reader learns of a list's rows: a folder row of a hierarchical list is
// expandable, expanded or collapsed, and says so when code, a click on its triangle or a
// key changes it; a flat list's rows say nothing of expansion.
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/AccessibilityProbe.h"
#include "rbframework/ListBox.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using rb::testhooks::AccessibleRow;
using Event = rb::testhooks::ExpansionEvents::Event;
namespace input = rb::testinput;

// kLeft and kRight are the key strings that the KeyDown handler in the second test compares
// against, since a key press reaches that handler as such a string.
const String kLeft = "\x1c";
const String kRight = "\x1d";

class ListBoxAccessibilityTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 420, 320);
        list->SetBounds(10, 10, 300, 200);
        list->SetHierarchical(true);
        // Every folder expanded in these tests gets two children from this handler: a plain
        // "<name> note" row and a "<name> sub" folder. Each expansion therefore shows both a row
        // that cannot expand and an expandable, collapsed row under it.
        list->ExpandRow = [this](Int32 row) {
            list->AddRow(list->Cell(row, 0) + " note");
            list->AddFolder(list->Cell(row, 0) + " sub");
        };
        window->AddControl(list);
        window->Show();
        // Clicks and key presses reach the list only once the window is active, so setup fails
        // outright if it never becomes so.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window->IsActive(); }));
    }
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
    }
    std::vector<String> Names() {
        std::vector<String> names;
        for (const AccessibleRow& row : rb::testhooks::AccessibleRows(*list))
            names.push_back(row.name);
        return names;
    }
    // Finds a row by its accessible name. On a miss it records a failure and returns a default
    // row, so the caller's checks go on and fail instead of stopping the test.
    AccessibleRow Row(const String& name) {
        for (const AccessibleRow& row : rb::testhooks::AccessibleRows(*list))
            if (row.name == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return {};
    }
    Int32 RowY(Int32 row) const {
        // The 1 skips the list's top border, since these lists have no heading, and half a row
        // height aims at the row's middle; row 0 is Top + 1 + RowHeight / 2.
        return list->Top() + 1 + row * list->RowHeight() + list->RowHeight() / 2;
    }

    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<rb::ListBox> list = rb::New<rb::ListBox>();
};

TEST_F(ListBoxAccessibilityTest, FolderRowsSayWhetherTheyExpandAndAreExpanded) {
    list->AddFolder("Open");
    list->AddFolder("Closed");
    list->AddRow("Note");
    list->SetExpanded(0, true);
    struct Case {
        const char* row;
        bool expandable, expanded, collapsed;
    };
    // Expanding "Open" through SetUp's ExpandRow put "Open note" and "Open sub" under it. The sub
    // folder is expandable but collapsed, and plain rows have all three flags false.
    const Case hierarchical[] = {{"Open", true, true, false},
                                 {"Open note", false, false, false},
                                 {"Open sub", true, false, true},
                                 {"Closed", true, false, true},
                                 {"Note", false, false, false}};
    ASSERT_EQ(Names(), (std::vector<String>{"Open", "Open note", "Open sub", "Closed", "Note"}));
    for (const Case& c : hierarchical) {
        const AccessibleRow row = Row(c.row);
        EXPECT_EQ(row.expandable, c.expandable) << c.row;
        EXPECT_EQ(row.expanded, c.expanded) << c.row;
        EXPECT_EQ(row.collapsed, c.collapsed) << c.row;
    }

    // A flat list's folder rows are plain rows.
    list->SetHierarchical(false);
    // With hierarchy turned off the rows stay, yet none may report any expansion state.
    for (const AccessibleRow& row : rb::testhooks::AccessibleRows(*list))
        EXPECT_FALSE(row.expandable || row.expanded || row.collapsed) << row.name;
}

TEST_F(ListBoxAccessibilityTest, ExpandingOrCollapsingByCodeClickOrKeyTellsTheRowsState) {
    list->AddFolder("Folder");
    list->AddRow("Note");
    // The keys reach SetExpanded only through this handler, applied to the selected row, so the
    // key part of the test selects row 0 first. Any other key is left to the list.
    list->KeyDown = [this](const String& key) {
        if (key != kLeft && key != kRight)
            return false;
        list->SetExpanded(list->ListIndex(), key == kRight);
        return true;
    };
    rb::testhooks::ExpansionEvents events;

    // The second call repeats a state already set, so code produces just two events: expanded,
    // then collapsed.
    list->SetExpanded(0, true);
    list->SetExpanded(0, true); // no change, nothing to tell
    EXPECT_TRUE(Row("Folder").expanded);
    list->SetExpanded(0, false);
    EXPECT_EQ(events.Events(), (std::vector<Event>{{"Folder", true}, {"Folder", false}}))
        << "by code";

    // x = Left + 10 lies inside the triangle of a row at depth 0.
    const Int32 triangleX = list->Left() + 10;
    input::Click(*window, triangleX, RowY(0));
    input::Click(*window, triangleX, RowY(0));
    // Each click toggles once, adding events 2 and 3 after the two from code.
    EXPECT_EQ(events.Events().size(), 4u);
    EXPECT_EQ(events.Events()[2], (Event{"Folder", true})) << "by a click on the triangle";
    EXPECT_EQ(events.Events()[3], (Event{"Folder", false}));

    list->SetListIndex(0);
    input::KeyPress(*window, kRight);
    EXPECT_TRUE(Row("Folder").expanded);
    input::KeyPress(*window, kLeft);
    EXPECT_TRUE(Row("Folder").collapsed);
    // Right and then Left, through KeyDown, add events 4 and 5.
    EXPECT_EQ(events.Events().size(), 6u);
    EXPECT_EQ(events.Events()[4], (Event{"Folder", true})) << "by a key";
    EXPECT_EQ(events.Events()[5], (Event{"Folder", false}));
}

// A screen reader keeps asking for the rows while they come and go: each answer is
// the rows the list shows then, with their states.
TEST_F(ListBoxAccessibilityTest, RowsReadAgainAfterAChangeAreTheRowsShownThen) {
    list->AddFolder("A");
    list->AddFolder("B");
    EXPECT_EQ(Names(), (std::vector<String>{"A", "B"}));
    list->SetExpanded(1, true);
    // Expanding B puts its note and sub rows directly under it, and A's children later go under A,
    // not after B's.
    EXPECT_EQ(Names(), (std::vector<String>{"A", "B", "B note", "B sub"}));
    list->SetExpanded(0, true);
    EXPECT_EQ(Names(), (std::vector<String>{"A", "A note", "A sub", "B", "B note", "B sub"}));
    EXPECT_TRUE(Row("B").expanded);
    list->SetExpanded(0, false);
    EXPECT_EQ(Names(), (std::vector<String>{"A", "B", "B note", "B sub"}));
    EXPECT_TRUE(Row("A").collapsed);
    // Once the list is emptied, no accessible rows are left.
    list->DeleteAllRows();
    EXPECT_TRUE(Names().empty());
}

} // namespace
