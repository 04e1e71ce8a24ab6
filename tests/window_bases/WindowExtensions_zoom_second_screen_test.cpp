// scriblet-test: own process (it chooses the screens Qt starts with)
// Zoom from the Window menu on the offscreen desktop's two screens (tests/data/screens):
// a window on the second screen is zoomed onto the main screen, whatever screen holds
// it, and the next Zoom takes it back to where it was. The command is chosen from the
// window's own menu bar through the platform's event delivery.
#include <cstdlib>

#include <gtest/gtest.h>

#include "mbs/WindowsMBS.h"
#include "menus/MainMenu.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/Screen.h"
#include "rbframework/Window.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"
#include "support/TestData.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/WindowExtensions.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using rb::Int32;
using testsupport::PumpUntil;
using WindowExtensions::Frame;

// Set before the application object is made, which SetUp does.
const bool kTwoScreens = [] {
    const std::string platform =
        "offscreen:configfile=" + testsupport::DataPath("screens/two_screens.json");
    return setenv("QT_QPA_PLATFORM", platform.c_str(), 1) == 0;
}();

class DocumentWindow : public MenuWindow {
public:
    DocumentWindow() { SetTitle("On the side screen"); }
};

Frame FrameOf(const rb::Window& w) { return {w.Left(), w.Top(), w.Width(), w.Height()}; }

class ZoomSecondScreenTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTwoScreens);
        RunLoopTest::SetUp();
        ASSERT_EQ(rb::ScreenCount(), 2);
        rb::SetApplicationMenuBar(MainMenu());
    }
    void TearDown() override {
        testsupport::CloseOpenWindows();
        EXPECT_TRUE(PumpUntil([] { return rb::WindowCount() == 0; }));
    }

    // Chooses Zoom in the Window menu of `w`'s menu bar, as the user does; true when
    // the window is at `expected` and stays there once the platform has placed it (a
    // move by the platform comes back to the window as its new frame).
    static bool Zoom(rb::Window& w, const Frame& expected) {
        if (!rb::MenuTest::OpenWindowMenu(w, "WindowMenu") ||
            !rb::MenuTest::ChooseInOpenMenu("WindowZoomWindow"))
            return false;
        if (!PumpUntil([&] { return FrameOf(w) == expected; }))
            return false;
        testsupport::PumpPasses(10);
        return FrameOf(w) == expected;
    }
};

TEST_F(ZoomSecondScreenTest, AWindowOnTheSecondScreenIsZoomedOntoTheMainScreenAndBack) {
    const rb::Ref<rb::Screen> main = rb::ScreenAt(0);
    const rb::Ref<rb::Screen> side = rb::ScreenAt(1);
    ASSERT_EQ(side->Left(), 1440) << "the side screen stands right of the main one";

    auto w = rb::New<DocumentWindow>();
    w->SetBounds(1700, 150, 420, 300);
    w->Show();
    ASSERT_TRUE(PumpUntil([&] { return w->IsActive(); }));
    const Frame before{1700, 150, 420, 300};
    ASSERT_EQ(FrameOf(*w), before);
    ASSERT_EQ(WindowExtensions::CurrentScreenIndex(*w), 1);

    // The desktop's decoration: a title bar above the content, borders beside it.
    const auto titleBar = mbs::WindowTitleBarRectMBS(*w);
    ASSERT_NE(titleBar, nullptr);
    const Int32 t = titleBar->Height;
    const Int32 leftBorder = w->Left() - titleBar->Left;
    const Int32 sideBorders = titleBar->Width - w->Width();
    EXPECT_GT(t, 0);
    EXPECT_GT(sideBorders, 0) << "the offscreen desktop draws borders";

    const Frame zoomed{main->AvailableLeft() + leftBorder, main->AvailableTop() + t,
                       main->AvailableWidth() - sideBorders, main->AvailableHeight() - t};
    ASSERT_TRUE(Zoom(*w, zoomed)) << "at " << w->Left() << ", " << w->Top() << ", " << w->Width()
                                  << " x " << w->Height();
    EXPECT_EQ(WindowExtensions::CurrentScreenIndex(*w), 0);
    EXPECT_TRUE(w->Visible());
    // The whole window, borders included, is on the main screen and nothing of it on
    // the side screen.
    const auto outer = mbs::WindowTitleBarRectMBS(*w);
    EXPECT_EQ(outer->Left, main->AvailableLeft());
    EXPECT_EQ(outer->Left + outer->Width, main->AvailableLeft() + main->AvailableWidth());
    EXPECT_EQ(outer->Top, main->AvailableTop());

    // The main screen's area is the side screen's no longer: the next Zoom goes back.
    ASSERT_TRUE(Zoom(*w, before)) << "at " << w->Left() << ", " << w->Top() << ", " << w->Width()
                                  << " x " << w->Height();
    EXPECT_EQ(WindowExtensions::CurrentScreenIndex(*w), 1);
}

} // namespace
