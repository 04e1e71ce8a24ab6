// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The system's re-open request: its codes arrive byte-reversed and are flipped back;
// while the application is iconized it brings the hidden windows back; a second
// launch (another process) hands it over through the per-user socket.
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/IconizedWin.h"
#include "rbframework/SingleInstance.h"
#include "rbframework/Window.h"
#include "support/ChildProcess.h"
#include "support/HookGuard.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using testsupport::PumpUntil;

// The application after its launch, without reading settings from the user's folder.
class LaunchedApp : public App {
public:
    LaunchedApp() { AppInited = true; }
};

class ToggleCountingApp : public LaunchedApp {
public:
    int toggles = 0;
    void ToggleIconizedView() override {
        ++toggles;
        AppIconized = !AppIconized;
    }
};

TEST(Reopen, TheCodesAreFlippedBackBeforeTheyAreCompared) {
    testsupport::EnsureEventLoop();
    const struct {
        const char* name;
        const char* eventClass;
        const char* eventID;
        bool iconized;
        bool handled;
    } cases[] = {
        {"re-open while iconized", "tvea", "ppar", true, true},
        {"letter case does not matter", "TVEA", "pPaR", true, true},
        {"codes as written, not as delivered", "aevt", "rapp", true, false},
        {"re-open while not iconized", "tvea", "ppar", false, false},
        {"open documents", "tvea", "codo", true, false},
        {"another class", "csim", "ppar", true, false},
        {"short codes", "tve", "ppa", true, false},
    };
    for (const auto& c : cases) {
        ToggleCountingApp app;
        app.AppIconized = c.iconized;
        EXPECT_EQ(app.HandleAppleEvent(c.eventClass, c.eventID), c.handled) << c.name;
        EXPECT_EQ(app.toggles, c.handled ? 1 : 0) << c.name;
        EXPECT_EQ(app.AppIconized, c.iconized && !c.handled) << c.name;
    }
}

class Plain : public rb::Window {
public:
    explicit Plain(const char* title) {
        SetTitle(title);
        SetBounds(100, 100, 200, 150);
    }
};

// Three windows on screen, front to back: Front, Middle, Back.
class IconizedViewTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        for (const auto& w : {back, middle, front}) {
            w->Show();
            ASSERT_TRUE(PumpUntil([&] { return w->Visible(); }));
        }
        ASSERT_EQ(ShownTitles(), (std::vector<rb::String>{"Front", "Middle", "Back"}));
    }
    void TearDown() override {
        for (const auto& w : {back, middle, front})
            w->Close();
    }

    static std::vector<rb::String> ShownTitles() {
        std::vector<rb::String> titles;
        for (rb::Int32 i = 0; i < rb::WindowCount(); ++i)
            if (rb::Ref<rb::Window> w = rb::WindowAt(i); w && w->Visible())
                titles.push_back(w->Title());
        return titles;
    }

    // Hides the windows behind the iconized view, as the toggle does when it enters.
    static void Iconize(class App& app) {
        app.ToggleIconizedView();
        ASSERT_TRUE(app.AppIconized);
        ASSERT_EQ(app.WinStack.size(), 3u);
        ASSERT_TRUE(PumpUntil([] { return ShownTitles() == std::vector<rb::String>{""}; }))
            << "only the iconized view is shown";
    }

    testsupport::RecordingDialogService dialogs;
    rb::Ref<Plain> back = rb::New<Plain>("Back");
    rb::Ref<Plain> middle = rb::New<Plain>("Middle");
    rb::Ref<Plain> front = rb::New<Plain>("Front");
};

TEST_F(IconizedViewTest, TheReopenEventBringsTheHiddenWindowsBackInTheirOrder) {
    LaunchedApp app;
    EXPECT_FALSE(app.HandleAppleEvent("tvea", "ppar")) << "not iconized: nothing to do";
    EXPECT_EQ(ShownTitles(), (std::vector<rb::String>{"Front", "Middle", "Back"}));

    Iconize(app);
    EXPECT_TRUE(app.HandleAppleEvent("tvea", "ppar"));
    EXPECT_FALSE(app.AppIconized);
    EXPECT_TRUE(app.WinStack.empty());
    EXPECT_TRUE(PumpUntil([] {
        return ShownTitles() == std::vector<rb::String>{"Front", "Middle", "Back"};
    }));
    EXPECT_FALSE(app.Quitting()) << "the iconized view closed without quitting";
}

TEST_F(IconizedViewTest, ASecondLaunchHandsTheReopenRequestToTheRunningCopy) {
    testsupport::HookGuard socketName(rb::SingleInstance::InstallSocketName,
                                      temp.PathOf("scriblet.sock"));
    {
        LaunchedApp app;
        rb::SingleInstance running("scriblet");
        ASSERT_EQ(running.Claim(), rb::SingleInstance::Outcome::Running);
        Iconize(app);

        // The second launch: another process of the same user, which ends after it.
        EXPECT_CHILD_PASSES(testsupport::RunInChild([] {
            rb::SingleInstance second("scriblet");
            EXPECT_EQ(second.Claim(), rb::SingleInstance::Outcome::HandedOver);
        }));
        EXPECT_TRUE(PumpUntil([&] { return !app.AppIconized; }));
        EXPECT_TRUE(PumpUntil([] {
            return ShownTitles() == std::vector<rb::String>{"Front", "Middle", "Back"};
        }));
        EXPECT_FALSE(app.Quitting());
    }
}

} // namespace
