// The split header: the pictures it composes from its skin (checked by pixels against
// the templates), caption, icon and sort arrow placement, press tracking and sorting,
// and the grip it lends to its split pane.
#include <gtest/gtest.h>

#include "ControlWindowTest.h"
#include "controls/SplitContainer.h"
#include "controls/SplitHeader.h"
#include "mbs/Pictures.h"
#include "rbframework/Color.h"
#include "rbframework/TestInput.h"
#include "resources/PictureResources.h"

namespace {

using controlstest::At;
using controlstest::FirstColumnOf;
using controlstest::FirstColumnWhere;
using controlstest::Log;
using controlstest::SameColumns;
using rb::Color;
using rb::Int32;
using rb::Picture;
using rb::Ref;
namespace input = rb::testinput;

// A square icon of one colour.
Ref<Picture> Icon(Color colour, Int32 size = 4) { return controlstest::Filled(size, size, colour); }

// Any mask pixel other than black makes this return false at once. A picture with no columns
// counts as opaque.
bool Opaque(const Ref<Picture>& p) {
    for (Int32 x = 0; x < p->Width(); ++x)
        for (Int32 y = 0; y < p->Height(); ++y)
            if (At(p->Mask(), x, y) != Color(0, 0, 0))
                return false;
    return true;
}

// This is the icon colour the tests search for, column by column, in the composed strips.
const Color kRed(230, 0, 0);

class SplitHeaderTest : public controlstest::ControlWindowTest {
protected:
    // The notes pane's header: 300 x 16 at (0, 0).
    Ref<SplitHeader> Header(Int32 width = 300, Int32 height = 16) {
        auto header = Add<SplitHeader>(0, 0, width, height);
        window->Show();
        testsupport::PumpPasses();
        return header;
    }
};

TEST_F(SplitHeaderTest, TheStripIsCutFromTheSkinAndStretched) {
    auto header = Header();
    const Ref<Picture> normal = SplitHeaderMetalTemplate();
    const Ref<Picture> pressed = SplitHeaderMetalPressedTemplate();
    ASSERT_TRUE(header->ShowHeader);
    ASSERT_EQ(header->LastWidth, 300) << "built at the first paint's size";
    // Each composed look is checked against its own template, the normal look against the normal
    // skin and the pressed look against the pressed skin.
    for (const auto& [built, skin] :
         {std::pair{header->Header, normal}, {header->HeaderPressed, pressed}}) {
        ASSERT_EQ(built->Width(), 300);
        ASSERT_EQ(built->Height(), 16);
        EXPECT_TRUE(SameColumns(built, 0, skin, 0, 6)) << "the left cap";
        // The strip's last 16 columns, 284 to 299, copy the template's last 16, 24 to 39.
        EXPECT_TRUE(SameColumns(built, 300 - 16, skin, 40 - 16, 16)) << "the grip";
        // Columns 6, 150 and 283 all repeat template column 20. The middle is one column stretched
        // across the whole strip.
        for (Int32 x : {6, 150, 283})
            EXPECT_TRUE(SameColumns(built, x, skin, 20, 1)) << "the middle, stretched: " << x;
        EXPECT_TRUE(Opaque(built));
    }
    EXPECT_TRUE(SameColumns(header->HeaderDisabled, 0, header->Header, 0, 300))
        << "nothing to grey";

    // On screen: the normal strip, blitted at the top.
    EXPECT_TRUE(SameColumns(Capture(), 0, header->Header, 0, 300));
    // Disabling switches what is blitted: the next capture must show the disabled strip.
    header->enable(false);
    EXPECT_FALSE(header->Enabled());
    EXPECT_TRUE(SameColumns(Capture(), 0, header->HeaderDisabled, 0, 300));
}

TEST_F(SplitHeaderTest, ACaptionIsCentredBetweenTheCapAndTheGripAndGreyedWhenDisabled) {
    auto header = Header();
    header->SetCaption("Notes");
    auto measure = rb::New<Picture>(1, 1);
    measure->Graphics()->SetTextFont("SmallSystem");
    const Int32 tw = static_cast<Int32>(measure->Graphics()->StringWidth("Notes"));
    // The caption is centred between the 6-pixel cap and the 16-pixel grip. For a caption 30 wide:
    // 6 + (300 - 6 - 30 - 16) / 2 = 130.
    const Int32 x = 6 + (300 - 6 - tw - 16) / 2;
    const Int32 inked = FirstColumnWhere(header->Header, controlstest::Dark);
    EXPECT_GE(inked, x);
    // The first inked column may fall up to 2 columns after the computed start.
    EXPECT_LE(inked, x + 2);
    // The disabled strip draws the caption in mid grey, never dark.
    EXPECT_EQ(FirstColumnWhere(header->HeaderDisabled, controlstest::Dark), -1);
    EXPECT_GE(FirstColumnWhere(header->HeaderDisabled, controlstest::MidGrey), x);

    // A strip 38 pixels wide or less has no room for it.
    header->SetWidth(38);
    testsupport::PumpPasses();
    EXPECT_EQ(header->Header->Width(), 38);
    EXPECT_EQ(FirstColumnWhere(header->Header, controlstest::Dark), -1);
}

TEST_F(SplitHeaderTest, TheIconIsCentredAloneOrLeadsTheCaption) {
    auto header = Header(200, 16);
    header->SetIcon(Icon(kRed));
    // Alone, the 4-pixel icon is centred on the whole 200 width: (200 - 4) / 2 = 98.
    EXPECT_EQ(FirstColumnOf(header->Header, kRed), (200 - 4) / 2)
        << "alone: across the whole strip";
    // The vertical centre would put the top at row 6. The icon starts at row 7 instead.
    EXPECT_EQ(At(header->Header, 98, 7), kRed) << "one pixel below the centre";
    EXPECT_NE(At(header->Header, 98, 6), kRed);
    header->SetCaption("Notes");
    // With a caption the icon moves to column 6, just after the left cap, in the pressed look as
    // well.
    EXPECT_EQ(FirstColumnOf(header->Header, kRed), 6) << "with a caption: against the left cap";
    EXPECT_EQ(FirstColumnOf(header->HeaderPressed, kRed), 6);
}

TEST_F(SplitHeaderTest, TheSortArrowStandsLeftOfTheGripTurnedForOrderZero) {
    auto header = Header(200, 16);
    EXPECT_FALSE(header->ShowSortArrow());
    header->SetShowSortArrow(true);
    const Ref<Picture> arrow = MetalMenuArrow(); // 9 x 5, pointing down
    ASSERT_NE(header->Arrow(), arrow) << "order 0: turned";
    const Ref<Picture> turned = mbs::Rotate180MBS(arrow);
    // The arrow ends 3 columns left of the grip: x = 200 - 16 - 9 - 3 = 172. It is centred down
    // the strip plus one: y = (16 - 5) / 2 + 1 = 6.
    const Int32 ax = 200 - 16 - 9 - 3, ay = (16 - 5) / 2 + 1;
    for (Int32 x = 0; x < 9; ++x)
        for (Int32 y = 0; y < 5; ++y)
            if (At(arrow->Mask(), 8 - x, 4 - y) == Color(0, 0, 0)) {
                EXPECT_EQ(At(header->Header, ax + x, ay + y), At(turned, x, y)) << x << "," << y;
            }

    header->SetSortStyle(7);
    EXPECT_EQ(header->Arrow(), arrow) << "any other order: as it is";
    header->SetShowSortArrow(false);
    EXPECT_EQ(header->Arrow(), nullptr);
    header->SetSortStyle(0);
    EXPECT_TRUE(header->ShowSortArrow()) << "a new order shows the arrow";
}

TEST_F(SplitHeaderTest, AClickReleasedInsideFlipsTheOrder) {
    auto header = Header(200, 16);
    int sorts = 0;
    header->SortAction = [&] { ++sorts; };
    input::MouseDown(*window, 50, 8);
    // state reads 2 while pressed with the pointer inside, 1 once dragged out, and 0 after
    // release. Each change repaints the matching look.
    EXPECT_EQ(header->state, 2);
    EXPECT_TRUE(SameColumns(Capture(), 0, header->HeaderPressed, 0, 200)) << "the pressed look";
    input::MouseMove(*window, 50, 40);
    EXPECT_EQ(header->state, 1);
    EXPECT_TRUE(SameColumns(Capture(), 0, header->Header, 0, 200));
    input::MouseMove(*window, 60, 8);
    EXPECT_EQ(header->state, 2);
    input::MouseUp(*window, 60, 8);
    EXPECT_EQ(header->state, 0);
    // The order starts at 0, and a completed click flips it to 1 and runs SortAction once.
    EXPECT_EQ(header->SortStyle(), 1);
    EXPECT_EQ(sorts, 1);
    EXPECT_TRUE(header->ShowSortArrow()) << "the first click shows the arrow";

    // Releases below the strip, on column 0 and on row 0 all count as outside, so none of them
    // sorts.
    for (auto [x, y] : {std::pair{50, 40}, {0, 8}, {50, 0}}) {
        input::MouseDown(*window, 50, 8);
        input::MouseUp(*window, x, y);
        EXPECT_EQ(sorts, 1) << "released outside (first column and row count as outside): " << x
                            << "," << y;
    }
    header->SetSortStyle(3);
    input::Click(*window, 50, 8);
    // Only 0 flips to 1. Any other order, here 3, flips to 0.
    EXPECT_EQ(header->SortStyle(), 0) << "any other order flips to 0";
    EXPECT_TRUE(log.empty());
}

TEST_F(SplitHeaderTest, TheProgramsHeaderTakesClicksWithoutSorting) {
    auto header = Header(200, 16);
    header->DisableSort = true;
    int sorts = 0;
    header->SortAction = [&] { ++sorts; };
    input::MouseDown(*window, 50, 8);
    // With sorting disabled the press is still taken, but state stays 0, so the pressed look never
    // shows.
    EXPECT_EQ(header->state, 0) << "no pressed look";
    input::MouseUp(*window, 50, 8);
    EXPECT_EQ(sorts, 0);
    EXPECT_EQ(header->SortStyle(), 0);
    EXPECT_TRUE(log.empty()) << "the press was taken";
}

TEST_F(SplitHeaderTest, PressesItDeclineReachWhatLiesBeneath) {
    auto header = Header(200, 16);
    bool holderTakes = true;
    header->MouseDown = [&](Int32, Int32) { return holderTakes; };
    input::Click(*window, 50, 8);
    // When the holder's MouseDown returns true, the header declines the press and the window
    // beneath receives it.
    EXPECT_EQ(log, (Log{"window down 50,8"})) << "the holder took it: declined";
    holderTakes = false;
    log.clear();
    input::RightClick(*window, 50, 8);
    EXPECT_EQ(log, (Log{"window down 50,8"})) << "a contextual click";
    log.clear();
    input::Click(*window, 190, 8);
    // x 190 lies in the grip, the last 16 columns, 184 to 199. The header leaves a press there to
    // what lies beneath.
    EXPECT_EQ(log, (Log{"window down 190,8"})) << "the grip";
    EXPECT_EQ(header->state, 0);
}

TEST_F(SplitHeaderTest, ItsGripResizesThePaneItLendsItToWhileEnabled) {
    // The notes-list pane: the header across its top, its grip the real handle.
    auto pane = Add<SplitContainer>(0, 0, 166, 200);
    auto header = Add<SplitHeader>(0, 0, 165, 16, pane.get());
    pane->Open = [&] {
        // The pane's own edge zone becomes 1 pixel, at 165 to 166. A press at 160 can then reach
        // the pane only through the header's grip.
        pane->SplitterWidth = 1;
        pane->Splitter = header;
    };
    header->DisableSort = true;
    window->Show();
    EXPECT_TRUE(header->inSplitter(165, 16));
    // The grip runs from 150 to 165 inclusive: 165 is in, and 149 (165 - 16) is excluded.
    EXPECT_FALSE(header->inSplitter(149, 8)) << "16 pixels, the left bound excluded";
    EXPECT_EQ(header->theLeft(), 0);

    input::MouseDown(*window, 160, 8);
    input::MouseMove(*window, 190, 8);
    input::MouseUp(*window, 190, 8);
    // Dragging from 160 to 190 moves the grip 30 pixels, so the pane grows from 166 to 196.
    EXPECT_EQ(pane->Width(), 196);

    header->enable(false); // the window went to the back
    input::MouseDown(*window, 160, 8);
    input::MouseMove(*window, 100, 8);
    input::MouseUp(*window, 100, 8);
    EXPECT_EQ(pane->Width(), 196) << "a disabled header lends no grip";
    // The pane's 1-pixel edge zone is now at 195 to 196. Moving 10 to the left gives 186.
    input::MouseDown(*window, 195, 100); // the pane's own edge still works
    input::MouseMove(*window, 185, 100);
    input::MouseUp(*window, 185, 100);
    EXPECT_EQ(pane->Width(), 186);
}

TEST_F(SplitHeaderTest, PropertiesSetBeforeOpenWaitForIt) {
    auto header = rb::New<SplitHeader>();
    header->SetBounds(0, 0, 100, 40);
    header->SetCaption("Header");
    // The strip stays null until the header is added and opened.
    EXPECT_EQ(header->Header, nullptr) << "nothing built before Open";
    header->Open = [&] { header->SetIcon(Icon(kRed)); };
    window->AddControl(header);
    window->Show();
    EXPECT_TRUE(header->Inited);
    ASSERT_NE(header->Header, nullptr);
    // The icon set in the Open handler and the caption set before it both land in the first build,
    // so the icon sits against the cap at column 6.
    EXPECT_EQ(FirstColumnOf(header->Header, kRed), 6)
        << "the Open handler's icon is in the first build";
    // The 16-pixel strip is centred in the 40-high control: (40 - 16) / 2 = 12.
    EXPECT_EQ(header->pTop(), 12) << "a tall control: centred";
    const Ref<Picture> before = header->Header;
    header->SetCaption("Notes");
    // Once opened, a new caption replaces the strip with a new picture rather than waiting.
    EXPECT_NE(header->Header, before) << "rebuilt at once after Open";
}

} // namespace
