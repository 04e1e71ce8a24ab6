// The base list box: type-ahead on its timer (the test clock drives it), Delete and
// Copy from the keys and the Edit menu, the filtered Change and the removals that
// report one selection, the swallowed header band and the stripes.
#include <gtest/gtest.h>

#include "controls/BaseListBox.h"
#include "rbframework/Clipboard.h"
#include "rbframework/Clock.h"
#include "rbframework/Graphics.h"
#include "rbframework/Keyboard.h"
#include "rbframework/MenuBar.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Every row is 20 pixels high, which RowY relies on to find rows.
constexpr Int32 kRow = 20;
// Backspace and page-down are sent as one-character key strings.
const String kBackspace = "\x08";
const String kPageDown = "\x0c";

// Each window holds a 200 by 160 list. Change logs the list index current when it fires and Delete
// logs its name, so each test can compare the exact sequence of events.
class BaseListBoxTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 300, 220);
        list->SetBounds(10, 10, 200, 160);
        list->SetDefaultRowHeight(kRow);
        list->Change = [this] { log.push_back("Change " + std::to_string(list->ListIndex())); };
        list->Delete = [this] { log.push_back("Delete"); };
        window->AddControl(list);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }
    void Show() {
        window->Show();
        // Show waits until the window is active and only then gives the list focus, so that typed
        // keys reach the list.
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
        list->SetFocus();
    }
    void Fill(std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            list->AddRow(text);
    }
    void Type(const String& keys) {
        // Each character becomes its own key press, as typing would, so each press can restart the
        // type-ahead timer.
        for (char key : keys)
            input::KeyPress(*window, String(1, key));
    }
    // One period of the type-ahead timer.
    void Wait() {
        // Advancing the test clock by exactly one period lets the timer come due; pumping then
        // runs its action.
        clock.Advance(BaseListBox::kTypeAheadPeriod);
        PumpPasses();
    }
    // This is the middle of a row: the list's top, plus 1, plus whole rows, plus half a row. For
    // row 3 with the list's top at 10, that is 10 + 1 + 60 + 10 = 81.
    Int32 RowY(Int32 row) const { return list->Top() + 1 + row * kRow + kRow / 2; }

    rb::TestClock clock;
    Log log;
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<BaseListBox> list = rb::New<BaseListBox>();
};

TEST_F(BaseListBoxTest, TypedCharactersSelectTheRowTheyBeginOnceTheTypingPauses) {
    struct Case {
        const char* keys;
        const char* selects;
    };
    const Case cases[] = {
        {"ba", "Banana"},                  // the row that begins with them
        {"B", "Banana"},                   // in any case
        {"bz", "Banana"},                  // the greatest beginning below them
        {"zz", "Cherry"}, {"aa", "Apple"}, // nothing below them: row 0
    };
    Fill({"Apple", "Banana", "Cherry"});
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Clearing the selection first means that any index seen afterwards comes from the search.
        list->SetListIndex(-1);
        Type(c.keys);
        EXPECT_EQ(list->ListIndex(), -1);
        // One key needs one period. With two keys, the second arrived after the timer started, so
        // the first period ends without a search and a second period is needed.
        Wait(); // a key came since the timer started: one more period
        if (String(c.keys).size() > 1) {
            EXPECT_EQ(list->ListIndex(), -1);
            Wait();
        }
        ASSERT_GE(list->ListIndex(), 0);
        EXPECT_EQ(list->Cell(list->ListIndex(), 0), c.selects);
        // The typed text is emptied once the search has run, so the next keys start a new search.
        EXPECT_EQ(list->KeyTyped, "");
    }
}

TEST_F(BaseListBoxTest, BackspaceDeletesAndCommandKeysStopTheSearchButKeepTheTyping) {
    Fill({"Apple", "Banana", "Cherry"});
    Show();
    Type("c");
    // Backspace reaches Delete at once and stops the pending search, but "c" stays in KeyTyped.
    // After "h" arrives, the search for "ch" finds Cherry at row 2.
    input::KeyPress(*window, kBackspace);
    EXPECT_EQ(log, (Log{"Delete"}));
    Wait();
    Wait();
    EXPECT_EQ(list->ListIndex(), -1) << "the search was called off";
    EXPECT_EQ(list->KeyTyped, "c");
    Type("h");
    Wait();
    EXPECT_EQ(list->ListIndex(), 2) << "\"ch\"";

    // A key typed with a modifier held, or one that types no text, is no text.
    rb::Keyboard::SimulateHeldModifiers(input::Command);
    input::KeyPress(*window, "a", input::Command);
    rb::Keyboard::SimulateHeldModifiers(-1);
    input::KeyPress(*window, kPageDown);
    const Int32 afterKeys = list->ListIndex();
    EXPECT_EQ(list->KeyTyped, "");
    Wait();
    Wait();
    EXPECT_EQ(list->ListIndex(), afterKeys) << "no search jumps back to row 0";
}

TEST_F(BaseListBoxTest, AnEmptyListIsNeverSearched) {
    Show();
    Type("x");
    // FindInitials is called directly, with no rows to search, and must neither throw nor select
    // anything.
    EXPECT_NO_THROW(list->FindInitials());
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->KeyTyped, "");
    EXPECT_TRUE(log.empty());
}

TEST_F(BaseListBoxTest, ChangeComesOnlyForANewSelectionOrCountAndOncePerRemoval) {
    Fill({"a", "b", "c", "d", "e"});
    list->SetSelection(rb::ListBox::SelectionType::Multiple);
    Show();
    // The second click on row 1 changes nothing and logs nothing. The Command-click adds row 3,
    // and that changed count logs Change again while ListIndex still reports 1.
    input::Click(*window, 60, RowY(1));
    input::Click(*window, 60, RowY(1));
    input::Click(*window, 60, RowY(3), input::Command);
    EXPECT_EQ(log, (Log{"Change 1", "Change 1"})) << "the second row counts";
    log.clear();
    list->ForceChange();
    EXPECT_EQ(log, (Log{"Change 1"}));

    // Remove keeps the position: the row that comes up there is reported once.
    log.clear();
    list->SetSelection(rb::ListBox::SelectionType::Single);
    list->SetListIndex(4);
    log.clear();
    // Removing the selected last row, 4, moves the selection to 3. Removing row 0 while row 1 is
    // selected keeps index 1, which now holds "c". Each of these logs Change once; with nothing
    // selected, no Change is logged.
    list->Remove(4);
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(log, (Log{"Change 3"}));
    list->SetListIndex(1);
    log.clear();
    list->Remove(0);
    EXPECT_EQ(list->Cell(list->ListIndex(), 0), "c") << "the row now at the old place";
    EXPECT_EQ(log, (Log{"Change 1"}));
    list->SetListIndex(-1);
    log.clear();
    list->Remove(0);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_TRUE(log.empty());

    list->SetListIndex(0);
    log.clear();
    // Clearing every row logs no Change, sets LastPosition back to -1 and leaves Removing false.
    list->DeleteAllRows();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list->LastPosition, -1);
    EXPECT_FALSE(list->Removing);
}

TEST_F(BaseListBoxTest, EditCopyCopiesTheFirstCellsAndBothCommandsAreHandledWhileARowIsSelected) {
    list->SetColumnCount(2);
    Fill({"", "b", "c", "d", "e", "f"});
    list->SetCell(2, 1, "not copied");
    list->SetSelection(rb::ListBox::SelectionType::Multiple);
    auto bar = rb::New<rb::MenuBar>();
    auto edit = rb::New<rb::MenuItem>();
    auto copy = rb::New<rb::MenuItem>();
    auto clear = rb::New<rb::MenuItem>();
    // The menu items are enabled from the focused list on each EnableMenuItems call; with no row
    // selected, Copy stays disabled.
    edit->SetAutoEnable(true);
    copy->SetName("EditCopy");
    clear->SetName("EditClear");
    edit->Append(copy);
    edit->Append(clear);
    bar->Append(edit);
    rb::SetApplicationMenuBar(bar);
    Show();

    rb::EnableMenuItems();
    EXPECT_FALSE(copy->Enabled()) << "no row selected";
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    list->SetSelected(5, true);
    rb::EnableMenuItems();
    EXPECT_TRUE(copy->Enabled());
    EXPECT_TRUE(clear->Enabled());
    EXPECT_TRUE(rb::ChooseMenuItem(copy));
    // Rows 0, 2 and 5 hold "", "c" and "f" in column 0. Only column 0 is copied, and the empty
    // cell adds no separator, giving "c\rf".
    EXPECT_EQ(rb::Clipboard().Text(), "c\rf") << "an empty first cell adds no separator";

    list->SetListIndex(0);
    EXPECT_TRUE(rb::ChooseMenuItem(copy));
    EXPECT_EQ(rb::Clipboard().Text(), "") << "one row: its first cell, empty or not";

    int copies = 0;
    // A Copy handler that returns true takes over: the clipboard keeps "kept", and the handler
    // runs once.
    list->Copy = [&] {
        ++copies;
        return true;
    };
    rb::Clipboard().SetText("kept");
    EXPECT_TRUE(rb::ChooseMenuItem(copy));
    EXPECT_EQ(rb::Clipboard().Text(), "kept");
    EXPECT_EQ(copies, 1);
    log.clear();
    EXPECT_TRUE(rb::ChooseMenuItem(clear));
    EXPECT_EQ(log, (Log{"Delete"}));
    // The shared menu bar is cleared so later tests do not see this one.
    rb::SetApplicationMenuBar(nullptr);
}

TEST_F(BaseListBoxTest, DisableHeaderSwallowsPressesAboveTheBandOnly) {
    list->SetHasHeading(true);
    list->DisableHeader = true;
    Fill({"a"});
    Log presses;
    // The press y recorded here is relative to the list. The press 16 pixels down is swallowed;
    // the one 17 pixels down reaches MouseDown.
    list->MouseDown = [&](Int32, Int32 y) {
        presses.push_back(std::to_string(y));
        return false;
    };
    Show();
    input::Click(*window, 60, list->Top() + 16);
    input::Click(*window, 60, list->Top() + 17);
    EXPECT_EQ(presses, (Log{"17"}));
    // Because the swallowed press went no further, no column was sorted.
    EXPECT_EQ(list->SortedColumn(), -1) << "the swallowed press sorted nothing";
}

TEST_F(BaseListBoxTest, StripesFillTheUnselectedEvenRowsBeforeTheHolderPaints) {
    Fill({"", "", "", ""});
    list->Striped = true;
    list->SetListIndex(2);
    std::vector<Int32> asked;
    list->CellBackgroundPaint = [&](rb::Graphics&, Int32 row, Int32) {
        asked.push_back(row);
        return false;
    };
    Show();
    // At least three row backgrounds must be asked for before the capture, so the rows have been
    // drawn.
    ASSERT_TRUE(PumpUntil([&] { return asked.size() >= 3; }));
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
    const auto at = [&](Int32 row) {
        return shot->Graphics()->Pixel(list->Left() + 100, RowY(row));
    };
    // Even rows 0 and 2 are candidates for the stripe, but row 2 is selected and keeps its own
    // look. Odd rows 1 and 3 stay white.
    EXPECT_EQ(at(0), BaseListBox::kStripe);
    EXPECT_EQ(at(1), rb::RGB(255, 255, 255));
    EXPECT_NE(at(2), BaseListBox::kStripe) << "the selected row keeps its gradient";
    EXPECT_EQ(at(3), rb::RGB(255, 255, 255));
}

TEST_F(BaseListBoxTest, ADoubleClickTellsWhichModifiersWereHeld) {
    Fill({"a", "b"});
    std::vector<Int32> seen;
    list->DoubleClick = [&](Int32 modifiers) { seen.push_back(modifiers); };
    Show();
    input::DoubleClick(*window, 60, RowY(0));
    input::DoubleClick(*window, 60, RowY(0), input::Option);
    input::DoubleClick(*window, 60, RowY(0), input::Option | input::Control);
    // The handler receives 0 with no modifier held, 1 with Option held, and 2 with Option and
    // Control held.
    EXPECT_EQ(seen, (std::vector<Int32>{0, 1, 2}));
}

} // namespace
