// The keyboard in the tab and page panels: a page change takes it from the page being
// hidden to the first control of the page shown, in Tab order, so no key reaches a
// hidden control; a focus elsewhere stays. And the window's Tab order set by code.
#include <gtest/gtest.h>

#include "rbframework/CheckBox.h"
#include "rbframework/Exceptions.h"
#include "rbframework/PagePanel.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/StaticText.h"
#include "rbframework/TabPanel.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
namespace input = rb::testinput;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// One-character strings for input::KeyPress; the tests read the effect of kDown only through the
// pop-up's ListIndex, and the effect of kTab only through the window's Focus.
const rb::String kDown(1, '\x1F');
const rb::String kTab(1, '\t');

// A panel of three pages, with tabs or without.
rb::Ref<rb::PagingPanel> NewPanel(bool withTabs) {
    // Both branches return the panel as the shared rb::PagingPanel type, so the fixture and tests
    // below reach it only through SetValue, Value and FocusShownPage, and each check runs
    // unchanged against both panels.
    if (withTabs) {
        auto panel = rb::New<rb::TabPanel>();
        for (const char* caption : {"One", "Two", "Three"})
            panel->Append(caption);
        return panel;
    }
    auto panel = rb::New<rb::PagePanel>();
    for (int i = 0; i < 3; ++i)
        panel->Append();
    return panel;
}

// Page 0: a pop-up menu (Down picks its next row). Page 1: two check boxes, the one
// added last first in Tab order. Page 2: a text alone, which takes no focus. Outside
// the panel a check box, and one on every page.
class PanelFocusTest : public testsupport::RunLoopTest, public ::testing::WithParamInterface<bool> {
protected:
    // The panel joins the window before Put places any control on it, because Put adds each
    // control with the panel as its parent.
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 400, 320);
        panel->SetBounds(10, 10, 380, 240);
        window->AddControl(panel);
        for (const char* row : {"Geneva", "Monaco", "Times"})
            popup->AddRow(row);
        // Row 0 is the starting row, so a later ListIndex of 0 shows that no Down key reached the
        // pop-up, and 1 shows that one did.
        popup->SetListIndex(0);
        Put(popup, 0, 40, 50);
        Put(lower, 1, 40, 120);
        Put(upper, 1, 40, 60);
        Put(text, 2, 40, 60);
        // Page index -1 puts the box on all pages; AFocusThatStaysVisibleStaysWhereItIs relies on
        // it staying shown across every page change.
        Put(everyPage, -1, 40, 200);
        outside->SetCaption("Outside");
        outside->SetBounds(10, 280, 200, 24);
        window->AddControl(outside);
        // Only the two boxes of page 1 are listed, upper before lower, although lower was put on
        // the panel first.
        window->SetTabOrder({upper.get(), lower.get()});
        window->Show();
        // Focus and key checks need an active window; ASSERT ends SetUp, and with it the test, if
        // PumpUntil gives up before activation.
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    }
    void TearDown() override {
        // Runs the loop after Close so the window's closing is handled within this test.
        window->Close();
        PumpPasses();
    }

    // Check boxes get a caption from their top coordinate, which SCOPED_TRACE shows in failures:
    // everyPage reads "Box at 200", outside keeps "Outside". The panel index is set before the
    // control is added to the panel.
    void Put(const rb::Ref<rb::RectControl>& control, Int32 page, Int32 left, Int32 top) {
        if (auto* box = dynamic_cast<rb::CheckBox*>(control.get()))
            box->SetCaption("Box at " + std::to_string(top));
        control->SetBounds(left, top, 200, 24);
        control->SetPanelIndex(page);
        window->AddControl(control, panel.get());
    }

    const rb::Ref<rb::Window> window = rb::New<rb::Window>();
    // GetParam is already usable in member initializers, since gtest sets the parameter before it
    // constructs the fixture; true gives a TabPanel.
    const rb::Ref<rb::PagingPanel> panel = NewPanel(GetParam());
    const rb::Ref<rb::PopupMenu> popup = rb::New<rb::PopupMenu>();
    const rb::Ref<rb::CheckBox> lower = rb::New<rb::CheckBox>();
    const rb::Ref<rb::CheckBox> upper = rb::New<rb::CheckBox>();
    const rb::Ref<rb::StaticText> text = rb::New<rb::StaticText>();
    const rb::Ref<rb::CheckBox> everyPage = rb::New<rb::CheckBox>();
    const rb::Ref<rb::CheckBox> outside = rb::New<rb::CheckBox>();
};

TEST_P(PanelFocusTest, APageChangeTakesTheKeyboardToTheShownPagesFirstControl) {
    popup->SetFocus();
    ASSERT_EQ(window->Focus(), popup.get());
    // The GotFocus counters show that the focus landed on upper directly, never passing through
    // lower on the way.
    int upperFocused = 0, lowerFocused = 0;
    upper->GotFocus = [&] { ++upperFocused; };
    lower->GotFocus = [&] { ++lowerFocused; };

    panel->SetValue(1);
    EXPECT_EQ(window->Focus(), upper.get()) << "first in Tab order, though added last";
    EXPECT_EQ(upperFocused, 1);
    EXPECT_EQ(lowerFocused, 0) << "the focus went straight there";
    // A space toggles the focused check box, so Value turning true proves the key went to upper.
    input::KeyPress(*window, " ");
    EXPECT_TRUE(upper->Value()) << "the keys reach the page shown";
    input::KeyPress(*window, kDown);
    EXPECT_EQ(popup->ListIndex(), 0) << "the hidden pop-up took no key";

    // Leaving from lower shows the move does not depend on which control of the hidden page held
    // the focus.
    lower->SetFocus();
    panel->SetValue(0);
    EXPECT_EQ(window->Focus(), popup.get()) << "back again, from a control other than the first";
    input::KeyPress(*window, kDown);
    EXPECT_EQ(popup->ListIndex(), 1);
}

TEST_P(PanelFocusTest, APageWithNothingToFocusLeavesTheKeyboardNowhere) {
    popup->SetFocus();
    // Page 2 holds only a StaticText, which takes no focus, so the focus is dropped rather than
    // left on the hidden pop-up.
    panel->SetValue(2);
    EXPECT_EQ(window->Focus(), nullptr);
    input::KeyPress(*window, kDown);
    EXPECT_EQ(popup->ListIndex(), 0);
    // FocusShownPage returns false when nothing on the shown page can take the focus, and leaves
    // the focus as it was.
    EXPECT_FALSE(panel->FocusShownPage());
    EXPECT_EQ(window->Focus(), nullptr);

    panel->SetValue(1);
    EXPECT_EQ(window->Focus(), nullptr) << "a page change brings no focus where there was none";
    // On page 1 it returns true and focuses the first control in Tab order, upper.
    EXPECT_TRUE(panel->FocusShownPage());
    EXPECT_EQ(window->Focus(), upper.get());
}

TEST_P(PanelFocusTest, AFocusThatStaysVisibleStaysWhereItIs) {
    // Each pass starts on page 0 so the following change to page 1 is a real page change while a
    // visible box outside the pages, or on every page, holds the focus.
    for (const rb::Ref<rb::CheckBox>& box : {outside, everyPage}) {
        SCOPED_TRACE(box->Caption());
        panel->SetValue(0);
        box->SetFocus();
        panel->SetValue(1);
        EXPECT_EQ(window->Focus(), box.get());
    }
    upper->SetFocus();
    // Setting the page that is already shown is no page change, so the focus stays on upper, and
    // on lower even though lower is not first in Tab order.
    panel->SetValue(1);
    EXPECT_EQ(window->Focus(), upper.get()) << "the page shown again";
    lower->SetFocus();
    panel->SetValue(1);
    EXPECT_EQ(window->Focus(), lower.get());
}

// The bool parameter picks TabPanel for true and PagePanel for false; the name lambda gives each
// instance a readable suffix.
INSTANTIATE_TEST_SUITE_P(Panels, PanelFocusTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return rb::String(info.param ? "TabPanel" : "PagePanel");
                         });

// --- Tab order
// ------------------------------------------------------------------------------------

TEST(WindowTabOrder, TabFollowsTheOrderSetAndPassesOverWhatTakesNoFocus) {
    // A plain TEST has no RunLoopTest fixture, so it sets up the event loop itself.
    testsupport::EnsureEventLoop();
    const auto window = rb::New<rb::Window>();
    window->SetBounds(100, 100, 300, 200);
    std::vector<rb::Ref<rb::CheckBox>> boxes;
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(rb::New<rb::CheckBox>());
        boxes.back()->SetBounds(10, 10 + 30 * i, 200, 24);
        window->AddControl(boxes.back());
    }
    const auto text = rb::New<rb::StaticText>();
    window->AddControl(text);
    // boxes[1] is left out of the list and the StaticText, which takes no focus, is put in it.
    window->SetTabOrder({boxes[2].get(), text.get(), boxes[0].get(), boxes[3].get()});
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));

    boxes[2]->SetFocus();
    std::vector<rb::RectControl*> visited;
    // Starting on boxes[2], four Tabs pass over the text to boxes[0], then boxes[3], then the
    // unlisted boxes[1], and wrap back to boxes[2].
    for (int i = 0; i < 4; ++i) {
        input::KeyPress(*window, kTab);
        visited.push_back(window->Focus());
    }
    EXPECT_EQ(visited, (std::vector<rb::RectControl*>{boxes[0].get(), boxes[3].get(),
                                                      boxes[1].get(), boxes[2].get()}))
        << "the box not listed keeps its place";

    const auto stranger = rb::New<rb::CheckBox>();
    // A control that was never added to the window makes SetTabOrder throw.
    EXPECT_THROW(window->SetTabOrder({boxes[0].get(), stranger.get()}), rb::RuntimeException);
    window->Close();
    PumpPasses();
}

} // namespace
