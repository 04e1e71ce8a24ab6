// The kit's window and process calls: the strip above a window's content, the height
// the desktop keeps at the top of the main screen, transparency and the application
// in front.
#include <gtest/gtest.h>

#include "mbs/WindowsMBS.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Screen.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Window;
using testsupport::PumpUntil;

class WindowsMBSTest : public testsupport::RunLoopTest {};

// Every window gets the same bounds, so the tests differ only in frame kind and the frameless
// flag.
rb::Ref<Window> MakeWindow(Window::Frame frame, bool frameless = false) {
    auto w = rb::New<Window>();
    w->SetFrame(frame);
    w->SetFrameless(frameless);
    w->SetBounds(200, 150, 300, 200);
    return w;
}

TEST_F(WindowsMBSTest, TheTitleBarIsTheStripAboveTheContent) {
    // The bar's bottom edge must meet the window's Top, and the bar must span at least the
    // window's full width. This has to hold whether or not the window was ever shown.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        auto w = MakeWindow(Window::Frame::Document);
        if (shown)
            w->Show();
        const rb::Ref<mbs::WindowRectMBS> bar = mbs::WindowTitleBarRectMBS(*w);
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->Height, 0);
        EXPECT_EQ(bar->Top + bar->Height, w->Top());
        EXPECT_LE(bar->Left, w->Left());
        EXPECT_GE(bar->Left + bar->Width, w->Left() + w->Width());
        w->Close();
    }
}

TEST_F(WindowsMBSTest, WindowsWithoutATitleBarHaveNoRectangle) {
    struct Case {
        const char* name;
        Window::Frame frame;
        bool frameless;
    };
    // Frameless or box-style windows, and a closed document window, give nil rather than an empty
    // rectangle.
    const Case cases[] = {{"frameless rounded", Window::Frame::Rounded, true},
                          {"plain box", Window::Frame::PlainBox, false},
                          {"shadowed box", Window::Frame::ShadowedBox, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWindow(c.frame, c.frameless);
        w->Show();
        EXPECT_EQ(mbs::WindowTitleBarRectMBS(*w), nullptr);
        w->Close();
    }
    auto closed = MakeWindow(Window::Frame::Document);
    closed->Close();
    EXPECT_EQ(mbs::WindowTitleBarRectMBS(*closed), nullptr);
}

TEST_F(WindowsMBSTest, TheMenuBarHeightIsTheMainScreensTopInset) {
    const rb::Ref<rb::Screen> main = rb::ScreenAt(0);
    ASSERT_NE(main, nullptr);
    // The menu bar height is how far below its top the main screen's available area starts, and it
    // is never negative.
    EXPECT_EQ(mbs::MenuBarHeightMBS(), main->AvailableTop() - main->Top());
    EXPECT_GE(mbs::MenuBarHeightMBS(), 0);
}

// A window that paints one opaque square and clears the rest.
class SquareWindow : public Window {
protected:
    // The whole area is cleared first, so everything outside the blue square from 10,10 to 29,29
    // stays unpainted.
    void Event_Paint(rb::Graphics& g) override {
        g.ClearRect(0, 0, g.Width(), g.Height());
        g.SetForeColor(rb::Color(0, 0, 255));
        g.FillRect(10, 10, 20, 20);
    }
};

TEST_F(WindowsMBSTest, ATransparentWindowShowsTheDesktopWhereItDoesNotPaint) {
    auto w = rb::New<SquareWindow>();
    w->SetFrameless(true);
    w->SetBounds(200, 150, 100, 100);
    // MakeTransparentMBS works before the window is shown and sets Translucent, and calling it
    // again after showing still succeeds.
    EXPECT_TRUE(mbs::MakeTransparentMBS(*w));
    EXPECT_TRUE(w->Translucent());
    w->Show();
    EXPECT_TRUE(mbs::MakeTransparentMBS(*w)) << "made transparent already";
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*w);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(shot->HasMask());
    // In the captured mask, black marks the painted square and white the cleared area around it.
    // Point 15,15 lies inside the square and 50,50 outside it.
    EXPECT_EQ(shot->Mask()->Graphics()->Pixel(15, 15), rb::Color(0, 0, 0));
    EXPECT_EQ(shot->Mask()->Graphics()->Pixel(50, 50), rb::Color(255, 255, 255));
    w->Close();
    EXPECT_FALSE(mbs::MakeTransparentMBS(*w)) << "closed";

    auto opaque = MakeWindow(Window::Frame::Document);
    opaque->Show();
    EXPECT_FALSE(mbs::MakeTransparentMBS(*opaque)) << "made opaque already";
    opaque->Close();
}

TEST_F(WindowsMBSTest, FrontmostActivatesTheFrontWindow) {
    auto back = MakeWindow(Window::Frame::Document);
    auto front = MakeWindow(Window::Frame::Document);
    back->Show();
    front->Show();
    // The window shown last is the one in front.
    ASSERT_EQ(rb::WindowAt(0), front);
    mbs::SetFrontmostMBS(false); // does nothing
    mbs::SetFrontmostMBS(true);
    // Activation arrives through the event loop, so the test pumps it until the front window is
    // active. After both windows close, FrontmostMBS must turn false in the same way.
    EXPECT_TRUE(PumpUntil([&] { return front->IsActive(); }));
    EXPECT_TRUE(mbs::FrontmostMBS());
    EXPECT_EQ(rb::WindowAt(0), front);
    back->Close();
    front->Close();
    EXPECT_TRUE(PumpUntil([] { return !mbs::FrontmostMBS(); }));
}

} // namespace
