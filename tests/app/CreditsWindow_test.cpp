// The credits dialog: its text and button, one instance at a time, shown modally and
// closed by OK, Return or its close box.
#include "app/CreditsWindow.h"

#include <gtest/gtest.h>

#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

namespace input = rb::testinput;

// ShowModal blocks until the dialog closes, so the checks and the closing action run from a
// zero-period, single-shot timer that fires at the modal wait's first pass of the run loop.
class CreditsTest : public testsupport::RunLoopTest {
protected:
    // Shows the credits modally; `whileShown` runs once the dialog is up, from the
    // modal wait, and must close it.
    void ShowModal(const std::function<void(class CreditsWindow&)>& whileShown) {
        rb::Timer timer;
        bool ran = false;
        timer.SetPeriod(0);
        timer.Action = [&](rb::Timer&) {
            ran = true;
            // Called while the dialog is up, CreditsWindow() gives the instance being shown, so
            // `whileShown` acts on the modal dialog itself.
            const rb::Ref<class CreditsWindow> shown = CreditsWindow();
            EXPECT_TRUE(shown->Visible());
            whileShown(*shown);
        };
        timer.SetMode(rb::Timer::ModeSingle);
        CreditsWindow()->ShowModal();
        // If the modal wait never gave the loop a turn, `whileShown` and its checks would silently
        // not run; this catches that.
        EXPECT_TRUE(ran);
    }
};

TEST_F(CreditsTest, ItsLookAndText) {
    // Fetching the instance creates it without showing it; each test closes it at its end so the
    // next one starts fresh.
    const rb::Ref<class CreditsWindow> w = CreditsWindow();
    EXPECT_FALSE(w->Visible()) << "hidden until shown";
    EXPECT_EQ(w->FrameType(), rb::Window::Frame::MovableModal);
    EXPECT_EQ(w->Title(), "Credits");
    EXPECT_EQ(w->Width(), 298);
    EXPECT_EQ(w->Height(), 306);
    EXPECT_FALSE(w->Resizable());
    EXPECT_TRUE(w->HasBackColor());
    EXPECT_EQ(w->BackColor(), rb::Color(255, 255, 255));

    const rb::String text = w->StaticText1->Text();
    // The text is nine "\r"-separated fields, counted from 1: headings on 1, 4 and 8, blank
    // separators on 3 and 7, and names on 2, 5, 6 and 9.
    ASSERT_EQ(rb::CountFields(text, "\r"), 9);
    EXPECT_EQ(rb::NthField(text, "\r", 1), "Software Engineering");
    EXPECT_EQ(rb::NthField(text, "\r", 4), "Software Design");
    EXPECT_EQ(rb::NthField(text, "\r", 8), "Special Thanks to");
    for (int line : {3, 7})
        EXPECT_EQ(rb::NthField(text, "\r", line), "");
    // Name lines are only checked as non-empty, so the test does not depend on who is credited.
    for (int line : {2, 5, 6, 9})
        EXPECT_NE(rb::NthField(text, "\r", line), "") << "a name on line " << line;
    EXPECT_TRUE(w->StaticText1->Multiline());
    EXPECT_EQ(w->StaticText1->TextAlign(), rb::StaticText::Alignment::Center);
    EXPECT_EQ(w->StaticText1->TextSize(), 12);
    EXPECT_EQ(w->PushButton1->Caption(), "OK");
    EXPECT_TRUE(w->PushButton1->Default());
    // OK spans from (188, 266); the click at (200, 270) and the pixel box in the drawing test both
    // rely on this place.
    EXPECT_EQ(w->PushButton1->Left(), 188);
    EXPECT_EQ(w->PushButton1->Top(), 266);
    EXPECT_EQ(CreditsWindow(), w) << "the open instance";
    w->Close();
}

TEST_F(CreditsTest, OkReturnAndTheCloseBoxCloseIt) {
    struct Case {
        const char* name;
        std::function<void(class CreditsWindow&)> close;
    };
    // Each case closes the dialog a different way from inside the modal wait.
    const Case cases[] = {
        {"OK", [](class CreditsWindow& w) { input::Click(w, 200, 270); }},
        {"Return", [](class CreditsWindow& w) { input::KeyPress(w, "\r"); }},
        {"close box", [](class CreditsWindow& w) { input::ClickCloseBox(w); }},
    };
    rb::Ref<class CreditsWindow> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rb::Ref<class CreditsWindow> w = CreditsWindow();
        // Once an instance is closed, the next CreditsWindow() must be a new one, never the closed
        // one shown again.
        EXPECT_NE(w, previous) << "a closed dialog is not shown again";
        ShowModal(c.close);
        EXPECT_TRUE(w->Closed());
        previous = w;
    }
    // A fourth, fresh instance carries the same text, so closing does not change what later
    // instances show.
    EXPECT_EQ(CreditsWindow()->StaticText1->Text(), previous->StaticText1->Text());
    CreditsWindow()->Close();
}

TEST_F(CreditsTest, TheTextIsDrawnOnWhiteAboveTheButton) {
    const rb::Ref<class CreditsWindow> w = CreditsWindow();
    w->Show();
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*w);
    ASSERT_NE(shot, nullptr);
    // For a look at it.
    rb::SaveAsPicture(rb::GetFolderItem(::testing::TempDir() + "credits.png"), shot);
    // Counts the pixels with red below 128 in a rectangle; a white pixel has red 255, so any count
    // comes from drawn content.
    const auto dark = [&](rb::Int32 left, rb::Int32 top, rb::Int32 width, rb::Int32 height) {
        int n = 0;
        for (rb::Int32 y = top; y < top + height; ++y)
            for (rb::Int32 x = left; x < left + width; ++x)
                n += shot->Graphics()->Pixel(x, y).Red < 128 ? 1 : 0;
        return n;
    };
    // Both text bands run from x 20 to 278, a 20-pixel margin on each side of the 298-wide window.
    EXPECT_GT(dark(20, 16, 258, 40), 100) << "the first group";
    EXPECT_GT(dark(20, 140, 258, 60), 100) << "the last group";
    EXPECT_EQ(dark(0, 0, 298, 12), 0) << "white above the text";
    // Rows 230 to 259 lie between the text and the button's top at 266.
    EXPECT_EQ(dark(0, 230, 298, 30), 0) << "white between the text and the button";
    EXPECT_GT(dark(188, 266, 90, 20), 10) << "the button";
    // (5, 300) is left of and below the button, near the bottom of the 306-high window.
    EXPECT_EQ(shot->Graphics()->Pixel(5, 300), rb::Color(255, 255, 255));
    w->Close();
}

} // namespace
