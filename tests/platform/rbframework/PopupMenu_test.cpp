// The framework's list-like controls under one contract (ListContract.h), and the
// pop-up menu's and combo box's own rules: the shown text, typing in the combo box.
#include <gtest/gtest.h>

#include "platform/rbframework/ListContract.h"
#include "rbframework/ComboBox.h"
#include "rbframework/ListBox.h"
#include "rbframework/PopupMenu.h"

namespace {

using listcontract::ListContract;
using listcontract::ListKind;
using listcontract::ListKindOf;
using rb::Int32;
using rb::String;
namespace input = rb::testinput;

// Each entry pairs a control type with its name and the way the shared contract tests choose a
// row: the list box by clicking, the pop-up menu and combo box by keys.
const ListKind kKinds[] = {
    ListKindOf<rb::ListBox>("ListBox", listcontract::ChooseByClick),
    ListKindOf<rb::PopupMenu>("PopupMenu", listcontract::ChooseByKeys),
    ListKindOf<rb::ComboBox>("ComboBox", listcontract::ChooseByKeys),
};

// Runs every ListContract test once for each kind, naming each instance with KindName.
INSTANTIATE_TEST_SUITE_P(Framework, ListContract, ::testing::ValuesIn(kKinds),
                         listcontract::KindName);

class MenuTest : public testsupport::RunLoopTest {
protected:
    // Closes the window, then pumps the run loop so the close is handled before the next test
    // starts.
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
    }
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
};

TEST_F(MenuTest, APopupMenuShowsTheChosenRowsText) {
    auto menu = rb::New<rb::PopupMenu>();
    EXPECT_EQ(menu->Text(), "");
    menu->AddRow("Helvetica");
    menu->AddRow("Monaco");
    EXPECT_EQ(menu->ListIndex(), -1) << "adding rows chooses none";
    menu->SetListIndex(1);
    EXPECT_EQ(menu->Text(), "Monaco");
    menu->SetRowTag(1, rb::Variant(7));
    EXPECT_EQ(menu->RowTag(1).IntegerValue(), 7);
    // Removing the chosen row leaves no row chosen, so the shown text goes back to empty.
    menu->RemoveRow(1);
    EXPECT_EQ(menu->Text(), "");
}

TEST_F(MenuTest, AComboBoxRaisesChangeForTypingAndForChoosingWithoutCompleting) {
    auto combo = rb::New<rb::ComboBox>();
    combo->SetBounds(10, 10, 80, 24);
    window->AddControl(combo);
    for (const char* size : {"9", "10", "12"})
        combo->AddRow(size);
    std::vector<String> seen;
    // Records each Change as text@index, so typed text that chooses no row shows as "12@-1".
    combo->Change = [&] {
        seen.push_back(combo->Text() + "@" + std::to_string(combo->ListIndex()));
    };

    // Typing "12" chooses no row even though row 2 holds it. Choosing row 2 raises Change once
    // more, and setting the same text again raises none.
    combo->SetText("12");
    combo->SetListIndex(2); // the same text, now chosen from the list
    combo->SetText("12");   // nothing changes
    EXPECT_EQ(seen, (std::vector<String>{"12@-1", "12@2"}));

    seen.clear();
    window->Show();
    // The typing below needs the shown window active; the assert stops the test if pumping never
    // gets there.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->IsActive(); }));
    combo->SetFocus();
    // Clearing the text raises the first Change, recorded as "@-1".
    combo->SetText("");
    input::KeyPress(*window, "1");
    EXPECT_EQ(combo->Text(), "1") << "no completion to 10 or 12";
    input::KeyPress(*window, "6");
    EXPECT_EQ(seen, (std::vector<String>{"@-1", "1@-1", "16@-1"}));
    combo->SetListIndex(-1);
    EXPECT_EQ(combo->Text(), "16") << "no row chosen keeps the text";
    combo->DeleteAllRows();
    EXPECT_EQ(combo->Text(), "16");
}

} // namespace
