// A window's content drawn into a picture: the content area only, its controls
// included, with a translucent window's transparency as the picture's mask.
#include <functional>

#include <gtest/gtest.h>

#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

// Event_Paint draws nothing while paint is empty, so each test decides through paint what the
// content holds.
class PaintedWindow : public rb::Window {
public:
    std::function<void(rb::Graphics&)> paint;

protected:
    void Event_Paint(rb::Graphics& g) override {
        if (paint)
            paint(g);
    }
};

// 0 opaque .. 255 transparent: the mask's level at a point (0 without a mask).
int Transparency(const rb::Ref<rb::Picture>& picture, rb::Int32 x, rb::Int32 y) {
    // Only the mask's red channel is read, so each mask level is taken from its red value.
    return picture->HasMask() ? picture->Mask()->Graphics()->Pixel(x, y).Red : 0;
}

class WindowCaptureTest : public testsupport::RunLoopTest {};

TEST_F(WindowCaptureTest, ATranslucentWindowKeepsItsTransparencyInTheMask) {
    auto window = rb::New<PaintedWindow>();
    window->SetBounds(50, 60, 120, 80);
    window->SetFrameless(true);
    window->SetTranslucent(true);
    window->paint = [](rb::Graphics& g) {
        g.ClearRect(0, 0, g.Width(), g.Height());
        g.SetForeColor(rb::Color(200, 30, 40));
        g.FillRect(20, 10, 40, 30);
    };
    // The same checks run before and after Show, so a capture must not need the window on screen;
    // the window stays shown for the second pass.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        if (shown)
            window->Show();
        const rb::Ref<rb::Picture> picture = rb::CaptureWindowContent(*window);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Width(), 120);
        EXPECT_EQ(picture->Height(), 80);
        ASSERT_TRUE(picture->HasMask());
        // FillRect(20, 10, 40, 30) covers x 20..59 and y 10..39, so (25, 15) lies inside it:
        // opaque and red.
        EXPECT_EQ(Transparency(picture, 25, 15), 0);
        EXPECT_EQ(picture->Graphics()->Pixel(25, 15), rb::Color(200, 30, 40));
        // Each point lies just outside that rectangle or at a corner of the 120 x 80 picture: x 19
        // left of it, x 60 right of it (20 + 40), y 40 below it (10 + 30); ClearRect left them
        // fully transparent.
        for (auto [x, y] : {std::pair{0, 0}, {119, 79}, {19, 15}, {60, 15}, {25, 40}})
            EXPECT_EQ(Transparency(picture, x, y), 255) << x << "," << y;
    }
    window->Close();
}

TEST_F(WindowCaptureTest, AnOpaqueWindowHasNoMaskAndShowsItsControls) {
    auto window = rb::New<PaintedWindow>();
    window->SetBounds(50, 60, 200, 60);
    window->SetHasBackColor(true);
    window->SetBackColor(rb::Color(255, 255, 255));
    auto label = rb::New<rb::StaticText>();
    label->SetBounds(10, 10, 180, 30);
    label->SetTextSize(18);
    label->SetTextColor(rb::Color(0, 0, 0));
    label->SetText("MMMMMMMM");
    window->AddControl(label);
    window->Show();

    const rb::Ref<rb::Picture> picture = rb::CaptureWindowContent(*window);
    ASSERT_NE(picture, nullptr);
    // A window with an opaque back colour yields a picture with no mask at all, not a mask of
    // zeros.
    EXPECT_FALSE(picture->HasMask());
    EXPECT_EQ(picture->Graphics()->Pixel(5, 5), rb::Color(255, 255, 255));
    int dark = 0, outside = 0;
    // Every pixel of the 200 x 60 content is sorted by whether it lies in the label's rectangle (x
    // 10..189, y 10..39) and counted when its red is below 100; the white background has red 255,
    // so any dark pixel is text.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool isDark = picture->Graphics()->Pixel(x, y).Red < 100;
            const bool inLabel = x >= 10 && x < 190 && y >= 10 && y < 40;
            (inLabel ? dark : outside) += isDark ? 1 : 0;
        }
    EXPECT_GT(dark, 50) << "the label's text is drawn";
    EXPECT_EQ(outside, 0) << "and nothing else";
    window->Close();
}

TEST_F(WindowCaptureTest, AClosedWindowGivesNothing) {
    auto window = rb::New<PaintedWindow>();
    window->Close();
    // A closed window yields a null picture, which a caller must check before use.
    EXPECT_EQ(rb::CaptureWindowContent(*window), nullptr);
}

} // namespace
