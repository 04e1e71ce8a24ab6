// The window services a drop target draws with: a ring around one control, over the
// controls and apart from the window's own focus ring, and a Graphics for measuring
// outside Paint.
#include <gtest/gtest.h>

#include "rbframework/Canvas.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;

// Fixture with a 200x150 window at (100,100) holding one 100x80 canvas at (20,20) that paints
// itself solid blue. The ring pixels below are expected to be red, the highlight colour forced
// here, and the canvas pixels blue.
class ControlRingTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // Set before anything is drawn, so every ring in these tests is drawn in a colour that
        // cannot be mistaken for the canvas's blue.
        rb::testhooks::SetHighlightColor(rb::RGB(255, 0, 0));
        window->SetBounds(100, 100, 200, 150);
        canvas->SetBounds(20, 20, 100, 80);
        canvas->Paint = [](rb::Graphics& g) {
            g.SetForeColor(rb::RGB(0, 0, 255));
            g.FillRect(0, 0, g.Width(), g.Height());
        };
        window->AddControl(canvas);
        window->Show();
    }
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
        // Passing nullopt hands the highlight colour back to the desktop, so later tests in the
        // same program see their own colour.
        rb::testhooks::SetHighlightColor(std::nullopt);
    }
    // Takes a fresh capture of the whole window content on each call, so each check sees the state
    // after every earlier call; x and y are window content coordinates.
    rb::Color At(Int32 x, Int32 y) {
        return rb::CaptureWindowContent(*window)->Graphics()->Pixel(x, y);
    }

    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<rb::Canvas> canvas = rb::New<rb::Canvas>();
};

TEST_F(ControlRingTest, TheRingLiesInsideItsRectangleOverTheControlsUntilErased) {
    const rb::Color red = rb::RGB(255, 0, 0);
    const rb::Color blue = rb::RGB(0, 0, 255);
    // The ring's rectangle is left 20, top 20, width 84, height 80, with a thickness of 2. The
    // left edge therefore covers x 20 and 21, the right edge x 103 (20 + 84 - 1), and the bottom
    // edge y 99 (20 + 80 - 1). These are the pixels checked below.
    window->DrawControlRing(20, 20, 84, 80, 2);
    EXPECT_TRUE(window->ControlRingShown());
    EXPECT_FALSE(window->FocusRingShown());
    EXPECT_EQ(At(20, 50), red);
    EXPECT_EQ(At(21, 50), red);
    EXPECT_EQ(At(22, 50), blue) << "two pixels wide";
    EXPECT_EQ(At(103, 50), red) << "the right edge inside the rectangle";
    EXPECT_EQ(At(104, 50), blue);
    EXPECT_EQ(At(60, 99), red);
    // (60,50) lies inside the ring on the canvas, so only the edges are drawn and the interior
    // keeps the canvas's paint.
    EXPECT_EQ(At(60, 50), blue) << "the control shows through";

    // The old ring is taken away when the new one is drawn, so (20,50), on the old left edge, is
    // blue again. The new 1-pixel left edge sits at x 30 for y 30 to 49.
    window->DrawControlRing(30, 30, 20, 20, 1); // drawn again: moved
    EXPECT_EQ(At(20, 50), blue);
    EXPECT_EQ(At(30, 40), red);
    // Erasing restores what the ring covered, not the window background, so the canvas's blue
    // comes back at (30,40).
    window->EraseControlRing();
    EXPECT_FALSE(window->ControlRingShown());
    EXPECT_EQ(At(30, 40), blue);
}

TEST_F(ControlRingTest, AMeasuringGraphicsMeasuresAsPaintingDoesAndDrawsNothing) {
    // The measuring Graphics takes its size from the window's content, 200x150, without any Paint
    // running.
    const rb::Ref<rb::Graphics> g = window->MeasuringGraphics();
    EXPECT_EQ(g->Width(), 200);
    EXPECT_EQ(g->Height(), 150);
    const rb::Ref<rb::Picture> picture = rb::NewPicture(10, 10);
    g->SetTextSize(18);
    picture->Graphics()->SetTextSize(18);
    // Text metrics must match those of an offscreen picture's Graphics set to the same size, so
    // code that measures outside Paint lays text out as Paint will draw it.
    EXPECT_EQ(g->TextHeight(), picture->Graphics()->TextHeight());
    EXPECT_DOUBLE_EQ(g->StringWidth("Notes"), picture->Graphics()->StringWidth("Notes"));
    EXPECT_GT(g->TextHeight(), 0);
    g->SetForeColor(rb::RGB(255, 0, 0));
    g->FillRect(0, 0, 200, 150); // goes nowhere
    // (5,5) lies outside the canvas, so it shows the window's own background. It must not turn
    // red: the fill on the measuring Graphics reaches no pixels.
    EXPECT_NE(At(5, 5), rb::RGB(255, 0, 0));
}

} // namespace
