// The tab and page panels: the controls of a page show and hide with it, Value and
// Change for the user's choice and for code, and pages added and removed. Both panels
// share one contract suite; the tabs have tests of their own.
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Canvas.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/PagePanel.h"
#include "rbframework/Picture.h"
#include "rbframework/TabPanel.h"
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

// Bundles how to make, insert into and remove from one panel type, so the single TEST_P suite
// below covers both panels.
struct Kind {
    const char* name;
    // A panel with `pages` pages.
    std::function<rb::Ref<rb::PagingPanel>(Int32 pages)> make;
    // Inserts and removes page `index` through the panel's own API.
    std::function<void(rb::PagingPanel&, Int32 index)> insert;
    std::function<void(rb::PagingPanel&, Int32 index)> remove;
};

// gtest finds this overload by argument-dependent lookup and prints the kind's name for a
// parameter in failure messages instead of its raw bytes.
void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }

const Kind kKinds[] = {
    {"TabPanel",
     [](Int32 pages) {
         auto panel = rb::New<rb::TabPanel>();
         for (Int32 i = 0; i < pages; ++i)
             panel->Append("Tab " + std::to_string(i));
         // Returns the shared base type that `make` declares, so both entries build the same
         // std::function type.
         return rb::Ref<rb::PagingPanel>(panel);
     },
     [](rb::PagingPanel& panel, Int32 index) {
         // The downcast holds because this lambda only receives panels built by the `make` of the
         // same entry.
         static_cast<rb::TabPanel&>(panel).Insert(index, "New");
     },
     [](rb::PagingPanel& panel, Int32 index) { static_cast<rb::TabPanel&>(panel).Remove(index); }},
    {"PagePanel",
     [](Int32 pages) {
         auto panel = rb::New<rb::PagePanel>();
         for (Int32 i = 0; i < pages; ++i)
             panel->Append();
         return rb::Ref<rb::PagingPanel>(panel);
     },
     [](rb::PagingPanel& panel, Int32 index) { static_cast<rb::PagePanel&>(panel).Insert(index); },
     [](rb::PagingPanel& panel, Int32 index) { static_cast<rb::PagePanel&>(panel).Remove(index); }},
};

// A canvas filled with one colour, on a page.
rb::Ref<rb::Canvas> Swatch(rb::Color colour, Int32 page) {
    auto canvas = rb::New<rb::Canvas>();
    // Filling the whole canvas in one colour lets a single pixel probe anywhere inside it read
    // that colour exactly.
    canvas->Paint = [colour](rb::Graphics& g) {
        g.SetForeColor(colour);
        g.FillRect(0, 0, g.Width(), g.Height());
    };
    canvas->SetPanelIndex(page);
    return canvas;
}

// Three clearly distinct colours, so a probe never mistakes one swatch for another or for the
// panel's own background.
const rb::Color kRed(220, 20, 30), kGreen(20, 200, 40), kBlue(30, 40, 210);

class PagingPanelTest : public testsupport::RunLoopTest,
                        public ::testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<rb::Window>();
        window->SetBounds(100, 100, 400, 300);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Three swatches in a row: page 0, page 1, every page.
    void Populate(rb::PagingPanel& panel) {
        // Each swatch is 40 × 40 at y 100, at x 60, 120 and 180, inside the panel, which starts at
        // (40, 40) in the tests that call this.
        onPage0 = Swatch(kRed, 0);
        onPage1 = Swatch(kGreen, 1);
        onEvery = Swatch(kBlue, -1);
        onPage0->SetBounds(60, 100, 40, 40);
        onPage1->SetBounds(120, 100, 40, 40);
        onEvery->SetBounds(180, 100, 40, 40);
        for (const auto& c : {onPage0, onPage1, onEvery})
            window->AddControl(c, &panel);
    }

    // Which swatches show on screen, as "012" for page 0, page 1, every page.
    String Shown() {
        // Pending redraws are run first, so the capture shows the state after the last change.
        PumpPasses();
        const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
        String out;
        // The probes sit at the centre of each swatch: x 60–100 gives 80, x 120–160 gives 140, x
        // 180–220 gives 200, and y 100–140 gives 120. A shown page 1 therefore gives "1*".
        if (shot->Graphics()->Pixel(80, 120) == kRed)
            out += "0";
        if (shot->Graphics()->Pixel(140, 120) == kGreen)
            out += "1";
        if (shot->Graphics()->Pixel(200, 120) == kBlue)
            out += "*";
        return out;
    }

    rb::Ref<rb::Window> window;
    rb::Ref<rb::Canvas> onPage0, onPage1, onEvery;
};

TEST_P(PagingPanelTest, TheControlsOfAPageShowOnlyWithIt) {
    auto panel = GetParam().make(2);
    panel->SetBounds(40, 40, 300, 200);
    window->AddControl(panel);
    Populate(*panel);
    window->Show();
    // Value is the index of the page shown, here 0 in a fresh panel with two pages.
    EXPECT_EQ(panel->Value(), 0) << "the first page shows from the start";
    EXPECT_EQ(Shown(), "0*");

    panel->SetValue(1);
    EXPECT_EQ(Shown(), "1*");
    // Hiding with its page does not clear the control's own Visible flag, so SetVisible(false)
    // below is a separate state the panel keeps.
    EXPECT_TRUE(onPage0->Visible()) << "its own flag keeps its value";

    onPage1->SetVisible(false);
    EXPECT_EQ(Shown(), "*") << "a hidden control stays hidden on its page";
    panel->SetValue(0);
    onPage1->SetVisible(true);
    EXPECT_EQ(Shown(), "0*") << "and shown on another page it waits for its page";

    // Moving onPage0 to page 1 while page 0 is shown hides it at once; with page 1 shown it
    // appears at its old x 60, beside onPage1, giving "01*".
    onPage0->SetPanelIndex(1);
    EXPECT_EQ(Shown(), "*") << "moved to the hidden page";
    panel->SetValue(1);
    EXPECT_EQ(Shown(), "01*") << "it keeps its window coordinates";
}

TEST_P(PagingPanelTest, ChangeComesWheneverTheValueChanges) {
    // With no pages Value is -1 and there is no valid index to set, so SetValue(0) throws.
    auto panel = GetParam().make(0);
    EXPECT_EQ(panel->Value(), -1) << "no pages";
    EXPECT_THROW(panel->SetValue(0), rb::OutOfBoundsException);
    Log changes;
    // Change records Value at each call, so the log reads the sequence of pages shown.
    panel->Change = [&] { changes.push_back(std::to_string(panel->Value())); };
    window->AddControl(panel);
    window->Show();

    // Trace: the first insert shows page 0 ("0"); a second page leaves page 0 shown and calls no
    // Change; SetValue(1) logs "1" and setting it again logs nothing; inserting before it moves
    // the shown page to 2, removing page 0 brings it to 1, removing the shown last page falls back
    // to 0, and removing the only page gives -1.
    GetParam().insert(*panel, 0);
    EXPECT_EQ(changes, (Log{"0"})) << "the first page shows";
    GetParam().insert(*panel, 1);
    panel->SetValue(1);
    panel->SetValue(1);
    EXPECT_EQ(changes, (Log{"0", "1"})) << "code that sets the page it has changes nothing";
    GetParam().insert(*panel, 0);
    EXPECT_EQ(panel->Value(), 2) << "the page shown moved up";
    GetParam().remove(*panel, 0);
    EXPECT_EQ(panel->Value(), 1) << "and down";
    GetParam().remove(*panel, 1);
    EXPECT_EQ(panel->Value(), 0) << "the last page, shown, went: the one before it shows";
    GetParam().remove(*panel, 0);
    EXPECT_EQ(panel->Value(), -1);
    EXPECT_EQ(changes, (Log{"0", "1", "2", "1", "0", "-1"}));
    EXPECT_EQ(panel->PanelCount(), 0);

    GetParam().insert(*panel, 0);
    // With one page only 0 is valid: -1 is not accepted from code even though Value reports it for
    // an empty panel.
    for (Int32 outside : {-1, 1, 5})
        EXPECT_THROW(panel->SetValue(outside), rb::OutOfBoundsException) << outside;
    // Insert accepts indexes 0 to PanelCount, here 0–1, and Remove 0 to PanelCount − 1, here only
    // 0.
    EXPECT_THROW(GetParam().insert(*panel, 3), rb::OutOfBoundsException);
    EXPECT_THROW(GetParam().remove(*panel, 1), rb::OutOfBoundsException);
}

TEST_P(PagingPanelTest, PagesAddedAndRemovedTakeTheirControlsAlong) {
    auto panel = GetParam().make(3);
    panel->SetBounds(40, 40, 300, 200);
    window->AddControl(panel);
    Populate(*panel);
    auto onPage2 = Swatch(kGreen, 2);
    // Placed where onPage1 sits, so once page 1 is gone and page 2 becomes page 1, Shown's "1"
    // probe reads this swatch.
    onPage2->SetBounds(120, 100, 40, 40); // where page 1's swatch is
    window->AddControl(onPage2, panel.get());
    Log closed;
    // The Close event shows that a removed page's controls are closed, not only detached from the
    // window.
    onPage1->Close = [&] { closed.push_back("page 1's"); };
    window->Show();

    panel->SetValue(1);
    // Removing the shown page 1 keeps Value at 1, which now names the page that was 2; its
    // control's PanelIndex is lowered to match.
    GetParam().remove(*panel, 1);
    EXPECT_EQ(onPage1->TrueWindow(), nullptr) << "it went with its page";
    EXPECT_EQ(closed, (Log{"page 1's"}));
    EXPECT_EQ(onPage2->PanelIndex(), 1);
    EXPECT_EQ(panel->Value(), 1);
    EXPECT_EQ(Shown(), "1*") << "the page after it shows, with its swatch";

    // Inserting at 0 raises every page index by one, while the every-page swatch keeps -1; page 1
    // is now the old page 0, so its red swatch shows.
    GetParam().insert(*panel, 0);
    EXPECT_EQ(onPage0->PanelIndex(), 1);
    EXPECT_EQ(onPage2->PanelIndex(), 2);
    EXPECT_EQ(onEvery->PanelIndex(), -1);
    panel->SetValue(1);
    EXPECT_EQ(Shown(), "0*");
}

TEST_P(PagingPanelTest, APanelLaidOutInAContainerBeforeItHasAWindow) {
    // The music browser's shape: a container holding a panel whose pages hold lists.
    auto pane = rb::New<rb::ContainerControl>();
    // Everything is laid out before the container has a window, so the control's parent must
    // already be the panel when it is added.
    pane->SetBounds(0, 0, 300, 200);
    auto panel = GetParam().make(2);
    panel->SetBounds(10, 10, 280, 180);
    panel->SetLockRight(true);
    panel->SetLockBottom(true);
    pane->AddControl(panel);
    auto onPage1 = Swatch(kGreen, 1);
    onPage1->SetBounds(30, 50, 40, 40);
    onPage1->SetLockRight(true);
    pane->AddControl(onPage1, panel.get());
    EXPECT_EQ(onPage1->Parent(), panel.get());

    // Embedding at (90, 50) at 320 × 220, 20 larger each way than the pane: onPage1's left becomes
    // 30 + 90 = 120, and its right lock adds the panel's 20 extra width to its 40, giving 60.
    pane->EmbedWithin(*window, 90, 50, 320, 220);
    EXPECT_EQ(onPage1->Left(), 120);
    EXPECT_EQ(onPage1->Width(), 60) << "the panel's lock stretched it, and it followed";
    window->Show();
    PumpPasses();
    // (150, 120) lies inside onPage1, which spans x 120–180 and y 100–140 in the window, so it is
    // green only once page 1 is shown.
    EXPECT_NE(rb::CaptureWindowContent(*window)->Graphics()->Pixel(150, 120), kGreen);
    panel->SetValue(1);
    PumpPasses();
    EXPECT_EQ(rb::CaptureWindowContent(*window)->Graphics()->Pixel(150, 120), kGreen);
}

// Names each instance after the Kind, so failures read TabPanel or PagePanel.
INSTANTIATE_TEST_SUITE_P(Panels, PagingPanelTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return String(info.param.name);
                         });

// --- Tabs ----------------------------------------------------------------------------------------

class TabPanelTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<rb::Window>();
        window->SetBounds(100, 100, 400, 300);
        panel->SetBounds(20, 20, 300, 200);
        panel->Append("Songs");
        panel->Append("Combo");
        window->AddControl(panel);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Clicks along the row of tabs, from the left, until the value changes; the
    // x where it did, or -1.
    Int32 ClickAlongTheTabs() {
        const Int32 before = panel->Value();
        // Steps of 4 from x 2, 8 below the panel top, as the tests take that row to be on the
        // tabs; the first x that changes Value is returned, so with page 0 shown it marks where
        // the second tab begins.
        for (Int32 x = 2; x < panel->Width(); x += 4) {
            input::Click(*window, panel->Left() + x, panel->Top() + 8);
            if (panel->Value() != before)
                return x;
        }
        return -1;
    }

    rb::Ref<rb::Window> window;
    rb::Ref<rb::TabPanel> panel = rb::New<rb::TabPanel>();
};

TEST_F(TabPanelTest, AClickOnATabShowsItsPageWithChange) {
    Log changes;
    panel->Change = [&] { changes.push_back(std::to_string(panel->Value())); };
    window->Show();
    const Int32 second = ClickAlongTheTabs();
    // A change only past x 10 shows the first tab occupies the left of the row.
    EXPECT_GT(second, 10) << "the first tab leads";
    EXPECT_EQ(panel->Value(), 1);
    EXPECT_EQ(changes, (Log{"1"}));
    // x 4 lies on the first tab, so this click goes back to page 0 and logs "0".
    input::Click(*window, panel->Left() + 4, panel->Top() + 8);
    EXPECT_EQ(panel->Value(), 0);
    EXPECT_EQ(changes, (Log{"1", "0"}));

    panel->SetEnabled(false);
    // Every click along the row leaves Value and the log unchanged once the panel is disabled.
    EXPECT_EQ(ClickAlongTheTabs(), -1) << "a disabled panel takes no choice";
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(TabPanelTest, TabsKeepTheirCaptions) {
    EXPECT_EQ(panel->PanelCount(), 2);
    EXPECT_EQ(panel->Caption(0), "Songs");
    panel->SetCaption(1, "Artists, genres and albums");
    // Inserting at 1 moves the caption set on tab 1 along to tab 2; with three tabs, index 3 and
    // -1 are outside and throw.
    panel->Insert(1, "Playlists");
    EXPECT_EQ(panel->Caption(1), "Playlists");
    EXPECT_EQ(panel->Caption(2), "Artists, genres and albums");
    EXPECT_THROW(panel->Caption(3), rb::OutOfBoundsException);
    EXPECT_THROW(panel->SetCaption(-1, "x"), rb::OutOfBoundsException);
}

} // namespace
