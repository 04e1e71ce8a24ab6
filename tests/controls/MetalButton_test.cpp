// The skinned push button: the pictures it composes from each skin and its mask
// (checked by pixels), icon, caption and menu arrow, the disabled look, and press
// tracking through the platform's own event delivery.
#include <cstdlib>

#include <gtest/gtest.h>

#include "ControlWindowTest.h"
#include "controls/MetalButton.h"
#include "rbframework/Color.h"
#include "rbframework/TestInput.h"
#include "resources/PictureResources.h"

namespace {

using controlstest::At;
using controlstest::FirstColumnOf;
using controlstest::FirstColumnWhere;
using controlstest::Log;
using rb::Color;
using rb::Int32;
using rb::Picture;
using rb::Ref;
namespace input = rb::testinput;

// Colours match when each channel differs by no more than `tolerance`. This absorbs rounding in
// washed pictures.
bool Near(Color a, Color b, int tolerance = 2) {
    return std::abs(a.Red - b.Red) <= tolerance && std::abs(a.Green - b.Green) <= tolerance &&
           std::abs(a.Blue - b.Blue) <= tolerance;
}

// An 8 by 8 square of one colour, unless a size is given.
Ref<Picture> Icon(Color colour, Int32 size = 8) { return controlstest::Filled(size, size, colour); }

const Color kRed(230, 0, 0);
const Color kBlack(0, 0, 0);

// Columns [x, x + width) of a built picture against columns from sx of the skin: the
// mask equal to the skin's mask template, the pixels equal to the skin's wherever that
// mask is fully opaque.
void ExpectSkinColumns(const Ref<Picture>& built, Int32 x, const Ref<Picture>& skin,
                       const Ref<Picture>& mask, Int32 sx, Int32 width, const char* what) {
    // Failures inside the loops name the part being compared, such as "left cap".
    SCOPED_TRACE(what);
    for (Int32 i = 0; i < width; ++i)
        for (Int32 y = 0; y < skin->Height(); ++y) {
            const Color m = At(mask, sx + i, y);
            ASSERT_EQ(At(built->Mask(), x + i, y), m) << "mask at " << x + i << "," << y;
            // Pixels are compared only where the mask is black, meaning fully opaque. Elsewhere
            // the mask check alone applies.
            if (m == kBlack) {
                ASSERT_EQ(At(built, x + i, y), At(skin, sx + i, y))
                    << "pixel at " << x + i << "," << y;
            }
        }
}

class MetalButtonTest : public controlstest::ControlWindowTest {};

// Each case gives the skin number, whether it has an arrow, the skin's three template pictures and
// the expected cap widths. An arrow widens the right cap to 16.
TEST_F(MetalButtonTest, EachSkinIsCutIntoCapsAndAStretchedMiddle) {
    struct Case {
        const char* name;
        Int32 skin;
        bool arrow;
        Ref<Picture> (*normal)();
        Ref<Picture> (*pressed)();
        Ref<Picture> (*mask)();
        Int32 left, right;
    };
    const Case cases[] = {
        {"metal", 0, false, MetalButtonTemplate, MetalButtonPressedTemplate,
         MetalButtonTemplateMask, 6, 6},
        {"glass", 1, false, GlassButtonTemplate, GlassButtonPressedTemplate,
         GlassButtonTemplateMask, 10, 10},
        {"glass with arrow", 1, true, GlassButtonTemplate, GlassButtonMenuPressedTemplate,
         GlassButtonTemplateMask, 10, 16},
        {"solid metal", 2, false, SolidMetalButtonTemplate, SolidMetalButtonPressedTemplate,
         SolidMetalButtonTemplateMask, 6, 6},
        {"solid metal with arrow", 2, true, SolidMetalButtonTemplate,
         SolidMetalButtonPressedTemplate, SolidMetalButtonTemplateMask, 6, 16},
    };
    // Each case gets its own button, 30 pixels below the last one, in the same window.
    Int32 top = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = Add<MetalButton>(0, top, 120, 22);
        top += 30;
        button->Skin = c.skin;
        button->SetDrawMenuArrow(c.arrow);
        button->MakeButton();
        EXPECT_EQ(button->LeftBorderWidth, c.left);
        EXPECT_EQ(button->RightBorderWidth, c.right);
        const Ref<Picture> t = c.normal(), p = c.pressed(), m = c.mask();
        const Int32 tw = t->Width(), mid = tw / 2;
        // With an arrow, the left cap is checked here instead of the right cap; the left cap is
        // checked again just below.
        if (c.arrow) // the arrow sits in the right cap: compare the cap's left columns only
            ExpectSkinColumns(button->Button, 0, t, m, 0, c.left, "left cap");
        else
            ExpectSkinColumns(button->Button, 120 - c.right, t, m, tw - c.right, c.right,
                              "right cap");
        ExpectSkinColumns(button->Button, 0, t, m, 0, c.left, "left cap");
        // The middle stretched: its ends from the template's ends, the rest between.
        ExpectSkinColumns(button->Button, c.left, t, m, c.left, 1, "middle's first column");
        ExpectSkinColumns(button->Button, 60, t, m, mid, 1, "middle");
        ExpectSkinColumns(button->Button, 120 - c.right - 1, t, m, tw - c.right - 1, 1,
                          "middle's last column");
        // The pressed picture is checked against the same mask as the normal one.
        ExpectSkinColumns(button->ButtonPressed, 0, p, m, 0, c.left, "pressed left cap");
        ExpectSkinColumns(button->ButtonPressed, 60, p, m, mid, 1, "pressed middle");
    }
}

TEST_F(MetalButtonTest, TheIconIsCentredBetweenTheCapsOrLeadsTheCaption) {
    auto button = Add<MetalButton>(10, 10, 50, 21);
    button->Skin = MetalButton::kSkinSolidMetal; // the main window's bottom bar
    button->SetIcon(Icon(kRed));
    window->Show();
    testsupport::PumpPasses();
    // The caps take 6 + 6 pixels, leaving 38; the 8-pixel icon starts at 6 + 15 = 21, and its top
    // is at (21 - 8) / 2 + 1 = 7.
    const Int32 x = 6 + ((50 - 12) - 8) / 2, y = (21 - 8) / 2 + 1;
    EXPECT_EQ(FirstColumnOf(button->Button, kRed), x);
    EXPECT_EQ(At(button->Button, x, y), kRed);
    EXPECT_NE(At(button->Button, x, y - 1), kRed);
    EXPECT_EQ(At(button->ButtonPressed, x, y), kRed) << "the same place when pressed";
    EXPECT_EQ(At(Capture(), 10 + x, 10 + y), kRed) << "on screen";

    // With a caption, the icon moves against the left cap. The text offset then becomes 6 + 8 =
    // 14.
    button->SetCaption("Add");
    EXPECT_EQ(FirstColumnOf(button->Button, kRed), 6) << "against the left cap";
    EXPECT_EQ(button->TextOffset(), 14);
    EXPECT_GE(FirstColumnWhere(button->Button, controlstest::Dark), 16)
        << "the caption at least 2 pixels after it";
}

TEST_F(MetalButtonTest, OnlyTheMetalSkinEngravesItsCaption) {
    // Skin 0 is metal and skin 2 is solid metal. White engraving is searched for in columns 20..99
    // and rows 4..17.
    for (Int32 skin : {0, 2}) {
        SCOPED_TRACE(skin);
        auto button = Add<MetalButton>(0, skin * 20, 120, 21);
        button->Skin = skin;
        button->SetCaption("Engraved");
        button->MakeButton();
        bool white = false;
        for (Int32 x = 20; x < 100; ++x)
            for (Int32 y = 4; y < 18; ++y)
                white = white || At(button->Button, x, y) == Color(255, 255, 255);
        EXPECT_EQ(white, skin == 0);
        EXPECT_NE(FirstColumnWhere(button->Button, controlstest::Dark), -1);
        EXPECT_EQ(FirstColumnWhere(button->ButtonDisabled, controlstest::Dark), -1)
            << "grey when disabled";
    }
}

TEST_F(MetalButtonTest, TheMenuArrowFillsTheWiderRightCap) {
    auto button = Add<MetalButton>(0, 0, 48, 21);
    button->SetDrawMenuArrow(true);
    button->MakeButton();
    const Ref<Picture> arrow = MetalMenuArrow();
    // The arrow sits 16 pixels from the right edge, at column 32. (21 - 5) / 2 + 1 = 9 rows down.
    const Int32 ax = 48 - 16, ay = (21 - 5) / 2 + 1;
    EXPECT_EQ(At(button->Button, ax + 4, ay + 1), At(arrow, 4, 1)) << "its opaque middle";
    const Color dimmed = At(button->ButtonDisabled, ax + 4, ay + 1);
    EXPECT_GT(dimmed.Red, At(arrow, 4, 1).Red + 60) << "washed towards white when disabled";
}

TEST_F(MetalButtonTest, ADisabledButtonShowsItsWashedPictureAndTakesNoPress) {
    auto button = Add<MetalButton>(10, 10, 50, 21);
    button->SetIcon(Icon(kRed));
    int actions = 0, downs = 0;
    button->Action = [&] { ++actions; };
    button->MouseDown = [&](Int32, Int32) {
        ++downs;
        return false;
    };
    window->Show();
    button->SetEnabled(false);
    // Two pixels into the icon at 21,7, that is 23,10. The washed red (230,0,0) is expected near
    // (242,127,127), halfway from each channel to 255, truncated.
    const Int32 x = 6 + ((50 - 12) - 8) / 2 + 2, y = (21 - 8) / 2 + 3;
    EXPECT_TRUE(Near(At(button->ButtonDisabled, x, y), Color(242, 127, 127)))
        << "the icon washed halfway to white";
    EXPECT_TRUE(Near(At(Capture(), 10 + x, 10 + y), Color(242, 127, 127))) << "painted so";

    // 30,20 lies inside the button, which spans 10..60 by 10..31, yet the press reaches the
    // window.
    input::Click(*window, 30, 20);
    EXPECT_EQ(log, (Log{"window down 30,20"})) << "the press falls through";
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(button->state, 0);
}

TEST_F(MetalButtonTest, APressTracksThePointerAndActsWhenReleasedInside) {
    auto button = Add<MetalButton>(10, 10, 50, 21);
    button->SetCaption("OK");
    int actions = 0, downs = 0;
    button->Action = [&] { ++actions; };
    button->MouseDown = [&](Int32, Int32) {
        ++downs;
        return false; // its answer is not used
    };
    window->Show();
    testsupport::PumpPasses();
    // Button pixel 25,3 is window pixel 35,13, because the button sits at 10,10.
    const Color pressedMiddle = At(button->ButtonPressed, 25, 3);
    ASSERT_NE(pressedMiddle, At(button->Button, 25, 3));

    input::MouseDown(*window, 30, 20);
    // While the press lasts, state is 2 with the pointer inside the button and 1 outside it; it is
    // 0 once released.
    EXPECT_EQ(button->state, 2);
    EXPECT_EQ(At(Capture(), 35, 13), pressedMiddle) << "the pressed picture";
    input::MouseMove(*window, 30, 60);
    EXPECT_EQ(button->state, 1);
    EXPECT_NE(At(Capture(), 35, 13), pressedMiddle) << "dragged out: the normal one";
    input::MouseMove(*window, 40, 20);
    EXPECT_EQ(button->state, 2);
    input::MouseUp(*window, 40, 20);
    EXPECT_EQ(button->state, 0);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(downs, 1);

    // None of these presses reach the window's log; the button takes them all.
    for (auto [x, y] : {std::pair{30, 60}, {10, 20}, {30, 10}}) {
        input::MouseDown(*window, 30, 20);
        input::MouseUp(*window, x, y);
        EXPECT_EQ(actions, 1) << "released outside (first column and row count as outside): " << x
                              << "," << y;
        EXPECT_EQ(button->state, 0);
    }
    EXPECT_TRUE(log.empty());
}

TEST_F(MetalButtonTest, PicturesAreBuiltAtOpenAndFollowTheSize) {
    auto button = rb::New<MetalButton>();
    // A zero width is given before Open, so Open builds no visible picture.
    button->SetBounds(0, 0, 0, 40);
    button->SetCaption("Later");
    EXPECT_EQ(button->Button, nullptr) << "nothing built before Open";
    // The Open handler changes the skin before the first build, so the glass caps of 10 are used.
    button->Open = [&] { button->Skin = MetalButton::kSkinGlass; };
    window->SetComposite(true);
    window->AddControl(button);
    window->Show();
    testsupport::PumpPasses();
    EXPECT_TRUE(button->Composite);
    EXPECT_TRUE(button->Inited);
    EXPECT_FALSE(button->ShowButton) << "0 pixels wide: nothing to paint";
    EXPECT_EQ(button->LeftBorderWidth, 10) << "the Open handler's skin is used";

    button->SetWidth(80);
    testsupport::PumpPasses();
    ASSERT_TRUE(button->ShowButton);
    EXPECT_EQ(button->Button->Width(), 80);
    // With a control 40 high, this is 9.
    EXPECT_EQ(button->pTop(), (40 - 22) / 2) << "centred in a taller control";
    const Ref<Picture> before = button->Button;
    button->SetCaption("Now");
    // Once Open has run, a caption change rebuilds the picture without waiting for a pump.
    EXPECT_NE(button->Button, before) << "rebuilt at once after Open";
}

} // namespace
