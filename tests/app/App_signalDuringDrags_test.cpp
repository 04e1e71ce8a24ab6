// scriblet-test: real window manager
// systemd's SIGTERM and SIGHUP while the user drags: text out of the note's editor, or a
// row of the notes tree. Either drag runs the platform's own loop until the button is
// released (on Qt's offscreen platform it ends at once, hence the real X server). The
// pair is one request that waits for the drag's end, then quits: the note typed into
// written, the settings whole, no temporary file left, status 0. The whole application
// runs in a forked child with the player "Road" on a tmpfs.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "app/SignalSender.h"
#include "rbframework/RunLoop.h"
#include "rbframework/TestInput.h"
#include "rbframework/Timer.h"
#include "support/EditFieldPoints.h"
#include "update_check/ModalSteps.h"

namespace {

using apptest::kTermThenHup;
using apptest::PlayerLaunch;
using apptest::SignalSender;
using testsupport::ModalSteps;
namespace input = rb::testinput;

const apptest::PlayerSetup kShoppingTyped = {
    {{"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"}}, {}, "Shopping", " KEEP"};

// "Milk" selected in the editor, pressed, and carried out of the field: past the
// field's own drag, the platform's begins. Returns once the drag has ended.
void DragTextOutOfTheEditor(PlayerLaunch& l, bool& dragging) {
    SplitField& editor = *l.Window().NoteEditField;
    editor.SetSelStart(0);
    editor.SetSelLength(4);
    const auto [x, y] = testsupport::PointAtPosition(editor, 1, 12);
    input::MouseDown(l.Window(), x, y);
    input::MouseMove(l.Window(), x + 10, y); // inside: the field's own drag
    dragging = true;
    input::MouseMove(l.Window(), editor.Left() - 30, y);
    dragging = false;
}

// A press on Shopping's picture, moved: a drag of its row. Returns once the drag has
// ended.
void DragARowOfTheTree(PlayerLaunch& l, bool& dragging) {
    const auto [x, y] = l.User().RowPoint(l.RowOf("Shopping"), 24);
    l.List().SetFocus(); // the note is written as the editor loses the keyboard
    input::MouseDown(l.Window(), x, y);
    // Text put into the note once the editor lost the keyboard: unsaved as the drag
    // starts, so that only the waiting request writes it during the drag.
    SplitField& editor = *l.Window().NoteEditField;
    editor.SetSelStart(rb::Len(editor.Text()));
    editor.SetSelText(" MORE");
    dragging = true;
    input::MouseMove(l.Window(), x + 8, y + 2);
    dragging = false;
}

struct DragCase {
    const char* name;
    void (*drag)(PlayerLaunch& l, bool& dragging);
    const char* unsaved; // the note's text when the drag starts, not yet in its file
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class SignalsDuringADrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(SignalsDuringADrag, QuitOnceTheDragEndsAndWriteEverything) {
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    const DragCase& c = GetParam();
    std::unique_ptr<SignalSender> sender;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            ASSERT_EQ(rb::RunLoop::Depth(), 0) << "called from the outermost loop";
            bool dragging = false; // the move that starts the drag has not returned
            // The drag's own loop, where the user's release is read: one nested turn (a
            // turn that a piece of work inside it hands over, such as the drag entering
            // a window as it starts, is one more).
            const auto inTheDragsLoop = [&] { return dragging && rb::RunLoop::Depth() == 1; };
            // The user lets go over the desktop, outside every window: the drag ends
            // without a drop.
            const auto letGo = [&] {
                const rb::Int32 x = l.Window().Width() + 200;
                input::MouseMove(l.Window(), x, 20);
                input::MouseUp(l.Window(), x, 20);
            };
            ModalSteps steps(10000);
            steps
                .Then([&] { return dragging; },
                      [&] {
                          sender = std::make_unique<SignalSender>(kTermThenHup);
                          EXPECT_EQ(sender->Wait(), 0);
                      })
                // The pair read: what can be written is written at once; the quit waits.
                .Then(
                    [&] {
                        return inTheDragsLoop() &&
                               l.Note("Shopping.txt").find(c.unsaved) != std::string::npos;
                    },
                    [&] {
                        testsupport::PumpPasses(20);
                        EXPECT_FALSE(l.Window().Closed());
                        letGo();
                    });
            // A quit during the drag fails the test and ends the drag.
            rb::Timer watch;
            watch.SetPeriod(0);
            watch.Action = [&](rb::Timer& t) {
                if (!dragging || !l.app->Quitting())
                    return;
                t.SetMode(rb::Timer::ModeOff);
                ADD_FAILURE() << "the quit ran during the drag";
                letGo();
            };
            watch.SetMode(rb::Timer::ModeMultiple);
            // Should the drag never end, the test ends all the same.
            rb::Timer failSafe;
            failSafe.SetPeriod(15000);
            failSafe.Action = [](rb::Timer&) {
                ADD_FAILURE() << "the drag did not end";
                std::fflush(nullptr);
                std::_Exit(1);
            };
            failSafe.SetMode(rb::Timer::ModeSingle);
            c.drag(l, dragging);
            failSafe.SetMode(rb::Timer::ModeOff);
            watch.SetMode(rb::Timer::ModeOff);
            EXPECT_TRUE(steps.Done());
            EXPECT_FALSE(steps.TimedOut());
            EXPECT_FALSE(l.app->Quitting()) << "the quit ran during the drag";
        },
        [&](PlayerLaunch& l) {
            ASSERT_NE(sender, nullptr);
            EXPECT_TRUE(l.Window().Closed());
            EXPECT_NE(l.Note("Shopping.txt").find(c.unsaved), std::string::npos)
                << l.Note("Shopping.txt");
            apptest::ExpectSettingsWhole(false);
            EXPECT_EQ(apptest::TemporaryFilesIn(l.road), std::vector<std::string>{});
            EXPECT_EQ(apptest::TemporaryFilesIn(apptest::SettingsFolder()),
                      std::vector<std::string>{});
            EXPECT_TRUE(l.Messages().empty()) << ::testing::PrintToString(l.Messages());
        }));
}

INSTANTIATE_TEST_SUITE_P(
    Drags, SignalsDuringADrag,
    ::testing::Values(DragCase{"TextOutOfTheEditor", DragTextOutOfTheEditor, "Milk KEEP"},
                      DragCase{"RowOfTheTree", DragARowOfTheTree, "Milk KEEP MORE"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
