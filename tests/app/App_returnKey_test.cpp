// Return in every window and box of the program, wherever the keyboard starts there:
// each starts on its default button (or, for a question that removes something for good,
// on Cancel) unless it starts in a field or a list, and Return presses the default button
// unless the user moved the keyboard to another button by Tab. A button that switches
// something off is never where a window starts.
#include <filesystem>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "app/ZerbinoAbout.h"
#include "rbframework/Dialogs.h"
#include "rbframework/ShowURL.h"
#include "rbframework/TestInput.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "support/DialogAnswer.h"
#include "support/HookGuard.h"
#include "sync/SyncWindow.h"
#include "update_check/ModalSteps.h"
#include "update_check/UpdateResultsDisplay.h"
#include "update_check/VersionCheckDisableWD.h"
#include "update_check/VersionCheckResultsWD.h"

namespace {

using testsupport::ModalSteps;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using testsupport::ShownWindow;
namespace input = rb::testinput;

const rb::String kURL = "https://example.com/get";

class AppReturnKeyTest : public appwindowstest::AppWindowsTest {
protected:
    // One of our windows, shown and active with a control holding its keyboard.
    template <class W> static std::function<bool()> Up() {
        return [] {
            const rb::Ref<W> w = ShownWindow<W>();
            return w && w->IsActive() && w->Focus() != nullptr;
        };
    }
    template <class W> static rb::String StartsOn() {
        const rb::Ref<W> w = ShownWindow<W>();
        return w && w->Focus() ? w->Focus()->Name() : rb::String();
    }
    template <class W> static void Return() { input::KeyPress(*ShownWindow<W>(), "\r"); }

    std::vector<rb::String> opened;
    testsupport::HookGuard opener{rb::InstallURLOpener,
                                  [this](const rb::String& url) { opened.push_back(url); }};
};

TEST_F(AppReturnKeyTest, EveryWindowAndBoxStartsOnItsDefaultAndReturnPressesIt) {
    using Results = class VersionCheckResultsWD;
    using Disabled = class VersionCheckDisableWD;
    const auto showResult = [] {
        UpdateResultsWindow().ShowModal("Scriblet 201 is out", "", kURL, true);
    };
    const auto widgetBox = [] {
        return rb::DialogTest::DialogOpen() && !input::ModalBoxFocusedButton().empty();
    };
    const auto boxReturn = [] { input::KeyPressInModalBox("\r"); };
    const auto walk = temp.PathOf("My Notes/Walk.txt");
    // A player "Pod" whose notes folder holds a note of its own, the sync sheet's
    // destination; its OK then asks before the note goes.
    const auto podNote = temp.PathOf("Pod/Notes/Old.txt");
    const auto syncToAFullPlayer = [&] {
        AddPlayer("Pod");
        temp.WriteFile("Pod/Notes/Old.txt", "old");
        // The question comes only once the user pressed the sheet's Sync, from inside
        // the sheet's modal wait.
        ModalSteps toTheQuestion;
        toTheQuestion.Then(
            [] {
                const rb::Ref<SyncWindow> sheet = ShownWindow<SyncWindow>();
                return sheet && sheet->IsActive() && sheet->OkButton->Enabled();
            },
            [] {
                const rb::Ref<SyncWindow> sheet = ShownWindow<SyncWindow>();
                testsupport::ClickOn(*sheet, *sheet->OkButton);
            });
        window->Sync();
    };
    // The notes folder with a music database of its own, and a player with another.
    const auto notesDatabase = temp.PathOf("My Notes/iTunesDB");
    const auto importOverADatabase = [&] {
        temp.WriteFile("My Notes/iTunesDB", "old database");
        temp.WriteFile("Road/iPod_Control/iTunes/iTunesDB", "player database");
        AddPlayer("Road");
        Choose("MENUFileImportMusicDB");
    };
    struct Row {
        const char* window;
        std::function<void()> open; // returns once the window has closed, or at once
        std::function<bool()> up;   // shown, active, its keyboard placed
        std::function<rb::String()> startsOn;
        rb::String expectedStart;
        std::function<void()> before; // what the user does before Return
        std::function<void()> pressReturn;
        std::function<rb::String()> pressed; // what Return did
        rb::String expectedPressed;
        bool box = false;          // a box of the windowed dialog service
        bool judgedInStep = false; // a modal window Return leaves open: judged, then closed
    };
    const Row rows[] = {
        {"update results", showResult, Up<Results>(), StartsOn<Results>, "VersChecResWDokBTN",
         [] {}, Return<Results>,
         [&] { return opened == std::vector<rb::String>{kURL} ? "Download" : "not Download"; },
         "Download"},
        {"update results, keyboard put on Disable Checking", showResult, Up<Results>(),
         StartsOn<Results>, "VersChecResWDokBTN",
         [] { ShownWindow<Results>()->VersChecResWDdisableBTN->SetFocus(); }, Return<Results>,
         [&] {
             return opened == std::vector<rb::String>{kURL} && app.AutoCheckForUpdates()
                        ? "Download"
                        : "not Download";
         },
         "Download"},
        {"checking disabled", [] { VersionCheckDisableWD()->ShowModal(); }, Up<Disabled>(),
         StartsOn<Disabled>, "VersCheckDisableWDokBTN", [] {}, Return<Disabled>,
         [&] { return app.AutoCheckForUpdates() ? "Enable Checking" : "OK"; }, "OK"},
        {"About", [&] { app.AppleAbout_Action(); }, Up<ZerbinoAbout>(), StartsOn<ZerbinoAbout>,
         "OkButton", [] {}, Return<ZerbinoAbout>,
         [] { return ShownWindow<ZerbinoAbout>() ? "nothing" : "OK"; }, "OK"},
        {"Preferences (no default button)", [&] { app.AppPreferences_Action(); }, Up<PrefsWindow>(),
         [] { return rb::String(ShownWindow<PrefsWindow>() ? "a control" : ""); }, "a control",
         [] {}, Return<PrefsWindow>,
         [] { return ShownWindow<PrefsWindow>() ? "nothing" : "closed"; }, "nothing"},
        {"sync sheet, no destination yet (Sync disabled)", [&] { window->Sync(); },
         Up<SyncWindow>(), StartsOn<SyncWindow>, "CancelButton",
         [] { ASSERT_FALSE(ShownWindow<SyncWindow>()->OkButton->Enabled()); }, Return<SyncWindow>,
         [&] {
             const rb::Ref<SyncWindow> sheet = ShownWindow<SyncWindow>();
             if (sheet)
                 sheet->Close();
             return sheet ? "nothing" : "Cancel";
         },
         "nothing", false, true},
        // Its Sync is off while the sheet, already on screen, looks for the player; the
        // look lets the run loop turn (due timers run), and only then is the sheet made
        // modal, where the user meets it.
        {"sync sheet onto a player found as it opens (Sync on)",
         [&] {
             AddPlayer("Pad");
             window->Sync();
         },
         [] {
             const rb::Ref<SyncWindow> sheet = ShownWindow<SyncWindow>();
             return Up<SyncWindow>()() && sheet->OkButton->Enabled();
         },
         StartsOn<SyncWindow>, "OkButton", [] {}, Return<SyncWindow>,
         [&] {
             return std::filesystem::exists(temp.PathOf("Pad/Notes/Walk.txt")) ? "Sync"
                                                                               : "not Sync";
         },
         "Sync"},
        {"message", [] { rb::MsgBox("Link not found."); }, widgetBox, input::ModalBoxFocusedButton,
         "OK", [] {}, boxReturn, [] { return "OK"; }, "OK", true},
        {"Delete's question",
         [&] {
             List().SetListIndex(RowOf("Walk"));
             List().Delete();
         },
         widgetBox, input::ModalBoxFocusedButton, "Cancel", [] {}, boxReturn,
         [&] { return std::filesystem::exists(walk) ? "Cancel" : "Delete"; }, "Cancel", true},
        {"the sync sheet's question before the destination is emptied", syncToAFullPlayer,
         widgetBox, input::ModalBoxFocusedButton, "Cancel", [] {}, boxReturn,
         [&] {
             return std::filesystem::exists(podNote) &&
                            !std::filesystem::exists(temp.PathOf("Pod/Notes/Walk.txt"))
                        ? "Cancel"
                        : "OK";
         },
         "Cancel", true},
        {"Import Music Database's question", importOverADatabase, widgetBox,
         input::ModalBoxFocusedButton, "Cancel", [] {}, boxReturn,
         [&] { return testsupport::ReadFile(notesDatabase) == "old database" ? "Cancel" : "OK"; },
         "Cancel", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        opened.clear();
        app.SetAutoCheckForUpdates(!std::string(row.window).starts_with("checking"));
        // Boxes are the windowed service's; the sync sheet's folder chooser stays the
        // recording one.
        std::optional<testsupport::WidgetDialogsInPlace> widgetDialogs;
        if (row.box)
            widgetDialogs.emplace();
        rb::String started;
        rb::String pressed;
        ModalSteps steps;
        steps.Then(row.up, [&] {
            started = row.startsOn();
            row.before();
            row.pressReturn();
            if (row.judgedInStep) {
                PumpPasses();
                pressed = row.pressed();
            }
        });
        row.open();
        EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }));
        EXPECT_FALSE(steps.TimedOut());
        PumpPasses();
        EXPECT_EQ(started, row.expectedStart);
        EXPECT_EQ(row.judgedInStep ? pressed : row.pressed(), row.expectedPressed);
        for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
            if (const rb::Ref<rb::Window> w = rb::WindowAt(i); w && w != window && w->Visible())
                w->Close();
        rb::testhooks::ClearExtraVolumes(); // a player a row plugged in
        PumpPasses();
    }
}

// The results of a check arriving while one of our boxes asks something do not come in
// front of it: the box keeps the keyboard, and its Return answers it; the results window
// then opens on Download.
TEST_F(AppReturnKeyTest, AResultArrivingUnderABoxWaitsForItsAnswer) {
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    rb::Timer result;
    result.SetPeriod(0);
    result.Action = [](rb::Timer&) {
        UpdateResultsWindow().ShowModal("Scriblet 201 is out", "", kURL, true);
    };
    bool resultsOverTheBox = false;
    ModalSteps steps;
    steps
        .Then(
            [] { return rb::DialogTest::DialogOpen() && !input::ModalBoxFocusedButton().empty(); },
            [&] { result.SetMode(rb::Timer::ModeSingle); })
        .Then([&] { return result.Mode() == rb::Timer::ModeOff; },
              [&] {
                  PumpPasses();
                  resultsOverTheBox = ShownWindow<class VersionCheckResultsWD>() != nullptr;
                  EXPECT_EQ(input::ModalBoxFocusedButton(), "OK");
                  input::KeyPressInModalBox("\r");
              })
        .Then(Up<class VersionCheckResultsWD>(), [&] {
            EXPECT_EQ(StartsOn<class VersionCheckResultsWD>(), "VersChecResWDokBTN");
            Return<class VersionCheckResultsWD>();
        });
    rb::MsgBox("Sync failed.");
    EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }));
    EXPECT_FALSE(resultsOverTheBox) << "the results waited for the box's answer";
    EXPECT_EQ(opened, std::vector<rb::String>{kURL});
}

} // namespace
