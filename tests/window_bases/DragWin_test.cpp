// Window bases: a DragWin moved by dragging its background (pressed and dragged
// through the platform's own event delivery), and MenuWindow's File > Close.
#include <gtest/gtest.h>

#include "mbs/WindowsMBS.h"
#include "menus/MainMenu.h"
#include "rbframework/Canvas.h"
#include "rbframework/MenuBar.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "support/HookGuard.h"
#include "support/RunLoopPump.h"
#include "window_bases/DragWin.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using rb::Int32;
using rb::Ref;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;

class TestWindow : public DragWin {
public:
    TestWindow() { SetBounds(300, 300, 320, 240); }
    Log log;
    bool mouseDownAnswer = false;

protected:
    bool Event_DragWinMouseDown(Int32 x, Int32 y) override {
        log.push_back("MouseDown " + std::to_string(x) + "," + std::to_string(y));
        return mouseDownAnswer;
    }
    void Event_DragWinMouseDrag(Int32 x, Int32 y) override {
        log.push_back("MouseDrag " + std::to_string(x) + "," + std::to_string(y));
    }
};

class DragWinTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // The window lists itself in the Window menu of the application's bar.
        rb::SetApplicationMenuBar(MainMenu());
        window->Show();
    }
    void TearDown() override { window->Close(); }
    // The lowest the content's top may go: under the menu bar and the title bar.
    Int32 LowestTop() {
        const auto titleBar = mbs::WindowTitleBarRectMBS(*window);
        return mbs::MenuBarHeightMBS() + (titleBar ? titleBar->Height : 0);
    }

    Ref<TestWindow> window = rb::New<TestWindow>();
};

TEST_F(DragWinTest, DraggingTheBackgroundMovesTheWindowWithThePointer) {
    EXPECT_TRUE(window->Draggable);
    input::MouseDown(*window, 50, 60);
    EXPECT_EQ(window->DragX, 50);
    EXPECT_EQ(window->DragY, 60);
    input::MouseMove(*window, 75, 40);
    EXPECT_EQ(window->Left(), 325);
    EXPECT_EQ(window->Top(), 280);
    // The grab point stays under the pointer: the next point is in the moved window.
    input::MouseMove(*window, 45, 65);
    EXPECT_EQ(window->Left(), 320);
    EXPECT_EQ(window->Top(), 285);
    input::MouseUp(*window, 45, 65);
    EXPECT_EQ(window->log, (Log{"MouseDown 50,60", "MouseDrag 75,40", "MouseDrag 45,65"}));
}

TEST_F(DragWinTest, TheTitleBarStopsAtTheMenuBarAndSidewaysNothingStops) {
    const Int32 lowest = LowestTop();
    window->SetBounds(-50, lowest + 10, 320, 240);
    input::MouseDown(*window, 50, 60);
    input::MouseMove(*window, -400, 10);
    EXPECT_EQ(window->Top(), lowest);
    EXPECT_EQ(window->Left(), -500);
    input::MouseUp(*window, -400, 10);
}

TEST_F(DragWinTest, AContextualClickIsLeftAlone) {
    input::MouseDown(*window, 10, 10);
    input::MouseUp(*window, 10, 10);
    window->log.clear();
    input::RightClick(*window, 80, 90);
    EXPECT_EQ(window->DragX, 10);
    EXPECT_EQ(window->DragY, 10);
    EXPECT_TRUE(window->log.empty());
}

TEST_F(DragWinTest, APressOnAVisibleDisabledControlIsTheSubclassesToAnswer) {
    auto disabled = rb::New<rb::PushButton>();
    disabled->SetBounds(100, 100, 80, 20);
    disabled->SetEnabled(false);
    window->AddControl(disabled);
    auto hidden = rb::New<rb::Canvas>();
    hidden->SetBounds(20, 150, 40, 40);
    hidden->SetEnabled(false);
    hidden->SetVisible(false);
    window->AddControl(hidden);

    struct Point {
        Int32 x, y;
        bool onDisabled;
    };
    const Point points[] = {
        {100, 100, true},  {180, 120, true}, {140, 110, true}, // edges count as on it
        {181, 110, false}, {99, 110, false}, {140, 121, false},
        {30, 160, false}, // the invisible one
    };
    for (const Point& p : points)
        EXPECT_EQ(window->OnDIsabledControl(p.x, p.y), p.onDisabled) << p.x << "," << p.y;

    // On the disabled button's right edge: no window drag, the subclass says no.
    const Int32 left = window->Left();
    input::MouseDown(*window, 180, 110);
    input::MouseMove(*window, 200, 130);
    input::MouseUp(*window, 200, 130);
    EXPECT_EQ(window->Left(), left);
    EXPECT_EQ(window->log.front(), "MouseDown 180,110");

    // The subclass taking the press gets its drags, which move a draggable window.
    window->mouseDownAnswer = true;
    window->log.clear();
    input::MouseDown(*window, 140, 110);
    input::MouseMove(*window, 150, 115);
    input::MouseUp(*window, 150, 115);
    EXPECT_EQ(window->Left(), left + 10);
    EXPECT_EQ(window->log, (Log{"MouseDown 140,110", "MouseDrag 150,115"}));

    // Over the invisible disabled control the window drags whatever the subclass says.
    window->mouseDownAnswer = false;
    input::MouseDown(*window, 30, 160);
    input::MouseMove(*window, 40, 160);
    input::MouseUp(*window, 40, 160);
    EXPECT_EQ(window->Left(), left + 20);
}

TEST_F(DragWinTest, NotDraggableTheWindowStaysAndTheSubclassAnswers) {
    window->Draggable = false;
    window->mouseDownAnswer = true;
    const Int32 left = window->Left(), top = window->Top();
    input::MouseDown(*window, 50, 60);
    input::MouseMove(*window, 90, 90);
    input::MouseUp(*window, 90, 90);
    EXPECT_EQ(window->Left(), left);
    EXPECT_EQ(window->Top(), top);
    EXPECT_EQ(window->log, (Log{"MouseDown 50,60", "MouseDrag 90,90"}));
}

TEST_F(DragWinTest, FileCloseClosesTheWindowAndLetsTheCommandTravelOn) {
    rb::SetApplicationMenuBar(MainMenu());
    // Bound as the windows bind it; the item is named "MENUFileClose".
    window->MenuCommands().Add("MenuFileClose", [this] { return window->MenuFileClose_Action(); });
    bool reachedApplication = false;
    testsupport::HookGuard chain(rb::InstallMenuTargetProvider, [&] {
        std::vector<rb::MenuTarget> targets;
        targets.push_back(
            {{}, [&](const String& name) { return window->MenuCommands().Invoke(name); }});
        targets.push_back({{}, [&](const String&) { return reachedApplication = true; }});
        return targets;
    });
    rb::ChooseMenuItem(MainMenu()->FindItem("MENUFileClose"));
    chain.Restore();
    EXPECT_TRUE(window->Closed());
    EXPECT_TRUE(reachedApplication);
    EXPECT_FALSE(MenuWindow::WindowMenu()->IsRegistered(*window));
    rb::SetApplicationMenuBar(nullptr);
}

} // namespace
