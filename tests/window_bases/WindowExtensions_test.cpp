// scriblet-test: own process (it chooses the screens Qt starts with)
// Window placement: saved frames kept reachable on the screens, and the screen a
// window is on. The rules are checked over lists of screens (with menu bars and
// docks the offscreen desktop lacks), then on real windows over the offscreen
// desktop's two screens (tests/data/screens).
#include "window_bases/WindowExtensions.h"

#include <climits>
#include <cstdlib>

#include <gtest/gtest.h>

#include "rbframework/Window.h"
#include "support/RunLoopPump.h"
#include "support/TestData.h"

namespace {

using WindowExtensions::Frame;

// Set before the application object is made, which the first window test does.
const bool kTwoScreens = [] {
    const std::string platform =
        "offscreen:configfile=" + testsupport::DataPath("screens/two_screens.json");
    return setenv("QT_QPA_PLATFORM", platform.c_str(), 1) == 0;
}();

// A main screen of 1440 x 900 with a 22-pixel menu bar, and a second one to its
// right, 1024 x 768, standing 120 pixels higher, with a 30-pixel panel at its top.
rb::Screen Main() { return rb::Screen(0, 0, 1440, 900, 0, 22, 1440, 878, 32); }
rb::Screen Right() { return rb::Screen(1440, -120, 1024, 768, 1440, -90, 1024, 738, 32); }
// A screen to the left of the main one.
rb::Screen Left() { return rb::Screen(-1024, 0, 1024, 768, -1024, 0, 1024, 768, 32); }

TEST(ValidatedFrame, KeepsSavedFramesReachable) {
    struct Case {
        const char* name;
        std::vector<rb::Screen> screens;
        rb::Int32 minWidth, minHeight;
        Frame saved, expected;
    };
    const std::vector<rb::Screen> one{Main()};
    const std::vector<rb::Screen> two{Main(), Right()};
    const Case cases[] = {
        {"top left corner: below the menu bar", one, 64, 64, {0, 0, 400, 300}, {0, 43, 400, 300}},
        {"an ordinary frame stays", one, 64, 64, {100, 200, 400, 300}, {100, 200, 400, 300}},
        {"far right: 20 pixels stay on screen",
         one,
         64,
         64,
         {99999, 200, 400, 300},
         {1420, 200, 400, 300}},
        {"far left: 20 pixels stay on screen",
         one,
         64,
         64,
         {-99999, 200, 400, 300},
         {-380, 200, 400, 300}},
        {"far down: the top stays 21 above the bottom",
         one,
         64,
         64,
         {100, 99999, 400, 300},
         {100, 879, 400, 300}},
        {"far up: the top stays 21 below the menu bar",
         one,
         64,
         64,
         {100, -500, 400, 300},
         {100, 43, 400, 300}},
        {"below the minimum size: raised", one, 300, 250, {100, 200, 40, 30}, {100, 200, 300, 250}},
        {"larger than the screen: kept",
         one,
         64,
         64,
         {100, 200, 5000, 4000},
         {100, 200, 5000, 4000}},
        {"right screen: its height limits the top",
         two,
         64,
         64,
         {2000, 5000, 300, 200},
         {2000, 627, 300, 200}},
        {"right screen: its panel limits the top",
         two,
         64,
         64,
         {2000, -5000, 300, 200},
         {2000, -69, 300, 200}},
        {"across both screens: the main screen's rules",
         two,
         64,
         64,
         {1300, -5000, 300, 200},
         {1300, 43, 300, 200}},
        {"far right of two screens", two, 64, 64, {99999, 300, 300, 200}, {2444, 300, 300, 200}},
        {"left screen: the span reaches it",
         {Main(), Left()},
         64,
         64,
         {-99999, 300, 300, 200},
         {-1304, 300, 300, 200}},
        {"no screens: one of 1024 x 768 stands in",
         {},
         64,
         64,
         {5000, 5000, 300, 200},
         {1004, 747, 300, 200}},
        {"extreme values", one, 64, 64, {INT_MAX, INT_MIN, INT_MAX, 100}, {1420, 43, INT_MAX, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame f =
            WindowExtensions::ValidatedFrame(c.screens, c.minWidth, c.minHeight, c.saved);
        EXPECT_EQ(f.Left, c.expected.Left);
        EXPECT_EQ(f.Top, c.expected.Top);
        EXPECT_EQ(f.Width, c.expected.Width);
        EXPECT_EQ(f.Height, c.expected.Height);
    }
}

TEST(ScreenIndexFor, MatchesTheHorizontalAxisOnly) {
    struct Case {
        const char* name;
        rb::Int32 left, width, expected;
    };
    // Screen 0 is the main screen; screen 1 lies to its left.
    const std::vector<rb::Screen> screens{Main(), Left()};
    const Case cases[] = {
        {"on the main screen", 100, 300, 0},
        {"wholly on the left screen", -900, 300, 1},
        {"left edge on the left screen, overlapping the main one: the lower index", -100, 300, 0},
        {"right edge exactly at the main screen's left: not overlapping", -300, 300, 1},
        {"outside every screen", 5000, 100, 0},
        {"far left of every screen", -5000, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowExtensions::ScreenIndexFor(screens, c.left, c.width), c.expected);
    }
    EXPECT_EQ(WindowExtensions::ScreenIndexFor({}, 100, 100), 0);
}

class WindowPlacementTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTwoScreens);
        RunLoopTest::SetUp();
        ASSERT_EQ(rb::ScreenCount(), 2);
    }
};

TEST_F(WindowPlacementTest, ValidatePositionSetsTheWindowsFrame) {
    // The offscreen desktop: main 0, 0, 1440 x 900; side 1440, -120, 1024 x 768; no
    // panels, so the available tops are the screens' tops.
    struct Case {
        const char* name;
        Frame saved, expected;
        rb::Int32 screen;
    };
    const Case cases[] = {
        {"main screen, top left", {0, 0, 300, 200}, {0, 21, 300, 200}, 0},
        {"side screen, far down", {2000, 9999, 300, 200}, {2000, 627, 300, 200}, 1},
        {"side screen, far up", {2000, -9999, 300, 200}, {2000, -99, 300, 200}, 1},
        {"far left", {-5000, 300, 300, 200}, {-280, 300, 300, 200}, 0},
        {"far right", {9999, 300, 300, 200}, {2444, 300, 300, 200}, 1},
        {"below the minimum", {100, 100, 50, 40}, {100, 100, 120, 90}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = rb::New<rb::Window>();
        w->SetMinWidth(120);
        w->SetMinHeight(90);
        WindowExtensions::ValidatePosition(*w, c.saved.Left, c.saved.Top, c.saved.Width,
                                           c.saved.Height);
        EXPECT_EQ(w->Left(), c.expected.Left);
        EXPECT_EQ(w->Top(), c.expected.Top);
        EXPECT_EQ(w->Width(), c.expected.Width);
        EXPECT_EQ(w->Height(), c.expected.Height);
        EXPECT_EQ(WindowExtensions::CurrentScreenIndex(*w), c.screen);
        const rb::Ref<rb::Screen> s = WindowExtensions::CurrentScreen(*w);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Left(), c.screen == 0 ? 0 : 1440);
        w->Close();
    }
}

TEST_F(WindowPlacementTest, ShownWindowsTakeTheFrame) {
    auto w = rb::New<rb::Window>();
    w->Show();
    WindowExtensions::ValidatePosition(*w, 2000, 9999, 320, 240);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return w->Top() == 627; }));
    EXPECT_EQ(w->Left(), 2000);
    EXPECT_EQ(w->Width(), 320);
    EXPECT_EQ(w->Height(), 240);
    EXPECT_EQ(WindowExtensions::CurrentScreenIndex(*w), 1);
    w->Close();
}

} // namespace
