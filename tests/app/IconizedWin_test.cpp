// The iconized view: where it opens, its size and icon, hiding the application's
// windows behind it and bringing them back, and quitting by its close box.
#include "app/IconizedWin.h"

#include <gtest/gtest.h>

#include "app/App.h"
#include "menus/MainMenu.h"
#include "rbframework/MenuBar.h"
#include "rbframework/Resources.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "resources/PictureResources.h"
#include "resources/ScribletResourceFile.h"
#include "support/HookGuard.h"
#include "support/RunLoopPump.h"

namespace {

using Position = IconizedWin::Position;
namespace input = rb::testinput;
using testsupport::PumpUntil;

// A never-placed view goes to the corner: 1440 − 64 − 5 = 1371 and 878 − 64 − 25 = 789, or 1307
// and 725 at 128. A single never-placed coordinate is clamped like a saved one, giving 0 or 22.
// Saved values are clamped too: 5000 gives 1435 at the right, so the view may hang past the edge,
// and 873 at the bottom (900 − 22 − 5). INT32_MIN and INT32_MAX clamp to the same bounds without
// wrapping.
TEST(IconizedWinPlacement, NeverPlacedOrSavedPositionsKeptOnScreen) {
    // 1440 x 900 with a 22-pixel menu bar: an available area of 1440 x 878.
    const rb::Screen mac(0, 0, 1440, 900, 0, 22, 1440, 878, 32);
    constexpr rb::Int32 kNever = App::kNeverPlaced;
    struct Case {
        const char* name;
        rb::Int32 size, savedLeft, savedTop;
        Position expected;
    };
    const Case cases[] = {
        {"never placed, small", 64, kNever, kNever, {1371, 789}},
        {"never placed, big", 128, kNever, kNever, {1307, 725}},
        {"only the left never placed", 64, kNever, 300, {0, 300}},
        {"only the top never placed", 64, 300, kNever, {300, 22}},
        {"a saved position stays", 64, 700, 400, {700, 400}},
        {"beyond the right", 64, 5000, 400, {1435, 400}},
        {"left of the screen", 64, -50, 400, {0, 400}},
        {"under the menu bar", 64, 700, 0, {700, 22}},
        {"beyond the bottom", 64, 700, 5000, {700, 873}},
        {"extreme values", 64, INT32_MIN, INT32_MAX, {0, 873}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IconizedWin::PlaceOn(mac, c.size, 22, c.savedLeft, c.savedTop), c.expected);
    }
}

// The corner is taken from this screen's own origin: 1440 + 1024 − 64 − 5 = 2395 and −120 + 768 −
// 64 − 25 = 559. A top of −500 stops at −98, 22 below the screen's top; 9999 stops at 2464 − 5 and
// 648 − 0 − 5.
TEST(IconizedWinPlacement, MeasuredFromTheScreensOwnCorner) {
    // A screen away from the origin: the view stays on it.
    const rb::Screen side(1440, -120, 1024, 768, 1440, -120, 1024, 768, 32);
    EXPECT_EQ(IconizedWin::PlaceOn(side, 64, 0, App::kNeverPlaced, App::kNeverPlaced),
              (Position{2395, 559}));
    EXPECT_EQ(IconizedWin::PlaceOn(side, 64, 22, 0, -500), (Position{1440, -98}));
    EXPECT_EQ(IconizedWin::PlaceOn(side, 64, 0, 9999, 9999), (Position{2459, 643}));
}

// An application object with the program's pictures; settings as after start-up.
class IconizedWinTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // As in the program: windows list themselves in the menu bar's Window menu.
        rb::SetApplicationMenuBar(MainMenu());
        // Both saved coordinates start as never placed, so a view opens at the corner unless a
        // test sets a position.
        app_.MiniWinLeft = App::kNeverPlaced;
        app_.MiniWinTop = App::kNeverPlaced;
    }
    void TearDown() override {
        // Closes from the highest index down, because closing a window takes it out of the list
        // and would shift the indices above it.
        for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
            if (auto w = rb::WindowAt(i)) {
                // Clearing doQuit first keeps teardown's close of the iconized view from quitting
                // the application.
                if (auto view = std::dynamic_pointer_cast<class IconizedWin>(w))
                    view->doQuit = false;
                w->Close();
            }
        // Lets pending closes finish before the pictures they use are released.
        testsupport::PumpPasses();
        ReleasePictureResources();
    }

    rb::Ref<rb::Window> MakeWindow(const char* title) {
        auto w = rb::New<rb::Window>();
        w->SetTitle(title);
        w->Show();
        return w;
    }

    class App app_;
    // Holds the program's resource file as the application's resource fork for the fixture's
    // lifetime, the source of the icons compared below.
    testsupport::HookGuard fork_{rb::SetApplicationResourceFork, MakeScribletResourceFile()};
};

TEST_F(IconizedWinTest, OpensSmallOrBigAtItsPlace) {
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    struct Case {
        bool big;
        rb::Int32 size;
        const char* title;
        rb::Ref<rb::Picture> (*icon)();
    };
    // The small view is untitled and shows the 64-pixel icon; the big one is titled and shows the
    // thumbnail.
    const Case cases[] = {{false, 64, "", AppIcon64}, {true, 128, "Scriblet", AppIconThumbnail}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        app_.IconizeBigWin = c.big;
        const rb::Ref<class IconizedWin> view = IconizedWin();
        ASSERT_TRUE(view->IsOpen());
        EXPECT_FALSE(view->Visible()) << "opened, not shown";
        EXPECT_EQ(view->FrameType(), rb::Window::Frame::GlobalFloating);
        EXPECT_TRUE(view->doQuit);
        EXPECT_EQ(view->Width(), c.size);
        EXPECT_EQ(view->Height(), c.size);
        EXPECT_EQ(view->MinWidth(), c.size);
        EXPECT_EQ(view->Title(), c.title);
        EXPECT_EQ(view->Backdrop(), c.icon());
        // Same corner rule as PlaceOn, applied to the machine's first screen.
        EXPECT_EQ(view->Left(), screen->Left() + screen->AvailableWidth() - c.size - 5);
        EXPECT_EQ(view->Top(), screen->Top() + screen->AvailableHeight() - c.size - 25);
        EXPECT_EQ(IconizedWin(), view) << "the open instance";

        // A change of the setting takes effect at the next opening.
        app_.IconizeBigWin = !c.big;
        // The open view keeps its size; only the next opening reads the changed setting.
        EXPECT_EQ(view->Width(), c.size);
        view->doQuit = false;
        view->Close();
        // Closing stores the view's position as the saved one.
        EXPECT_EQ(app_.MiniWinLeft, view->Left());
        EXPECT_EQ(app_.MiniWinTop, view->Top());
        // The new instance opens with the opposite setting; it is closed without quitting, and the
        // position is reset so the next case starts at the corner again.
        EXPECT_NE(IconizedWin(), view) << "closed: a new one";
        IconizedWin()->doQuit = false;
        IconizedWin()->Close();
        app_.MiniWinLeft = app_.MiniWinTop = App::kNeverPlaced;
    }
}

TEST_F(IconizedWinTest, OpensAtTheSavedPosition) {
    app_.MiniWinLeft = 300;
    app_.MiniWinTop = 200;
    const rb::Ref<class IconizedWin> view = IconizedWin();
    EXPECT_EQ(view->Left(), 300);
    EXPECT_EQ(view->Top(), 200);
}

TEST_F(IconizedWinTest, TogglingHidesTheShownWindowsAndBringsThemBack) {
    auto hidden = rb::New<rb::Window>();
    hidden->Hide();
    auto back = MakeWindow("back");
    auto middle = MakeWindow("middle");
    auto front = MakeWindow("front");
    ASSERT_EQ(rb::WindowAt(0), front);

    // Shown windows are recorded back-most first and hidden, and the view comes to the front; the
    // already hidden window is not recorded.
    app_.ToggleIconizedView();
    EXPECT_TRUE(app_.AppIconized);
    EXPECT_EQ(app_.WinStack, (std::vector<rb::Ref<rb::Window>>{back, middle, front}))
        << "back-most first";
    for (const auto& w : {back, middle, front, hidden})
        EXPECT_FALSE(w->Visible()) << w->Title();
    const rb::Ref<class IconizedWin> view = IconizedWin();
    EXPECT_TRUE(view->Visible());
    EXPECT_EQ(rb::WindowAt(0), view);

    // A release inside the view leaves the iconized state.
    input::Click(*view, 1, 1);
    EXPECT_FALSE(app_.AppIconized);
    EXPECT_TRUE(app_.WinStack.empty());
    EXPECT_TRUE(view->Closed());
    EXPECT_FALSE(app_.Quitting()) << "restoring does not quit";
    // Leaving the iconized state also saves the view's position.
    EXPECT_EQ(app_.MiniWinLeft, view->Left());
    EXPECT_EQ(app_.MiniWinTop, view->Top());
    for (const auto& w : {back, middle, front})
        EXPECT_TRUE(w->Visible()) << w->Title();
    EXPECT_FALSE(hidden->Visible()) << "a window hidden before stays hidden";
    // Showing the recorded windows back-most first rebuilds the old front-to-back order.
    EXPECT_EQ(rb::WindowAt(0), front) << "the window that was in front is in front again";
    EXPECT_EQ(rb::WindowAt(1), middle);
    EXPECT_EQ(rb::WindowAt(2), back);
}

TEST_F(IconizedWinTest, OnlyAReleaseStrictlyInsideRestores) {
    MakeWindow("document");
    app_.ToggleIconizedView();
    const rb::Ref<class IconizedWin> view = IconizedWin();
    ASSERT_TRUE(view->Visible());
    struct Case {
        rb::Int32 x, y;
    };
    // Each press is inside at (10, 10); releases on the edges 0 and 64 or beyond them do not
    // count, which takes the view as 64 pixels wide.
    const Case edges[] = {{0, 10}, {10, 0}, {64, 10}, {10, 64}, {-5, 10}, {10, 100}, {0, 0}};
    for (const Case& c : edges) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        input::MouseDown(*view, 10, 10);
        input::MouseUp(*view, c.x, c.y);
        EXPECT_TRUE(app_.AppIconized);
        EXPECT_TRUE(view->Visible());
    }
    input::MouseDown(*view, 30, 30);
    // A release at 63, one pixel short of the edge, is inside and restores.
    input::MouseUp(*view, 63, 63);
    EXPECT_FALSE(app_.AppIconized);
}

TEST_F(IconizedWinTest, TheCloseBoxQuits) {
    MakeWindow("document");
    app_.ToggleIconizedView();
    const rb::Ref<class IconizedWin> view = IconizedWin();
    ASSERT_TRUE(view->Visible());
    // The position set here must be the one saved when the close box quits.
    view->SetLeft(500);
    view->SetTop(400);
    input::ClickCloseBox(*view);
    EXPECT_TRUE(view->Closed());
    EXPECT_TRUE(app_.Quitting());
    EXPECT_EQ(app_.MiniWinLeft, 500);
    EXPECT_EQ(app_.MiniWinTop, 400);
}

} // namespace
