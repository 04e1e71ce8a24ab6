// scriblet-test: real window manager
// The program's windows under a real X server and window manager (Xvfb and openbox), which
// map a window some time after the program shows it, give the keyboard as they choose, and
// may ignore what the program asks: a window that holds the keyboard is on screen, one that
// comes by itself leaves the keyboard where the user types, and the keyboard ends where
// the user left it after the palette's sheet, Bring All To Front and the Discard box.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "links/LinkWindow.h"
#include "rbframework/Dialogs.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/ShowURL.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "rbframework/WindowStacking.h"
#include "support/DialogAnswer.h"
#include "support/HookGuard.h"
#include "support/LoopbackHttpServer.h"
#include "sync/SyncWindow.h"
#include "update_check/ModalSteps.h"
#include "update_check/VersionCheckClass.h"
#include "update_check/VersionCheckResultsWD.h"

namespace {

using testsupport::ModalSteps;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using testsupport::ShownWindow;
namespace input = rb::testinput;

class WindowManagerTest : public appwindowstest::AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        ASSERT_TRUE(PumpUntil([&] { return rb::OnScreen(*window) && window->IsActive(); }));
    }
    // Walk open, the keyboard in the editor at the end of its text.
    void KeyboardAtTheEndOfWalk() {
        OpenNote("Walk");
        Editor().SetFocus();
        Editor().SetSelStart(rb::Len(Editor().Text()));
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    }
    // Types `text` key by key where the desktop has put the keyboard; stops where none of
    // our windows has it.
    static void Type(const rb::String& text) {
        for (rb::Int32 i = 1; i <= rb::Len(text); ++i)
            if (!input::KeyPressWhereTheKeyboardIs(rb::Mid(text, i, 1))) {
                ADD_FAILURE() << "no window of ours has the keyboard for \"" << rb::Mid(text, i, 1)
                              << "\" of \"" << text << "\"";
                return;
            }
    }
};

// The sheet onto a player found as it opens is shown, looks for the player, then is made
// modal: at each opening, by the menu's shortcut or the menu, it reaches the screen while it
// holds the keyboard.
TEST_F(WindowManagerTest, TheSyncSheetIsOnScreenAtEachOpening) {
    AddPlayer("Pad");
    constexpr int kOpenings = 20;
    int onScreen = 0;
    for (int opening = 1; opening <= kOpenings; ++opening) {
        SCOPED_TRACE(opening);
        ModalSteps steps(8000);
        steps.Then(
            [] {
                const rb::Ref<SyncWindow> sheet = ShownWindow<SyncWindow>();
                return sheet && sheet->IsActive() && sheet->OkButton->Enabled() &&
                       rb::OnScreen(*sheet);
            },
            [&] {
                ++onScreen;
                input::KeyPress(*ShownWindow<SyncWindow>(), "\x1b");
            });
        if (opening % 2) {
            ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+Shift+S"));
        } else {
            ASSERT_TRUE(rb::MenuTest::OpenWindowMenu(*window, "FileMenu"));
            ASSERT_TRUE(rb::MenuTest::ChooseInOpenMenu("MENUFileSync"));
        }
        ASSERT_TRUE(PumpUntil([&] { return steps.Done() || steps.TimedOut(); }, 10000));
        ASSERT_FALSE(steps.TimedOut()) << "the sheet held the keyboard off the screen";
        ASSERT_TRUE(PumpUntil([&] { return !ShownWindow<SyncWindow>() && window->IsActive(); }));
    }
    EXPECT_EQ(onScreen, kOpenings);
}

// The weekly check finds a newer version while the user types into a note: the results
// come in front without the keyboard, every letter goes into the note, and nothing is
// pressed; the desktop's window switch then gives them the keyboard on Download.
TEST_F(WindowManagerTest, AWindowThatComesByItselfLeavesTheKeyboardInTheNote) {
    std::vector<rb::String> opened;
    const testsupport::HookGuard opener{rb::InstallURLOpener,
                                        [&](const rb::String& url) { opened.push_back(url); }};
    using Server = testsupport::LoopbackHttpServer;
    const Server server(Server::Script().ReadRequest().Send(Server::HttpReply(
        "<scriblet><english><lastversion>201</lastversion>"
        "<downloadurl>https://example.com/get</downloadurl><titletext>Scriblet 201</titletext>"
        "<infotext>What is new.</infotext></english></scriblet>")));
    const VersionCheckServer before =
        VersionCheckClass::SetDefaultServer({Server::Host(), server.Port()});
    const std::shared_ptr<void> restore(
        nullptr, [&](void*) { VersionCheckClass::SetDefaultServer(before); });
    KeyboardAtTheEndOfWalk();
    const rb::String start = Editor().Text();

    using Results = class VersionCheckResultsWD;
    ModalSteps steps(15000);
    rb::String afterResults;
    steps
        .Then([] { return ShownWindow<Results>() && rb::OnScreen(*ShownWindow<Results>()); },
              [&] { Type(" line14 "); }) // while the desktop settles what to do with it
        .Then([&] { return window->IsActive() && window->Focus() == &Editor(); },
              [&] {
                  Type("ok");
                  afterResults = Editor().Text();
                  EXPECT_EQ(rb::WindowAt(0), ShownWindow<Results>()) << "the results in front";
                  input::TurnToWindow(*ShownWindow<Results>());
              })
        .Then([] { return ShownWindow<Results>()->IsActive(); },
              [] {
                  const rb::Ref<Results> results = ShownWindow<Results>();
                  EXPECT_EQ(results->Focus(), results->VersChecResWDokBTN.get());
                  input::KeyPress(*results, "\x1b"); // Later
              });
    app.CheckVersion(nullptr, true); // the weekly timer's check
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() || steps.TimedOut(); }, 20000));
    EXPECT_FALSE(steps.TimedOut());
    EXPECT_EQ(afterResults, start + " line14 ok");
    EXPECT_TRUE(opened.empty()) << "Download was pressed";
    EXPECT_TRUE(PumpUntil([&] { return !app.updateCheckinProgress; }));
}

// After the palette's sheet (Escape) the palette has the keyboard; Bring All To Front with
// nothing to press on the palette leaves it in the editor.
TEST_F(WindowManagerTest, ThePalettesSheetAndBringAllToFrontLeaveTheKeyboardWhereItWas) {
    temp.WriteFile("My Notes/Walk.txt",
                   "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it");
    OpenNote("Walk");
    Editor().SetFocus();
    Editor().SetSelStart(4); // in the link: Edit Link on
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive() && rb::OnScreen(*palette); }));

    ModalSteps steps;
    steps.Then(
        [] {
            const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
            return sheet && sheet->IsActive() && sheet->Focus() && rb::OnScreen(*sheet);
        },
        [] { input::KeyPress(*ShownWindow<AddLinkWindow>(), "\x1b"); });
    EXPECT_TRUE(input::KeyPressWhereTheKeyboardIs("\r")); // Edit Link
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() || steps.TimedOut(); }, 10000));
    ASSERT_FALSE(steps.TimedOut());
    EXPECT_TRUE(PumpUntil([&] { return palette->IsActive() && palette->Focus(); }))
        << "the palette has the keyboard back";
    EXPECT_FALSE(window->IsActive());

    // Back to the editor, outside the link: the palette has nothing to press.
    input::KeyPress(*palette, "\x1b");
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    Editor().SetSelStart(rb::Len(Editor().Text()));
    ASSERT_TRUE(PumpUntil([&] { return !palette->EditLinkButton->Enabled(); }));
    ASSERT_TRUE(Choose("WindowBringAllToFront"));
    PumpPasses(20);
    EXPECT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    Type("!");
    EXPECT_TRUE(rb::TextEndsWith(Editor().Text(), "!")) << "typing goes on into the note";
    EXPECT_TRUE(palette->Visible());
}

// Edits whose file went, then a click on another row: the Discard box has the keyboard on
// screen; Escape (Cancel) gives it back to the editor, where typing goes on.
TEST_F(WindowManagerTest, TheDiscardBoxHasTheKeyboardAndGivesItBackToTheEditor) {
    KeyboardAtTheEndOfWalk();
    Type("!");
    std::filesystem::remove(temp.PathOf("My Notes/Walk.txt")); // the changes have nowhere to go
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    rb::String asked, focused;
    testsupport::DialogAnswer cancel(input::ModalBoxHasTheKeyboard, [&] {
        asked = rb::DialogTest::OpenDialogText();
        focused = input::ModalBoxFocusedButton();
        EXPECT_TRUE(input::KeyPressWhereTheKeyboardIs("\x1b"));
    });
    // A box that never gets the keyboard is answered all the same, a while later.
    bool boxWithoutKeyboard = false;
    rb::Timer failSafe;
    failSafe.SetPeriod(8000);
    failSafe.Action = [&](rb::Timer&) {
        boxWithoutKeyboard = rb::DialogTest::DialogOpen() && asked.empty();
        rb::DialogTest::PressEscape();
    };
    failSafe.SetMode(rb::Timer::ModeSingle);
    ClickRowText(RowOf("Errands")); // a leave: asked
    EXPECT_FALSE(boxWithoutKeyboard) << "the box never had the keyboard";
    ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }, 10000));
    EXPECT_NE(asked.find("Discard them?"), rb::String::npos) << asked;
    EXPECT_EQ(focused, "Cancel");
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    Type("?");
    EXPECT_TRUE(rb::TextEndsWith(Editor().Text(), "!?")) << Editor().Text();
}

} // namespace
