// The pane buttons and their strip: selection by a press and by code, the picture a
// button draws (icon over the caption band, the disabled look at 130/255), the grey
// square of the selected button, the strip's wash and bottom line, and a button that
// lacks its pictures.
#include <cstdlib>

#include <gtest/gtest.h>

#include "preferences/PrefBackground.h"
#include "preferences/PrefButton.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RecordingApplication.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Color;
using rb::Int32;
using rb::Picture;
using rb::Ref;
using Kind = testsupport::RecordingDialogService::Kind;
namespace input = rb::testinput;

// Plain colours for building the test icon and its mask and for checking pixels.
const Color kRed(230, 0, 0);
const Color kWhite(255, 255, 255);
const Color kBlack(0, 0, 0);

// Reads one pixel through the picture's Graphics; used both on pictures and on their Mask().
Color At(const Ref<Picture>& p, Int32 x, Int32 y) { return p->Graphics()->Pixel(x, y); }

// Blended colours such as the wash and the disabled mask come from integer arithmetic, so a
// default slack of 2 per channel is allowed.
bool Near(Color a, Color b, int tolerance = 2) {
    return std::abs(a.Red - b.Red) <= tolerance && std::abs(a.Green - b.Green) <= tolerance &&
           std::abs(a.Blue - b.Blue) <= tolerance;
}

// A 10 x 10 red icon whose left half is opaque, and its mask as a plain grey picture.
Ref<Picture> HalfMask() {
    // In a mask, black marks opaque pixels and white transparent ones, so columns 0 to 4 show and
    // columns 5 to 9 don't.
    auto mask = rb::New<Picture>(10, 10);
    mask->Graphics()->SetForeColor(kWhite);
    mask->Graphics()->FillRect(0, 0, 10, 10);
    mask->Graphics()->SetForeColor(kBlack);
    mask->Graphics()->FillRect(0, 0, 5, 10);
    return mask;
}
Ref<Picture> HalfIcon() {
    auto icon = rb::New<Picture>(10, 10);
    icon->Graphics()->SetForeColor(kRed);
    icon->Graphics()->FillRect(0, 0, 10, 10);
    // Drawing the mask into the icon's own Mask() makes the icon itself half transparent,
    // separately from the IconMask the button receives.
    icon->Mask()->Graphics()->DrawPicture(HalfMask(), 0, 0);
    return icon;
}

// Three 65 x 50 pane buttons on a strip, as the preferences window has them; each logs
// its Action.
class PrefButtonTest : public testsupport::RunLoopTest {
protected:
    // The strip is 51 pixels high across the window's top. The buttons are its children at x = 4,
    // 69 and 134, each 65 by 50, so the strip's last row lies below them.
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(80, 80, 300, 120);
        strip->SetBounds(0, 0, 300, 51);
        window->AddControl(strip);
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            const auto button = buttons[i] = rb::New<PrefButton>();
            button->SetName(names[i]);
            button->SetBounds(4 + 65 * i, 0, 65, 50);
            // The pictures are assigned only when the window opens the button, so normal() has
            // something to draw only after window->Open() or Show().
            button->Open = [button] {
                button->Icon = HalfIcon();
                button->IconMask = HalfMask();
                button->caption = "General";
            };
            button->Action = [this, button] { actions.push_back(button->Name()); };
            window->AddControl(button, strip.get());
        }
    }
    // Closing in TearDown is skipped if a test has already closed the window.
    void TearDown() override {
        if (!window->Closed())
            window->Close();
    }
    // Clicks and screen captures need the window to be on screen, so this waits for it.
    void Show() {
        window->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Visible(); }));
    }
    std::vector<bool> Selection() const {
        return {buttons[0]->selected(), buttons[1]->selected(), buttons[2]->selected()};
    }

    testsupport::RecordingDialogService dialogs;
    const Ref<rb::Window> window = rb::New<rb::Window>();
    const Ref<PrefBackground> strip = rb::New<PrefBackground>();
    Ref<PrefButton> buttons[3];
    std::vector<rb::String> actions;
};

// x = 4 + 65 * 2 + 30 = 164 lies inside button C (134 to 198), and y = 25 is halfway down.
// Pressing C again while it is selected still raises its Action. Pressing A moves the selection
// off C.
TEST_F(PrefButtonTest, APressSelectsTheButtonAloneAndRaisesItsActionEachTime) {
    Show();
    input::Click(*window, 4 + 65 * 2 + 30, 25);
    EXPECT_EQ(actions, std::vector<rb::String>{"C"});
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true}));
    input::Click(*window, 4 + 65 * 2 + 30, 25);
    EXPECT_EQ(actions, (std::vector<rb::String>{"C", "C"}));
    EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true}));
    input::Click(*window, 4 + 30, 25);
    EXPECT_EQ(actions, (std::vector<rb::String>{"C", "C", "A"}));
    EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}));
}

// Two writes of true raise Action twice, with no check for an unchanged value. Writing false
// clears the flag silently.
TEST_F(PrefButtonTest, WritingSelectedTrueRaisesActionAndFalseNothing) {
    buttons[1]->SetSelected(true);
    buttons[1]->SetSelected(true);
    buttons[1]->SetSelected(false);
    EXPECT_EQ(actions, (std::vector<rb::String>{"B", "B"}));
    EXPECT_FALSE(buttons[1]->selected());
    EXPECT_FALSE(buttons[0]->selected()) << "code deselects nothing else";
}

// normal() renders a picture the size of the button: 65 by 50.
TEST_F(PrefButtonTest, ThePictureHasTheIconAboveTheCaptionBand) {
    window->Open();
    const Ref<Picture> p = buttons[0]->normal();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->Width(), 65);
    ASSERT_EQ(p->Height(), 50);
    // The icon at ((65 - 10) / 2, (50 - 15 - 10) / 2), cut to whole pixels.
    const Int32 ix = 27, iy = 12;
    EXPECT_EQ(At(p, ix + 2, iy + 5), kRed);
    EXPECT_EQ(At(p->Mask(), ix + 2, iy + 5), kBlack) << "the icon's opaque half";
    EXPECT_EQ(At(p->Mask(), ix + 7, iy + 5), kWhite) << "its transparent half";
    // The column just left of the icon, and the corner at (2, 2), are transparent: only the icon
    // and the caption are drawn opaque.
    EXPECT_EQ(At(p->Mask(), ix - 1, iy + 5), kWhite);
    EXPECT_EQ(At(p->Mask(), 2, 2), kWhite);
    // The caption's letters open the band, drawn in black.
    int letters = 0;
    // The caption band is the last 15 rows, y = 35 to 49. A mask pixel darker than 128 counts as
    // an opaque letter pixel.
    for (Int32 y = 35; y < 50; ++y)
        for (Int32 x = 0; x < 65; ++x)
            if (At(p->Mask(), x, y).Red < 128) {
                ++letters;
                EXPECT_EQ(At(p, x, y), kBlack);
            }
    EXPECT_GT(letters, 20);

    // normal() is called again after the caption is cleared; the new picture leaves the whole band
    // transparent.
    buttons[0]->caption.clear();
    const Ref<Picture> iconOnly = buttons[0]->normal();
    for (Int32 y = 35; y < 50; ++y)
        for (Int32 x = 0; x < 65; ++x)
            ASSERT_EQ(At(iconOnly->Mask(), x, y), kWhite) << x << "," << y;
}

// Only opacity changes: the opaque half's mask level should be 255 - 130 = 125, within Near's
// slack. The transparent half stays white.
TEST_F(PrefButtonTest, ADisabledButtonShowsItsPictureAtHalfStrength) {
    window->Open();
    buttons[0]->SetEnabled(false);
    const Ref<Picture> p = buttons[0]->normal();
    const Int32 ix = 27, iy = 12;
    EXPECT_EQ(At(p, ix + 2, iy + 5), kRed) << "colours stay";
    EXPECT_TRUE(Near(At(p->Mask(), ix + 2, iy + 5), Color(125, 125, 125)))
        << "opacity 130/255: mask level " << int(At(p->Mask(), ix + 2, iy + 5).Red);
    EXPECT_EQ(At(p->Mask(), ix + 7, iy + 5), kWhite);

    // Inside a disabled strip an enabled button looks disabled as well.
    strip->SetEnabled(false);
    // buttons[1] is still enabled itself; the disabled look comes from its parent strip.
    const Ref<Picture> inside = buttons[1]->normal();
    EXPECT_TRUE(Near(At(inside->Mask(), ix + 2, iy + 5), Color(125, 125, 125)));
    strip->SetEnabled(true);
    EXPECT_EQ(At(buttons[1]->normal()->Mask(), ix + 2, iy + 5), kBlack);
}

// buttons[1] covers x = 69 to 133, so (71, 2) is in its corner, clear of icon and caption.
TEST_F(PrefButtonTest, TheSelectedButtonStandsOnAGreySquareOverTheStrip) {
    buttons[1]->SetSelected(true);
    Show();
    const Ref<Picture> shot = rb::CaptureWindowContent(*window);
    ASSERT_NE(shot, nullptr);
    // Corners of the buttons, away from icon and caption.
    EXPECT_EQ(At(shot, 4 + 65 + 2, 2), PrefButton::kSelectedColor);
    const Color background = rb::FillColor();
    // Blends each channel 59/255 of the way toward white, with integer division. For example, 236
    // + (255 - 236) * 59 / 255 = 236 + 1121 / 255 = 240.
    const auto washed = [](int channel) { return channel + (255 - channel) * 59 / 255; };
    const Color strip(washed(background.Red), washed(background.Green), washed(background.Blue));
    EXPECT_TRUE(Near(At(shot, 4 + 2, 2), strip))
        << "the strip's wash shows under an unselected button";
    // x = 250 lies right of the last button, which ends at 198, so only the strip is drawn there.
    EXPECT_TRUE(Near(At(shot, 250, 20), strip));
    // The strip's line, on its last row below the 50-high buttons: each channel 0.58
    // of full, as the framework's HSV gives it.
    EXPECT_EQ(At(shot, 250, 50), rb::HSV(0, 0, 0.58));
    EXPECT_EQ(At(shot, 4 + 65 + 2, 50), rb::HSV(0, 0, 0.58));
    // 0.58 * 255 = 147.9, about 148 per channel.
    EXPECT_TRUE(Near(rb::HSV(0, 0, 0.58), Color(148, 148, 148)));
}

// Only C's Open is replaced, so C gets an Icon but no IconMask. Opening the window must beep once,
// show exactly this message naming the button, and ask the application to quit.
TEST_F(PrefButtonTest, AButtonWithoutItsPicturesSaysSoAndQuits) {
    testsupport::RecordingApplication app;
    buttons[2]->Open = [button = buttons[2].get()] { button->Icon = HalfIcon(); };
    window->Open();
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{
                  "Button C is missing one or all of the following: Icon or IconMask and "
                  "cannot be drawn.  This app will now quit."});
    EXPECT_TRUE(app.Quitting());
}

} // namespace
