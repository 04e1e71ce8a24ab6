// The framework's ListBox: selection and Change for code and user, folders that
// expand and collapse, column widths, geometry and scrolling, sorting, the cell
// painting events, inline editing, and the control events that keep the list from
// its own handling. Clicks and keys go through the platform's event delivery.
#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/EditField.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/ListBox.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::ListBox;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// These key strings are pressed below, and a KeyDown or CellKeyDown handler receives the same
// strings.
const String kDown = "\x1f";
const String kUp = "\x1e";
const String kReturn = "\r";
const String kEscape = "\x1b";

class ListBoxTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 420, 320);
        list->SetBounds(10, 10, 300, 200);
        // Each Change is logged with the ListIndex of that moment, so the logs below read as the
        // sequence of selections that Change saw.
        list->Change = [this] { log.push_back("Change " + std::to_string(list->ListIndex())); };
        window->AddControl(list);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }
    void Show() {
        window->Show();
        // Clicks and keys work only on an active window. Tests that never call Show use the list
        // without the window being shown.
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    }
    void Fill(std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            list->AddRow(text);
    }
    std::vector<String> Column0() const {
        std::vector<String> texts;
        for (Int32 row = 0; row < list->ListCount(); ++row)
            texts.push_back(list->Cell(row, 0));
        return texts;
    }
    // The middle of a visible row's text, in window coordinates.
    Int32 RowY(Int32 row) const {
        // Rows start below the heading when there is one, else below the 1-pixel top border.
        // Subtracting ScrollPosition counts from the first visible row, so RowY is meaningful only
        // for visible rows.
        const Int32 top = list->HasHeading() ? ListBox::kHeadingHeight : 1;
        return list->Top() + top + (row - list->ScrollPosition()) * list->RowHeight() +
               list->RowHeight() / 2;
    }
    void ClickRow(Int32 row, rb::UInt32 modifiers = input::None) {
        // x = Left + 60 falls in column 0's text, to the right of where a top-level folder's
        // triangle would lie.
        input::Click(*window, list->Left() + 60, RowY(row), modifiers);
    }

    Log log;
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<ListBox> list = rb::New<ListBox>();
};

// --- Selection --------------------------------------------------------------------------

TEST_F(ListBoxTest, ChangeComesWhenTheSelectionChangesByCodeOrByTheUser) {
    Fill({"Apple", "Banana", "Cherry", "Date"});
    Show();
    EXPECT_EQ(list->ListIndex(), -1);

    list->SetListIndex(1);
    list->SetListIndex(1); // no change
    list->SetListIndex(-1);
    // There are only two entries, because the repeated SetListIndex(1) raised none.
    EXPECT_EQ(log, (Log{"Change 1", "Change -1"}));

    log.clear();
    ClickRow(2);
    ClickRow(2); // the same row again
    input::KeyPress(*window, kDown);
    EXPECT_EQ(list->ListIndex(), 3);
    // The second click on row 2 raised no Change; the down key then moved the selection from 2 to
    // 3.
    EXPECT_EQ(log, (Log{"Change 2", "Change 3"}));

    // Rows moving is no change; the chosen row removed is.
    log.clear();
    // Inserting above the selection moves it from 3 to 4 with no Change. Removing Apple at 1
    // brings it back to 3, and removing row 3, Date itself, clears it; that is the only Change.
    list->InsertRow(0, "Apricot");
    EXPECT_EQ(list->ListIndex(), 4);
    list->RemoveRow(1);
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_TRUE(log.empty());
    list->RemoveRow(3);
    EXPECT_EQ(log, (Log{"Change -1"}));
    EXPECT_EQ(Column0(), (std::vector<String>{"Apricot", "Banana", "Cherry"}));

    log.clear();
    list->SetListIndex(0);
    list->DeleteAllRows();
    // Selecting row 0 logs Change 0, and emptying the list then clears the selection with Change
    // -1. LastIndex returns to -1 as well.
    EXPECT_EQ(log, (Log{"Change 0", "Change -1"}));
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->LastIndex(), -1);
}

TEST_F(ListBoxTest, AClickBelowTheRowsSelectsNoneUnlessASelectionIsRequired) {
    Fill({"Apple", "Banana"});
    Show();
    list->SetListIndex(1);
    log.clear();
    // (60, 180) lies inside the list's bounds, which span y 10 to 210, but below its two rows, so
    // the click hits no row.
    input::Click(*window, 60, 180);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(log, (Log{"Change -1"}));

    list->SetRequiresSelection(true);
    list->SetListIndex(0);
    log.clear();
    // With a selection required, neither a click on empty space nor Command-clicking the only
    // selected row may leave nothing selected, and no Change is logged.
    input::Click(*window, 60, 180);
    ClickRow(0, input::Command); // a toggle would leave none
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_TRUE(log.empty());
    list->SetListIndex(-1); // code still may
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ListBoxTest, MultipleSelectionExtendsWithShiftTogglesWithCommandAndCounts) {
    Fill({"a", "b", "c", "d", "e"});
    list->SetSelection(ListBox::SelectionType::Multiple);
    Show();
    ClickRow(1);
    // Shift-clicking from row 1 to row 3 selects rows 1 to 3. Command-clicking row 2 then drops
    // it, leaving rows 1 and 3.
    ClickRow(3, input::Shift);
    EXPECT_EQ(list->SelCount(), 3);
    ClickRow(2, input::Command);
    EXPECT_EQ(list->SelCount(), 2);
    EXPECT_FALSE(list->Selected(2));
    EXPECT_EQ(list->ListIndex(), 1) << "the first selected row";
    list->SetSelected(4, true);
    EXPECT_EQ(list->SelCount(), 3);
    // There are four changes: the click, the Shift-click, the Command-click and SetSelected(4).
    EXPECT_EQ(log.size(), 4u) << "one Change per change";

    // Going back to single selection keeps only the first selected row, 1. Selecting another row
    // afterwards replaces it instead of adding to it.
    list->SetSelection(ListBox::SelectionType::Single);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->ListIndex(), 1);
    list->SetSelected(3, true);
    EXPECT_EQ(list->SelCount(), 1) << "a single selection moves";
    EXPECT_EQ(list->ListIndex(), 3);
}

TEST_F(ListBoxTest, RowsAndColumnsOutsideTheListRaiseOutOfBounds) {
    Fill({"only"});
    // There is one row and one column here, so row 1 and column 1 both lie outside.
    EXPECT_THROW(list->Cell(1, 0), rb::OutOfBoundsException);
    EXPECT_THROW(list->Cell(0, 1), rb::OutOfBoundsException);
    EXPECT_THROW(list->SetListIndex(1), rb::OutOfBoundsException);
    EXPECT_THROW(list->RemoveRow(-1), rb::OutOfBoundsException);
    EXPECT_THROW(list->RowTag(5), rb::OutOfBoundsException);
    // A negative index means no selection rather than an error, unlike the positive out-of-range
    // values above.
    list->SetListIndex(-2); // any negative value: none
    EXPECT_EQ(list->ListIndex(), -1);
    // A cell's tag is nil until it is set.
    EXPECT_EQ(list->CellTag(0, 0).IsNil(), true);
    list->SetCellTag(0, 0, rb::Variant(42));
    list->SetRowTag(0, rb::Variant("tag"));
    EXPECT_EQ(list->CellTag(0, 0).IntegerValue(), 42);
    EXPECT_EQ(list->RowTag(0).StringValue(), "tag");
}

// --- Folders ------------------------------------------------------------------------------

TEST_F(ListBoxTest, ExpandingAFolderRaisesExpandRowAtOnceAndItsRowsGoUnderIt) {
    list->SetHierarchical(true);
    // Rows added inside ExpandRow go under the folder being expanded. For A, the handler opens the
    // new folder A1 at once, which raises a nested ExpandRow 1. Its row "A1x" lands under A1
    // before A2 is added under A.
    list->ExpandRow = [this](Int32 row) {
        log.push_back("ExpandRow " + std::to_string(row));
        const String name = list->Cell(row, 0);
        if (name == "A") {
            list->AddFolder("A1");
            list->SetExpanded(list->LastIndex(), true); // opened while its parent opens
            list->AddRow("A2");
        } else {
            list->AddRow(name + "x");
        }
    };
    list->CollapseRow = [this](Int32 row) { log.push_back("CollapseRow " + std::to_string(row)); };
    list->AddFolder("A");
    list->AddRow("note");
    list->AddFolder("B");

    list->SetExpanded(0, true);
    EXPECT_EQ(Column0(), (std::vector<String>{"A", "A1", "A1x", "A2", "note", "B"}));
    EXPECT_EQ(log, (Log{"ExpandRow 0", "ExpandRow 1"}));
    // A1x sits at depth 2 under A1, and A2 is back at depth 1 under A.
    EXPECT_EQ(list->RowDepth(2), 2);
    EXPECT_EQ(list->RowDepth(3), 1);
    // LastIndex is the row added last, A2, not the last row of the list.
    EXPECT_EQ(list->LastIndex(), 3);
    // Row 5 is B, after A's four rows and "note", so its child lands at row 6.
    list->SetExpanded(5, true);
    EXPECT_EQ(list->Cell(6, 0), "Bx");
    EXPECT_FALSE(list->Expanded(4)) << "a plain row does not expand";
    // Row 4 is the plain "note", so expanding it changes nothing and the list still has 7 rows.
    list->SetExpanded(4, true);
    EXPECT_EQ(list->ListCount(), 7);

    // Collapsing takes every row below the folder; a selected one is a change.
    log.clear();
    list->SetListIndex(2);
    // Row 2 is A1x, a grandchild of A, so collapsing A removes it along with A1 and A2 and clears
    // the selection. The log reads Change 2 from the SetListIndex, then CollapseRow 0, then Change
    // -1. Only A gets CollapseRow, not the nested A1.
    list->SetExpanded(0, false);
    EXPECT_EQ(Column0(), (std::vector<String>{"A", "note", "B", "Bx"}));
    EXPECT_EQ(log, (Log{"Change 2", "CollapseRow 0", "Change -1"}));
}

TEST_F(ListBoxTest, AClickOnAFoldersTriangleTogglesItWithoutSelecting) {
    list->SetHierarchical(true);
    list->ExpandRow = [this](Int32) { list->AddRow("child"); };
    list->AddFolder("Folder");
    list->AddRow("Note");
    Show();
    const Int32 triangleX = list->Left() + 10; // 12d + 4 < x < 12d + 16 from the list's edge
    // The first click expands, so ExpandRow puts "child" at row 1. The second click collapses and
    // removes it.
    input::Click(*window, triangleX, RowY(0));
    EXPECT_TRUE(list->Expanded(0));
    EXPECT_EQ(list->Cell(1, 0), "child");
    input::Click(*window, triangleX, RowY(0));
    EXPECT_FALSE(list->Expanded(0));
    EXPECT_EQ(list->ListCount(), 2);
    // Toggling by the triangle never touches the selection, so no Change is logged.
    EXPECT_TRUE(log.empty());

    // Not hierarchical: a folder row is a plain row.
    list->SetHierarchical(false);
    // Without hierarchy, a row added as a folder no longer counts as one, and SetExpanded leaves
    // it alone, so no child is added.
    EXPECT_FALSE(list->RowIsFolder(0));
    list->SetExpanded(0, true);
    EXPECT_EQ(list->ListCount(), 2);
}

// Right opens the selected folder and Left closes it, in a hierarchical list whose
// KeyDown leaves them alone; neither moves the selection, and a list that takes them
// keeps them.
TEST_F(ListBoxTest, RightAndLeftOpenAndCloseTheSelectedFolder) {
    const String right = "\x1d", left = "\x1c";
    list->SetHierarchical(true);
    list->ExpandRow = [this](Int32) { list->AddRow("child"); };
    list->AddFolder("Folder");
    list->AddRow("Note");
    Show();
    // Keys go to the focused control, so the list needs the focus for KeyPress to reach it.
    list->SetFocus();
    list->SetListIndex(0);
    log.clear();

    struct Step {
        String key;
        Int32 selected; // before the key
        std::vector<String> rows;
    };
    // Each step selects its row, presses its key and expects these rows afterwards. A key matching
    // the folder's current state changes nothing, and on the plain "Note" row neither key does
    // anything.
    const Step steps[] = {
        {right, 0, {"Folder", "child", "Note"}}, // opens
        {right, 0, {"Folder", "child", "Note"}}, // open already: nothing
        {left, 0, {"Folder", "Note"}},           // closes
        {left, 0, {"Folder", "Note"}},           // closed already: nothing
        {right, 1, {"Folder", "Note"}},          // a note: nothing
        {left, 1, {"Folder", "Note"}},
    };
    for (const Step& step : steps) {
        list->SetListIndex(step.selected);
        log.clear();
        input::KeyPress(*window, step.key);
        EXPECT_EQ(Column0(), step.rows)
            << "key " << rb::Asc(step.key) << " on row " << step.selected;
        EXPECT_EQ(list->ListIndex(), step.selected) << "the selection stays";
        EXPECT_TRUE(log.empty()) << "no Change";
    }

    // A list that answers the keys itself keeps them.
    list->SetListIndex(0);
    // A KeyDown returning true claims every key, so the right key no longer reaches the list's own
    // folder handling.
    list->KeyDown = [](const String&) { return true; };
    input::KeyPress(*window, right);
    EXPECT_FALSE(list->Expanded(0));
}

// --- Columns ------------------------------------------------------------------------------

TEST_F(ListBoxTest, ColumnWidthsGiveSharesWhatPixelsAndPercentagesLeave) {
    struct Case {
        const char* widths;
        Int32 columns;
        // The list is 300 wide, and 18 of that goes to the frame and the scroll bar, leaving 282
        // for columns.
        std::vector<Int32> expected; // 282 pixels inside the frame and the scroll bar
    };
    const Case cases[] = {
        {"4*, 1*, 3*, 3*, 2*", 5, {86, 21, 65, 65, 45}},
        {"100, *", 2, {100, 182}},
        {"50%, 2*, *", 3, {141, 94, 47}},
        {"", 3, {94, 94, 94}},
        {"300, 1*", 2, {300, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widths);
        list->SetColumnCount(c.columns);
        list->SetColumnWidths(c.widths);
        std::vector<Int32> actual;
        for (Int32 i = 0; i < c.columns; ++i)
            actual.push_back(list->WidthActual(i));
        EXPECT_EQ(actual, c.expected);
    }
    list->SetColumnCount(2);
    list->SetColumnWidths("1*, 1*");
    // A minimum width overrides the share: column 0 gets 200 although half of 282 is 141.
    list->SetColumnMinWidth(0, 200);
    EXPECT_EQ(list->WidthActual(0), 200);
    list->SetWidth(400); // the shares follow the list's width
    // At width 400 the columns have 382 pixels, and each share is 191, which now exceeds column
    // 0's minimum.
    EXPECT_EQ(list->WidthActual(1), 191);
}

// --- Geometry and scrolling ---------------------------------------------------------------

TEST_F(ListBoxTest, RowFromXYFindsTheRowTheUserClicksAndScrollingStaysInRange) {
    for (int i = 0; i < 50; ++i)
        list->AddRow("Row " + std::to_string(i));
    list->SetHasHeading(true);
    list->SetColumnCount(2);
    Show();
    const Int32 h = list->RowHeight();
    EXPECT_EQ(list->RowFromXY(20, 5), -1) << "over the heading";
    // RowFromXY takes list coordinates. y 5 lies in the heading, and the heading height plus three
    // rows plus 1 is the first pixel of row 3.
    EXPECT_EQ(list->RowFromXY(20, ListBox::kHeadingHeight + 3 * h + 1), 3);

    list->SetScrollPosition(10);
    // After scrolling by 10, the third visible row, at offset 2, is row 12.
    EXPECT_EQ(list->RowFromXY(20, ListBox::kHeadingHeight + 2 * h + 1), 12);
    ClickRow(15);
    EXPECT_EQ(list->ListIndex(), 15) << "the click lands where RowFromXY says";

    // The scroll position is clamped to the range 0 to 50 − VisibleRowCount, the last position
    // that still fills the view.
    list->SetScrollPosition(1000);
    EXPECT_EQ(list->ScrollPosition(), 50 - list->VisibleRowCount());
    list->SetScrollPosition(-3);
    EXPECT_EQ(list->ScrollPosition(), 0);
    // Selecting row 49 scrolls it into view at the bottom, which is the largest scroll position.
    list->SetListIndex(49); // the chosen row comes into view
    EXPECT_EQ(list->ScrollPosition(), 50 - list->VisibleRowCount());

    list->SetColumnWidths("200, 200");
    list->SetScrollPositionX(1000);
    // Two 200-pixel columns make 400 against 282 visible, so horizontal scrolling stops at 118.
    EXPECT_EQ(list->ScrollPositionX(), 400 - 282);
    // Column 1 begins 200 pixels right of the 1-pixel border, moved left by the horizontal scroll.
    EXPECT_EQ(list->ColumnFromXY(1 + 200 - list->ScrollPositionX(), 40), 1);
    list->SetScrollPositionX(-1);
    EXPECT_EQ(list->ColumnFromXY(1, 40), 0);

    list->DeleteAllRows();
    list->AddRow("alone");
    // A y below the only row gives an index at or past ListCount, not -1, so callers must check
    // the result against ListCount.
    EXPECT_GE(list->RowFromXY(20, 150), list->ListCount()) << "below the last row";
}

// --- Sorting --------------------------------------------------------------------------------

TEST_F(ListBoxTest, SortComparesTextsWithoutCaseUnlessCompareRowsDecides) {
    list->SetColumnCount(2);
    // Each row's number goes into the column 1 tag while its column 1 text stays empty, so only
    // CompareRows can order by it.
    const std::pair<const char*, Int32> rows[] = {{"banana", 600}, {"Apple", 59}, {"cherry", 100}};
    for (const auto& [title, length] : rows) {
        list->AddRow(title);
        list->SetCellTag(list->LastIndex(), 1, rb::Variant(length));
    }
    list->SetListIndex(0); // banana
    list->SetSortedColumn(0);
    // The default comparison ignores case, so "Apple" sorts before "banana".
    list->Sort();
    EXPECT_EQ(Column0(), (std::vector<String>{"Apple", "banana", "cherry"}));
    EXPECT_EQ(list->ListIndex(), 1) << "the selection stays with its row";
    list->SetColumnSortDirection(0, ListBox::SortDescending);
    list->Sort();
    EXPECT_EQ(Column0(), (std::vector<String>{"cherry", "banana", "Apple"}));

    // Returning false hands a column to the default text comparison. For column 1 the handler
    // orders by the tags 59, 100 and 600, which gives Apple, cherry, banana.
    list->CompareRows = [this](Int32 a, Int32 b, Int32 column, Int32& result) {
        if (column != 1)
            return false;
        const Int32 x = list->CellTag(a, 1).IntegerValue();
        const Int32 y = list->CellTag(b, 1).IntegerValue();
        result = x < y ? -1 : x > y ? 1 : 0;
        return true;
    };
    list->SetSortedColumn(1);
    list->Sort();
    EXPECT_EQ(Column0(), (std::vector<String>{"Apple", "cherry", "banana"}));
    // The only Change comes from SetListIndex(0); the sorts moved the selected row without raising
    // Change.
    EXPECT_EQ(log, (Log{"Change 0"})) << "sorting is no change";
}

TEST_F(ListBoxTest, SortOrdersAsTheTextComparisonDoesAndKeepsEqualRowsInOrder) {
    // Texts that fold alike, accented letters, prefixes, an empty cell, and bytes that
    // are not UTF-8 (each compares as a character of its own, after U+DBFF).
    const std::vector<String> texts = {
        "apple", "APPLE", "apple pie", "Apple", "", "zebra", "b", "B", "a",
        // Äpfel, äpfel, é, É, fullwidth A
        "\xC3\x84pfel", "\xC3\xA4pfel", "\xC3\xA9", "\xC3\x89", "\xEF\xBC\xA1",
        // U+E000 and U+1F600, around the ill-formed ones
        "\xEE\x80\x80", "\xF0\x9F\x98\x80", "\x80", "\xFF", "\xC3", "a\xFF"};
    for (const String& text : texts)
        list->AddRow(text);
    list->SetSortedColumn(0);
    // Both directions are checked against std::stable_sort with TextCompare over the same texts.
    // Rows that compare equal must therefore keep their order, and sorting sorted rows again must
    // change nothing.
    for (const Int32 direction : {ListBox::SortAscending, ListBox::SortDescending}) {
        list->SetColumnSortDirection(0, direction);
        std::vector<String> expected = Column0();
        std::stable_sort(expected.begin(), expected.end(), [&](const String& a, const String& b) {
            const int order = rb::TextCompare(a, b);
            return direction == ListBox::SortAscending ? order < 0 : order > 0;
        });
        list->Sort();
        EXPECT_EQ(Column0(), expected) << "direction " << direction;
        list->Sort();
        EXPECT_EQ(Column0(), expected) << "sorted again, direction " << direction;
    }
}

TEST_F(ListBoxTest, APressedHeadingSortsByItsColumnUnlessHeaderPressedHandlesIt) {
    list->SetColumnCount(2);
    list->SetHasHeading(true);
    list->SetColumnWidths("100, 100");
    Fill({"b", "c", "a"});
    Log pressed;
    bool handles = false;
    list->HeaderPressed = [&](Int32 column) {
        pressed.push_back(std::to_string(column));
        return handles;
    };
    Show();
    // Top + 8 lies inside the heading, and x = Left + 30 lies inside column 0, which is 100 wide.
    const Int32 headingY = list->Top() + 8;
    input::Click(*window, list->Left() + 30, headingY);
    EXPECT_EQ(Column0(), (std::vector<String>{"a", "b", "c"}));
    EXPECT_EQ(list->SortedColumn(), 0);
    EXPECT_EQ(list->HeadingIndex(), 0);
    // Pressing the same heading again flips its direction from ascending to descending.
    input::Click(*window, list->Left() + 30, headingY); // again: the other way round
    EXPECT_EQ(Column0(), (std::vector<String>{"c", "b", "a"}));
    // HeaderPressed returning true takes the press, so the list neither sorts nor flips. The
    // handler still ran for all three presses.
    handles = true;
    input::Click(*window, list->Left() + 30, headingY);
    EXPECT_EQ(Column0(), (std::vector<String>{"c", "b", "a"}));
    EXPECT_EQ(pressed, (Log{"0", "0", "0"}));
}

TEST_F(ListBoxTest, SortingAHierarchicalListKeepsEachRowUnderItsFolder) {
    list->SetHierarchical(true);
    // Each folder gets its children in reverse order, "2" before "1", so the sort must reorder
    // them as well.
    list->ExpandRow = [this](Int32 row) {
        const String name = list->Cell(row, 0);
        list->AddRow(name + "2");
        list->AddRow(name + "1");
    };
    list->AddFolder("b");
    list->AddFolder("a");
    list->SetExpanded(0, true);
    // Once b at row 0 has gained b2 and b1, folder a sits at row 3.
    list->SetExpanded(3, true);
    list->SetSortedColumn(0);
    list->Sort();
    // Sorting orders the folders and, separately, each folder's children, which stay under their
    // folder. Row 3 is now b, still expanded.
    EXPECT_EQ(Column0(), (std::vector<String>{"a", "a1", "a2", "b", "b1", "b2"}));
    EXPECT_TRUE(list->Expanded(3));
}

// --- Rows between run-loop turns ----------------------------------------------------------

// A run of rows built in a RowRun from each row's cells, cell tags, tag and kind.
class ListBoxRunTest : public ListBoxTest {
protected:
    // Describes one row: its texts by column, its cell tags by column starting at 0, its row tag
    // and whether it is a folder.
    struct NewRow {
        std::vector<String> cells;
        std::vector<rb::Variant> cellTags;
        rb::Variant tag;
        bool folder = false;
    };
    // The defaults give a plain row with no tags.
    static NewRow Row(std::vector<String> cells, std::vector<rb::Variant> tags = {},
                      rb::Variant tag = {}, bool folder = false) {
        return NewRow{std::move(cells), std::move(tags), std::move(tag), folder};
    }
    void AddRun(std::vector<NewRow> rows) {
        ListBox::RowRun run;
        for (const NewRow& row : rows) {
            // RowRun::AddRow takes std::string_view cells, and these views point into row.cells.
            const std::vector<std::string_view> cells(row.cells.begin(), row.cells.end());
            run.AddRow(cells, row.folder);
            // Cell tags set on the run go to the row it added last, in column c.
            for (std::size_t c = 0; c < row.cellTags.size(); ++c)
                run.SetCellTag(static_cast<Int32>(c), row.cellTags[c]);
            // A nil tag means none was given, so SetRowTag is skipped.
            if (!row.tag.IsNil())
                run.SetRowTag(row.tag);
        }
        // The whole run goes into the list in one call, and its rows land where AddRow would put
        // them.
        list->AddRows(std::move(run));
    }
};

// A run of rows: where AddRow would put them (the end, or under the expanding folder,
// its earlier children first), their cells, cell tags and tags in, the list shown and
// used as with rows added one by one.
TEST_F(ListBoxRunTest, ARunGoesWhereAddRowWouldPutItsRowsAndTheViewFollows) {
    list->SetColumnCount(3);
    list->SetHierarchical(true);
    // Inside ExpandRow, one row is added on its own and then two in a run. All three must land
    // under the folder, in that order.
    list->ExpandRow = [&](Int32 folder) {
        list->AddRow(list->Cell(folder, 0) + "0");
        std::vector<NewRow> rows;
        rows.push_back(Row({list->Cell(folder, 0) + "1"}));
        rows.push_back(Row({list->Cell(folder, 0) + "2", "", "x"}));
        AddRun(std::move(rows));
    };
    std::vector<String> painted;
    // Logs column 0 of each painted row, in paint order. Returning false lets the list paint the
    // background itself.
    list->CellBackgroundPaint = [&](rb::Graphics&, Int32 r, Int32 column) {
        if (column == 0)
            painted.push_back(list->Cell(r, 0));
        return false;
    };
    Show();
    list->AddRow("a");
    std::vector<NewRow> rows;
    rows.push_back(Row({"b", "b.1", "b.2"}, {rb::Variant(1), rb::Variant(2)}, rb::Variant("tag")));
    rows.push_back(Row({"F"}, {}, {}, true));
    // A row with no cells has all its texts empty.
    rows.push_back(Row({}));
    AddRun(std::move(rows));
    EXPECT_EQ(Column0(), (std::vector<String>{"a", "b", "F", ""}));
    // After a run, LastIndex is the run's last row, as it would be after adding the rows one by
    // one.
    EXPECT_EQ(list->LastIndex(), 3);
    EXPECT_EQ(list->Cell(1, 2), "b.2");
    EXPECT_EQ(list->Cell(2, 1), "") << "a cell the row was not given";
    EXPECT_EQ(list->CellTag(1, 1).IntegerValue(), 2);
    EXPECT_TRUE(list->CellTag(1, 2).IsNil());
    EXPECT_EQ(list->RowTag(1).StringValue(), "tag");
    EXPECT_TRUE(list->RowIsFolder(2));
    EXPECT_FALSE(list->RowIsFolder(1));

    list->SetListIndex(3);
    // Row 3, the "" row, is selected. Expanding F at row 2 inserts F0, F1 and F2 above it, which
    // pushes it to 6.
    list->SetExpanded(2, true);
    EXPECT_EQ(Column0(), (std::vector<String>{"a", "b", "F", "F0", "F1", "F2", ""}));
    EXPECT_EQ(list->RowDepth(4), 1);
    EXPECT_EQ(list->Cell(5, 2), "x");
    EXPECT_EQ(list->ListIndex(), 6) << "the chosen row moved down with the run";
    // LastIndex is F2, the last row added by the nested run.
    EXPECT_EQ(list->LastIndex(), 5);

    painted.clear();
    rb::CaptureWindowContent(*window);
    EXPECT_EQ(painted, Column0()) << "the rows drawn";
    // Up moves the selection from 6 to 5, so the list's own record of the selection moved with the
    // rows.
    input::KeyPress(*window, kUp);
    EXPECT_EQ(list->ListIndex(), 5);
    ClickRow(1);
    EXPECT_EQ(list->ListIndex(), 1);

    // More cells, or cell tags, than columns: nothing is added.
    rows.clear();
    rows.push_back(Row({"ok"}));
    rows.push_back(Row({"1", "2", "3", "4"}));
    // The second row has four cells for three columns, so the whole run is refused, its valid
    // first row included, and the count stays 7.
    EXPECT_THROW(AddRun(std::move(rows)), rb::OutOfBoundsException);
    rows.clear();
    // Four cell tags for three columns are refused in the same way.
    rows.push_back(Row({"ok"}, {rb::Variant(0), {}, {}, rb::Variant(3)}));
    EXPECT_THROW(AddRun(std::move(rows)), rb::OutOfBoundsException);
    EXPECT_EQ(list->ListCount(), 7);
    AddRun({});
    EXPECT_EQ(list->LastIndex(), 5) << "an empty run adds nothing";
}

// The rows of a run share their texts: a cell changed, the columns cut, a sort, a row
// removed or the list emptied touch each row's own texts alone.
TEST_F(ListBoxRunTest, EachRowOfARunKeepsItsOwnCells) {
    list->SetColumnCount(3);
    std::vector<NewRow> rows;
    for (const char* name : {"c", "a", "b"})
        rows.push_back(Row({name, String(name) + ".1", String(name) + ".2"}));
    // The length 10 keeps the embedded NUL, so the text is 10 bytes long and must come back that
    // way.
    rows.push_back(Row({"", String("nul\0inside", 10)}));
    AddRun(std::move(rows));
    EXPECT_EQ(list->Cell(3, 1), String("nul\0inside", 10));

    list->SetCell(1, 2, list->Cell(1, 2) + "!"); // from its own text
    list->SetCell(1, 0, "d");
    // The row's other cells and the rows around it keep their texts.
    EXPECT_EQ(list->Cell(1, 2), "a.2!");
    EXPECT_EQ(list->Cell(1, 1), "a.1");
    EXPECT_EQ(list->Cell(0, 2), "c.2") << "the row above is untouched";
    EXPECT_EQ(list->Cell(2, 0), "b") << "the row below is untouched";

    list->SetSortedColumn(0);
    list->Sort();
    // Row 1 was renamed "d", so the sort gives "", b, c, d, with each row's other cells moving
    // along with it.
    EXPECT_EQ(Column0(), (std::vector<String>{"", "b", "c", "d"}));
    EXPECT_EQ(list->Cell(1, 1), "b.1");

    list->SetColumnCount(2);
    // Cutting to two columns and back drops column 2's cells and keeps column 1's.
    list->SetColumnCount(3);
    EXPECT_EQ(list->Cell(1, 1), "b.1");
    EXPECT_EQ(list->Cell(1, 2), "") << "a dropped column's cells are forgotten";

    list->RemoveRow(1);
    EXPECT_EQ(Column0(), (std::vector<String>{"", "c", "d"}));
    // Row 2 is now d, formerly a, whose "a.2!" was dropped with column 2.
    EXPECT_EQ(list->Cell(2, 2), "") << "dropped with its column";
    list->DeleteAllRows();
    // A run added after emptying the list starts again at row 0.
    AddRun({Row({"again"})});
    EXPECT_EQ(Column0(), (std::vector<String>{"again"}));
}

// A row's cell tags may start past column 0 and come in any order; a change makes them
// the row's own, the other rows of the run keeping theirs.
TEST_F(ListBoxRunTest, ARowsCellTagsComeInAnyOrderAndStayItsOwn) {
    list->SetColumnCount(4);
    ListBox::RowRun run;
    const std::string_view a[] = {"a"}, b[] = {"b"}, c[] = {"c"};
    run.AddRow(a);
    // Tags may be set in any column order on the row just added, and column 1 is left nil.
    run.SetCellTag(2, rb::Variant("two"));
    run.SetCellTag(0, rb::Variant(0));
    run.SetCellTag(3, rb::Variant(3.5));
    run.AddRow(b);
    run.SetCellTag(1, rb::Variant(11));
    // Setting a column's tag twice keeps the last value.
    run.SetCellTag(1, rb::Variant(12)); // again: replaced
    run.AddRow(c);
    list->AddRows(std::move(run));
    const auto tags = [&](Int32 row) {
        std::vector<String> out;
        for (Int32 column = 0; column < list->ColumnCount(); ++column) {
            const rb::Variant& tag = list->CellTag(row, column);
            out.push_back(tag.IsNil() ? "nil" : tag.StringValue());
        }
        return out;
    };
    EXPECT_EQ(tags(0), (std::vector<String>{"0", "nil", "two", "3.5"}));
    EXPECT_EQ(tags(1), (std::vector<String>{"nil", "12", "nil", "nil"}));
    EXPECT_EQ(tags(2), (std::vector<String>{"nil", "nil", "nil", "nil"}));

    // Changing a tag of row 1 leaves row 0's tags, from the same run, as they were.
    list->SetCellTag(1, 3, rb::Variant("x"));
    EXPECT_EQ(tags(1), (std::vector<String>{"nil", "12", "nil", "x"}));
    EXPECT_EQ(tags(0), (std::vector<String>{"0", "nil", "two", "3.5"}));
    // Dropping columns drops their tags too.
    list->SetColumnCount(2);
    EXPECT_EQ(tags(0), (std::vector<String>{"0", "nil"}));
    EXPECT_EQ(tags(1), (std::vector<String>{"nil", "12"}));
}

// The rows of many runs, most of each removed in turn, read their own cells and tags to
// the end, and a run large enough for the list's bulk memory reads as a small one.
TEST_F(ListBoxRunTest, RowsOutliveTheRowsOfTheirRunRemovedAroundThem) {
    list->SetColumnCount(2);
    std::vector<String> kept;
    for (int i = 0; i < 40; ++i) {
        std::vector<NewRow> rows;
        for (int k = 0; k < 3; ++k) {
            const String name = std::to_string(i) + "." + std::to_string(k);
            // Each row's column 0 tag is nil, and its column 1 tag names the row.
            rows.push_back(Row({name, "cell " + name}, {{}, rb::Variant("tag " + name)}));
        }
        AddRun(std::move(rows));
        // Of the three rows just added, the first is at ListCount − 3. Once it is gone the second
        // is at ListCount − 2, leaving only "i.2".
        list->RemoveRow(list->ListCount() - 3);
        list->RemoveRow(list->ListCount() - 2);
        kept.push_back(std::to_string(i) + ".2");
        ASSERT_EQ(Column0(), kept);
        for (Int32 row = 0; row < list->ListCount(); ++row) {
            ASSERT_EQ(list->Cell(row, 1), "cell " + kept[static_cast<std::size_t>(row)]);
            ASSERT_EQ(list->CellTag(row, 1).StringValue(),
                      "tag " + kept[static_cast<std::size_t>(row)]);
        }
    }

    constexpr Int32 kRows = 40000;
    list->DeleteAllRows();
    ListBox::RowRun run;
    for (Int32 i = 0; i < kRows; ++i) {
        // Row i is named kRows − i and tagged i, so the names run from "40000" down to "1".
        const String name = std::to_string(kRows - i);
        const std::string_view cells[] = {name, "x"};
        run.AddRow(cells);
        run.SetCellTag(1, rb::Variant(i));
    }
    list->AddRows(std::move(run));
    list->SetSortedColumn(1);
    list->SetColumnSortDirection(1, ListBox::SortDescending);
    // The tag difference orders rows by tag. With the column descending, the largest tag, 39999,
    // comes first, and its row is named 40000 − 39999 = "1".
    list->CompareRows = [&](Int32 a, Int32 b, Int32, Int32& result) {
        result = list->CellTag(a, 1).IntegerValue() - list->CellTag(b, 1).IntegerValue();
        return true;
    };
    list->Sort();
    EXPECT_EQ(list->Cell(0, 0), "1");
    EXPECT_EQ(list->CellTag(0, 1).IntegerValue(), kRows - 1);
    // The last row has tag 0 and the name "40000".
    EXPECT_EQ(list->Cell(kRows - 1, 0), std::to_string(kRows));
    EXPECT_EQ(list->Cell(kRows / 2, 1), "x");
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
}

// Tags of a run go to a row it holds, in a column a list can have.
TEST_F(ListBoxTest, ARowRunTagsOnlyTheCellsOfItsRows) {
    ListBox::RowRun run;
    // Before any AddRow the run holds no row to tag, so both calls throw.
    EXPECT_THROW(run.SetCellTag(0, rb::Variant(1)), rb::OutOfBoundsException) << "no row yet";
    EXPECT_THROW(run.SetRowTag(rb::Variant(1)), rb::OutOfBoundsException) << "no row yet";
    const std::string_view cells[] = {"x"};
    run.AddRow(cells);
    EXPECT_THROW(run.SetCellTag(-1, rb::Variant(1)), rb::OutOfBoundsException);
    // The run itself rejects columns -1 and 256, before it ever reaches a list.
    EXPECT_THROW(run.SetCellTag(256, rb::Variant(1)), rb::OutOfBoundsException);
    run.SetCellTag(0, rb::Variant(7));
    EXPECT_EQ(run.Count(), 1u);
    list->AddRows(std::move(run));
    EXPECT_EQ(list->CellTag(0, 0).IntegerValue(), 7);
}

TEST_F(ListBoxTest, TheViewFollowsRowsAddedRemovedAndSortedBetweenRunLoopTurns) {
    list->SetHierarchical(true);
    // Each expanded folder gets two children, "<name>1" then "<name>2".
    list->ExpandRow = [this](Int32 row) {
        list->AddRow(list->Cell(row, 0) + "1");
        list->AddRow(list->Cell(row, 0) + "2");
    };
    std::vector<String> painted;
    list->CellBackgroundPaint = [&](rb::Graphics&, Int32 row, Int32) {
        painted.push_back(list->Cell(row, 0));
        return false;
    };
    Show();
    // Each step chooses a row by code, then changes the rows without a run-loop turn.
    // The window is then drawn, the up arrow moves the choice from where the chosen row
    // went, and a click chooses the last row.
    const auto check = [&](const std::vector<String>& expected, const String& chosen) {
        EXPECT_EQ(Column0(), expected);
        // The chosen row needs a row above it for the up-key check.
        ASSERT_GE(list->ListIndex(), 1);
        EXPECT_EQ(list->Cell(list->ListIndex(), 0), chosen);
        painted.clear();
        rb::CaptureWindowContent(*window);
        EXPECT_EQ(painted, expected) << "the rows drawn";
        const Int32 above = list->ListIndex() - 1;
        input::KeyPress(*window, kUp);
        EXPECT_EQ(list->ListIndex(), above) << "the row above " << chosen;
        // Clicking the last row leaves it selected for the next step.
        ClickRow(list->ListCount() - 1);
        EXPECT_EQ(list->ListIndex(), list->ListCount() - 1) << "the last row clicked";
    };
    Fill({"b", "d"});
    list->SetListIndex(0);
    list->InsertRow(1, "c"); // among rows the list shows
    // b at row 0 was selected. Inserting c at 1 and then a at 0 leaves b at row 1.
    list->InsertRow(0, "a"); // above the row just inserted
    check({"a", "b", "c", "d"}, "b");

    list->AddFolder("f");
    Fill({"g", "h"});
    list->SetListIndex(6);
    // Row 6 is h, after rows a to d, f at 4 and g. Expanding f inserts f1 and f2 at 5 and 6, which
    // moves g to 7 and h to 8. Removing row 7 takes g, so h comes to 7.
    list->SetExpanded(4, true); // rows added above others
    list->RemoveRow(7);         // a row below them
    check({"a", "b", "c", "d", "f", "f1", "f2", "h"}, "h");

    list->SetListIndex(1);
    // Inserting e at 0 pushes b to 2. The sort brings b back to 1 and keeps f1 and f2 under f.
    list->InsertRow(0, "e");
    list->SetSortedColumn(0);
    list->Sort();
    check({"a", "b", "c", "d", "e", "f", "f1", "f2", "h"}, "b");

    list->SetListIndex(3);
    Fill({"i", "j"});
    // i and j are rows 9 and 10, so this removes j, and d stays chosen at 3.
    list->RemoveRow(10); // one of the rows just added
    check({"a", "b", "c", "d", "e", "f", "f1", "f2", "h", "i"}, "d");

    Fill({"x", "y"});
    // Rows added and then emptied before a turn must leave nothing behind to draw.
    list->DeleteAllRows();
    Fill({"y", "z"});
    list->SetListIndex(1);
    check({"y", "z"}, "z");
    // After two run-loop turns the same check runs again, with the list settled.
    PumpPasses(2);
    list->SetListIndex(1);
    check({"y", "z"}, "z");
}

TEST_F(ListBoxTest, AListKeepsItsRowsAfterItsWindowIsGone) {
    auto other = rb::New<rb::Window>();
    auto kept = rb::New<ListBox>();
    other->AddControl(kept);
    kept->AddRow("b");
    other->Show();
    other->Close();
    // Dropping the last reference to the closed window lets it go, while the list itself stays
    // alive through kept.
    other.reset();
    PumpPasses(); // the window's widgets are deleted
    kept->AddRow("a");
    // The rows are b then a. Renaming row 0 gives c, a, and sorting gives a, c.
    kept->SetCell(0, 0, "c");
    kept->SetSortedColumn(0);
    kept->Sort();
    kept->SetListIndex(1);
    // c at row 1 is selected, so removing a at row 0 moves the selection to 0.
    kept->RemoveRow(0);
    EXPECT_EQ(kept->ListCount(), 1);
    EXPECT_EQ(kept->Cell(0, 0), "c");
    EXPECT_EQ(kept->ListIndex(), 0);
    kept->DeleteAllRows();
    EXPECT_EQ(kept->ListCount(), 0);
}

// --- Painting ------------------------------------------------------------------------------

TEST_F(ListBoxTest, CellEventsDecideTheBackgroundAndTheTextColour) {
    Fill({"WWWWWWWW", "WWWWWWWW"});
    list->SetDefaultRowHeight(24);
    list->SetListIndex(0);
    // Returning true means the handler drew the background itself. For row 0 it draws nothing, so
    // the selected row shows no highlight.
    list->CellBackgroundPaint = [](rb::Graphics& g, Int32 row, Int32) {
        if (row == 1) {
            g.SetForeColor(rb::RGB(0, 200, 0));
            g.FillRect(0, 0, g.Width(), g.Height());
        }
        return true; // row 0: nothing drawn, so no highlight either
    };
    Log texts;
    // Because the handler returns false, the list draws the text in the colour the handler leaves
    // on the Graphics.
    list->CellTextPaint = [&](rb::Graphics& g, Int32 row, Int32, Int32 x, Int32 y) {
        texts.push_back(std::to_string(row) + " at " + std::to_string(x) + "," + std::to_string(y));
        g.SetForeColor(rb::RGB(255, 0, 0));
        return false; // the list draws the text in that colour
    };
    Show();
    // Wait until both rows have painted their text.
    ASSERT_TRUE(PumpUntil([&] { return texts.size() >= 2; }));
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
    const auto pixel = [&](Int32 x, Int32 y) { return shot->Graphics()->Pixel(x, y); };
    const Int32 top = list->Top() + 1;
    // Rows are 24 high from Top + 1, so row 0's middle is at Top + 13 and row 1's at Top + 37. x =
    // Left + 250 lies past the text.
    EXPECT_EQ(pixel(list->Left() + 250, top + 12), rb::RGB(255, 255, 255))
        << "no highlight on row 0";
    EXPECT_EQ(pixel(list->Left() + 250, top + 24 + 12), rb::RGB(0, 200, 0));
    bool red = false;
    // Searches row 0's first 118 pixels for a red pixel from the text.
    for (Int32 x = list->Left() + 2; x < list->Left() + 120 && !red; ++x)
        for (Int32 y = top; y < top + 24 && !red; ++y)
            red = pixel(x, y).Red > 150 && pixel(x, y).Green < 100;
    EXPECT_TRUE(red) << "the text is drawn in the colour CellTextPaint left";

    texts.clear();
    // (-1, -1) invalidates every cell, so both rows paint their text again.
    list->InvalidateCell(-1, -1);
    EXPECT_TRUE(PumpUntil([&] { return texts.size() >= 2; })) << "the whole list repaints";
    texts.clear();
    // Row 1 with column -1 invalidates that row, so the first text painted afterwards must be row
    // 1's.
    list->InvalidateCell(1, -1);
    ASSERT_TRUE(PumpUntil([&] { return !texts.empty(); }));
    PumpPasses();
    EXPECT_EQ(texts.front().substr(0, 1), "1");
}

// The text's baseline is centred for the list's font as it is at each paint.
TEST_F(ListBoxTest, ACellsBaselineFollowsTheListsFont) {
    Fill({"Wg", "Wg"});
    list->SetDefaultRowHeight(40);
    std::vector<Int32> baselines;
    list->CellTextPaint = [&](rb::Graphics&, Int32 row, Int32, Int32, Int32 y) {
        if (row == 1)
            baselines.push_back(y);
        return false;
    };
    Show();
    const auto baselineAt = [&](Int32 size) {
        // Each call changes the size and repaints, so y reflects the font as it stands at that
        // paint.
        list->SetTextSize(size);
        baselines.clear();
        list->InvalidateCell(-1, -1);
        EXPECT_TRUE(PumpUntil([&] { return !baselines.empty(); }));
        return baselines.empty() ? -1 : baselines.back();
    };
    const Int32 small = baselineAt(10);
    const Int32 large = baselineAt(30);
    EXPECT_GT(large, small) << "a taller font's baseline lies lower in the same row";
    // Going back to size 10 restores the first baseline, so nothing from the larger font carries
    // over.
    EXPECT_EQ(baselineAt(10), small);
}

// Each column's text is placed by its alignment: from the cell's left, against its
// right edge, or centred; a text wider than a right-aligned cell starts at its left.
TEST_F(ListBoxTest, ACellsTextLiesWhereItsColumnAlignmentPutsIt) {
    list->SetColumnCount(4);
    list->SetColumnWidths("80, 80, 80, 30");
    list->SetColumnAlignment(1, ListBox::Alignment::Center);
    list->SetColumnAlignment(2, ListBox::Alignment::Right);
    list->SetColumnAlignment(3, ListBox::Alignment::Right);
    list->AddRow("WW");
    for (Int32 c = 1; c < 3; ++c)
        list->SetCell(0, c, "WW");
    list->SetCell(0, 3, "WWWWWWWW");
    list->SetDefaultRowHeight(24);
    Show();
    PumpPasses();
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
    const rb::Ref<rb::Graphics> g = shot->Graphics();
    // The first and last columns of dark pixels inside a cell's row, from the cell's left.
    const auto inked = [&](Int32 cellLeft, Int32 cellWidth) {
        Int32 first = -1, last = -1;
        const Int32 top = list->Top() + 1;
        for (Int32 x = 0; x < cellWidth; ++x)
            for (Int32 y = top; y < top + 24; ++y)
                if (g->Pixel(cellLeft + x, y).Red < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return std::pair<Int32, Int32>(first, last);
    };
    struct Case {
        Int32 column;
        const char* place;
    };
    for (const Case& c : {Case{0, "left"}, Case{1, "centre"}, Case{2, "right"}, Case{3, "wide"}}) {
        // Cells start 1 pixel in from the list's left, 80 pixels per column, while the last column
        // is only 30 wide for eight letters.
        const Int32 cellLeft = list->Left() + 1 + 80 * c.column;
        const auto [first, last] = inked(cellLeft, c.column == 3 ? 30 : 80);
        ASSERT_GE(first, 0) << c.place;
        const String place = c.place;
        if (place == "left" || place == "wide") {
            EXPECT_LE(first, 5) << c.place; // the text starts at the cell's padding
        } else if (place == "centre") {
            // A centred text's midpoint lies within 3 pixels of 40, half of the cell's 80.
            EXPECT_NEAR((first + last) / 2.0, 40, 3) << c.place;
        } else {
            // A right-aligned text's last inked x is at least 80 − 3 − 3 = 74, and the two letters
            // start at 45 or more.
            EXPECT_GE(last, 80 - 3 - 3) << c.place;
            EXPECT_GE(first, 45) << c.place;
        }
    }
}

// --- Inline editing ------------------------------------------------------------------------

TEST_F(ListBoxTest, AnEditedCellTakesTheTextOnReturnAndKeepsItsOwnOnEscape) {
    Fill({"first", "second"});
    list->SetListIndex(1);
    list->CellGotFocus = [this](Int32 r, Int32 c) {
        log.push_back("GotFocus " + std::to_string(r) + "," + std::to_string(c));
    };
    list->CellAction = [this](Int32 r, Int32) { log.push_back("Action " + list->Cell(r, 0)); };
    list->CellLostFocus = [this](Int32, Int32) { log.push_back("LostFocus"); };
    list->CellKeyDown = [this](Int32, Int32, const String& key) {
        log.push_back("Key " + key);
        // Returning true swallows the key, so "!" is logged but never reaches the editor.
        return key == "!"; // swallowed
    };
    Show();
    log.clear();

    list->EditCell(1, 0);
    ASSERT_NE(list->ActiveCell(), nullptr);
    EXPECT_EQ(list->ActiveCell()->Text(), "second");
    // Selecting all 6 letters of "second" lets the typed "N" replace them.
    list->ActiveCell()->SetSelStart(0);
    list->ActiveCell()->SetSelLength(6);
    input::KeyPress(*window, "N");
    input::KeyPress(*window, "!");
    input::KeyPress(*window, kReturn);
    EXPECT_EQ(list->Cell(1, 0), "N");
    EXPECT_EQ(list->ActiveCell(), nullptr);
    // Return commits: the text goes into the cell, CellAction sees the new text, and the editor
    // closes with CellLostFocus.
    EXPECT_EQ(log, (Log{"GotFocus 1,0", "Key N", "Key !", "Key \r", "Action N", "LostFocus"}));
    EXPECT_EQ(window->Focus(), list.get()) << "the keyboard goes back to the list";

    log.clear();
    list->EditCell(0, 0);
    input::KeyPress(*window, "x");
    // Escape closes the editor with no CellAction, and the cell keeps "first".
    input::KeyPress(*window, kEscape);
    EXPECT_EQ(list->Cell(0, 0), "first");
    EXPECT_EQ(log, (Log{"GotFocus 0,0", "Key x", "Key \x1b", "LostFocus"}));

    // The list taking the focus ends the editor as Return does.
    log.clear();
    list->CellKeyDown = nullptr;
    list->EditCell(0, 0);
    input::KeyPress(*window, "y");
    list->SetFocus();
    // "y" went in before "first", and giving the list the focus commits it with CellAction, as
    // Return does.
    EXPECT_EQ(list->Cell(0, 0), "yfirst");
    EXPECT_EQ(log, (Log{"GotFocus 0,0", "Action yfirst", "LostFocus"}));
}

TEST_F(ListBoxTest, ASlowSecondClickOnTheSelectedEditableCellOpensItsEditor) {
    // The test clock stands in for real time, so the double-click interval passes only when the
    // test advances it.
    rb::TestClock clock;
    Fill({"first", "second"});
    list->SetColumnType(0, ListBox::CellType::Editable);
    int opened = 0;
    list->CellGotFocus = [&](Int32, Int32) { ++opened; };
    Show();
    ClickRow(1); // selects
    clock.Advance(1000);
    PumpPasses();
    EXPECT_EQ(opened, 0) << "a click that selects opens nothing";

    ClickRow(1);
    EXPECT_EQ(list->ActiveCell(), nullptr) << "not before the double-click interval";
    // Advancing past the interval and pumping lets the pending edit open on row 1.
    clock.Advance(1000);
    PumpPasses();
    EXPECT_EQ(opened, 1);
    ASSERT_NE(list->ActiveCell(), nullptr);
    EXPECT_EQ(list->EditedRow(), 1);
    // Escape closes this editor without changing the cell.
    input::KeyPress(*window, kEscape);

    ClickRow(1);
    // When a click is followed by a double click on the same row, no editor opens, even after the
    // interval.
    input::DoubleClick(*window, list->Left() + 60, RowY(1));
    clock.Advance(1000);
    PumpPasses();
    EXPECT_EQ(opened, 1) << "a double click is no edit";
    list->SetColumnType(0, ListBox::CellType::Normal);
    ClickRow(1);
    clock.Advance(1000);
    PumpPasses();
    EXPECT_EQ(opened, 1) << "a normal cell never opens";
}

// --- Events that keep the list from its own handling ---------------------------------------

TEST_F(ListBoxTest, KeyDownOrMouseDownAnsweringTrueKeepTheListFromItsOwnHandling) {
    Fill({"a", "b", "c"});
    Show();
    list->SetListIndex(0);
    list->SetFocus();
    log.clear();
    // This KeyDown answers true only for the same string as kDown, so only that key is kept from
    // the list.
    list->KeyDown = [](const String& key) { return key == "\x1f"; };
    input::KeyPress(*window, kDown);
    EXPECT_EQ(list->ListIndex(), 0);

    Log mouse;
    list->MouseDown = [&](Int32 x, Int32 y) {
        mouse.push_back("down " + std::to_string(list->RowFromXY(x, y)));
        return true;
    };
    list->MouseDrag = [&](Int32, Int32) { mouse.push_back("drag"); };
    list->MouseUp = [&](Int32, Int32) { mouse.push_back("up"); };
    // MouseDown answering true keeps the press from selecting, yet the list still reports the drag
    // and the release.
    input::MouseDown(*window, 60, RowY(2));
    input::MouseMove(*window, 70, RowY(2));
    input::MouseUp(*window, 70, RowY(2));
    EXPECT_EQ(mouse, (Log{"down 2", "drag", "up"}));
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_TRUE(log.empty());

    int doubles = 0;
    list->MouseDown = nullptr;
    list->DoubleClick = [&] { ++doubles; };
    // With MouseDown cleared, the double click selects row 1 and raises DoubleClick once.
    input::DoubleClick(*window, 60, RowY(1));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(list->ListIndex(), 1);
}

} // namespace
